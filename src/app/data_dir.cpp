#include "app/data_dir.h"

#include <SDL.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

namespace app {
namespace fs = std::filesystem;
namespace {

// Empty when the folder exists (or could be made) and files can be made in it; else why not
// ("it is a file, not a folder", "cannot create it: Permission denied", ...). A healthy store
// in a folder we may not write still holds the player's progress: the store opens it for
// reading and says itself, once, that nothing new can be saved.
std::string folder_problem(const fs::path& folder) {
  std::error_code ec;
  const fs::file_status status = fs::status(folder, ec);
  if (fs::exists(status) && !fs::is_directory(status)) return "it is a file, not a folder";
  if (!fs::exists(status)) {
    fs::create_directories(folder, ec);
    if (ec) return "cannot create it: " + ec.message();
  }
  // The permission bits do not tell (a read-only mount, root, access lists): a file made and
  // removed does.
  std::string probe = (folder / ".axle-write-check-XXXXXX").string();
  const int fd = mkstemp(probe.data());
  if (fd < 0) {
    const int error = errno;
    if (fs::exists(folder / "prefs.sqlite", ec)) return {};
    return std::string("cannot write in it: ") + std::strerror(error);
  }
  close(fd);
  unlink(probe.c_str());
  return {};
}

}  // namespace

DataDir choose_data_dir(const std::string& flag_value) {
  DataDir out;
  std::string named_by;
  if (!flag_value.empty()) {
    out.path = flag_value;
    named_by = "--data-dir " + flag_value;
  } else if (const char* env = std::getenv("AXLE_DATA_DIR"); env && *env) {
    out.path = env;
    named_by = std::string("AXLE_DATA_DIR=") + env;
  }
  if (!named_by.empty()) {
    if (std::string problem = folder_problem(out.path); !problem.empty())
      out.error = named_by + " cannot be used as the data folder: " + problem;
    return out;
  }

  std::string problem;
  if (char* pref = SDL_GetPrefPath("", "axle")) {
    out.path = pref;
    SDL_free(pref);
    problem = folder_problem(out.path);
  } else {
    const char* why = SDL_GetError();  // which folder, and why it could not be made
    problem = why && *why ? why : "there is no home folder";
  }
  if (!problem.empty()) {
    const std::string folder = out.path.empty() ? "the per-user data folder" : out.path.string();
    out.warning = "Progress will not be kept after this run: " + folder + " cannot be used (" + problem +
                  "). Name a folder with --data-dir DIR to keep it.";
    out.path.clear();
  }
  return out;
}

DataDirLock::DataDirLock(const fs::path& folder) {
  if (folder.empty()) return;
  const fs::path file = folder / "axle.lock";
  fd_ = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) fd_ = open(file.c_str(), O_RDONLY | O_CLOEXEC);  // a read-only folder's
  if (fd_ < 0) return;
  if (flock(fd_, LOCK_EX | LOCK_NB) == 0) {
    // Who holds it, for the message of the next copy (lost on a full disk, which is no harm).
    const std::string pid = std::to_string(getpid()) + "\n";
    const bool noted = ftruncate(fd_, 0) == 0 && pwrite(fd_, pid.data(), pid.size(), 0) > 0;
    static_cast<void>(noted);
    return;
  }
  const int why = errno;
  close(fd_);
  fd_ = -1;
  if (why != EWOULDBLOCK) return;  // a file system without locks: play on without
  std::string holder;
  std::ifstream in(file);
  std::getline(in, holder);
  if (holder.find_first_not_of("0123456789") != std::string::npos) holder.clear();
  error_ = "the data folder " + folder.string() + " is in use by another running copy of the game" +
           (holder.empty() ? std::string() : " (process " + holder + ")") +
           ": one game per data folder; close the other, or name another folder with --data-dir DIR";
}

DataDirLock::~DataDirLock() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace app
