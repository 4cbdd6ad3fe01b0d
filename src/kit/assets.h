// Where the shipped data (settings, vehicles, courses) is read from.
#pragma once

#include <filesystem>

namespace kit {

/// The folder of the shipped data: AXLE_ASSETS_DIR, else assets/ beside the executable's
/// folder, else the source tree's assets/.
std::filesystem::path assets_dir();

}  // namespace kit
