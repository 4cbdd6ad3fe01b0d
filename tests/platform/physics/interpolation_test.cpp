// Bodies shown between physics steps: even motion at 60 Hz over 50 Hz steps, the formula
// behind it, and everything the shown pose must not disturb: teleports, time scale 0, events,
// the kinematic switch and new parents.
#include "physics_fixture.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace axle::test {
namespace {

class PhysicsInterpolation : public PhysicsFixture {
 protected:
  PhysicsInterpolation() { world->set_gravity(Vec3(0.0f)); }

  /// A box gliding along +x at 6 m/s and turning about +y at 1.5 rad/s.
  SceneObject& glider(bool interpolate, const Vec3& at = Vec3(0.0f)) {
    SceneObject& o = dynamic_box("Glider", at);
    RigidBody& rb = *o.get<RigidBody>();
    rb.set_interpolate(interpolate);
    rb.set_angular_drag(0.0f);
    rb.set_velocity(Vec3(kSpeed, 0.0f, 0.0f));
    rb.set_angular_velocity(Vec3(0.0f, kTurn, 0.0f));
    return o;
  }

  static constexpr float kSpeed = 6.0f;
  static constexpr float kTurn = 1.5f;
};

// Notes where its target's transform is when the frame's updates and late updates run, and
// can do something to it in the update of one chosen frame.
class Watcher : public Behaviour {
 public:
  Ref<Transform> target;
  std::vector<Vec3> in_update, in_late_update;
  std::uint64_t act_on_frame = 0;
  std::function<void()> act;

 protected:
  void update() override {
    in_update.push_back(target->position());
    if (act && engine().time().frame() == act_on_frame) act();
  }
  void late_update() override { in_late_update.push_back(target->position()); }
};

TEST_F(PhysicsInterpolation, ConstantVelocityAdvancesEvenlyEveryFrameOnlyWhenInterpolating) {
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "interpolating" : "not interpolating");
    Engine engine;
    PhysicsWorld& world = engine.emplace_system<PhysicsWorld>(Vec3(0.0f));
    SceneObject& o = engine.create_object("Glider");
    RigidBody& rb = o.add<RigidBody>();
    o.add<BoxCollider>(Vec3(1.0f));
    rb.set_interpolate(on);
    rb.set_angular_drag(0.0f);
    rb.set_velocity(Vec3(kSpeed, 0.0f, 0.0f));
    rb.set_angular_velocity(Vec3(0.0f, kTurn, 0.0f));
    auto& watcher = engine.create_object("Watcher").add<Watcher>();
    watcher.target = o.transform();
    engine.run_frames(4);

    float fewest = 1e9f, most = 0.0f;
    int still_frames = 0;
    Vec3 last = o.transform().position();
    Quat last_rot = o.transform().rotation();
    for (int frame = 5; frame <= 64; ++frame) {
      engine.run_frames(1);
      const Vec3 p = o.transform().position();
      const float dx = p.x - last.x;
      fewest = std::min(fewest, dx);
      most = std::max(most, dx);
      still_frames += dx == 0.0f ? 1 : 0;
      // Updates and late updates saw this frame's pose, the one it ends with.
      ASSERT_EQ(watcher.in_update.back(), p);
      ASSERT_EQ(watcher.in_late_update.back(), p);
      if (on) {
        // A frame's pose is the body's a step (20 ms) before the time the frame runs to...
        const double t = static_cast<double>(frame) / 60.0;
        EXPECT_NEAR(p.x, kSpeed * (t - kFixedStep), 1e-4) << "frame " << frame;
        EXPECT_NEAR(glm::angle(glm::inverse(last_rot) * o.transform().rotation()), kTurn / 60.0f, 1e-4f)
            << "frame " << frame;
      }
      // ...while the body's own pose is that of the latest step.
      EXPECT_NEAR(rb.position().x, kSpeed * kFixedStep * static_cast<double>(world.steps()), 1e-4);
      last = p;
      last_rot = o.transform().rotation();
    }
    if (on) {
      EXPECT_NEAR(fewest, kSpeed / 60.0f, 1e-4f);
      EXPECT_NEAR(most, kSpeed / 60.0f, 1e-4f);
    } else {
      // The judder: a frame in six without a step stands still, the others jump a whole step.
      EXPECT_EQ(still_frames, 10);
      EXPECT_NEAR(most, kSpeed * kFixedStep, 1e-4f);
    }
  }
}

// The world keeps its own count of the engine's steps; it must stay in phase with the engine's
// when the engine drops time after a long frame and when the world joins a running engine.
TEST_F(PhysicsInterpolation, StaysInPhaseAfterAHitchAndWhenAddedToARunningEngine) {
  struct Case {
    const char* name;
    int frames_before_world;  // of 1/60 s, run before the world exists
    double hitch;             // one long frame after 31 frames with the world, 0: none
  };
  // After 31 frames 1/60 s is left over; with a quarter second that makes 13 steps and a bit,
  // more than the engine runs in one frame, so it drops the bit.
  const Case cases[] = {{"hitch", 0, 0.25}, {"joined late", 31, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine;
    engine.run_frames(static_cast<std::uint64_t>(c.frames_before_world));
    engine.emplace_system<PhysicsWorld>(Vec3(0.0f));
    SceneObject& o = engine.create_object("Glider");
    o.add<RigidBody>().set_interpolate(true);
    o.add<BoxCollider>(Vec3(1.0f));
    o.get<RigidBody>()->set_velocity(Vec3(kSpeed, 0.0f, 0.0f));
    engine.run_frames(31);
    if (c.hitch > 0.0) engine.run_frame(c.hitch);
    engine.run_frames(2);
    float last = o.transform().position().x;
    for (int i = 0; i < 30; ++i) {
      engine.run_frames(1);
      EXPECT_NEAR(o.transform().position().x - last, kSpeed / 60.0f, 1e-4f) << i;
      last = o.transform().position().x;
    }
  }
}

TEST_F(PhysicsInterpolation, OnlyForBodiesMarkedToInterpolate) {
  SceneObject& plain = dynamic_box("Plain", Vec3(0.0f));
  EXPECT_FALSE(plain.get<RigidBody>()->interpolate());
  plain.get<RigidBody>()->set_interpolate(true);
  EXPECT_TRUE(plain.get<RigidBody>()->interpolate());
}

// A teleport in an update, before a frame with a step and before one without.
TEST_F(PhysicsInterpolation, TeleportByGameCodeIsACleanJumpThatKeepsTheVelocity) {
  for (const std::uint64_t frame : {std::uint64_t{30}, std::uint64_t{31}}) {
    SCOPED_TRACE("teleport in frame " + std::to_string(frame));
    Engine engine;
    PhysicsWorld& world = engine.emplace_system<PhysicsWorld>(Vec3(0.0f));
    SceneObject& o = engine.create_object("Glider");
    RigidBody& rb = o.add<RigidBody>();
    o.add<BoxCollider>(Vec3(1.0f));
    rb.set_interpolate(true);
    rb.set_velocity(Vec3(kSpeed, 0.0f, 0.0f));
    auto& watcher = engine.create_object("Watcher").add<Watcher>();
    watcher.target = o.transform();
    const Vec3 there(100.0f, 2.0f, 0.0f);
    std::uint64_t steps_then = 0;
    watcher.act_on_frame = frame;
    watcher.act = [&] {
      o.transform().set_position(there);
      world.raycast({there + Vec3(0.0f, 5.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f)});  // the world takes it at once
      steps_then = world.steps();
    };
    engine.run_frames(frame);
    EXPECT_EQ(watcher.in_late_update.back(), there);  // the same frame shows it there
    EXPECT_EQ(o.transform().position(), there);
    EXPECT_EQ(rb.position(), there);

    // Never anywhere between the old place and the new one, and on from there evenly.
    float last = there.x;
    for (int i = 1; i <= 30; ++i) {
      engine.run_frames(1);
      const Vec3 p = o.transform().position();
      ASSERT_GE(p.x, there.x) << i;
      ASSERT_LE(p.x - last, kSpeed * kFixedStep + 1e-4f) << i;
      EXPECT_EQ(p.y, there.y);
      if (i > 3) {
        EXPECT_NEAR(p.x - last, kSpeed / 60.0f, 1e-4f) << i;
      }
      last = p.x;
    }
    const auto stepped = static_cast<float>(world.steps() - steps_then);
    EXPECT_NEAR(rb.position().x, there.x + kSpeed * kFixedStep * stepped, 1e-4f);
    EXPECT_NEAR(rb.velocity().x, kSpeed, 1e-5f);
  }
}

TEST_F(PhysicsInterpolation, AtTimeScaleZeroThePoseHoldsStillAndGoesOnEvenlyAfter) {
  SceneObject& o = glider(true);
  engine.run_frames(31);  // a frame that shows a pose between two steps
  const Vec3 held = o.transform().position();
  ASSERT_NE(held, o.get<RigidBody>()->position());
  const Quat held_rot = o.transform().rotation();
  const std::uint64_t version = o.transform().version();
  const std::uint64_t steps = world->steps();
  engine.time().set_scale(0.0f);
  engine.run_frames(30);
  EXPECT_EQ(world->steps(), steps);
  EXPECT_EQ(o.transform().position(), held);
  EXPECT_EQ(o.transform().rotation(), held_rot);
  EXPECT_EQ(o.transform().version(), version);  // not even rewritten with the same values

  engine.time().set_scale(1.0f);
  float last = held.x;
  for (int i = 0; i < 12; ++i) {
    engine.run_frames(1);
    EXPECT_NEAR(o.transform().position().x - last, kSpeed / 60.0f, 1e-4f) << i;
    last = o.transform().position().x;
  }
}

// Writes down each event with the step it came in and where its object's transform was then.
class EventLog : public Behaviour {
 public:
  std::vector<std::string> events;

  void on_trigger_enter(SceneObject& other) override { note("enter", other); }
  void on_trigger_exit(SceneObject& other) override { note("exit", other); }
  void on_collision_enter(SceneObject& other) override { note("collide", other); }

 private:
  void note(const std::string& hook, SceneObject& other) {
    const Vec3 p = transform().position();
    char at[96];
    std::snprintf(at, sizeof at, "@%llu (%.6f %.6f %.6f)",
                  static_cast<unsigned long long>(engine().get<PhysicsWorld>()->steps()), p.x, p.y, p.z);
    events.push_back(hook + ":" + other.name() + at);
  }
};

// Same events on the same steps, and in them the same poses: the body's own, not a shown one.
TEST_F(PhysicsInterpolation, TriggersAndCollisionsFireOnTheSameStepsAsWithout) {
  struct Run {
    std::vector<std::string> car, ball;
  };
  auto run = [](bool interpolate) {
    Engine engine;
    engine.emplace_system<PhysicsWorld>();
    SceneObject& ground = engine.create_object("Ground");
    ground.transform().set_position(Vec3(0.0f, -0.5f, 0.0f));
    ground.add<BoxCollider>(Vec3(40.0f, 1.0f, 40.0f));
    SceneObject& gate = engine.create_object("Gate");
    gate.transform().set_position(Vec3(0.0f, 1.0f, 0.0f));
    gate.add<BoxCollider>(Vec3(2.0f)).set_trigger(true);
    SceneObject& car = engine.create_object("Car");
    car.transform().set_position(Vec3(-6.0f, 1.0f, 0.0f));
    RigidBody& crb = car.add<RigidBody>();
    car.add<BoxCollider>(Vec3(1.0f));
    crb.set_interpolate(interpolate);
    crb.set_use_gravity(false);
    crb.set_velocity(Vec3(5.0f, 0.0f, 0.0f));
    SceneObject& ball = engine.create_object("Ball");
    ball.transform().set_position(Vec3(5.0f, 4.0f, 5.0f));
    ball.add<RigidBody>().set_interpolate(interpolate);
    ball.add<SphereCollider>(0.5f);
    auto& car_log = car.add<EventLog>();
    auto& ball_log = ball.add<EventLog>();
    engine.run_for(3.0);
    return Run{car_log.events, ball_log.events};
  };
  const Run without = run(false);
  const Run with = run(true);
  ASSERT_EQ(without.car.size(), 2u);   // into the gate and out of it
  ASSERT_EQ(without.ball.size(), 1u);  // onto the ground
  EXPECT_EQ(with.car, without.car);
  EXPECT_EQ(with.ball, without.ball);
}

TEST_F(PhysicsInterpolation, MadeKinematicItStopsAtItsOwnPoseAndDrivesOnFromThere) {
  SceneObject& o = glider(true);
  RigidBody& rb = *o.get<RigidBody>();
  auto& watcher = engine.create_object("Watcher").add<Watcher>();
  watcher.target = o.transform();
  Vec3 own_then(0.0f);
  watcher.act_on_frame = 31;  // the frame shows a pose between two steps
  watcher.act = [&] {
    ASSERT_NE(o.transform().position(), rb.position());
    own_then = rb.position();
    rb.set_kinematic(true);
  };
  engine.run_frames(31);
  EXPECT_EQ(watcher.in_late_update.back(), own_then);
  engine.run_frames(30);
  EXPECT_EQ(o.transform().position(), own_then);
  EXPECT_EQ(rb.position(), own_then);
  const auto hit = world->raycast({own_then + Vec3(0.0f, 10.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f)});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &o);

  rb.set_kinematic(false);
  rb.set_velocity(Vec3(kSpeed, 0.0f, 0.0f));
  engine.run_frames(3);
  float last = o.transform().position().x;
  EXPECT_GE(last, own_then.x);
  for (int i = 0; i < 12; ++i) {
    engine.run_frames(1);
    EXPECT_NEAR(o.transform().position().x - last, kSpeed / 60.0f, 1e-4f) << i;
    last = o.transform().position().x;
  }
}

// Made a child where it is shown, as a car driving onto a turntable is: nothing moves, not
// even by the part of a step the shown pose is behind. A parent that then moves carries it.
TEST_F(PhysicsInterpolation, NewParentThatKeepsThePlaceMovesNothingAndAMovingOneCarries) {
  SceneObject& table = engine.create_object("TurnTable");
  table.transform().set_position_and_rotation(Vec3(2.0f, 0.0f, 3.0f),
                                              quat_from_euler(Vec3(0.0f, 30.0f, 0.0f)));
  SceneObject& o = glider(true);
  RigidBody& rb = *o.get<RigidBody>();
  rb.set_angular_velocity(Vec3(0.0f));
  auto& watcher = engine.create_object("Watcher").add<Watcher>();
  watcher.target = o.transform();
  watcher.act_on_frame = 31;
  watcher.act = [&] {
    ASSERT_NE(o.transform().position(), rb.position());
    o.transform().set_parent(&table.transform());
  };
  engine.run_frames(31);
  engine.run_frames(29);
  EXPECT_EQ(o.transform().parent(), &table.transform());
  const float own_x = kSpeed * kFixedStep * static_cast<float>(world->steps());
  EXPECT_NEAR(rb.position().x, own_x, 1e-4f);
  EXPECT_NEAR(o.transform().position().x, own_x, 1e-4f);  // a child shows its own pose

  // The table slides 3 m along z over a second: the body goes with it.
  const float x_before = rb.position().x;
  for (int i = 0; i < 60; ++i) {
    table.transform().set_position(table.transform().position() + Vec3(0.0f, 0.0f, 0.05f));
    engine.run_frames(1);
  }
  EXPECT_NEAR(o.transform().position().z, 3.0f, 0.06f);
  EXPECT_NEAR(rb.position().x - x_before, kSpeed, 0.15f);
  EXPECT_NEAR(rb.velocity().x, kSpeed, 1e-4f);
}

TEST_F(PhysicsInterpolation, SwitchedOffOrDisabledItIsLeftAtItsOwnPose) {
  struct Case {
    const char* name;
    std::function<void(RigidBody&)> stop;
  };
  const std::vector<Case> cases = {
      {"switched off", [](RigidBody& rb) { rb.set_interpolate(false); }},
      {"disabled", [](RigidBody& rb) { rb.set_enabled(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& o = glider(true, Vec3(0.0f, 0.0f, 10.0f * static_cast<float>(&c - cases.data())));
    RigidBody& rb = *o.get<RigidBody>();
    const std::uint64_t until = engine.time().frame() + 31;
    while (engine.time().frame() < until || o.transform().position() == rb.position()) engine.run_frames(1);
    const Vec3 own = rb.position();
    c.stop(rb);
    EXPECT_EQ(o.transform().position(), own);
    o.set_active(false);
  }
}

}  // namespace
}  // namespace axle::test
