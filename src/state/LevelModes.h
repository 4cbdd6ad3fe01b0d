// The four level modes, one row each. Every per-mode fact of the game (its two numbers, its
// levels, its keys, its word and its analytics events) lives in this table and nowhere else;
// the menu, the level selection, the analytics sender and the driving level all read it.
#pragma once

#include "state/GameConstants.h"

#include <string_view>

namespace LevelModes {

/// One of a mode's four level events (started, paused, failed, cleared), as the analytics
/// sender sends it: the event, with its one parameter "QVT_Current_Level" set to value_prefix
/// followed by the mode's progress, and the log lines that go with some of them.
struct LevelEvent {
  /// The analytics sender's operation that sends it ("levelstarted_Timer").
  std::string_view operation;
  std::string_view name;
  std::string_view value_prefix;
  /// Logged before the event with the progress after it, and after it with the progress first.
  std::string_view note_before = {};
  std::string_view note_after = {};
};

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
  /// The country its courses are driven through ("plain", "town", "storm", "desert"): the
  /// driving level's ground, light, fog and scenery for the mode (level/mode_look.h).
  std::string_view scenery;
  // The mode's level events; send one with AnalyticsConnection::SendLevelEvent(mode,
  // &LevelMode::cleared).
  LevelEvent started;
  LevelEvent paused;
  LevelEvent failed;
  LevelEvent cleared;
};
/// The four level events of a row, as its fields.
inline constexpr LevelEvent LevelMode::*kLevelEvents[] = {&LevelMode::started, &LevelMode::paused, &LevelMode::failed,
                                                          &LevelMode::cleared};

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
