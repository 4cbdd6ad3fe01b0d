// Where a player's saves live: --data-dir, else AXLE_DATA_DIR, else the per-user folder that
// SDL reports (the same call finds the right place on Android). A folder the player named must
// be usable, or the run stops before it starts; the default folder may fail, and the game
// then plays with nothing kept. Either may be read-only when it holds saves: the game then
// plays with them and keeps nothing (the store says so). And one game at a time per folder.
#pragma once

#include <filesystem>
#include <string>

namespace app {

struct DataDir {
  /// The folder to keep the saves in; empty when nothing can be kept.
  std::filesystem::path path;
  /// Why a named folder cannot be used: the run must not start (one line, for stderr).
  std::string error;
  /// Why the default folder cannot be used: said once, and the game plays on.
  std::string warning;
};

DataDir choose_data_dir(const std::string& flag_value);

/// One game per data folder: two copies on one folder would each read the saves at start and
/// write over what the other saved. The lock is an flock on "axle.lock" in the folder, held
/// while this object lives; the kernel drops it when the process dies, however it dies, and
/// at an exec (a script's relaunch), so no stale lock outlives its game. A folder where the
/// lock file cannot be made (read-only) goes without: nothing can be saved there anyway.
class DataDirLock {
 public:
  /// Takes the lock of folder (none when folder is empty). On failure, error() says why.
  explicit DataDirLock(const std::filesystem::path& folder);
  ~DataDirLock();
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;

  /// Another running copy holds the folder: one line naming it, for stderr.
  const std::string& error() const { return error_; }

 private:
  int fd_ = -1;
  std::string error_;
};

}  // namespace app
