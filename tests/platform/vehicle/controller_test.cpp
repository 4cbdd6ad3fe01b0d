// The vehicle controller: engine, gears, brakes and steering; the handling that keeps a car
// on its wheels; the hold while kinematic; the wheel visuals.
#include "vehicle_fixture.h"

namespace axle::test {
namespace {

class VehicleDriving : public VehicleFixture {};

TEST_F(VehicleDriving, ThrottleDrivesForwardUpToTheTopSpeed) {
  flat_ground(engine);
  SceneObject& c = make_car(engine, Vec3(0.0f));
  auto& car = *c.get<VehicleController>();
  engine.run_for(1.0);
  EXPECT_EQ(car.wheels_on_ground(), 4);
  EXPECT_NEAR(c.transform().position().z, 0.0f, 1e-3f);  // parked: the hand brake holds it
  car.set_input({0.0f, 1.0f, 0.0f, false});
  engine.run_for(3.0);
  EXPECT_GT(car.speed_kmh(), 40.0f);
  EXPECT_NEAR(car.speed_kmh(), car.speed_ms() * 3.6f, 1e-3f);
  engine.run_for(12.0);
  EXPECT_GT(car.speed_kmh(), 0.95f * car.tuning().top_speed_kmh);
  EXPECT_LE(car.speed_kmh(), car.tuning().top_speed_kmh + 0.5f);
  EXPECT_NEAR(c.transform().position().x, 0.0f, 0.5f);
  EXPECT_GT(c.transform().position().z, 300.0f);
}

TEST_F(VehicleDriving, BrakeStopsAndTheReverseGearBacksUpToItsOwnTopSpeed) {
  flat_ground(engine);
  SceneObject& c = make_car(engine, Vec3(0.0f));
  auto& car = *c.get<VehicleController>();
  car.set_input({0.0f, 1.0f, 0.0f, false});
  engine.run_for(4.0);
  const float before = c.transform().position().z;
  car.set_input({0.0f, 0.0f, 1.0f, false});
  engine.run_for(4.0);
  EXPECT_NEAR(car.speed_kmh(), 0.0f, 0.1f);
  // From about 80 km/h at a little under 1 g.
  EXPECT_LT(c.transform().position().z - before, 40.0f);

  car.set_input({0.0f, 1.0f, 0.0f, true});
  engine.run_for(5.0);
  EXPECT_LT(car.speed_kmh(), -0.9f * car.tuning().reverse_top_speed_kmh);
  EXPECT_GE(car.speed_kmh(), -car.tuning().reverse_top_speed_kmh - 0.5f);
  EXPECT_LT(c.transform().position().z, before + 20.0f);
}

TEST_F(VehicleDriving, SteeringTurnsTheWayAskedAndNarrowsWithSpeed) {
  flat_ground(engine);
  SceneObject& right = make_car(engine, Vec3(-20.0f, 0.0f, 0.0f));
  SceneObject& left = make_car(engine, Vec3(20.0f, 0.0f, 0.0f));
  auto& r = *right.get<VehicleController>();
  auto& l = *left.get<VehicleController>();
  EXPECT_FLOAT_EQ(r.max_steering_angle_deg(), r.tuning().steering_angle_deg);
  r.set_input({1.0f, 0.5f, 0.0f, false});
  l.set_input({-1.0f, 0.5f, 0.0f, false});
  engine.run_for(1.5);
  EXPECT_GT(right.transform().forward().x, 0.2f);
  EXPECT_GT(right.transform().position().x, -20.0f);
  EXPECT_LT(left.transform().forward().x, -0.2f);
  EXPECT_GT(r.steering_angle_deg(), 0.0f);
  EXPECT_LT(l.steering_angle_deg(), 0.0f);

  // At speed the lock is the angle that pulls the cornering limit sideways, and a full lock
  // held there corners firmly, but never harder than that.
  r.set_input({0.0f, 1.0f, 0.0f, false});
  engine.run_for(8.0);
  const float v = r.speed_ms();
  const float at_speed = r.max_steering_angle_deg();
  EXPECT_LT(at_speed, 0.2f * r.tuning().steering_angle_deg);
  EXPECT_NEAR(at_speed, glm::degrees(std::atan(r.wheelbase() * r.cornering_accel() / (v * v))), 1e-3f);
  const auto heading = [&] { return std::atan2(right.transform().forward().x, right.transform().forward().z); };
  const float before = heading();
  r.set_input({1.0f, 1.0f, 0.0f, false});
  engine.run_for(2.0);
  const float sideways = (heading() - before) / 2.0f * 0.5f * (v + r.speed_ms());
  EXPECT_GT(sideways, 0.6f * r.cornering_accel());
  EXPECT_LT(sideways, 1.1f * r.cornering_accel());
}

// Hard cornering at speed, a slalom and a hard stop in a turn: the car stays on its wheels
// and does not spin.
TEST_F(VehicleDriving, HardToFlipOrSpinOnAFlatRoad) {
  flat_ground(engine, 1000.0f);
  SceneObject& c = make_car(engine, Vec3(0.0f));
  auto& car = *c.get<VehicleController>();
  car.set_input({0.0f, 1.0f, 0.0f, false});
  engine.run_for(12.0);
  car.set_input({1.0f, 1.0f, 0.0f, false});
  float lowest = run_watching(c, 5.0);
  for (int i = 0; i < 8; ++i) {
    car.set_input({i % 2 ? -1.0f : 1.0f, 1.0f, 0.0f, false});
    lowest = std::min(lowest, run_watching(c, 0.6));
  }
  // Sliding sideways would show as a velocity far off the car's heading.
  const Vec3 v = c.get<RigidBody>()->velocity();
  EXPECT_GT(glm::dot(glm::normalize(v), c.transform().forward()), 0.85f);
  car.set_input({1.0f, 0.0f, 1.0f, false});
  lowest = std::min(lowest, run_watching(c, 4.0));
  EXPECT_GT(lowest, 0.9f);
  EXPECT_NEAR(car.speed_kmh(), 0.0f, 0.5f);
  EXPECT_EQ(car.wheels_on_ground(), 4);
}

TEST_F(VehicleDriving, ForgivingLandingAfterARamp) {
  flat_ground(engine);
  // A steep kicker taken at full speed: without the levelling hand this car lands on its roof.
  ramp(engine, Vec3(0.0f, 0.0f, 60.0f), 0.0f, 8.0f, 4.0f, 2.0f);
  SceneObject& c = make_car(engine, Vec3(0.0f));
  auto& car = *c.get<VehicleController>();
  car.set_input({0.0f, 1.0f, 0.0f, false});
  float highest = 0.0f;
  float lowest = 1.0f;
  bool airborne = false;
  for (int i = 0; i < 60 * 10; ++i) {
    engine.run_frames(1);
    highest = std::max(highest, c.transform().position().y);
    lowest = std::min(lowest, upright(c));
    airborne = airborne || (c.transform().position().z > 65.0f && car.wheels_on_ground() == 0);
  }
  EXPECT_TRUE(airborne);
  EXPECT_GT(highest, 5.0f);
  EXPECT_GT(lowest, 0.8f);
  EXPECT_GT(upright(c), 0.99f);
  EXPECT_EQ(car.wheels_on_ground(), 4);
  EXPECT_GT(car.speed_kmh(), 60.0f);
  EXPECT_GT(c.transform().forward().z, 0.98f);  // still heading on down the road
}

TEST_F(VehicleDriving, CarOnItsSideOrRoofIsRightedAfterAMoment) {
  flat_ground(engine);
  const float rolls[] = {180.0f, 90.0f, -100.0f};
  for (float roll : rolls) {
    SceneObject& c = make_car(engine, Vec3(0.0f, 2.5f, 0.0f));
    c.transform().set_rotation(quat_from_euler(Vec3(0.0f, 30.0f, roll)));
    engine.run_for(5.0);
    EXPECT_GT(upright(c), 0.99f) << roll;
    EXPECT_EQ(c.get<VehicleController>()->wheels_on_ground(), 4) << roll;
    EXPECT_FALSE(c.get<VehicleController>()->righting()) << roll;
    c.set_active(false);
  }
}

TEST_F(VehicleDriving, KinematicCarHoldsStillWhateverTheInputAndDrivesOnceReleased) {
  flat_ground(engine);
  SceneObject& c = make_car(engine, Vec3(0.0f, 0.5f, 0.0f));
  auto& car = *c.get<VehicleController>();
  RigidBody& rb = *c.get<RigidBody>();
  rb.set_kinematic(true);
  rb.clear_constraints();
  c.transform().set_position(Vec3(10.0f, 0.0f, 0.0f));  // placed at a spawn point while held
  car.set_input({0.5f, 1.0f, 0.0f, false});
  engine.run_for(1.0);
  EXPECT_EQ(c.transform().position(), Vec3(10.0f, 0.0f, 0.0f));
  EXPECT_EQ(car.speed_ms(), 0.0f);
  rb.set_kinematic(false);
  car.set_input({0.0f, 1.0f, 0.0f, false});
  engine.run_for(2.0);
  EXPECT_GT(c.transform().position().z, 5.0f);
  EXPECT_NEAR(c.transform().position().x, 10.0f, 0.2f);
}

TEST_F(VehicleDriving, WheelVisualsFollowSuspensionSteeringAndSpin) {
  flat_ground(engine);
  SceneObject& c = make_car(engine, Vec3(0.0f));
  auto& car = *c.get<VehicleController>();
  Transform& front = c.find("Wheel0")->transform();
  Transform& rear = c.find("Wheel2")->transform();
  const VehicleTuning& t = car.tuning();
  engine.run_for(1.0);
  // Resting: the wheel sits on the ground, its centre one radius up.
  EXPECT_NEAR(front.position().y, t.wheel_radius, 0.02f);
  EXPECT_NEAR(front.local_position().x, t.wheel_positions[0].x, 1e-4f);
  EXPECT_NEAR(front.local_position().z, t.wheel_positions[0].z, 1e-4f);
  // The visual's axis (its local y, lying along the axle) turns with the steering...
  car.set_input({1.0f, 0.0f, 0.0f, false});
  engine.run_for(0.5);
  const Vec3 axle = glm::inverse(c.transform().rotation()) * (front.rotation() * Vec3(0.0f, 1.0f, 0.0f));
  const float steer = glm::radians(car.steering_angle_deg());
  EXPECT_NEAR(std::abs(axle.z), std::sin(steer), 0.02f);
  EXPECT_NEAR(std::abs(glm::dot(rear.rotation() * Vec3(0, 1, 0), c.transform().right())), 1.0f, 1e-3f);
  // ...and spins about it as the car rolls: 2 m of travel is 2 / r radians.
  car.set_input({0.0f, 0.2f, 0.0f, false});
  engine.run_for(2.0);
  const Quat before = rear.rotation();
  const float z0 = c.transform().position().z;
  engine.run_frames(3);
  const float travelled = c.transform().position().z - z0;
  const float turned = glm::angle(glm::inverse(before) * rear.rotation());
  ASSERT_GT(travelled, 0.05f);
  EXPECT_NEAR(turned, travelled / t.wheel_radius, 0.05f * travelled / t.wheel_radius + 0.01f);
}

TEST_F(VehicleDriving, ParkedCarComesRoundOnATurningTurntable) {
  flat_ground(engine);
  SceneObject& table = engine.create_object("TurnTable");
  table.transform().set_position(Vec3(0.0f, 0.1f, 0.0f));
  table.add<BoxCollider>(Vec3(12.0f, 0.2f, 12.0f));
  SceneObject& c = make_car(engine, Vec3(3.0f, 0.2f, 0.0f));
  engine.run_for(1.0);
  const float rest_y = c.transform().position().y;
  c.transform().set_parent(&table.transform());
  for (int i = 0; i < 90; ++i) {  // a quarter turn in a second and a half
    table.transform().rotate_self(Vec3(0.0f, 1.0f, 0.0f));
    engine.run_frames(1);
  }
  engine.run_frames(2);
  const Vec3 p = c.transform().position();
  EXPECT_NEAR(p.x, 0.0f, 0.15f);
  EXPECT_NEAR(p.z, -3.0f, 0.15f);
  EXPECT_NEAR(p.y, rest_y, 0.05f);
  EXPECT_NEAR(c.transform().forward().x, 1.0f, 0.01f);
  EXPECT_EQ(c.get<VehicleController>()->wheels_on_ground(), 4);
  c.transform().set_parent(nullptr);
  c.get<VehicleController>()->set_input({0.0f, 1.0f, 0.0f, false});
  engine.run_for(1.0);
  EXPECT_GT(c.transform().position().x, 2.0f);  // drives off the way it now faces
}

}  // namespace
}  // namespace axle::test
