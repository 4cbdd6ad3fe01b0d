#include "app/data_dir.h"

#include <SDL.h>

#include <cstdlib>

std::filesystem::path resolve_data_dir(const std::string& flag_value) {
  if (!flag_value.empty()) return flag_value;
  if (const char* env = std::getenv("AXLE_DATA_DIR"); env && *env) return env;
  std::filesystem::path path;
  if (char* pref = SDL_GetPrefPath("", "axle")) {
    path = pref;
    SDL_free(pref);
  } else {
    path = "axle-data";  // no home folder: beside the working directory
  }
  return path;
}
