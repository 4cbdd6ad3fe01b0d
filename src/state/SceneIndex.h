// The game's scenes by build index, with their names: the one list that the game's scene
// changes and the content's scene registry both read.
#pragma once

#include <string_view>

namespace SceneIndex {

inline constexpr int Splash = 0;
inline constexpr int MainMenu = 1;
inline constexpr int VehicleStore = 2;
inline constexpr int LevelSelection = 3;
/// Every level of every mode.
inline constexpr int Gameplay = 4;
inline constexpr int MergeGarage = 5;

inline constexpr int kCount = 6;

/// Scene names by build index. The driving level's name matters: the menu music ends there.
inline constexpr std::string_view kNames[kCount] = {"Splash",         "MainMenu", "VehicleStore",
                                                    "LevelSelection", "Gameplay", "MergeGarage"};

inline constexpr std::string_view Name(int build_index) {
  return build_index >= 0 && build_index < kCount ? kNames[build_index] : std::string_view{};
}

}  // namespace SceneIndex
