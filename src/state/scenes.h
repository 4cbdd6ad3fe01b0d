// The daily reward's window, assembled in code: the main menu brings it.
#pragma once

#include "state/Reward.h"

#include <vector>

class DailyRewardsInterface;

namespace axle {
class Engine;
}

namespace state {

/// The daily-reward calendar and its window on an object of their own, as the main menu
/// brings them; the object outlives the menu (a later menu's copy removes itself).
DailyRewardsInterface& build_daily_rewards(axle::Engine& engine);
/// The daily reward's week of prizes, day 1 first.
const std::vector<Reward>& daily_prizes();

}  // namespace state
