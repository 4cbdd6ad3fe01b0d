// A driven car is shown between physics steps by default; the camera behind it moves as
// evenly as the car does, and the drive itself is the same to the last bit either way.
#include "platform/vehicle/follow_camera.h"
#include "vehicle_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace axle::test {
namespace {

class PhysicsInterpolationVehicle : public VehicleFixture {};

struct OwnEnd {
  Vec3 position;
  Quat rotation;
  Vec3 velocity;
  std::uint64_t steps;
  bool shown_elsewhere;  // the transform showed a pose other than the body's own
};

OwnEnd drive_course(bool interpolate, double seconds) {
  Engine engine;
  engine.emplace_system<PhysicsWorld>();
  const auto route = build_course(engine);
  SceneObject& car = make_car(engine, Vec3(0.0f));
  car.add<Autopilot>().set_route(route);
  RigidBody& rb = *car.get<RigidBody>();
  if (!interpolate) rb.set_interpolate(false);
  engine.run_for(seconds);
  return {rb.position(), rb.rotation(), rb.velocity(), engine.get<PhysicsWorld>()->steps(),
          car.transform().position() != rb.position()};
}

TEST_F(PhysicsInterpolationVehicle, ADrivenCarInterpolatesByDefault) {
  flat_ground(engine);
  SceneObject& c = make_car(engine, Vec3(0.0f));
  RigidBody& rb = *c.get<RigidBody>();
  EXPECT_TRUE(rb.interpolate());
  c.get<VehicleController>()->set_enabled(false);
  EXPECT_FALSE(rb.interpolate());  // no longer driven
  c.get<VehicleController>()->set_enabled(true);
  EXPECT_TRUE(rb.interpolate());
  rb.set_interpolate(false);  // the game's word wins
  EXPECT_FALSE(rb.interpolate());
}

// What the car is shown doing never feeds back into the drive: the autopilot, the assists and
// the world all work from the body's own pose.
TEST_F(PhysicsInterpolationVehicle, TheDriveIsTheSameToTheLastBitWithOrWithout) {
  const OwnEnd on = drive_course(true, 10.0);
  const OwnEnd off = drive_course(false, 10.0);
  EXPECT_TRUE(on.shown_elsewhere);  // mid-course, frame on a step: shown a step behind
  EXPECT_FALSE(off.shown_elsewhere);
  EXPECT_EQ(on.steps, off.steps);
  EXPECT_EQ(std::memcmp(&on.position, &off.position, sizeof(Vec3)), 0);
  EXPECT_EQ(std::memcmp(&on.rotation, &off.rotation, sizeof(Quat)), 0);
  EXPECT_EQ(std::memcmp(&on.velocity, &off.velocity, sizeof(Vec3)), 0);
}

// The judder the car's interpolation is there for: behind a car pulling away, the camera's
// step from frame to frame changes only as the speed does.
TEST_F(PhysicsInterpolationVehicle, FollowCameraMovesEvenlyBehindAnAcceleratingCar) {
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "car interpolates" : "car does not interpolate");
    Engine engine;
    engine.emplace_system<PhysicsWorld>();
    flat_ground(engine);
    SceneObject& car = make_car(engine, Vec3(0.0f));
    car.get<RigidBody>()->set_interpolate(on);
    auto& cam = engine.create_object("Camera").add<FollowCamera>();
    cam.set_distance(6.0f);
    cam.set_height(2.0f);
    cam.set_target(car.transform());
    engine.run_for(1.0);
    car.get<VehicleController>()->set_input({0.0f, 1.0f, 0.0f, false});
    engine.run_for(2.0);

    float last_z = cam.transform().position().z, last_step = -1.0f, worst = 0.0f;
    for (int i = 0; i < 30; ++i) {
      engine.run_frames(1);
      const float z = cam.transform().position().z;
      EXPECT_NEAR(car.transform().position().z - z, 6.0f, 1e-3f);  // right behind what is shown
      if (last_step >= 0.0f) worst = std::max(worst, std::abs((z - last_z) - last_step));
      last_step = z - last_z;
      last_z = z;
    }
    if (on) {
      EXPECT_LT(worst, 0.01f);
    } else {
      EXPECT_GT(worst, 0.1f);
    }
  }
}

}  // namespace
}  // namespace axle::test
