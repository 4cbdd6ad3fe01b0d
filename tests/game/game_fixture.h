// A whole game in a headless engine with an in-memory store: what the player runs, minus the
// disk and the window.
#pragma once

#include "content/game.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/device/local_clock.h"
#include "state/PrefKeys.h"
#include "state/Prefs.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

/// How many error lines logged so far contain text.
inline int errors_containing(std::string_view text) {
  int n = 0;
  for (const axle::log::Line& line : axle::log::lines())
    n += line.level == axle::log::Level::Error && line.text.find(text) != std::string::npos;
  return n;
}

/// Today's daily reward was claimed a moment ago, so its window stays away at the menu's start.
inline void daily_reward_claimed_just_now(axle::Engine& engine) {
  Prefs::SetInt(PrefKeys::LastReward, 1);
  Prefs::SetString(PrefKeys::LastRewardTime, engine.get<axle::LocalClock>()->now().to_round_trip());
}

/// The whole game in engine, with "key.path=value" settings overrides over the shipped ones.
inline void install_game_with(axle::Engine& engine, std::vector<std::string> overrides) {
  content::GameOptions options;
  options.setting_overrides = std::move(overrides);
  content::install_game(engine, options);
}

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    axle::log::set_console(false);
    axle::log::clear();
    content::install_game(engine, {});
  }
  /// Runs frames until the active scene is index, at most max_frames; false if it never came.
  bool run_until_scene(int index, int max_frames = 2000) {
    for (int i = 0; i < max_frames && engine.scenes().active_index() != index; ++i) engine.run_frame(axle::kHeadlessFrame);
    return engine.scenes().active_index() == index;
  }

  axle::Engine engine;
};
