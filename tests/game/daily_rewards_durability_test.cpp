// A daily claim survives the process being killed: the prize's coins and the record of the
// claim are saved together, so a game killed halfway through the claim pays nothing and
// offers the same day again, and one killed right after it has paid and recorded the day.
#include "state/scenes.h"
#include "killed_game_fixture.h"
#include "platform/ui/ui_driver.h"
#include "state/DailyRewards.h"
#include "state/PrefKeys.h"
#include "state/Prefs.h"

#include <csignal>

namespace {

using DailyRewardsDurability = KilledGameTest;

TEST_F(DailyRewardsDurability, AClaimKilledHalfwayPaysNothingAndOneKilledAfterKeepsBoth) {
  struct Case {
    const char* when;
    bool halfway;    // killed once the coins are credited, before the claim is recorded
    int coins;       // found by the next launch
    int last_claim;  // "LastReward"
  };
  const Case cases[] = {
      {.when = "halfway through the claim", .halfway = true, .coins = 0, .last_claim = 0},
      {.when = "right after the claim", .halfway = false, .coins = 100, .last_claim = 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    killed_while([&](axle::Engine& engine) {
      // A fresh install: day 1 is there to claim.
      state::build_daily_rewards(engine);
      engine.run_frames(1);
      DailyRewards& calendar = *DailyRewards::_instance;
      if (c.halfway) {
        // After the window's handler, which credits the prize.
        calendar.onClaimPrize.add([](int) {
          if (Prefs::GetInt(PrefKeys::TotalScore) > 0) std::raise(SIGKILL);
        });
      }
      if (axle::UiDriver::click(engine, "DailyRewards/Window/Card/Claim")) return;
      std::raise(SIGKILL);
    });

    axle::Engine engine;
    launch(engine);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::TotalScore), c.coins);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::LastReward), c.last_claim);
    EXPECT_EQ(Prefs::HasKey(PrefKeys::LastRewardTime), c.last_claim > 0);
    state::build_daily_rewards(engine);
    engine.run_frames(1);
    EXPECT_EQ(DailyRewards::_instance->availableReward, c.halfway ? 1 : 0);
  }
}

}  // namespace
