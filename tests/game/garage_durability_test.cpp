// A garage purchase survives the process being killed: a child plays the game on a real save
// folder and dies by SIGKILL right after buying, or halfway through the purchase; the game
// launched again finds the vehicle on its cell and the 500 coins gone, or neither. The same
// holds for a purchase the disk has no room for.
#include "garage/CarSpawner.h"
#include "garage/GridController.h"
#include "garage/Vorn_ReferenceManager.h"
#include "platform/audio/audio.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/audio/synth.h"
#include "killed_game_fixture.h"
#include "platform/prefs/failing_disk.h"
#include "platform/ui/ui_driver.h"
#include "state/PrefKeys.h"
#include "state/Prefs.h"
#include "state/SceneIndex.h"

#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>

namespace {

namespace fs = std::filesystem;

class GarageDurability : public KilledGameTest {
 protected:
  /// The garage after its first frame, with that many coins when given.
  static void enter_garage(axle::Engine& engine, std::optional<int> coins = std::nullopt) {
    if (coins) Prefs::SetInt(PrefKeys::TotalScore, *coins);
    engine.load_scene_now(SceneIndex::MergeGarage);
    engine.run_frames(1);
  }
  /// The game on the save folder, in the garage.
  void open_garage(axle::Engine& engine, std::optional<int> coins = std::nullopt) {
    launch(engine);
    enter_garage(engine, coins);
  }
  /// The game on the save folder, in the garage with 500 coins; then `play`, which must end
  /// the child with SIGKILL.
  void killed_in_the_garage_while(const std::function<void(axle::Engine&)>& play) {
    killed_while([&](axle::Engine& engine) {
      enter_garage(engine, 500);
      play(engine);
    });
  }

  struct Found {
    int coins;
    std::string record;
    bool on_grid;
  };
  /// What the garage holds now: the coins, Cell 1's record and whether a vehicle stands there.
  static Found found() {
    const MergeSystem::GridCell* first =
        MergeSystem::Vorn_ReferenceManager::instance->gridController->CellAt(1);
    return {Prefs::GetInt(PrefKeys::TotalScore), Prefs::GetString(PrefKeys::Cell(1)),
            first && first->placedObject};
  }
  /// The game launched again on the same folder, into the garage.
  Found relaunch() {
    axle::Engine engine;
    open_garage(engine);
    return found();
  }
};

TEST_F(GarageDurability, KilledRightAfterAPurchaseTheVehicleIsThereAndTheCoinsAreGone) {
  killed_in_the_garage_while([](axle::Engine& engine) {
    if (axle::UiDriver::click(engine, "Garage/Buy")) return;
    std::raise(SIGKILL);
  });
  const Found f = relaunch();
  EXPECT_EQ(f.coins, 0);
  EXPECT_EQ(f.record, "1-0-0");
  EXPECT_TRUE(f.on_grid);
}

TEST_F(GarageDurability, KilledHalfwayThroughAPurchaseNeitherTheCoinsNorTheVehicleAreGone) {
  killed_in_the_garage_while([](axle::Engine& engine) {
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

// The disk full at each write of a purchase in turn: one the store could not keep leaves the
// coins, the grid and the layout as they were, says so in one error line and plays no buying
// sound; one it kept is whole. Either way the game launched again finds what the grid showed.
TEST_F(GarageDurability, APurchaseTheDiskHasNoRoomForLeavesNoVehicleAndTakesNoCoins) {
  axle::prefs_test::FailingDisk disk;
  int refused = 0, undone = 0;
  for (int pass = 0;; ++pass) {
    SCOPED_TRACE("the write after " + std::to_string(pass) + " fails");
    fs::remove_all(dir);
    fs::create_directories(dir);
    Found seen{};
    {
      axle::Engine engine;
      open_garage(engine, 500);
      axle::log::clear();
      disk.fail_after(pass);
      ASSERT_FALSE(axle::UiDriver::click(engine, "Garage/Buy"));
      disk.stop_failing();
      engine.run_frames(2);
      seen = found();
      const bool not_saved = axle::log::contains(MergeSystem::GridController::kPurchaseNotSaved);
      const auto buys = engine.get<axle::Audio>()->recorder()->play_count(std::string(axle::clips::kBuy));
      if (seen.on_grid) {
        EXPECT_EQ(seen.coins, 0);
        EXPECT_EQ(seen.record, "1-0-0");
        EXPECT_FALSE(not_saved);
        EXPECT_EQ(buys, 1u);
      } else {
        ++undone;
        EXPECT_EQ(seen.coins, 500);
        EXPECT_NE(seen.record, "1-0-0");
        EXPECT_TRUE(not_saved);
        EXPECT_EQ(buys, 0u);
        EXPECT_EQ(axle::UiDriver::text_of(engine, "Garage/Coins/Amount").value, "500");
        EXPECT_TRUE(MergeSystem::Vorn_ReferenceManager::instance->gridController->CellAt(1)->isPlacable);
      }
    }
    const Found again = relaunch();
    EXPECT_EQ(again.coins, seen.coins);
    EXPECT_EQ(again.record, seen.record);
    EXPECT_EQ(again.on_grid, seen.on_grid);
    if (disk.failed() == refused) break;  // every write went through
    refused = disk.failed();
  }
  EXPECT_GT(undone, 0) << "no purchase was refused by the disk";
}

}  // namespace
