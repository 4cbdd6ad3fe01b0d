// The follow camera: behind and above the car at its distance and height, looking at it or
// pitched to put it where asked on the screen; easing into new settings; swinging round behind
// a turning car and looking along the path ahead; shaking; never under the ground or behind a
// wall.
#include "platform/fx/camera.h"
#include "platform/vehicle/follow_camera.h"
#include "vehicle_fixture.h"

namespace axle::test {
namespace {

class VehicleCamera : public VehicleFixture {
 protected:
  FollowCamera& follow(SceneObject& car, float distance, float height) {
    SceneObject& cam = engine.create_object("Camera");
    auto& f = cam.add<FollowCamera>();
    f.set_distance(distance);
    f.set_height(height);
    f.set_target(car.transform());
    return f;
  }
  static Vec3 pivot(const FollowCamera& f) {
    return f.target()->position() + Vec3(0.0f, f.look_height, 0.0f);
  }
  static void expect_looks_at_car(const FollowCamera& f) {
    const Vec3 view = glm::normalize(pivot(f) - f.transform().position());
    EXPECT_NEAR(glm::dot(f.transform().forward(), view), 1.0f, 1e-4f);
  }
};

TEST_F(VehicleCamera, SitsBehindAndAboveTheCarLookingAtIt) {
  flat_ground(engine);
  SceneObject& car = make_car(engine, Vec3(5.0f, 0.0f, 10.0f), 90.0f);  // facing +x
  FollowCamera& cam = follow(car, 6.0f, 3.0f);
  EXPECT_EQ(cam.target(), &car.transform());
  const Vec3 p = cam.transform().position();
  EXPECT_NEAR(glm::length(p - Vec3(-1.0f, 3.0f, 10.0f)), 0.0f, 1e-4f);
  expect_looks_at_car(cam);
  engine.run_for(1.0);
  const Vec3 c = car.transform().position();
  EXPECT_NEAR(glm::length(cam.transform().position() - (c + Vec3(-6.0f, 3.0f, 0.0f))), 0.0f, 0.05f);
  expect_looks_at_car(cam);
}

TEST_F(VehicleCamera, StayingPutItKeepsItsPlaceAndTurnsToTheCarRollingOn) {
  flat_ground(engine);
  SceneObject& car = make_car(engine, Vec3(0.0f, 0.0f, 0.0f), 0.0f);  // facing +z
  FollowCamera& cam = follow(car, 6.0f, 3.0f);
  engine.run_frames(2);
  cam.stay_put();
  const Vec3 kept = cam.transform().position();
  for (int i = 0; i < 30; ++i) {
    car.transform().set_position(car.transform().position() + Vec3(0.0f, 0.0f, 0.2f));
    engine.run_frames(1);
  }
  EXPECT_TRUE(cam.staying_put());
  EXPECT_NEAR(glm::length(cam.transform().position() - kept), 0.0f, 1e-4f);
  expect_looks_at_car(cam);
}

TEST_F(VehicleCamera, PutsTheCarWhereAskedOnTheScreenAtDistancesInItsUnits) {
  flat_ground(engine);
  SceneObject& car = make_car(engine, Vec3(3.0f, 0.0f, 7.0f));
  SceneObject& eye = engine.create_object("Camera");
  Camera& lens = eye.add<Camera>();
  auto& cam = eye.add<FollowCamera>();
  cam.distance_offset = 3.3f;
  cam.distance_unit = 3.17f;
  cam.height_offset = 2.85f;
  cam.height_unit = 0.477f;
  cam.target_on_screen = 0.72f;
  cam.set_target(car.transform());
  // Set in the frame the target came, the values are taken at once.
  cam.set_distance(1.48f);
  cam.set_height(4.93f);
  EXPECT_FLOAT_EQ(cam.current_distance(), 1.48f);
  engine.run_for(1.0);
  const Vec3 c = car.transform().position(), p = eye.transform().position();
  EXPECT_NEAR(c.z - p.z, 3.3f + 3.17f * 1.48f, 0.02f);
  EXPECT_NEAR(p.y - c.y, 2.85f + 0.477f * 4.93f, 0.02f);
  const Vec2 screen(1280.0f, 720.0f);
  const Vec3 aim = lens.world_to_screen(c + Vec3(0.0f, cam.look_height, 0.0f), screen);
  EXPECT_NEAR(aim.x, 640.0f, 1.0f);
  EXPECT_NEAR(aim.y, 0.72f * 720.0f, 2.0f);
  // The road 40 m ahead shows above the car, well inside the screen.
  const Vec3 ahead = lens.world_to_screen(c + Vec3(0.0f, 0.0f, 40.0f), screen);
  EXPECT_GT(ahead.z, 0.0f);
  EXPECT_GT(ahead.y, 0.2f * 720.0f);
  EXPECT_LT(ahead.y, aim.y - 100.0f);
  // After its first frame a change eases in.
  cam.set_distance(3.0f);
  EXPECT_FLOAT_EQ(cam.current_distance(), 1.48f);
}

TEST_F(VehicleCamera, LooksAlongThePathAheadWhileTheCarIsOnItAndGoingItsWay) {
  flat_ground(engine);
  SceneObject& car = make_car(engine, Vec3(0.0f));
  FollowCamera& cam = follow(car, 8.0f, 3.0f);
  // Straight on for 10 m, then a right turn: 20 m along the path is half right of ahead.
  const std::vector<Vec3> bend{Vec3(0.0f), Vec3(0.0f, 0.0f, 10.0f), Vec3(30.0f, 0.0f, 10.0f)};
  cam.set_path(bend);
  EXPECT_NEAR(glm::length(cam.point_ahead_on_path(20.0f) - Vec3(10.0f, 0.0f, 10.0f)), 0.0f, 1e-4f);
  // Past the path's end its last leg goes on.
  EXPECT_NEAR(glm::length(cam.point_ahead_on_path(50.0f) - Vec3(40.0f, 0.0f, 10.0f)), 0.0f, 1e-4f);
  engine.run_for(2.0);
  const Vec3 look = cam.transform().forward();
  EXPECT_GT(look.x, 0.2f);  // turned into the bend
  EXPECT_LT(cam.transform().position().x, -1.0f);  // from behind and to the left
  expect_looks_at_car(cam);
  struct Case {
    const char* what;
    Vec3 shift;
    float car_yaw;
  };
  const Case ignored[] = {{"the path 30 m to the side", Vec3(30.0f, 0.0f, 0.0f), 0.0f},
                          {"the car turned round on it", Vec3(0.0f), 180.0f}};
  for (const Case& c : ignored) {
    std::vector<Vec3> moved = bend;
    for (Vec3& v : moved) v += c.shift;
    cam.set_path(moved);
    car.transform().set_rotation(quat_from_euler(Vec3(0.0f, c.car_yaw, 0.0f)));
    engine.run_for(3.0);
    const Vec3 behind = car.transform().position() - car.transform().forward() * 8.0f;
    EXPECT_NEAR(cam.transform().position().x, behind.x, 0.05f) << c.what;
    EXPECT_NEAR(cam.transform().position().z, behind.z, 0.05f) << c.what;
  }
}

TEST_F(VehicleCamera, AShakeMovesTheViewAndDiesAway) {
  flat_ground(engine);
  SceneObject& car = make_car(engine, Vec3(0.0f));
  FollowCamera& cam = follow(car, 6.0f, 3.0f);
  engine.run_for(1.0);
  const Vec3 still = cam.transform().position();
  cam.shake(0.5f, 1.0f);
  cam.shake(0.1f, 3.0f);  // a weaker one does not cut a stronger one short
  float most = 0.0f;
  for (int frame = 0; frame < 20; ++frame) {
    engine.run_frames(1);
    most = std::max(most, glm::length(cam.transform().position() - still));
  }
  EXPECT_GT(most, 0.2f);
  EXPECT_LE(most, 0.5f * std::sqrt(2.0f));
  engine.run_for(0.8);
  EXPECT_FLOAT_EQ(cam.shake_now(), 0.0f);
  EXPECT_NEAR(glm::length(cam.transform().position() - still), 0.0f, 0.01f);  // the car settles a little
}

TEST_F(VehicleCamera, NewDistanceAndHeightEaseInEvenWhileTheGameIsPaused) {
  flat_ground(engine);
  SceneObject& car = make_car(engine, Vec3(0.0f));
  FollowCamera& cam = follow(car, 3.0f, 15.0f);
  engine.run_for(0.5);
  engine.time().set_scale(0.0f);
  cam.set_distance(1.48f);
  cam.set_height(4.93f);
  EXPECT_FLOAT_EQ(cam.distance(), 1.48f);
  EXPECT_FLOAT_EQ(cam.current_distance(), 3.0f);
  engine.run_frames(6);  // a tenth of a second
  EXPECT_LT(cam.current_height(), 15.0f);
  EXPECT_GT(cam.current_height(), 4.93f + 0.5f * (15.0f - 4.93f));
  EXPECT_LT(cam.current_distance(), 3.0f);
  engine.run_for(cam.change_time);
  EXPECT_FLOAT_EQ(cam.current_distance(), 1.48f);
  EXPECT_FLOAT_EQ(cam.current_height(), 4.93f);
  engine.run_for(1.0);  // the height follows the car's with its own damping
  const Vec3 c = car.transform().position();
  EXPECT_NEAR(cam.transform().position().y, c.y + 4.93f, 0.01f);
  EXPECT_NEAR(cam.transform().position().z, c.z - 1.48f, 0.01f);
}

TEST_F(VehicleCamera, SwingsRoundBehindATurningCar) {
  flat_ground(engine);
  SceneObject& car = make_car(engine, Vec3(0.0f));
  FollowCamera& cam = follow(car, 6.0f, 2.5f);
  auto& vc = *car.get<VehicleController>();
  vc.set_input({1.0f, 0.6f, 0.0f, false});
  engine.run_for(2.0);
  // Mid-turn the camera lags: not yet straight behind, but still at its distance.
  Vec3 back = car.transform().position() - cam.transform().position();
  back.y = 0.0f;
  EXPECT_NEAR(glm::length(back), 6.0f, 1e-3f);
  Vec3 heading = car.transform().forward();
  heading.y = 0.0f;
  EXPECT_LT(glm::dot(glm::normalize(back), glm::normalize(heading)), 0.999f);
  vc.set_input({0.0f, 0.6f, 0.0f, false});
  engine.run_for(3.0);
  back = car.transform().position() - cam.transform().position();
  back.y = 0.0f;
  heading = car.transform().forward();
  heading.y = 0.0f;
  EXPECT_GT(glm::dot(glm::normalize(back), glm::normalize(heading)), 0.995f);
  expect_looks_at_car(cam);
}

TEST_F(VehicleCamera, PulledInFrontOfAWallOrAboveTheGround) {
  flat_ground(engine);
  SceneObject& wall = engine.create_object("Wall");
  wall.transform().set_position(Vec3(0.0f, 2.0f, -4.0f));
  wall.add<BoxCollider>(Vec3(10.0f, 4.0f, 1.0f));
  SceneObject& car = make_car(engine, Vec3(0.0f));
  FollowCamera& cam = follow(car, 8.0f, 1.0f);
  engine.run_for(0.5);
  EXPECT_GT(cam.transform().position().z, -3.5f);  // on the car's side of the wall
  EXPECT_GE(cam.transform().position().z, -3.5f + 0.9f * cam.ground_clearance);
  expect_looks_at_car(cam);

  SceneObject& open = make_car(engine, Vec3(50.0f, 0.0f, 0.0f));
  FollowCamera& low = follow(open, 5.0f, -3.0f);  // asked to sit under the road
  engine.run_for(1.0);
  EXPECT_GT(low.transform().position().y, 0.9f * low.ground_clearance);
  EXPECT_LT(low.transform().position().z, open.transform().position().z);
}

TEST_F(VehicleCamera, NeverEndsBelowTheGroundAroundTheCourse) {
  const auto route = build_course(engine);
  SceneObject& car = make_car(engine, Vec3(0.0f));
  car.add<Autopilot>().set_route(route);
  // Low, far back and quick to follow the car down: after the jump the wanted place is
  // inside the ramp the car has just left.
  FollowCamera& cam = follow(car, 6.0f, 0.6f);
  cam.height_damping = 20.0f;
  int checked = 0;
  for (int frame = 0; frame < 60 * 25 && !car.get<Autopilot>()->finished(); ++frame) {
    if (frame == 300) cam.set_height(0.3f);
    if (frame == 600) cam.set_distance(10.0f);
    engine.run_frames(1);
    const Vec3 p = cam.transform().position();
    // Straight down from high above the camera, the first surface is at or under it.
    const auto below = world->raycast({p + Vec3(0.0f, 50.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f)});
    ASSERT_TRUE(below) << "frame " << frame;
    ASSERT_LE(below->point.y, p.y + 1e-3f) << "frame " << frame << " at " << p.x << " " << p.z;
    ++checked;
  }
  EXPECT_TRUE(car.get<Autopilot>()->finished());
  EXPECT_GT(checked, 600);
}

}  // namespace
}  // namespace axle::test
