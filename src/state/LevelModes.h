// The two encodings of a level mode and what hangs off the level-content index: the number
// of levels, the progress key and the key its last level unlocks.
#pragma once

#include "state/GameConstants.h"

#include <optional>
#include <string_view>

namespace LevelModes {

/// Level-content index, as stored under "SelectedMode": 0 timer, 1 career, 2 night, 3 rain.
enum ContentIndex { Timer = 0, Career = 1, Night = 2, Rain = 3 };
inline constexpr int kModeCount = 4;

struct ModeInfo {
  GameConstants::GameMode mode;
  int level_count;
  std::string_view progress_key;
  std::string_view unlocks_key;  // stored once the mode's last level is passed; empty for timer
};

inline constexpr ModeInfo kModes[kModeCount] = {
    {GameConstants::GameMode::TimerMode, 40, "Levels", ""},
    {GameConstants::GameMode::CareerMode, 5, "LevelsCareer", "NightInteractible"},
    {GameConstants::GameMode::NightMode, 10, "LevelsNight", "RainInteractible"},
    {GameConstants::GameMode::RainMode, 20, "LevelsRain", "TimerInteractible"},
};

/// The content index of a level mode; nothing for Merge, which has no levels.
inline std::optional<int> ContentIndexOf(GameConstants::GameMode mode) {
  for (int i = 0; i < kModeCount; ++i) {
    if (kModes[i].mode == mode) return i;
  }
  return std::nullopt;
}

/// The info of a content index, or nothing when it is out of range.
inline const ModeInfo* Info(int content_index) {
  return content_index >= 0 && content_index < kModeCount ? &kModes[content_index] : nullptr;
}

}  // namespace LevelModes
