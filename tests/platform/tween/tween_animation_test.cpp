// Tween animations set up in the scene: restarts replay the same motion from the stored
// start values, play runs once, ids reach the scene or an object's subtree, and an
// animation follows its object's activation.
#include "platform/tween/tween_animation.h"

#include "platform/core/scene_object.h"
#include "platform/tween/tween_test_util.h"

#include <functional>
#include <string>

namespace axle {
namespace {

using TweenAnimations = testing::TweenFixture;
using testing::near;

// Builds settings that a test adjusts before adding the component. The linear curve makes values
// partway simple fractions, and with auto play off nothing moves until the test starts it. The
// default 0.5 s is 30 frames at the 60 frames per second these tests count in.
TweenAnimationSettings settings(std::string id, TweenAnimationKind kind, double duration = 0.5) {
  TweenAnimationSettings s;
  s.id = std::move(id);
  s.kind = kind;
  s.duration = duration;
  s.ease = Ease::Linear;
  s.auto_play = false;
  return s;
}

TEST_F(TweenAnimations, RestartByIdReplaysTheSameMotionFromTheStartValues) {
  // Every case starts at position (2, 2, 0), yaw 90, scale 1 and is read through a probe
  // point carried by the local pose, so one comparison covers position, rotation and scale.
  struct Case {
    const char* name;
    TweenAnimationKind kind;
    Vec3 end_value;
    float end_scale;
    bool relative;
    Vec3 end_position;
    Vec3 end_euler;
    float end_uniform_scale;
  };
  // Relative cases add end_value to the start: "move by" ends at y 2 - 6 = -4 and "turn by" at yaw
  // 90 + 90 = 180. The others end on the given value itself, and "scale" uses end_scale instead of
  // end_value.
  const Case cases[] = {
      {"move by", TweenAnimationKind::Move, Vec3(0, -6, 0), 1, true, Vec3(2, -4, 0), Vec3(0, 90, 0), 1},
      {"move to", TweenAnimationKind::Move, Vec3(0, 9, 0), 1, false, Vec3(0, 9, 0), Vec3(0, 90, 0), 1},
      {"scale", TweenAnimationKind::Scale, Vec3(0), 0.5f, false, Vec3(2, 2, 0), Vec3(0, 90, 0), 0.5f},
      {"turn by", TweenAnimationKind::Rotate, Vec3(0, 90, 0), 1, true, Vec3(2, 2, 0), Vec3(0, 180, 0), 1},
      {"turn to", TweenAnimationKind::Rotate, Vec3(0, 0, 45), 1, false, Vec3(2, 2, 0), Vec3(0, 0, 45), 1},
  };
  // Three different non-zero components keep the probe off the axes, so a turn about any one of
  // them moves it.
  const Vec3 probe(1.0f, 0.5f, 0.25f);
  // Scales, then rotates, then translates by hand, to give expected points that do not depend on
  // the transform's own local_matrix.
  auto pose = [&](const Vec3& position, const Vec3& euler, float scale) {
    return position + quat_from_euler(euler) * (probe * scale);
  };
  const Vec3 start_probe = pose(Vec3(2, 2, 0), Vec3(0, 90, 0), 1.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& panel = engine.create_object(c.name);
    Transform& t = panel.transform();
    t.set_local_position(Vec3(2, 2, 0));
    t.set_local_euler_angles(Vec3(0, 90, 0));
    auto read = [&] { return Vec3(t.local_matrix() * glm::vec4(probe, 1.0f)); };
    const Vec3 end_probe = pose(c.end_position, c.end_euler, c.end_uniform_scale);

    TweenAnimationSettings s = settings("out", c.kind);
    s.end_value = c.end_value;
    s.end_scale = c.end_scale;
    s.relative = c.relative;
    panel.add<TweenAnimation>(s);

    EXPECT_EQ(TweenAnimation::play_by_id(engine, "out"), 1);
    engine.run_frames(15);
    const Vec3 halfway = read();
    // Without these two checks, the later comparison with halfway would also pass for an animation
    // that never moved or had jumped straight to its end.
    EXPECT_FALSE(near(halfway, start_probe, 0.05f));
    EXPECT_FALSE(near(halfway, end_probe, 0.05f));

    EXPECT_EQ(TweenAnimation::restart_by_id(engine, "out"), 1);
    EXPECT_TRUE(near(read(), start_probe));  // back on the start at once
    engine.run_frames(15);
    EXPECT_TRUE(near(read(), halfway));  // the same motion again
    // With the 15 frames above this makes 35, past the 30 the animation lasts.
    engine.run_frames(20);
    EXPECT_TRUE(near(read(), end_probe));

    // After the end, a restart still runs from the start to the same end, not beyond it.
    TweenAnimation::restart_by_id(engine, "out");
    // Catches a restart that takes the current pose as its new start: "move by" would then run
    // from y -4 to -10 instead of from 2 to -4 again.
    EXPECT_TRUE(near(read(), start_probe));
    engine.run_frames(40);
    EXPECT_TRUE(near(read(), end_probe));

    // The next case uses the id "out" too. Destruction takes effect at the end of a frame, so one
    // frame must run or play_by_id would find two animations instead of 1.
    engine.destroy(panel);
    engine.run_frames(1);
  }
}

TEST_F(TweenAnimations, IdsReachTheWholeSceneOrOneSubtreeAndOnlyActiveObjects) {
  SceneObject& shop = engine.create_object("Shop");
  SceneObject& panel = engine.create_object("Panel", &shop);
  SceneObject& hidden = engine.create_object("Hidden", &shop);
  SceneObject& elsewhere = engine.create_object("Elsewhere");
  hidden.set_active(false);
  auto& a = panel.add<TweenAnimation>(settings("out", TweenAnimationKind::Scale));
  auto& b = hidden.add<TweenAnimation>(settings("out", TweenAnimationKind::Scale));
  auto& c = elsewhere.add<TweenAnimation>(settings("out", TweenAnimationKind::Scale));
  auto& other = elsewhere.add<TweenAnimation>(settings("in", TweenAnimationKind::Scale));

  // Two animations under the shop have this id, but the hidden one is on an inactive object and is
  // not counted.
  EXPECT_EQ(TweenAnimation::restart_by_id(shop, "out"), 1);
  EXPECT_TRUE(a.is_playing());
  EXPECT_FALSE(b.is_playing());
  EXPECT_FALSE(c.is_playing());
  // The count is 2 because the panel's animation, already playing from the restart, is included
  // along with the one elsewhere.
  EXPECT_EQ(TweenAnimation::play_by_id(engine, "out"), 2);
  EXPECT_TRUE(c.is_playing());
  EXPECT_FALSE(other.is_playing());
  EXPECT_EQ(TweenAnimation::play_by_id(engine, "nothing"), 0);
}

TEST_F(TweenAnimations, PlayRunsOnceAndRestartRunsAgain) {
  SceneObject& ramp = engine.create_object("Ramp");
  TweenAnimationSettings s = settings("ramp", TweenAnimationKind::Move);
  s.end_value = Vec3(0.0f, 0.0f, 4.0f);
  // 0.25 s of delay is 15 frames, so a whole run takes 15 + 30 = 45 frames.
  s.delay = 0.25;
  int completions = 0;
  s.on_complete = [&] { ++completions; };
  auto& anim = ramp.add<TweenAnimation>(s);
  engine.run_frames(30);
  EXPECT_EQ(ramp.transform().local_position(), Vec3(0.0f));  // no auto play

  anim.play();
  engine.run_frames(10);
  EXPECT_EQ(ramp.transform().local_position(), Vec3(0.0f));  // in its delay
  // Frame 45 since play, the very frame on which delay and motion are both used up.
  engine.run_frames(35);
  EXPECT_TRUE(anim.is_complete());
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(ramp.transform().local_position(), Vec3(0.0f, 0.0f, 4.0f));

  anim.play();  // the vehicle drives over the ramp again: nothing more happens
  // Longer than the 45 frames of a full run, so a second completion would have shown up by now.
  engine.run_frames(60);
  EXPECT_EQ(completions, 1);

  anim.restart();
  // The start value is written by restart itself, before any frame runs and although the delay is
  // still ahead.
  EXPECT_EQ(ramp.transform().local_position(), Vec3(0.0f));
  engine.run_frames(60);
  EXPECT_EQ(completions, 2);
}

TEST_F(TweenAnimations, AutoPlaysWhenEnabledAndHoldsWhileItsObjectIsInactive) {
  SceneObject& panel = engine.create_object("Panel");
  panel.set_active(false);
  TweenAnimationSettings s = settings("out", TweenAnimationKind::Move, 1.0);
  s.end_value = Vec3(6.0f, 0.0f, 0.0f);
  s.auto_play = true;
  auto& anim = panel.add<TweenAnimation>(s);
  engine.run_frames(30);
  EXPECT_FALSE(anim.is_playing());

  panel.set_active(true);
  // Activation starts the animation within set_active, with no frame in between.
  EXPECT_TRUE(anim.is_playing());
  engine.run_frames(30);
  // Half of the 1 s duration has passed, so x is half of 6.
  EXPECT_NEAR(panel.transform().local_position().x, 3.0f, 1e-3f);
  panel.set_active(false);
  engine.run_frames(120);
  EXPECT_NEAR(panel.transform().local_position().x, 3.0f, 1e-3f);
  EXPECT_EQ(TweenAnimation::restart_by_id(engine, "out"), 0);  // inactive objects are left alone

  panel.set_active(true);
  // Only the remaining half is run. Had activation started the animation over, x would be 3 here
  // and not 6.
  engine.run_frames(30);
  EXPECT_EQ(panel.transform().local_position(), Vec3(6.0f, 0.0f, 0.0f));
  EXPECT_TRUE(anim.is_complete());
}

TEST_F(TweenAnimations, LoopsForEverOrYoyoHome) {
  SceneObject& spinner = engine.create_object("Spinner");
  SceneObject& bobber = engine.create_object("Bobber");
  TweenAnimationSettings spin = settings("prop", TweenAnimationKind::Rotate);
  spin.end_value = Vec3(0.0f, 120.0f, 0.0f);
  spin.relative = true;
  spin.loops = -1;
  TweenAnimationSettings bob = settings("prop", TweenAnimationKind::Move);
  bob.end_value = Vec3(0.0f, 1.0f, 0.0f);
  // Yoyo passes alternate direction, so an even number of them ends back at the start; four passes
  // of 30 frames take 120.
  bob.loops = 4;
  bob.loop_type = LoopType::Yoyo;
  auto& s = spinner.add<TweenAnimation>(spin);
  auto& b = bobber.add<TweenAnimation>(bob);
  EXPECT_EQ(TweenAnimation::play_by_id(engine, "prop"), 2);
  // 40 frames are one full pass of 30 plus 10 more. The bobber is at 1 - 1/3 = 2/3, and the
  // spinner, which begins each pass from its start rotation, is at 120 / 3 = 40 degrees and not
  // 160.
  engine.run_frames(40);  // a third into the second loop
  EXPECT_TRUE(near(bobber.transform().local_position(), Vec3(0.0f, 2.0f / 3.0f, 0.0f)));  // coming back
  EXPECT_TRUE(
      testing::same_rotation(spinner.transform().local_rotation(), quat_from_euler(Vec3(0.0f, 40.0f, 0.0f))));
  engine.run_frames(80);
  EXPECT_EQ(bobber.transform().local_position(), Vec3(0.0f));
  EXPECT_TRUE(b.is_complete());
  // Twenty more passes, to show that loops = -1 does not run out.
  engine.run_frames(600);
  EXPECT_TRUE(s.is_playing());
}

TEST_F(TweenAnimations, WithoutATweenSystemItSaysSoAndDoesNothing) {
  // The fixture's engine has a tween system, so this test needs a separate one without it.
  Engine bare;
  // Drops earlier log lines so that the message checked below can only come from this test.
  log::clear();
  SceneObject& panel = bare.create_object("Panel");
  auto& anim = panel.add<TweenAnimation>(settings("out", TweenAnimationKind::Scale));
  anim.play();
  bare.run_frames(60);
  EXPECT_FALSE(anim.is_playing());
  EXPECT_TRUE(log::contains("TweenAnimation Panel: no tween system; not played"));
}

}  // namespace
}  // namespace axle
