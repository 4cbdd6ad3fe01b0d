/*
 * Settles the data folder from an override, a search upward from the running binary, or a
 * compiled-in path.
 */
#include "kit/assets.h"

#include <cstdlib>
#include <system_error>

namespace kit {

std::filesystem::path assets_dir() {
  if (const char* env = std::getenv("AXLE_ASSETS_DIR"); env && *env) return env;
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // For /a/b/bin/game this tries /a/b/bin, /a/b and /a, stopping before the root.
    for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
      if (std::filesystem::is_regular_file(dir / "assets" / "settings.json", ec)) return dir / "assets";
    }
  }
  return AXLE_SOURCE_ASSETS_DIR;
}

}  // namespace kit
