// A garage purchase survives the process being killed: a child plays the game on a real save
// folder and dies by SIGKILL right after buying, or halfway through the purchase; the game
// launched again finds the vehicle on its cell and the 500 coins gone, or neither.
#include "content/game.h"
#include "content/scenes/scenes.h"
#include "garage/CarSpawner.h"
#include "garage/GridController.h"
#include "garage/Vorn_ReferenceManager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/ui_driver.h"
#include "state/PrefKeys.h"
#include "state/Prefs.h"
#include "state/SceneIndex.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;

class GarageDurability : public ::testing::Test {
 protected:
  void SetUp() override {
    axle::log::set_console(false);
    std::string pattern = (fs::temp_directory_path() / "axle-garage-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  /// The game on the save folder, in the garage with 500 coins; then `play`, which must end
  /// the child with SIGKILL.
  void killed_while(const std::function<void(axle::Engine&)>& play) {
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      try {
        axle::Engine engine;
        content::GameOptions options;
        options.data_dir = dir;
        content::install_game(engine, options);
        Prefs::SetInt(PrefKeys::TotalScore, 500);
        engine.load_scene_now(SceneIndex::MergeGarage);
        engine.run_frames(1);
        play(engine);
      } catch (...) {
      }
      _exit(3);  // reached only when the child could not do its part
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
  }

  struct Found {
    int coins;
    std::string record;
    bool on_grid;
  };
  /// The game launched again on the same folder, into the garage.
  Found relaunch() {
    axle::Engine engine;
    content::GameOptions options;
    options.data_dir = dir;
    content::install_game(engine, options);
    engine.load_scene_now(SceneIndex::MergeGarage);
    engine.run_frames(1);
    const MergeSystem::GridCell* first =
        MergeSystem::Vorn_ReferenceManager::instance->gridController->CellAt(1);
    return {Prefs::GetInt(PrefKeys::TotalScore), Prefs::GetString(PrefKeys::Cell(1)),
            first && first->placedObject};
  }

  fs::path dir;
};

TEST_F(GarageDurability, KilledRightAfterAPurchaseTheVehicleIsThereAndTheCoinsAreGone) {
  killed_while([](axle::Engine& engine) {
    if (axle::UiDriver::click(engine, "Garage/Buy")) return;
    std::raise(SIGKILL);
  });
  const Found f = relaunch();
  EXPECT_EQ(f.coins, 0);
  EXPECT_EQ(f.record, "1-0-0");
  EXPECT_TRUE(f.on_grid);
}

TEST_F(GarageDurability, KilledHalfwayThroughAPurchaseNeitherTheCoinsNorTheVehicleAreGone) {
  killed_while([](axle::Engine& engine) {
    // The coins have been taken when the new vehicle is made; it dies right there, before the
    // layout that holds the vehicle is written.
    auto& spawner = *MergeSystem::Vorn_ReferenceManager::instance->carSpawner;
    spawner.GridcarPrefabs[0].prefab.build = [](axle::SceneObject&) {
      if (Prefs::GetInt(PrefKeys::TotalScore) == 0) std::raise(SIGKILL);
    };
    axle::UiDriver::click(engine, "Garage/Buy");
  });
  const Found f = relaunch();
  EXPECT_EQ(f.coins, 500);
  EXPECT_NE(f.record, "1-0-0");
  EXPECT_FALSE(f.on_grid);
}

}  // namespace
