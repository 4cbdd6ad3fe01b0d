// Boot and scene flow: the six scenes, the splash's five seconds, the music object's rules.
#include "state/SceneIndex.h"
#include "frontend/dontDestroyOnLoad.h"
#include "game_fixture.h"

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
