// Where a player's saves live: --data-dir, else AXLE_DATA_DIR, else the per-user folder that
// SDL reports (the same call finds the right place on Android).
#pragma once

#include <filesystem>
#include <string>

std::filesystem::path resolve_data_dir(const std::string& flag_value);
