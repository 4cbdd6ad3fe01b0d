// A game killed with SIGKILL in the middle of a level, and started again on the same saves:
// the coins and the progress of the level cleared before it are all there.
#include "killed_game_fixture.h"
#include "level/GamePlay.h"
#include "level/UIHandler.h"
#include "platform/vehicle/autopilot.h"
#include "state/PrefKeys.h"
#include "state/Prefs.h"

#include <csignal>

namespace {

using LevelKill = KilledGameTest;

TEST_F(LevelKill, KilledMidLevelTheRelaunchedGameKeepsCoinsAndProgress) {
  killed_while([](axle::Engine& engine) {
    Prefs::SetInt(PrefKeys::Obj, 1);
    content::boot_level(engine, 1, 0, /*autopilot=*/true);
    // Clear the first career level, go on to the second and drive half of it.
    for (int i = 0; i < 60 * 60 && !(UIHandler::manager && UIHandler::manager->Complete &&
                                    UIHandler::manager->Complete->active_self());
         ++i)
      engine.run_frames(1);
    if (Prefs::GetInt(PrefKeys::TotalScore) != 300) return;
    UIHandler::manager->OnNext();
    engine.run_frames(2);
    GamePlay::Instance->PlayerCar()->get<axle::Autopilot>()->driving = true;
    engine.run_for(6.0);
    std::raise(SIGKILL);
  });

  axle::Engine engine;
  launch(engine);
  EXPECT_EQ(Prefs::GetInt(PrefKeys::TotalScore), 300);
  EXPECT_EQ(Prefs::GetInt(PrefKeys::LevelsCareer), 1);
  EXPECT_EQ(Prefs::GetInt(PrefKeys::CurrentLevel), 1);
  EXPECT_EQ(Prefs::GetInt(PrefKeys::Obj), 1);
  // And it plays on: the level selection would open the second level.
  content::boot(engine);
  engine.run_frames(2);
  EXPECT_EQ(engine.scenes().active_index(), 0);
}

}  // namespace
