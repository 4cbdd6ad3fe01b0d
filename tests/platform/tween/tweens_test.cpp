// Tweens on values and transforms: every step written, exact ends, curves, delays, clocks,
// the shortest way round, jumps, and lifetimes tied to targets and owners.
#include "platform/tween/tween_test_util.h"

#include "platform/core/scene_object.h"

#include <cmath>
#include <stdexcept>
#include <vector>

namespace axle {
namespace {

using TweenFloat = testing::TweenFixture;
using TweenTransforms = testing::TweenFixture;
using TweenLifetime = testing::TweenFixture;
using testing::near;
using testing::same_rotation;

TEST_F(TweenFloat, WritesEveryStepAndEndsExactlyOnTheTarget) {
  constexpr float kTarget = 0.05308935f;
  std::vector<float> written;
  int completed = 0;
  tweens.tween_float(0.0f, kTarget, 1.0, [&](float v) { written.push_back(v); }).on_complete([&] {
    ++completed;
  });

  engine.run_frames(90);
  ASSERT_EQ(written.size(), 60u);  // one write a frame for one second, then nothing
  for (std::size_t i = 1; i < written.size(); ++i) EXPECT_GT(written[i], written[i - 1]) << i;
  EXPECT_EQ(written.back(), kTarget);
  // The default curve is an ease-out: past half the distance at half the time.
  EXPECT_GT(written[29], kTarget * 0.5f);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenFloat, CurveDelayAndClockAreHonoured) {
  engine.time().set_scale(0.0f);
  std::vector<float> game;
  std::vector<float> real;
  tweens.tween_float(0.0f, 1.0f, 0.5, [&](float v) { game.push_back(v); });
  tweens.tween_float(0.0f, 1.0f, 0.5, [&](float v) { real.push_back(v); })
      .ease(Ease::Linear)
      .delay(0.25)
      .real_time();
  engine.run_frames(14);
  EXPECT_TRUE(real.empty());  // still waiting on its delay
  engine.run_frames(16);
  ASSERT_EQ(real.size(), 16u);
  EXPECT_EQ(real[0], 0.0f);  // the delay ends on frame 15: the tween starts at its start value
  EXPECT_NEAR(real[7], 7.0f / 30.0f, 1e-4f);  // linear
  engine.run_frames(30);
  EXPECT_EQ(real.size(), 31u);
  EXPECT_EQ(real.back(), 1.0f);
  // At time scale 0 the game-time tween steps but does not get anywhere.
  for (float v : game) EXPECT_EQ(v, 0.0f);
}

TEST_F(TweenTransforms, JumpLandsExactlyOnItsTargetAfterOneArc) {
  Transform& car = engine.create_object("Car").transform();
  car.set_position(Vec3(0.3f, 0.5f, 0.7f));
  const Vec3 target(2.25f, 0.2f, -1.1f);
  int started = 0;
  int completed = 0;
  float highest = -1.0f;
  tweens.jump(car, target, 1.0f, 1, 0.09, false)
      .on_start([&] { ++started; })
      .on_update([&] { highest = std::max(highest, car.position().y); })
      .on_complete([&] { ++completed; });

  engine.run_frames(5);
  EXPECT_EQ(completed, 0);
  engine.run_frames(1);  // 0.09 s is 5.4 frames
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(car.position(), target);  // exactly, not nearly
  EXPECT_GT(highest, 1.0f);           // it did leave the ground
  engine.run_frames(5);
  EXPECT_EQ(car.position(), target);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTransforms, JumpMakesItsHopsAndSnapsToWholeUnits) {
  struct Case {
    int jumps;
    bool snapping;
  };
  for (const Case c : {Case{3, false}, Case{2, true}}) {
    SCOPED_TRACE(c.jumps);
    SceneObject& parent = engine.create_object("Parent");
    parent.transform().set_position(Vec3(10.0f, 0.0f, 0.0f));
    Transform& t = engine.create_object("Hopper", &parent).transform();
    std::vector<Vec3> path;
    tweens.jump(t, Vec3(0.0f, 0.0f, 12.0f), 4.0f, c.jumps, 1.2, c.snapping).ease(Ease::Linear).on_update([&] {
      path.push_back(t.position());
    });
    engine.run_frames(80);
    ASSERT_EQ(path.size(), 72u);
    // A peak is where the height turns from rising to falling (snapped heights have flats).
    int peaks = 0;
    int last_rise = 0;
    for (std::size_t i = 1; i < path.size(); ++i) {
      const float d = path[i].y - path[i - 1].y;
      const int rise = d > 1e-6f ? 1 : d < -1e-6f ? -1 : 0;
      if (rise == 0) continue;
      if (last_rise > 0 && rise < 0) ++peaks;
      last_rise = rise;
    }
    EXPECT_EQ(peaks, c.jumps);
    if (c.snapping) {
      for (const Vec3& p : path) EXPECT_EQ(p, glm::round(p));
    }
    EXPECT_TRUE(near(t.position(), Vec3(0.0f, 0.0f, 12.0f)));  // world space, under a parent
    engine.destroy(parent);
    engine.run_frames(1);
  }
}

TEST_F(TweenTransforms, RelativeRotationTakesTheShortestWayAndEndsOnTheSum) {
  Transform& gate = engine.create_object("Gate").transform();
  gate.set_local_euler_angles(Vec3(0.0f, 30.0f, 0.0f));
  // 270 degrees onward is 90 degrees back: the shortest way passes through 30 - 45.
  tweens.rotate_local_by(gate, Vec3(0.0f, 270.0f, 0.0f), 1.0).ease(Ease::Linear);
  engine.run_frames(30);
  EXPECT_TRUE(same_rotation(gate.local_rotation(), quat_from_euler(Vec3(0.0f, -15.0f, 0.0f))));
  engine.run_frames(30);
  EXPECT_TRUE(same_rotation(gate.local_rotation(), quat_from_euler(Vec3(0.0f, 300.0f, 0.0f))));
}

TEST_F(TweenTransforms, RotationByIsRelativeToWhereTheLastOneEnded) {
  Transform& wing = engine.create_object("Gate1").transform();
  wing.set_local_euler_angles(Vec3(0.0f, 90.0f, 0.0f));
  tweens.rotate_local_by(wing, Vec3(0.0f, 0.0f, -90.0f), 1.0);
  engine.run_frames(60);
  EXPECT_TRUE(same_rotation(wing.local_rotation(), quat_from_euler(Vec3(0.0f, 90.0f, -90.0f))));
  tweens.rotate_local_by(wing, Vec3(0.0f, 0.0f, -90.0f), 1.0);
  engine.run_frames(60);
  EXPECT_TRUE(same_rotation(wing.local_rotation(), quat_from_euler(Vec3(0.0f, 90.0f, -180.0f))));
  // About the wing's own z axis: its forward axis never moved.
  EXPECT_TRUE(near(wing.local_rotation() * Vec3(0, 0, 1), quat_from_euler(Vec3(0, 90, 0)) * Vec3(0, 0, 1)));
}

TEST_F(TweenTransforms, ScaleOvershootsWithOutBackAndStartCallbackComesFirst) {
  SceneObject& car = engine.create_object("Car");
  SceneObject& look = engine.create_object("Look", &car);
  look.set_active(false);
  float largest = 0.0f;
  bool active_at_first_step = false;
  int steps = 0;
  tweens.scale_to(car.transform(), 0.21f, 0.6)
      .ease(Ease::OutBack)
      .on_start([&] { look.set_active(true); })
      .on_update([&] {
        if (steps++ == 0) active_at_first_step = look.active_self();
        largest = std::max(largest, car.transform().local_scale().x);
      });
  engine.run_frames(40);
  EXPECT_TRUE(active_at_first_step);
  EXPECT_GT(largest, 0.215f);
  EXPECT_EQ(car.transform().local_scale(), Vec3(0.21f));
}

TEST_F(TweenTransforms, StartValuesAreReadWhenTheDelayEnds) {
  Transform& logo = engine.create_object("Logo").transform();
  logo.set_local_position(Vec3(0.0f, 5.0f, 0.0f));
  tweens.move_local(logo, Vec3(0.0f), 1.0).ease(Ease::OutBounce).delay(0.5);
  engine.run_frames(10);
  EXPECT_EQ(logo.local_position(), Vec3(0.0f, 5.0f, 0.0f));  // untouched while waiting
  logo.set_local_position(Vec3(0.0f, 8.0f, 0.0f));
  engine.run_frames(25);
  const float y = logo.local_position().y;
  EXPECT_GT(y, 5.0f);  // on its way down from 8, not from 5
  EXPECT_LT(y, 8.0f);
  engine.run_frames(60);
  EXPECT_EQ(logo.local_position(), Vec3(0.0f));
}

TEST_F(TweenTransforms, YoyoLoopsComeBackAndEndlessLoopsKeepGoing) {
  Transform& a = engine.create_object("A").transform();
  Transform& b = engine.create_object("B").transform();
  int a_done = 0;
  tweens.move_local(a, Vec3(1.0f, 0.0f, 0.0f), 0.5)
      .ease(Ease::Linear)
      .loops(2, LoopType::Yoyo)
      .on_complete([&] { ++a_done; });
  Tween endless = tweens.move_local(b, Vec3(1.0f, 0.0f, 0.0f), 0.5).ease(Ease::Linear).loops(-1);
  engine.run_frames(15);
  EXPECT_NEAR(a.local_position().x, 0.5f, 1e-4f);
  engine.run_frames(25);
  EXPECT_NEAR(a.local_position().x, 2.0f / 3.0f, 1e-4f);  // on its way back
  EXPECT_NEAR(b.local_position().x, 1.0f / 3.0f, 1e-4f);  // second pass, from the start again
  engine.run_frames(20);
  EXPECT_EQ(a.local_position(), Vec3(0.0f));
  EXPECT_EQ(a_done, 1);
  engine.run_frames(600);
  EXPECT_TRUE(endless.is_playing());
  endless.kill();
  EXPECT_FALSE(endless.is_active());
}

TEST_F(TweenLifetime, TweenWhoseTargetIsDestroyedStopsWithoutTouchingIt) {
  SceneObject& car = engine.create_object("Car");
  int updates = 0;
  int completed = 0;
  tweens.move_local(car.transform(), Vec3(10.0f, 0.0f, 0.0f), 1.0)
      .on_update([&] { ++updates; })
      .on_complete([&] { ++completed; });
  engine.run_frames(10);
  engine.destroy(car);  // goes at the end of the next frame, which still steps the tween
  engine.run_frames(1);
  EXPECT_EQ(updates, 11);
  EXPECT_EQ(tweens.count(), 0u);
  engine.run_frames(120);
  EXPECT_EQ(updates, 11);
  EXPECT_EQ(completed, 0);
}

struct Owner : Behaviour {};

TEST_F(TweenLifetime, CallbacksOfATweenWhoseOwnerIsGoneNeverRun) {
  SceneObject& panel = engine.create_object("Panel");
  Owner& owner = panel.add<Owner>();
  int calls = 0;
  tweens
      .delayed_call(
          0.5, [&] { ++calls; }, Clock::Real)
      .link(owner);
  tweens.tween_float(0.0f, 1.0f, 0.5, [&](float) { ++calls; }).link(owner).on_complete([&] { ++calls; });
  tweens.delayed_call(0.5, [&] { ++calls; }).link(panel);
  engine.run_frames(1);
  EXPECT_EQ(calls, 1);  // the float tween's first step
  engine.destroy(panel);
  engine.run_frames(1);  // the panel goes at the end of this frame, after its last step
  EXPECT_EQ(calls, 2);
  engine.run_frames(60);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweenLifetime, KillStopsHereOrJumpsToTheEnd) {
  Transform& t = engine.create_object("T").transform();
  Transform& u = engine.create_object("U").transform();
  int t_done = 0;
  int u_done = 0;
  Tween first = tweens.move_local(t, Vec3(4.0f), 1.0).on_complete([&] { ++t_done; });
  tweens.scale_to(u, 3.0f, 1.0).delay(5.0).on_complete([&] { ++u_done; });
  tweens.move_local(u, Vec3(2.0f), 1.0).on_complete([&] { ++u_done; });
  engine.run_frames(10);
  const Vec3 where = t.local_position();
  first.kill();
  EXPECT_EQ(tweens.kill_of(u.object(), true), 2);
  engine.run_frames(10);
  EXPECT_EQ(t.local_position(), where);
  EXPECT_EQ(t_done, 0);
  EXPECT_EQ(u.local_scale(), Vec3(3.0f));  // even one still in its delay
  EXPECT_EQ(u.local_position(), Vec3(2.0f));
  EXPECT_EQ(u_done, 2);
  first.ease(Ease::Linear).on_complete([&] { ++t_done; });  // a dead handle does nothing
  EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweenLifetime, PausedTweenHoldsAndGoesOnWhereItStopped) {
  float value = -1.0f;
  Tween t = tweens.tween_float(0.0f, 1.0f, 1.0, [&](float v) { value = v; }).ease(Ease::Linear);
  engine.run_frames(30);
  t.pause();
  engine.run_frames(100);
  EXPECT_NEAR(value, 0.5f, 1e-4f);
  t.play();
  engine.run_frames(30);
  EXPECT_EQ(value, 1.0f);
}

TEST_F(TweenLifetime, ACallbackThatThrowsIsLoggedAndTheRestRun) {
  log::clear();
  int later = 0;
  tweens.delayed_call(0.1, [] { throw std::runtime_error("boom"); });
  tweens.delayed_call(0.1, [&] { ++later; });
  engine.run_frames(6);
  EXPECT_EQ(later, 1);
  EXPECT_TRUE(log::contains("Tween callback failed: boom"));
}

}  // namespace
}  // namespace axle
