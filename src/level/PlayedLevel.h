// Which level of which mode the driving scene plays: the stored "SelectedMode" and
// "Current Level", with the level index kept inside the mode's levels so that a damaged or
// edited save never indexes past a level array.
#pragma once

#include "state/LevelModes.h"

namespace PlayedLevel {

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

}  // namespace PlayedLevel
