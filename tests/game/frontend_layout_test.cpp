// Every screen of the front end and the garage on the 1280 x 720 canvas: in each state a player can reach,
// the controls they can press lie inside the screen, none overlaps another, and each is at least
// thumb-sized (96 x 96 units on the menus, docs/look.md).
#include "frontend/Main.h"
#include "garage/GridController.h"
#include "garage/Vorn_ReferenceManager.h"
#include "platform/script/script.h"
#include "frontend_fixture.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect.h"
#include "platform/ui/scroll.h"
#include "platform/ui/ui_system.h"
#include "state/PrefKeys.h"
#include "state/Vorn_CoinsManager.h"
#include "store/VehicleSelection.h"

#include <functional>
#include <vector>

namespace {

class FrontendLayout : public FrontendTest {
 protected:
  /// The controls the player can reach now, with their screen rects.
  std::vector<std::pair<std::string, axle::ScreenRect>> reachable_controls() {
    auto* ui = engine.get<axle::UiSystem>();
    ui->layout();
    std::vector<std::pair<std::string, axle::ScreenRect>> out;
    engine.visit([&](axle::SceneObject& o) {
      if (!o.active_in_hierarchy()) return false;
      for (const auto& c : o.components()) {
        auto* s = dynamic_cast<axle::Selectable*>(c.get());
        if (s && ui->reachable(*s)) out.emplace_back(o.path(), axle::ui_placement(o).screen());
      }
      return true;
    });
    return out;
  }
  void check(const std::string& state, std::size_t at_least, float smallest = 96.0f) {
    SCOPED_TRACE(state);
    const auto controls = reachable_controls();
    EXPECT_GE(controls.size(), at_least);
    const axle::ScreenRect screen{{0.0f, 0.0f}, {1280.0f, 720.0f}};
    for (std::size_t i = 0; i < controls.size(); ++i) {
      const auto& [path, r] = controls[i];
      EXPECT_EQ(r.intersect(screen), r) << path << " runs off the screen";
      // Boxes that spread with the screen land within a rounding of their size.
      EXPECT_GE(r.width(), smallest - 0.01f) << path << " is too small to press";
      EXPECT_GE(r.height(), smallest - 0.01f) << path << " is too small to press";
      for (std::size_t j = i + 1; j < controls.size(); ++j) {
        const axle::ScreenRect both = r.intersect(controls[j].second);
        EXPECT_TRUE(both.width() <= 0.0f || both.height() <= 0.0f)
            << path << " overlaps " << controls[j].first;
      }
    }
  }
  void show(const char* path) { at(path).set_active(true); }
};

TEST_F(FrontendLayout, MainMenuScreens) {
  enter(SceneIndex::MainMenu);
  check("main panel", 9);
  struct Dialog {
    const char* path;
    std::size_t controls;
  };
  for (const Dialog d : {Dialog{"MainMenu/Settings", 4}, Dialog{"DailyRewards/Window", 2},
                         Dialog{"MainMenu/CoinsReceived", 1}, Dialog{"MainMenu/ExitPanel", 2},
                         Dialog{"MainMenu/PrivacyPanel", 3}, Dialog{"MainMenu/NameEntry", 2}}) {
    show(d.path);
    check(d.path, d.controls);
    // Closed again so that the next dialog is measured without this one.
    at(d.path).set_active(false);
  }
  show("DailyRewards/Window");
  show("DailyRewards/Window/Reward");
  check("daily prize", 1);
  at("DailyRewards/Window").set_active(false);
  Vorn_CoinsManager::Instance->RequiredAmount(1);
  engine.run_for(0.4);  // the card has popped in
  check("not enough coins", 1);
  click("MainMenu/NotEnoughCoins/Card/Ok");

  click("MainMenu/MainPanel/Shop");
  for (const char* tab : {"Coins", "Items", "Free"}) {
    click(std::string("MainMenu/Shop/Tabs/") + tab);
    check(std::string("shop, ") + tab, 5);
  }

  // A chosen vehicle makes the next menu start open the mode panel. Night, Rain and Timer have no
  // unlock key here, so the pass granted below is what opens them.
  GameConstants::isSelectPressed = true;
  Prefs::SetInt(PrefKeys::CareerModeHandTetorial, 1);
  Prefs::SetInt(PrefKeys::ModeInteractible, 1);
  go(SceneIndex::MainMenu);
  Main::Instance->GiveRewardTryAnyLevel();
  check("mode panel", 8);
}

TEST_F(FrontendLayout, StoreScreens) {
  enter(SceneIndex::VehicleStore);
  check("owned vehicle", 3);
  click("VehicleStore/Next");
  engine.run_frames(1);
  check("locked vehicle", 4);
  click("VehicleStore/Buy");
  check("cash dialog", 2);
  VehicleSelection::Instance->show_RewardedVideo();
  VehicleSelection::Instance->RequestCashVideo();
  check("no video", 1);
}

TEST_F(FrontendLayout, LevelSelectionScreens) {
  Prefs::SetInt(PrefKeys::RewardedLevelPlay, 1);
  const GameConstants::GameMode modes[4] = {
      GameConstants::GameMode::TimerMode, GameConstants::GameMode::CareerMode,
      GameConstants::GameMode::NightMode, GameConstants::GameMode::RainMode};
  // The position in modes is also the number stored for the mode: Timer is 0, Career 1, Night 2
  // and Rain 3. Reordering the array would make the enum and the preference disagree.
  for (int i = 0; i < 4; ++i) {
    GameConstants::SelectedMode = modes[i];
    Prefs::SetInt(PrefKeys::SelectedMode, i);
    go(SceneIndex::LevelSelection);
    engine.run_for(1.1);  // the scroll has settled
    check("mode " + std::to_string(i), 5);
  }
}

TEST_F(FrontendLayout, GarageScreens) {
  Prefs::SetInt(PrefKeys::TotalScore, 500);
  enter(SceneIndex::MergeGarage);
  // The garage is held to a limit of 44 units instead of the menus' 96.
  check("garage", 2, 44.0f);
  // No control or panel lies over a cell, so every cell takes the pointer.
  auto* ui = engine.get<axle::UiSystem>();
  for (const auto& cell : MergeSystem::Vorn_ReferenceManager::instance->gridController->cellData) {
    axle::Vec2 point;
    ASSERT_FALSE(axle::screen_point_of(engine, cell->cellPosition, point)) << cell->object().name();
    // No interface object under the cell's centre means the press is left for the cell itself.
    EXPECT_EQ(ui->hit_test(point).object, nullptr) << cell->object().name() << " is covered";
  }
  click("Garage/Buy");
  click("Garage/Buy");
  engine.run_for(0.4);  // the card has popped in
  check("free coins", 1, 44.0f);
}

}  // namespace
