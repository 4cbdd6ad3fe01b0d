/*
 * Reads the stored mode and level on each call and limits the level to the mode's range without
 * writing the save back.
 */
#include "level/PlayedLevel.h"

#include "state/GameConstants.h"
#include "state/PrefKeys.h"
#include "state/Prefs.h"

namespace PlayedLevel {

const LevelModes::LevelMode* StoredMode() { return LevelModes::BySelectedMode(Prefs::GetInt(PrefKeys::SelectedMode)); }

const LevelModes::LevelMode* SelectedMode() { return LevelModes::Current(); }

int Clamp(int index, int count) {
  if (count <= 0 || index < 0) return 0;
  return index >= count ? count - 1 : index;
}

int Index() {
  const int stored = GameConstants::Current_Level();
  const LevelModes::LevelMode* mode = StoredMode();
  return mode ? Clamp(stored, mode->level_count) : stored;
}

// Compares the limited index with the raw one: with 10 levels a stored 12 gives 9, so this is
// true.
bool StoredIndexOutOfRange() {
  const LevelModes::LevelMode* mode = StoredMode();
  return mode && Index() != GameConstants::Current_Level();
}

}  // namespace PlayedLevel
