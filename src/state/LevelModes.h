// The four level modes, one row each. Every per-mode fact of the game (its two numbers, its
// levels, its keys, its word and its analytics events) lives in this table and nowhere else;
// the menu, the level selection, the analytics sender and the driving level all read it.
#pragma once

#include "state/GameConstants.h"

#include <string_view>

namespace LevelModes {

struct LevelMode {
  /// The number stored under "SelectedMode": 0 timer, 1 career, 2 night, 3 rain.
  int selected_mode;
  /// The same mode as the static GameConstants::SelectedMode holds it.
  GameConstants::GameMode game_mode;
  int level_count;
  /// Index of the highest open level of the mode.
  std::string_view progress_key;
  /// Non-zero once the main menu may offer the mode.
  std::string_view open_key;
  /// Set to 1 once the mode's last level is passed: the next mode's open key (none for timer).
  std::string_view unlocks_key;
  /// "Career", "Night", ...: the word in the mode's event names and labels.
  std::string_view word;
  // The analytics sender's operations for the mode's level events, by name; send one with
  // AnalyticsConnection::SendLevelEvent(mode, &LevelMode::cleared).
  std::string_view started;
  std::string_view paused;
  std::string_view failed;
  std::string_view cleared;
};

inline constexpr int kModeCount = 4;

/// The modes in "SelectedMode" order (timer, career, night, rain).
extern const LevelMode kModes[kModeCount];
/// The modes in the order the player unlocks them (career, night, rain, timer).
extern const LevelMode* const kUnlockOrder[kModeCount];

/// The row of a "SelectedMode" number, or null outside 0 to 3.
const LevelMode* BySelectedMode(int selected_mode);
/// The row of a GameMode, or null for Merge, which has no levels.
const LevelMode* ByGameMode(GameConstants::GameMode mode);
/// The row of the mode GameConstants::SelectedMode holds now, or null.
const LevelMode* Current();

}  // namespace LevelModes
