// Boot and scene flow: the six scenes, the splash's five seconds, the music object's rules.
#include "state/SceneIndex.h"
#include "frontend/dontDestroyOnLoad.h"
#include "game_fixture.h"
#include "platform/fx/fx.h"
#include "platform/input/input.h"
#include "platform/ui/ui_driver.h"

using BootFlow = GameTest;

TEST_F(BootFlow, SixScenesByBuildIndexWithTheirNames) {
  const char* names[] = {"Splash", "MainMenu", "VehicleStore", "LevelSelection", "Gameplay", "MergeGarage"};
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(engine.scenes().has_scene(i));
    EXPECT_EQ(engine.scenes().scene_name(i), names[i]);
  }
  EXPECT_FALSE(engine.scenes().has_scene(6));
}

TEST_F(BootFlow, SplashShowsForFiveSecondsOfGameTimeThenTheMainMenuLoads) {
  content::boot(engine);
  EXPECT_EQ(engine.scenes().active_index(), 0);
  engine.run_frames(300);  // frames begin at 0, 1/60, ... 299/60: still under five seconds
  EXPECT_EQ(engine.scenes().active_index(), 0);
  engine.run_frames(1);  // the frame that begins at 5.0 s
  EXPECT_EQ(engine.scenes().active_index(), 1);
  EXPECT_EQ(engine.scenes().active_name(), "MainMenu");
  EXPECT_TRUE(axle::log::contains("Scene 1 MainMenu loaded at 5.000 s"));
}

TEST_F(BootFlow, SplashWaitsWhileTimeStandsStill) {
  content::boot(engine);
  engine.time().set_scale(0.0f);
  engine.run_frames(600);
  EXPECT_EQ(engine.scenes().active_index(), 0);
  engine.time().set_scale(1.0f);
  EXPECT_TRUE(run_until_scene(1, 400));
}

TEST_F(BootFlow, MusicSurvivesTheMenusOnceAndStopsInTheDrivingLevel) {
  content::boot(engine);
  ASSERT_TRUE(run_until_scene(1));
  engine.run_frames(2);
  ASSERT_EQ(engine.find_with_tag("Music").size(), 1u);
  axle::Ref<axle::SceneObject> music(engine.find_with_tag("Music")[0]);

  // Through the store and back to the menu: the menu's fresh music object removes itself.
  engine.scenes().load(SceneIndex::VehicleStore);
  engine.run_frames(2);
  EXPECT_TRUE(music);
  engine.scenes().load(SceneIndex::MainMenu);
  engine.run_frames(1);  // the new menu starts: two music objects for a moment
  engine.run_frames(1);
  ASSERT_EQ(engine.find_with_tag("Music").size(), 1u);
  EXPECT_EQ(engine.find_with_tag("Music")[0], music.get());

  // The first frame in the driving level ends the music.
  engine.scenes().load(SceneIndex::Gameplay);
  engine.run_frames(1);
  EXPECT_EQ(engine.scenes().active_name(), "Gameplay");
  engine.run_frames(1);
  EXPECT_FALSE(music);
  EXPECT_TRUE(engine.find_with_tag("Music").empty());
}

// Without a window the screens lay out on the configured window, so a headless run at 20:9 sees
// what that phone sees: the main menu's Play, on a 1280 x 720 layout cut off there, is whole.
TEST(HeadlessScreen, TheScreensLayOutAtTheConfiguredWindowSizeAndSafeArea) {
  axle::log::set_console(false);
  axle::Engine engine;
  install_game_with(engine, {"window.width=1200", "window.height=540", "window.safe_left=48"});
  const auto* input = engine.get<axle::Input>();
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->screen_size(), axle::Vec2(1200.0f, 540.0f));
  EXPECT_EQ(engine.get<axle::Fx>()->screen_size(), axle::Vec2(1200.0f, 540.0f)) << "the cameras' screen too";
  EXPECT_EQ(input->safe_insets().left, 48.0f);
  Prefs::SetInt(PrefKeys::POLICY, 1);
  Prefs::SetInt(PrefKeys::First_Time_Name, 1);
  daily_reward_claimed_just_now(engine);
  content::boot(engine);
  engine.run_for(5.2);
  const auto centre = axle::UiDriver::centre_of(engine, "MainMenu/MainPanel/Play");
  ASSERT_TRUE(centre) << centre.error;
  EXPECT_LT((*centre).y, 540.0f);
  EXPECT_EQ(axle::UiDriver::check_reachable(engine, "MainMenu/MainPanel/Play"), std::nullopt);
}
