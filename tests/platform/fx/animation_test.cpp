// Procedural animators and keyframed animations on the local transform: each motion does
// what it says at known times, a disabled animator keeps its pose, motions add up with other
// movers, and a clip ends exactly on its last keyframes.
#include "platform/fx/animation.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/fx/animator.h"
#include "platform/fx/fx.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <string>

namespace axle {
namespace {

// Angle in degrees of the rotation q about axis (signed).
float angle_about(const Quat& q, const Vec3& axis) {
  // A unit quaternion holds the axis times the sine of half the angle, and the cosine in w. The
  // dot product with a unit axis recovers the signed sine, and atan2 gives half the angle: 0.707
  // and 0.707 give 45, doubled to 90. The result depends on the quaternion's sign, since the
  // negated one would read -270 for the same turn.
  const Quat n = glm::normalize(q);
  const float s = glm::dot(Vec3(n.x, n.y, n.z), axis);
  return glm::degrees(2.0f * std::atan2(s, n.w));
}

class FxAnimation : public ::testing::Test {
 protected:
  void SetUp() override {
    log::set_console(false);
    log::clear();
  }
  SceneObject& make(const char* name = "Prop") { return engine.create_object(name); }
  Engine engine;
  // Declared after the engine because members are built in order of declaration and this
  // initialiser uses it. The engine owns the system, so the fixture keeps only a reference.
  Fx& fx = engine.emplace_system<Fx>();
};

TEST_F(FxAnimation, EachMotionIsWhereItShouldBeAtAQuarterAndAFullCycle) {
  struct Case {
    std::string name;
    float speed, amplitude;
    int frames;
    // Each case brings its own reader, so one loop can check angles, positions and scales.
    std::function<float(const Transform&)> read;
    float expected;
  };
  const Vec3 y(0, 1, 0);
  const auto turn = [y](const Transform& t) { return angle_about(t.local_rotation(), y); };
  // A frame lasts a sixtieth of a second. Spin takes degrees per second, while bob, pulse and
  // swing take cycles per second: a 0.5 swing is at its peak after 30 frames and at the opposite
  // one after 90. Eight frames of a 2 Hz pulse fall just past the quarter cycle of 7.5, so that
  // value is worked out with the sine, about 1.199. Tip has reached its full 80 degrees after half
  // a second and stays there.
  const Case cases[] = {
      {"spin", 90.0f, 0.0f, 60, turn, 90.0f},
      {"spin", -45.0f, 0.0f, 120, turn, -90.0f},
      {"bob", 1.0f, 0.5f, 15, [](const Transform& t) { return t.local_position().y; }, 0.5f},
      {"bob", 1.0f, 0.5f, 60, [](const Transform& t) { return t.local_position().y; }, 0.0f},
      {"pulse", 2.0f, 0.2f, 8, [](const Transform& t) { return t.local_scale().x; },
       1.0f + 0.2f * std::sin(2.0f * 3.14159265f * 2.0f * 8.0f / 60.0f)},
      {"pulse", 0.5f, 0.3f, 120, [](const Transform& t) { return t.local_scale().z; }, 1.0f},
      {"swing", 0.5f, 30.0f, 30, turn, 30.0f},
      {"swing", 0.5f, 30.0f, 90, turn, -30.0f},
      {"tip", 2.0f, 80.0f, 30, turn, 80.0f},
      {"tip", 2.0f, 80.0f, 300, turn, 80.0f},  // and holds
  };
  for (const Case& c : cases) {
    SceneObject& o = make();
    o.add<Animator>(c.name, c.speed, c.amplitude);
    engine.run_frames(static_cast<std::uint64_t>(c.frames));
    EXPECT_NEAR(c.read(o.transform()), c.expected, 1e-3f) << c.name << " after " << c.frames;
    engine.destroy(o);
    engine.run_frames(1);
  }
}

TEST_F(FxAnimation, ADisabledAnimatorKeepsItsPoseAndCarriesOnWhenEnabledAgain) {
  SceneObject& turntable = make("TurnTable");
  Animator& spin = turntable.add<Animator>(Motion::Spin, 60.0f);
  spin.set_enabled(false);  // the way a course sets it up, started by the car
  engine.run_frames(30);
  // Exact equality is intended: a disabled animator must not write to the transform at all, not
  // even a pose that is nearly the same.
  EXPECT_EQ(turntable.transform().local_rotation(), kIdentity);

  spin.set_enabled(true);
  engine.run_frames(30);
  const Quat half_way = turntable.transform().local_rotation();
  EXPECT_NEAR(angle_about(half_way, {0, 1, 0}), 30.0f, 1e-3f);
  spin.set_enabled(false);
  engine.run_frames(60);
  EXPECT_EQ(turntable.transform().local_rotation(), half_way);
  turntable.set_active(false);
  turntable.set_active(true);
  // Switching the object off and on must not bring back the pose it started with.
  EXPECT_EQ(turntable.transform().local_rotation(), half_way);

  spin.set_enabled(true);
  engine.run_frames(60);
  // Only enabled frames count: 30 and then 60 make 1.5 seconds, which at 60 degrees per second is
  // 90. The time spent disabled must not appear as a jump.
  EXPECT_NEAR(angle_about(turntable.transform().local_rotation(), {0, 1, 0}), 90.0f, 1e-3f);
  EXPECT_NEAR(spin.elapsed(), 1.5, 1e-6);
}

TEST_F(FxAnimation, MotionsAddUpWithOtherMoversAndStopAtTimeScaleZero) {
  SceneObject& pickup = make();
  pickup.add<Animator>(Motion::Bob, 1.0f, 0.5f);
  engine.run_frames(15);
  pickup.transform().set_local_position(pickup.transform().local_position() +
                                        Vec3(3, 1, 0));  // someone else moves it
  // At frame 15 the bob stood at its peak of 0.5, and the outside move came on top. After the full
  // cycle the bob adds nothing, leaving (3, 1, 0). An animator that wrote absolute positions would
  // have wiped out that move.
  engine.run_frames(45);  // the bob's full cycle is over: only the other move remains
  EXPECT_NEAR(pickup.transform().local_position().x, 3.0f, 1e-5f);
  EXPECT_NEAR(pickup.transform().local_position().y, 1.0f, 1e-4f);

  // These 15 frames are a quarter cycle and would lift the object to 1.5 if the animator ignored
  // the time scale.
  engine.time().set_scale(0.0f);
  engine.run_frames(15);
  EXPECT_NEAR(pickup.transform().local_position().y, 1.0f, 1e-4f);
}

TEST_F(FxAnimation, AnUnknownMotionIsReportedAndDoesNothing) {
  SceneObject& o = make();
  // An unknown name does not prevent the component from being created. It stays on the object,
  // marked invalid, and writes nothing.
  Animator& a = o.add<Animator>("wobble", 1.0f);
  engine.run_frames(10);
  EXPECT_FALSE(a.valid());
  EXPECT_EQ(o.transform().local_rotation(), kIdentity);
  EXPECT_TRUE(log::contains("Animator: unknown animation \"wobble\""));
}

AnimationClip lift_clip() {
  AnimationClip clip{"Lift"};
  // 0.94 s does not land on a frame: the last step overshoots and must come back to the key.
  clip.at_position(0.0f, {0, 0, 0}).at_position(0.5f, {0, 1, 0}).at_position(0.94f, {0, 3, 2});
  // Rotation has its last key at 0.5 s while position runs on to 0.94 s, so the 90 degrees must be
  // held for the rest of the clip.
  clip.at_euler(0.0f, {0, 0, 0}).at_euler(0.5f, {0, 90, 0});
  return clip;
}

TEST_F(FxAnimation, AClipPlaysOnceAndEndsExactlyOnItsLastKeyframes) {
  SceneObject& ramp = make("Ramp");
  ramp.transform().set_local_scale({2, 2, 2});
  Animation& anim = ramp.add<Animation>(lift_clip());
  EXPECT_FALSE(anim.is_playing());
  engine.run_frames(5);
  EXPECT_EQ(ramp.transform().local_position(), Vec3(0));  // nothing until played

  ASSERT_TRUE(anim.play());
  engine.run_frames(15);  // 0.25 s
  EXPECT_TRUE(anim.is_playing("Lift"));
  // A quarter of a second is half way between the first two keys of both tracks, hence 0.5 in
  // height and 45 degrees.
  EXPECT_NEAR(ramp.transform().local_position().y, 0.5f, 1e-4f);
  EXPECT_NEAR(angle_about(ramp.transform().local_rotation(), {0, 1, 0}), 45.0f, 1e-2f);
  // With the earlier 15 this makes 56 frames, or 0.933 s. The next frame reaches 0.95 s, past the
  // last key at 0.94 s.
  engine.run_frames(41);  // 0.933 s: not yet the end
  EXPECT_TRUE(anim.is_playing());
  EXPECT_NE(ramp.transform().local_position(), Vec3(0, 3, 2));
  engine.run_frames(1);
  EXPECT_FALSE(anim.is_playing());
  // The comparison is exact because the end pose must be the last key itself, not a value sampled
  // beyond it.
  EXPECT_EQ(ramp.transform().local_position(), Vec3(0, 3, 2));
  EXPECT_NEAR(angle_about(ramp.transform().local_rotation(), {0, 1, 0}), 90.0f, 1e-3f);
  EXPECT_EQ(ramp.transform().local_scale(), Vec3(2));  // not keyed: left alone

  engine.run_frames(30);
  EXPECT_EQ(ramp.transform().local_position(), Vec3(0, 3, 2));
  ASSERT_TRUE(anim.play("Lift"));  // plays again from the start
  // No frame has run since play, so starting a clip applies its first pose at once.
  EXPECT_EQ(ramp.transform().local_position(), Vec3(0));
}

TEST_F(FxAnimation, LoopingUnknownAndInactiveClips) {
  SceneObject& o = make();
  AnimationClip swing{"Swing"};
  swing.at_position(0.0f, {0, 0, 0}).at_position(0.5f, {1, 0, 0});
  // The flag is set before the clip is added below, so the animation receives it as a looping
  // clip.
  swing.loop = true;
  Animation& anim = o.add<Animation>(lift_clip());
  anim.add_clip(swing);
  EXPECT_EQ(anim.clip_count(), 2u);

  EXPECT_FALSE(anim.play("Open"));
  EXPECT_TRUE(log::contains("Animation on Prop has no clip \"Open\""));

  ASSERT_TRUE(anim.play("Swing"));
  engine.run_frames(75);  // 1.25 s: half way through the third pass
  EXPECT_TRUE(anim.is_playing("Swing"));
  // Time wraps at the clip's length of 0.5 s: 1.25 s leaves 0.25 s, half way from 0 to 1 on x.
  EXPECT_NEAR(o.transform().local_position().x, 0.5f, 1e-3f);

  o.set_active(false);  // switched off: stopped where it was
  EXPECT_FALSE(anim.is_playing());
  // Playing is refused while the object is inactive, and switching the object on again does not
  // resume the stopped clip. A caller has to play it anew.
  EXPECT_FALSE(anim.play());
  o.set_active(true);
  EXPECT_FALSE(anim.is_playing());
  EXPECT_NEAR(o.transform().local_position().x, 0.5f, 1e-3f);
}

TEST(FxAnimationSampling, TracksInterpolateAndHoldOutsideTheirKeys) {
  // Two keys share the time 2.0, which makes the value jump from 4 to 8. The interval between them
  // has no length, so sampling must not divide by it.
  const std::vector<Key<Vec3>> track{
      {1.0f, {0, 0, 0}}, {2.0f, {4, 0, 0}}, {2.0f, {8, 0, 0}}, {3.0f, {8, 2, 0}}};
  struct Case {
    float t;
    Vec3 expected;
  };
  // At 1.25 a quarter of the way from 0 to 4 gives 1. At 2.5 the later of the twin keys is the
  // starting point, so x is already 8 and y is half of 2. Times outside the keys hold the first or
  // last value.
  for (const Case c :
       {Case{0.0f, {0, 0, 0}}, Case{1.25f, {1, 0, 0}}, Case{2.5f, {8, 1, 0}}, Case{9.0f, {8, 2, 0}}}) {
    const Vec3 v = sample(track, c.t, Vec3(-1));
    EXPECT_NEAR(glm::length(v - c.expected), 0.0f, 1e-5f) << "t " << c.t;
  }
  // The fallback is used only when a track has no keys. The loop above passes -1 so that a wrongly
  // returned fallback would show.
  EXPECT_EQ(sample(std::vector<Key<Vec3>>{}, 1.0f, Vec3(7)), Vec3(7));
}

}  // namespace
}  // namespace axle
