#include "app/scratch_dir.h"

#include <stdlib.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace app {
namespace fs = std::filesystem;
namespace {

// How a relaunch names the folder to the process that takes over.
constexpr const char* kHandedOn = "AXLE_SCRATCH_DIR";
// Made in every scratch folder: only a folder that holds it is ever removed, so a stray
// AXLE_SCRATCH_DIR can never take a folder of the player's with it.
constexpr const char* kMark = ".axle-scratch";

bool is_ours(const fs::path& folder) {
  std::error_code ec;
  return fs::is_directory(folder, ec) && fs::is_regular_file(folder / kMark, ec);
}

}  // namespace

ScratchDir::ScratchDir() {
  if (const char* inherited = std::getenv(kHandedOn); inherited && is_ours(inherited)) {
    path_ = inherited;
    fresh_ = false;
    unsetenv(kHandedOn);
    return;
  }
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string name = (base / "axle-run-XXXXXX").string();
  if (!mkdtemp(name.data()))
    throw std::runtime_error("cannot make a data folder for this run in " + base.string() + ": " +
                             std::strerror(errno) + "; name one with --data-dir DIR");
  path_ = name;
  std::ofstream(path_ / kMark) << "A scripted run's data folder, removed when the run ends.\n";
}

ScratchDir::~ScratchDir() {
  if (handed_on_ || !is_ours(path_)) return;
  std::error_code ec;
  fs::remove_all(path_, ec);
}

void ScratchDir::hand_on() {
  handed_on_ = true;
  setenv(kHandedOn, path_.c_str(), 1);
}

}  // namespace app
