/*
 * Holds the constant table of level modes and the lookups that hand out pointers into it. One
 * lookup indexes the table with the stored mode number, another searches it by enum value, and
 * Current feeds GameConstants::SelectedMode into that search. The rows are const and live as long
 * as the program, so a caller may keep a pointer, but must test it for null first.
 */
#include "state/LevelModes.h"

#include "state/PrefKeys.h"

namespace LevelModes {

using Mode = GameConstants::GameMode;

// The parameter values of the level events: the mode's word, then the progress.
constexpr std::string_view kTimer = "QVT_Timer_Level_";
constexpr std::string_view kCareer = "QVT_Career_Level_";
constexpr std::string_view kNight = "QVT_Night_Level_";
constexpr std::string_view kRain = "QVT_Rain_Level_";

// A row's position must equal its selected_mode, because BySelectedMode indexes the table without
// comparing that field. The event operations follow no single pattern across the rows
// (levelstarted_Timer, levelstarted, levelstartedNight), so each is spelled out in full and cannot
// be built from word.
const LevelMode kModes[kModeCount] = {
    {.selected_mode = 0, .game_mode = Mode::TimerMode, .level_count = 40, .progress_key = PrefKeys::Levels,
     .open_key = PrefKeys::TimerInteractible, .unlocks_key = {}, .word = "Timer", .scenery = "desert",
     .started = {.operation = "levelstarted_Timer", .name = "QVT_LevelStart_Timer", .value_prefix = kTimer},
     .paused = {.operation = "levelPasueTimer", .name = "QVT_LevelPasue_Timer", .value_prefix = kTimer},
     .failed = {.operation = "levelFailed_Timer", .name = "QVT_LevelFailed_Timer", .value_prefix = kTimer},
     .cleared = {.operation = "_levelCleartimer", .name = "QVT_LevelCleared_Timer", .value_prefix = kTimer,
                 .note_before = "LevelCLearDummyTimer"}},
    {.selected_mode = 1, .game_mode = Mode::CareerMode, .level_count = 5, .progress_key = PrefKeys::LevelsCareer,
     .open_key = PrefKeys::CareerInteractible, .unlocks_key = PrefKeys::NightInteractible, .word = "Career", .scenery = "plain",
     .started = {.operation = "levelstarted", .name = "QVT_LevelStart_Career", .value_prefix = kCareer,
                 .note_after = "Startcareer"},
     .paused = {.operation = "levelPasueCareer", .name = "QVT_LevelPasue_Career", .value_prefix = kCareer},
     // The career fail event is the one whose value says "Current" rather than "Career".
     .failed = {.operation = "levelFailed", .name = "QVT_LevelFailed_Career", .value_prefix = "QVT_Current_Level_"},
     .cleared = {.operation = "_levelClear", .name = "QVT_LevelCleared_Career", .value_prefix = kCareer,
                 .note_before = "LevelCLearDummyCareer"}},
    {.selected_mode = 2, .game_mode = Mode::NightMode, .level_count = 10, .progress_key = PrefKeys::LevelsNight,
     .open_key = PrefKeys::NightInteractible, .unlocks_key = PrefKeys::RainInteractible, .word = "Night", .scenery = "town",
     .started = {.operation = "levelstartedNight", .name = "QVT_LevelStart_Night", .value_prefix = kNight,
                 .note_after = "levelstartedNight"},
     .paused = {.operation = "levelPasueNight", .name = "QVT_LevelPasue_Night", .value_prefix = kNight},
     .failed = {.operation = "levelFailedNight", .name = "QVT_LevelFailed_Night", .value_prefix = kNight},
     .cleared = {.operation = "levelClearNight", .name = "QVT_LevelCleared_Night", .value_prefix = kNight,
                 .note_before = "LevelCLearDummyNight"}},
    {.selected_mode = 3, .game_mode = Mode::RainMode, .level_count = 20, .progress_key = PrefKeys::LevelsRain,
     .open_key = PrefKeys::RainInteractible, .unlocks_key = PrefKeys::TimerInteractible, .word = "Rain", .scenery = "storm",
     .started = {.operation = "levelstartedRain", .name = "QVT_LevelStart_Rain", .value_prefix = kRain,
                 .note_after = "Startrain"},
     .paused = {.operation = "levelPasueRain", .name = "QVT_LevelPasue_Rain", .value_prefix = kRain},
     .failed = {.operation = "levelFailedRain", .name = "QVT_LevelFailed_Rain", .value_prefix = kRain},
     .cleared = {.operation = "levelClearRain", .name = "QVT_LevelCleared_Rain", .value_prefix = kRain,
                 .note_before = "LevelCLearDummyRain"}},
};

// Follows the chain of unlocks_key: row 1 names the open key of row 2, row 2 that of row 3, row 3
// that of row 0, whose own is empty and ends the chain. Change the two together, and mind that
// reordering kModes shifts these indices.
const LevelMode* const kUnlockOrder[kModeCount] = {&kModes[1], &kModes[2], &kModes[3], &kModes[0]};

// The range test runs before the indexing: 2 gives the Night row, while -1 or 4 gives null.
const LevelMode* BySelectedMode(int selected_mode) {
  return selected_mode >= 0 && selected_mode < kModeCount ? &kModes[selected_mode] : nullptr;
}

// Compares each row's game_mode instead of casting the enum to an index, so the enum's numbering
// need not match the row order.
const LevelMode* ByGameMode(GameConstants::GameMode mode) {
  for (const LevelMode& m : kModes) {
    if (m.game_mode == mode) return &m;
  }
  return nullptr;
}

// Searches afresh on each call, so a pointer kept from before a mode change still names the old
// row.
const LevelMode* Current() { return ByGameMode(GameConstants::SelectedMode); }

}  // namespace LevelModes
