// The autopilot: drives the test course (a straight, a curve and a ramp) to its end with the
// same inputs a player has, keeps to the speed of each waypoint, and repeats bit for bit.
#include "vehicle_fixture.h"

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

}  // namespace
}  // namespace axle::test
