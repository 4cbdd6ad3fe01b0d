/*
 * Holds the table of level modes and finds rows in it by either of a mode's two numbers. All
 * lookups return pointers into the one constant table, so callers own nothing and must handle
 * null.
 */
#include "state/LevelModes.h"

#include "state/PrefKeys.h"

namespace LevelModes {

using Mode = GameConstants::GameMode;

// A row's position must equal its selected_mode, because BySelectedMode indexes directly. The two
// numberings differ: career is 1 here but 2 as a GameMode.
const LevelMode kModes[kModeCount] = {
    {.selected_mode = 0, .game_mode = Mode::TimerMode, .level_count = 40, .progress_key = PrefKeys::Levels,
     .open_key = PrefKeys::TimerInteractible, .unlocks_key = {}, .word = "Timer",
     .started = "levelstarted_Timer", .paused = "levelPasueTimer", .failed = "levelFailed_Timer",
     .cleared = "_levelCleartimer"},
    {.selected_mode = 1, .game_mode = Mode::CareerMode, .level_count = 5, .progress_key = PrefKeys::LevelsCareer,
     .open_key = PrefKeys::CareerInteractible, .unlocks_key = PrefKeys::NightInteractible, .word = "Career",
     .started = "levelstarted", .paused = "levelPasueCareer", .failed = "levelFailed",
     .cleared = "_levelClear"},
    {.selected_mode = 2, .game_mode = Mode::NightMode, .level_count = 10, .progress_key = PrefKeys::LevelsNight,
     .open_key = PrefKeys::NightInteractible, .unlocks_key = PrefKeys::RainInteractible, .word = "Night",
     .started = "levelstartedNight", .paused = "levelPasueNight", .failed = "levelFailedNight",
     .cleared = "levelClearNight"},
    {.selected_mode = 3, .game_mode = Mode::RainMode, .level_count = 20, .progress_key = PrefKeys::LevelsRain,
     .open_key = PrefKeys::RainInteractible, .unlocks_key = PrefKeys::TimerInteractible, .word = "Rain",
     .started = "levelstartedRain", .paused = "levelPasueRain", .failed = "levelFailedRain",
     .cleared = "levelClearRain"},
};

// Follows the unlocks_key chain: career opens night, night opens rain, rain opens timer, which
// opens nothing. Change both together.
const LevelMode* const kUnlockOrder[kModeCount] = {&kModes[1], &kModes[2], &kModes[3], &kModes[0]};

const LevelMode* BySelectedMode(int selected_mode) {
  return selected_mode >= 0 && selected_mode < kModeCount ? &kModes[selected_mode] : nullptr;
}

// Searches because GameMode values are not row positions: NightMode is 3 but sits in row 2. Merge
// matches no row and gives null.
const LevelMode* ByGameMode(GameConstants::GameMode mode) {
  for (const LevelMode& m : kModes) {
    if (m.game_mode == mode) return &m;
  }
  return nullptr;
}

const LevelMode* Current() { return ByGameMode(GameConstants::SelectedMode); }

}  // namespace LevelModes
