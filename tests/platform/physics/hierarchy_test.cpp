// Bodies in the scene hierarchy: carried by a turning parent while its child, on their own
// once detached; colliders that follow a moving object without a body.
#include "physics_fixture.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <cmath>

namespace axle::test {
namespace {

class PhysicsHierarchy : public PhysicsFixture {};

// Turns its object about the vertical axis by a fixed amount each frame, as a turntable does.
class Spin : public Behaviour {
 public:
  explicit Spin(float degrees_per_frame) : step_(degrees_per_frame) {}
  void update() override { transform().rotate_self(Vec3(0.0f, step_, 0.0f)); }

 private:
  float step_;
};

TEST_F(PhysicsHierarchy, BodyOnATurningTurntableComesRoundWithItAndStaysPutOnceDetached) {
  ground();
  SceneObject& table = engine.create_object("TurnTable");
  table.set_tag("TurnTable");
  table.transform().set_position(Vec3(0.0f, 0.1f, 0.0f));
  table.add<BoxCollider>(Vec3(8.0f, 0.2f, 8.0f));
  SceneObject& car = dynamic_box("Car", Vec3(3.0f, 1.0f, 0.0f), Vec3(1.0f, 0.5f, 2.0f), 800.0f);
  run_seconds(2.0);  // settle on the table
  const Vec3 rest = car.transform().position();
  ASSERT_NEAR(rest.y, 0.2f + 0.25f, 0.03f);

  car.transform().set_parent(&table.transform());
  Spin& spin = table.add<Spin>(1.5f);  // 90 degrees in 60 frames
  engine.run_frames(60);
  spin.set_enabled(false);
  engine.run_frames(1);
  // A quarter turn about +y takes (3, y, 0) to (0, y, -3).
  const Vec3 p = car.transform().position();
  EXPECT_NEAR(p.x, 0.0f, 0.1f);
  EXPECT_NEAR(p.z, -3.0f, 0.1f);
  EXPECT_NEAR(p.y, rest.y, 0.03f);
  EXPECT_NEAR(glm::dot(car.transform().forward(), Vec3(1.0f, 0.0f, 0.0f)), 1.0f, 0.01f);

  car.transform().set_parent(nullptr);
  spin.set_enabled(true);
  engine.run_frames(60);
  const Vec3 q = car.transform().position();
  EXPECT_NEAR(q.x, p.x, 0.1f);
  EXPECT_NEAR(q.z, p.z, 0.1f);
}

TEST_F(PhysicsHierarchy, DetachedBodyKeepsItsOwnMotion) {
  world->set_gravity(Vec3(0.0f));
  SceneObject& carrier = engine.create_object("Carrier");
  SceneObject& box = dynamic_box("Box", Vec3(0.0f));
  box.transform().set_parent(&carrier.transform());
  box.get<RigidBody>()->set_velocity(Vec3(0.0f, 0.0f, 2.0f));
  for (int i = 0; i < 60; ++i) {
    carrier.transform().set_position(carrier.transform().position() + Vec3(0.05f, 0.0f, 0.0f));
    engine.run_frames(1);
  }
  // Carried 3 m along x by the parent, moved 2 m along z by itself.
  EXPECT_NEAR(box.transform().position().x, 3.0f, 0.06f);
  EXPECT_NEAR(box.transform().position().z, 2.0f, 0.05f);
  box.transform().set_parent(nullptr);
  for (int i = 0; i < 60; ++i) {
    carrier.transform().set_position(carrier.transform().position() + Vec3(0.05f, 0.0f, 0.0f));
    engine.run_frames(1);
  }
  EXPECT_NEAR(box.transform().position().x, 3.0f, 0.06f);
  EXPECT_NEAR(box.transform().position().z, 4.0f, 0.05f);
}

TEST_F(PhysicsHierarchy, StaticColliderFollowsItsMovingParent) {
  SceneObject& door = engine.create_object("Door");
  SceneObject& panel = engine.create_object("Panel", &door);
  panel.transform().set_local_position(Vec3(0.0f, 0.0f, 5.0f));
  panel.add<BoxCollider>(Vec3(1.0f));
  const Ray ray{Vec3(0.0f, 10.0f, 5.0f), Vec3(0.0f, -1.0f, 0.0f)};
  ASSERT_TRUE(world->raycast(ray));
  door.transform().rotate_self(Vec3(0.0f, 90.0f, 0.0f));  // the panel swings to (5, 0, 0)
  EXPECT_FALSE(world->raycast(ray));
  auto hit = world->raycast({Vec3(5.0f, 10.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f)});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &panel);
  door.transform().set_local_scale(Vec3(2.0f));  // and grows with it: now 2 m, at (10, 0, 0)
  hit = world->raycast({Vec3(10.0f, 10.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f)});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.y, 1.0f, 1e-4f);
}

TEST_F(PhysicsHierarchy, ColliderAddedUnderABodyJoinsItAndLeavesWhenMovedOut) {
  world->set_gravity(Vec3(0.0f));
  SceneObject& car = dynamic_box("Car", Vec3(0.0f));
  SceneObject& bumper = engine.create_object("Bumper", &car);
  bumper.transform().set_local_position(Vec3(0.0f, 0.0f, 2.0f));
  bumper.add<BoxCollider>(Vec3(1.0f));
  EXPECT_EQ(bumper.get<BoxCollider>()->attached_body(), nullptr);  // not seen until the next update
  world->sync();
  EXPECT_EQ(bumper.get<BoxCollider>()->attached_body(), car.get<RigidBody>());
  car.get<RigidBody>()->set_velocity(Vec3(1.0f, 0.0f, 0.0f));
  run_seconds(1.0);
  EXPECT_NEAR(bumper.transform().position().x, 1.0f, 1e-3f);
  bumper.transform().set_parent(nullptr);
  world->sync();
  EXPECT_EQ(bumper.get<BoxCollider>()->attached_body(), nullptr);
  run_seconds(1.0);
  EXPECT_NEAR(bumper.transform().position().x, 1.0f, 1e-3f);
  EXPECT_NEAR(car.transform().position().x, 2.0f, 1e-3f);
}

}  // namespace
}  // namespace axle::test
