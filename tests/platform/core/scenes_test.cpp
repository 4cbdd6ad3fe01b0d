// Scene loads: by build index, queued to the end of the frame, survivors kept, time scale.
#include "platform/core/engine.h"
#include "platform/core/log.h"

#include <gtest/gtest.h>

namespace axle {
namespace {

// Each of the three scenes builds one root named after its index, so looking up Root0 to Root2
// tells which scene is in place.
class CoreScenes : public ::testing::Test {
 protected:
  void SetUp() override {
    log::set_console(false);
    for (int i = 0; i < 3; ++i) {
      // i is captured by value because the builder runs at load time, after this loop has ended.
      engine.scenes().register_scene(i, "Scene" + std::to_string(i),
                                     [i](Engine& e) { e.create_object("Root" + std::to_string(i)); });
    }
  }
  Engine engine;
};

TEST_F(CoreScenes, LoadsAreQueuedToTheEndOfTheFrame) {
  engine.load_scene_now(0);
  EXPECT_EQ(engine.scenes().active_index(), 0);
  EXPECT_EQ(engine.scenes().active_name(), "Scene0");

  struct Loader : Behaviour {
    int seen_index = -1;
    void update() override {
      engine().scenes().load(2);
      seen_index = engine().scenes().active_index();
    }
  };
  Loader& loader = engine.find("Root0")->add<Loader>();
  // loader dangles once the scene is replaced, so the check after the frame goes through the ref.
  Ref<Loader> ref(loader);
  engine.run_frames(1);
  EXPECT_FALSE(ref);  // the old scene is gone after the frame
  EXPECT_EQ(engine.scenes().active_index(), 2);
  EXPECT_EQ(engine.scenes().active_name(), "Scene2");
  EXPECT_NE(engine.find("Root2"), nullptr);
  EXPECT_EQ(engine.find("Root0"), nullptr);
  EXPECT_TRUE(log::contains("Scene 2 Scene2 loaded", true));
}

TEST_F(CoreScenes, ObjectsMarkedToSurviveLoadsAreKept) {
  engine.load_scene_now(0);
  SceneObject& keeper = engine.create_object("Keeper");
  SceneObject& nested = engine.create_object("Nested", engine.find("Root0"));
  nested.dont_destroy_on_load();  // only roots survive, so it becomes one
  keeper.dont_destroy_on_load();
  engine.scenes().load(1);
  engine.run_frames(1);
  EXPECT_NE(engine.find("Keeper"), nullptr);
  EXPECT_NE(engine.find("Nested"), nullptr);
  // Root0 is gone while its former child Nested remains, which shows that the child was detached
  // from it.
  EXPECT_EQ(engine.find("Root0"), nullptr);
  EXPECT_NE(engine.find("Root1"), nullptr);
}

// Loading at once from inside a frame (or a scene build) would pull the scene out from under
// the code that asked; it is refused with an error and happens at the end of the frame.
TEST_F(CoreScenes, LoadSceneNowInsideAFrameOrABuildWaitsForTheEndOfTheFrame) {
  engine.load_scene_now(0);
  struct NowLoader : Behaviour {
    int updates = 0;
    void update() override {
      engine().load_scene_now(1);
      // Writes to the behaviour after the call; had the load happened at once, the behaviour would
      // already be destroyed here.
      ++updates;  // still here
    }
  };
  engine.find("Root0")->add<NowLoader>();
  log::clear();
  engine.run_frames(1);
  EXPECT_TRUE(log::contains("load_scene_now(1) called inside a frame", true));
  EXPECT_EQ(engine.scenes().active_index(), 1);
  EXPECT_EQ(engine.find("Root0"), nullptr);

  engine.scenes().register_scene(3, "Chained", [](Engine& e) {
    e.create_object("Root3");
    // Asked for while scene 3 is still being built. That build finishes, and scene 3 stays active
    // until the end of the next frame.
    e.load_scene_now(2);
  });
  engine.load_scene_now(3);
  EXPECT_EQ(engine.scenes().active_index(), 3);
  EXPECT_NE(engine.find("Root3"), nullptr);
  engine.run_frames(1);
  EXPECT_EQ(engine.scenes().active_index(), 2);
  EXPECT_NE(engine.find("Root2"), nullptr);
}

TEST_F(CoreScenes, UnknownBuildIndexIsAnErrorAndNothingChanges) {
  engine.load_scene_now(0);
  log::clear();
  engine.scenes().load(9);
  engine.run_frames(1);
  EXPECT_EQ(engine.scenes().active_index(), 0);
  EXPECT_TRUE(log::contains("Scene with build index 9 is not registered"));
}

TEST(CoreTime, GameTimeFollowsTheScaleAndRealTimeDoesNot) {
  Engine engine;
  engine.run_frames(60);
  // 60 frames of 1/60 s; the tolerance takes up the rounding of repeated adding.
  EXPECT_NEAR(engine.time().time(), 1.0, 1e-9);
  engine.time().set_scale(0.0f);
  engine.run_frames(60);
  EXPECT_NEAR(engine.time().time(), 1.0, 1e-9);
  EXPECT_NEAR(engine.time().real_time(), 2.0, 1e-9);
  // One second at half speed adds 0.5 to the 1.0 already reached, and delta shrinks by the same
  // factor.
  engine.time().set_scale(0.5f);
  engine.run_frames(60);
  EXPECT_NEAR(engine.time().time(), 1.5, 1e-9);
  EXPECT_NEAR(engine.time().delta(), 0.5 / 60.0, 1e-12);
}

TEST(CoreTime, LongFramesAreClampedAndFixedStepsFollowGameTime) {
  struct Stepper : Behaviour {
    int steps = 0;
    void fixed_update() override { ++steps; }
  };
  Engine engine;
  Stepper& s = engine.create_object("S").add<Stepper>();
  engine.run_frames(1);  // start
  s.steps = 0;
  engine.run_frames(60);  // one second: 50 steps of 0.02 s
  // The first frame's 1/60 s is less than one step, so the total of 61/60 s still gives 50 steps,
  // with 1/60 s left over.
  EXPECT_EQ(s.steps, 50);
  engine.time().set_scale(0.0f);
  engine.run_frames(60);
  EXPECT_EQ(s.steps, 50);
  engine.time().set_scale(1.0f);
  s.steps = 0;
  engine.run_frame(10.0);  // a stall counts as kMaxFrame
  EXPECT_NEAR(engine.time().delta(), kMaxFrame, 1e-12);
  // The extra one allows for time left over from earlier frames, which can complete one more step.
  EXPECT_LE(s.steps, static_cast<int>(kMaxFrame / kFixedStep) + 1);
}

TEST(CoreQuit, QuitEndsTheRunAndShutDownRunsQuitHooksOnce) {
  struct Quitter : Behaviour {
    int quits = 0;
    void on_application_quit() override { ++quits; }
  };
  Engine engine;
  Quitter& q = engine.create_object("Q").add<Quitter>();
  engine.run_frames(2);
  engine.quit();
  const auto frame = engine.time().frame();
  // After quit these calls run no frames, so the frame number stays where it was.
  engine.run_frames(10);
  EXPECT_EQ(engine.time().frame(), frame);
  engine.shut_down();
  engine.shut_down();
  // q belongs to the engine, so reading it here counts on shut_down leaving the object in place.
  EXPECT_EQ(q.quits, 1);
}

}  // namespace
}  // namespace axle
