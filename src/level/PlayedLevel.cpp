/*
 * Answers which mode and level are played, from the watched pair while one is set and otherwise
 * from the saved values. StoredMode() builds on StoredContent(), and Index() uses that mode's
 * level count to bound the saved level.
 */
#include "level/PlayedLevel.h"

#include "state/GameConstants.h"
#include "state/PrefKeys.h"
#include "state/Prefs.h"

namespace PlayedLevel {

namespace {
std::optional<std::pair<int, int>> g_watched;
}

void Watch(std::optional<std::pair<int, int>> content_and_level) { g_watched = content_and_level; }

int StoredContent() { return g_watched ? g_watched->first : Prefs::GetInt(PrefKeys::SelectedMode); }

const LevelModes::LevelMode* StoredMode() { return LevelModes::BySelectedMode(StoredContent()); }

const LevelModes::LevelMode* SelectedMode() { return LevelModes::Current(); }

int Clamp(int index, int count) {
  // Clamp(12, 10) gives 9 and Clamp(-3, 10) gives 0.
  if (count <= 0 || index < 0) return 0;
  return index >= count ? count - 1 : index;
}

int Index() {
  // The watched level is returned as given, without clamping.
  if (g_watched) return g_watched->second;
  const int stored = GameConstants::Current_Level();
  const LevelModes::LevelMode* mode = StoredMode();
  return mode ? Clamp(stored, mode->level_count) : stored;
}

bool StoredIndexOutOfRange() {
  const LevelModes::LevelMode* mode = StoredMode();
  return !g_watched && mode && Index() != GameConstants::Current_Level();
}

}  // namespace PlayedLevel
