// Where a player's saves live: --data-dir, else AXLE_DATA_DIR, else the per-user folder that
// SDL reports (the same call finds the right place on Android). A folder the player named must
// be usable, or the run stops before it starts; the default folder may fail, and the game
// then plays with nothing kept.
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

}  // namespace app
