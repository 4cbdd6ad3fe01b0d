// Which level of which mode the driving scene plays: the stored "SelectedMode" and
// "Current Level", with the level index kept inside the mode's levels so that a damaged or
// edited save never indexes past a level array.
#pragma once

#include "state/LevelModes.h"

#include <optional>
#include <utility>

namespace PlayedLevel {

/// The stored "SelectedMode" (the level-content index), or the replay's while one is watched.
int StoredContent();
/// The row of the stored "SelectedMode", or null when it names no level mode.
const LevelModes::LevelMode* StoredMode();
/// The row of the static GameConstants::SelectedMode, or null (Merge).
const LevelModes::LevelMode* SelectedMode();

/// index kept within 0 .. count - 1 (0 when count is 0).
int Clamp(int index, int count);
/// "Current Level" kept within the stored mode's levels; the stored value itself as it is
/// when "SelectedMode" names no mode.
int Index();
/// True when the stored "Current Level" lies outside the stored mode's levels.
bool StoredIndexOutOfRange();

/// A replay being watched plays its own level, whatever the saves say (a clear has moved
/// "Current Level" on), and leaves them as they are. Cleared with Watch(std::nullopt).
void Watch(std::optional<std::pair<int, int>> content_and_level);

}  // namespace PlayedLevel
