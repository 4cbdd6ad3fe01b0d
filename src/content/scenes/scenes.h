// The six scenes of the game, by build index, assembled in code.
#pragma once

#include "state/Reward.h"
#include "level/scenes.h"
#include "state/SceneIndex.h"

#include <vector>

class DailyRewardsInterface;

namespace axle {
class Engine;
}

namespace content {


void build_splash(axle::Engine& engine);
void build_main_menu(axle::Engine& engine);
void build_vehicle_store(axle::Engine& engine);
void build_level_selection(axle::Engine& engine);
void build_merge_garage(axle::Engine& engine);

/// The daily-reward calendar and its window on an object of their own, as the main menu
/// brings them; the object outlives the menu (a later menu's copy removes itself).
DailyRewardsInterface& build_daily_rewards(axle::Engine& engine);
/// The daily reward's week of prizes, day 1 first.
const std::vector<Reward>& daily_prizes();

/// Registers all six scenes under their build indices and names, and the test course.
void register_scenes(axle::Engine& engine);

}  // namespace content
