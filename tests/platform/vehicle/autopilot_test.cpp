// The autopilot: drives the test course (a straight, a curve and a ramp) to its end with the
// same inputs a player has, keeps to the speed of each waypoint, and repeats bit for bit.
#include "vehicle_fixture.h"

#include <cmath>
#include <cstring>

namespace axle::test {
namespace {

class VehicleAutopilot : public VehicleFixture {};

struct RunEnd {
  Vec3 position;
  Quat rotation;
  Vec3 velocity;
  std::uint64_t steps;
  bool finished;
};

// A whole run in an engine of its own, the way a headless level test runs.
RunEnd drive_course(double seconds) {
  Engine engine;
  engine.emplace_system<PhysicsWorld>();
  const auto route = build_course(engine);
  SceneObject& car = make_car(engine, Vec3(0.0f));
  car.add<Autopilot>().set_route(route);
  engine.run_for(seconds);
  return {car.transform().position(), car.transform().rotation(), car.get<RigidBody>()->velocity(),
          engine.get<PhysicsWorld>()->steps(), car.get<Autopilot>()->finished()};
}

TEST_F(VehicleAutopilot, DrivesTheCourseThroughTheCurveAndOverTheRampToTheEnd) {
  const auto route = build_course(engine);
  SceneObject& c = make_car(engine, Vec3(0.0f));
  auto& pilot = c.add<Autopilot>();
  int finishes = 0;
  pilot.on_finished = [&] { ++finishes; };
  pilot.set_route(route);
  auto& car = *c.get<VehicleController>();

  float lowest = 1.0f, highest = 0.0f, fastest_in_curve = 0.0f, slowest_on_straight = 100.0f;
  int frames = 0;
  while (!pilot.finished() && frames < 60 * 40) {
    engine.run_frames(1);
    ++frames;
    const Vec3 p = c.transform().position();
    lowest = std::min(lowest, upright(c));
    highest = std::max(highest, p.y);
    if (pilot.next_waypoint() >= 7 && pilot.next_waypoint() <= 11)
      fastest_in_curve = std::max(fastest_in_curve, car.speed_kmh());
    if (p.z > 25.0f && p.z < 50.0f && p.x < 1.0f)
      slowest_on_straight = std::min(slowest_on_straight, car.speed_kmh());
    // The autopilot never leaves the course by more than a lane.
    if (p.z < 55.0f) {
      ASSERT_LT(std::abs(p.x), 1.5f) << "at z " << p.z;
    }
    if (p.x > 45.0f) {
      ASSERT_LT(std::abs(p.z - 85.0f), 1.5f) << "at x " << p.x;
    }
  }
  ASSERT_TRUE(pilot.finished());
  EXPECT_LT(frames, 60 * 30);
  EXPECT_EQ(pilot.next_waypoint(), route.size());
  EXPECT_LT(glm::length(c.transform().position() - route.back().position), pilot.arrive_radius + 0.5f);
  EXPECT_GT(lowest, 0.9f);
  EXPECT_GT(highest, 1.0f);  // it did go over the ramp
  EXPECT_NEAR(slowest_on_straight, 50.0f, 5.0f);
  EXPECT_LT(fastest_in_curve, 40.0f);  // slowed for the 35 km/h curve

  // At the end it brakes to a stop and reports once.
  engine.run_for(3.0);
  EXPECT_EQ(finishes, 1);
  EXPECT_EQ(pilot.input().brake, 1.0f);
  EXPECT_NEAR(car.speed_kmh(), 0.0f, 0.5f);
}

TEST_F(VehicleAutopilot, TwoRunsOfOneRouteEndInTheSameStateToTheLastBit) {
  const RunEnd a = drive_course(25.0);
  const RunEnd b = drive_course(25.0);
  ASSERT_TRUE(a.finished);
  EXPECT_EQ(a.steps, b.steps);
  EXPECT_EQ(std::memcmp(&a.position, &b.position, sizeof(Vec3)), 0);
  EXPECT_EQ(std::memcmp(&a.rotation, &b.rotation, sizeof(Quat)), 0);
  EXPECT_EQ(std::memcmp(&a.velocity, &b.velocity, sizeof(Vec3)), 0);
  // And a run that is a little different does end elsewhere: the comparison can tell.
  const RunEnd shorter = drive_course(24.0);
  EXPECT_NE(std::memcmp(&a.position, &shorter.position, sizeof(Vec3)), 0);
}

TEST_F(VehicleAutopilot, LeavesTheInputsAloneWhileNotDrivingAndTurnsRoundForAPointBehind) {
  flat_ground(engine);
  SceneObject& c = make_car(engine, Vec3(0.0f));
  auto& pilot = c.add<Autopilot>();
  auto& car = *c.get<VehicleController>();
  pilot.set_route({{Vec3(0.0f, 0.0f, -30.0f), 20.0f}});
  pilot.driving = false;
  car.set_input({0.0f, 0.0f, 0.3f, false});
  engine.run_for(0.5);
  EXPECT_EQ(car.input().brake, 0.3f);
  pilot.driving = true;
  engine.run_for(0.1);
  EXPECT_EQ(std::abs(car.input().steer), 1.0f);
  engine.run_for(15.0);
  EXPECT_TRUE(pilot.finished());
}

// A bend tighter than the vehicle's steering holds at the route's speed is taken slower: the
// grippier car takes it faster, and both stay on their line.
TEST_F(VehicleAutopilot, TakesABendNoFasterThanTheVehicleCorners) {
  float fastest[2] = {};
  for (int k = 0; k < 2; ++k) {
    Engine e;
    e.emplace_system<PhysicsWorld>();
    flat_ground(e);
    VehicleTuning t;
    t.grip = k == 0 ? 2.0f : 3.0f;
    SceneObject& c = make_car(e, Vec3(0.0f), 0.0f, t);
    auto& pilot = c.add<Autopilot>();
    // 40 m north, then a right-hand half circle of radius 20 m, all asked at 80 km/h.
    std::vector<Waypoint> route{{Vec3(0.0f, 0.0f, 40.0f), 80.0f}};
    for (int i = 1; i <= 12; ++i) {
      const float a = glm::radians(15.0f * static_cast<float>(i));
      route.push_back({Vec3(20.0f - 20.0f * std::cos(a), 0.0f, 40.0f + 20.0f * std::sin(a)), 80.0f});
    }
    route.push_back({Vec3(40.0f, 0.0f, 0.0f), 30.0f});
    pilot.set_route(route);
    const auto& car = *c.get<VehicleController>();
    for (int f = 0; f < 60 * 20 && !pilot.finished(); ++f) {
      e.run_frames(1);
      const Vec3 p = c.transform().position();
      if (pilot.next_waypoint() >= 3 && pilot.next_waypoint() <= 11) {
        fastest[k] = std::max(fastest[k], car.speed_kmh());
        ASSERT_NEAR(glm::length(Vec3(p.x - 20.0f, 0.0f, p.z - 40.0f)), 20.0f, 1.5f) << "grip " << t.grip;
      }
    }
    EXPECT_TRUE(pilot.finished());
    // What the car's cornering allows on that radius, and no faster.
    EXPECT_LT(fastest[k], std::sqrt(car.cornering_accel() * 20.0f) * 3.6f) << "grip " << t.grip;
  }
  EXPECT_GT(fastest[1], fastest[0] + 5.0f);
}

// A waypoint written again with a new speed (where the route only changes pace) is reached
// with the one before it, even when the car passes that one wide, cutting a corner.
TEST_F(VehicleAutopilot, AWaypointRepeatedWithANewSpeedIsReachedWithTheOneBefore) {
  flat_ground(engine);
  SceneObject& c = make_car(engine, Vec3(0.0f));
  auto& pilot = c.add<Autopilot>();
  pilot.arrive_radius = 0.5f;
  pilot.set_route({{Vec3(0.0f, 0.0f, 30.0f), 30.0f},
                   {Vec3(0.0f, 0.0f, 30.0f), 50.0f},
                   {Vec3(60.0f, 0.0f, 30.0f), 50.0f},
                   {Vec3(120.0f, 0.0f, 30.0f), 50.0f}});
  const auto& car = *c.get<VehicleController>();
  float at_60 = 0.0f;
  for (int f = 0; f < 60 * 20 && !pilot.finished(); ++f) {
    engine.run_frames(1);
    const Vec3 p = c.transform().position();
    // Round the corner and on east, never back for the point it cut.
    if (p.x > 10.0f) {
      ASSERT_GT(c.transform().forward().x, 0.5f) << "turned back at x " << p.x;
    }
    if (at_60 == 0.0f && p.x > 60.0f) at_60 = car.speed_kmh();
  }
  EXPECT_TRUE(pilot.finished());
  EXPECT_GT(at_60, 40.0f);  // the new speed took over
}

// A bar that comes and goes across the route: the autopilot is never under it while it is
// down, whether the way clears often (it times its pace) or seldom (it waits short of it).
TEST_F(VehicleAutopilot, PassesATimedObstacleOnlyWhileItIsClear) {
  struct Case {
    double cycle, open;  // s: the bar is up for the first `open` seconds of every cycle
  };
  for (const Case k : {Case{4.0, 2.0}, Case{6.0, 1.6}}) {
    SCOPED_TRACE(k.cycle);
    Engine e;
    e.emplace_system<PhysicsWorld>();
    flat_ground(e);
    SceneObject& c = make_car(e, Vec3(0.0f));
    auto& pilot = c.add<Autopilot>();
    pilot.set_route({{Vec3(0.0f, 0.0f, 60.0f), 50.0f}, {Vec3(0.0f, 0.0f, 150.0f), 50.0f}});
    const auto up = [&e, k](double at) { return std::fmod(at, k.cycle) < k.open; };
    pilot.set_obstacles({{Vec3(0.0f, 0.0f, 90.0f), 0.7f, [&e, up](float dt) { return up(e.time().time() + dt); }}});
    ASSERT_EQ(pilot.obstacle_count(), 1u);
    const float reach = 0.35f + c.get<VehicleController>()->tuning().size.z * 0.5f;
    bool passed = false;
    for (int f = 0; f < 60 * 40 && !pilot.finished(); ++f) {
      e.run_frames(1);
      const float z = c.get<RigidBody>()->position().z;
      if (std::abs(z - 90.0f) < reach) {
        ASSERT_TRUE(up(e.time().time())) << "under the bar at z " << z;
      }
      passed = passed || z > 90.0f + reach;
    }
    EXPECT_TRUE(passed);
    EXPECT_TRUE(pilot.finished());
  }
}

}  // namespace
}  // namespace axle::test
