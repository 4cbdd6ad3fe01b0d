// A game killed with SIGKILL in the middle of a level, and started again on the same saves:
// the coins and the progress of the level cleared before it are all there.
#include "content/game.h"
#include "level/UIHandler.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/vehicle/autopilot.h"
#include "level/GamePlay.h"
#include "state/PrefKeys.h"
#include "state/Prefs.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

TEST(LevelKill, KilledMidLevelTheRelaunchedGameKeepsCoinsAndProgress) {
  std::string pattern = (fs::temp_directory_path() / "axle-kill-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  axle::log::set_console(false);

  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    {
      axle::Engine engine;
      content::GameOptions options;
      options.data_dir = dir;
      content::install_game(engine, options);
      Prefs::SetInt(PrefKeys::Obj, 1);
      content::boot_level(engine, 1, 0, /*autopilot=*/true);
      // Clear the first career level, go on to the second and drive half of it.
      for (int i = 0; i < 60 * 60 && !(UIHandler::manager && UIHandler::manager->Complete &&
                                      UIHandler::manager->Complete->active_self());
           ++i)
        engine.run_frames(1);
      if (Prefs::GetInt(PrefKeys::TotalScore) != 300) _exit(3);
      UIHandler::manager->OnNext();
      engine.run_frames(2);
      GamePlay::Instance->PlayerCar()->get<axle::Autopilot>()->driving = true;
      engine.run_for(6.0);
      std::raise(SIGKILL);
    }
    _exit(3);  // reached only when the child could not do its part
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;

  {
    axle::Engine engine;
    content::GameOptions options;
    options.data_dir = dir;
    content::install_game(engine, options);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::TotalScore), 300);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::LevelsCareer), 1);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::CurrentLevel), 1);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::Obj), 1);
    // And it plays on: the level selection would open the second level.
    content::boot(engine);
    engine.run_frames(2);
    EXPECT_EQ(engine.scenes().active_index(), 0);
  }
  fs::remove_all(dir);
}

}  // namespace
