// Helpers of the preference-store tests: a scratch directory, whole-file reads and writes, and
// the error lines of the log.
#pragma once

#include "platform/core/log.h"
#include "platform/prefs/preference_store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace axle::prefs_test {

namespace fs = std::filesystem;

/// A fresh directory, removed with everything in it at the end of the test.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "axle-prefs-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

inline std::string read_bytes(const fs::path& path) {
  std::error_code ec;
  std::string bytes(static_cast<std::size_t>(fs::file_size(path, ec)), '\0');
  if (ec) return {};
  std::ifstream in(path, std::ios::binary);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

inline void write_bytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::string> error_lines() {
  std::vector<std::string> errors;
  for (const log::Line& line : log::lines())
    if (line.level == log::Level::Error) errors.push_back(line.text);
  return errors;
}

/// Clears the log and keeps the console quiet; the tests read what the store logged.
class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::set_console(false);
    log::clear();
  }
  void TearDown() override { log::set_console(true); }

  ScratchDir dir;
};

}  // namespace axle::prefs_test
