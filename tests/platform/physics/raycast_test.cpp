// Ray casts: the first collider along the ray, with its object, point, normal and distance,
// within the reach asked for, through triggers unless asked, past an ignored object.
#include "physics_fixture.h"

#include <glm/geometric.hpp>

namespace axle::test {
namespace {

class PhysicsRaycast : public PhysicsFixture {};

// The shapes sit at height 1 around the origin: the crate's near face is at z = 4, the trigger
// spans z = 1.5 to 2.5, and the ball is behind. Each cast can therefore meet a known surface
// first.
TEST_F(PhysicsRaycast, FirstHitAlongTheRay) {
  ground();
  SceneObject& crate = engine.create_object("Crate");
  crate.set_tag("DeadZone");
  crate.transform().set_position(Vec3(0.0f, 1.0f, 5.0f));
  crate.add<BoxCollider>(Vec3(2.0f));
  SceneObject& near_zone = trigger_box("Zone", Vec3(0.0f, 1.0f, 2.0f), Vec3(1.0f));
  SceneObject& ball = engine.create_object("Ball");
  ball.transform().set_position(Vec3(0.0f, 1.0f, -5.0f));
  // The ball carries a body and the crate does not, so the casts below cover both a set and a null
  // hit->body.
  ball.add<RigidBody>().set_kinematic(true);
  ball.add<SphereCollider>(0.5f);

  // Along +z from the origin at 1 m: the trigger is passed through, the crate's face is hit.
  auto hit = world->raycast({Vec3(0.0f, 1.0f, 0.0f), Vec3(0.0f, 0.0f, 2.0f)});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &crate);
  EXPECT_EQ(hit->object->tag(), "DeadZone");
  EXPECT_EQ(hit->body, nullptr);
  // The direction has length 2, yet the distance is 4 and not 2: it counts world units, 5 - 1 = 4,
  // and not multiples of the direction.
  EXPECT_NEAR(hit->distance, 4.0f, 1e-4f);
  EXPECT_NEAR(glm::length(hit->point - Vec3(0.0f, 1.0f, 4.0f)), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::dot(hit->normal, Vec3(0.0f, 0.0f, -1.0f)), 1.0f, 1e-4f);

  RaycastOptions with_triggers;
  with_triggers.hit_triggers = true;
  hit = world->raycast({Vec3(0.0f, 1.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f)}, with_triggers);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &near_zone);

  RaycastOptions short_reach;
  // The reach ends 0.1 before the crate's face at 4. The zone at 1.5 lies within it but is a
  // trigger, so it does not count.
  short_reach.max_distance = 3.9f;
  EXPECT_FALSE(world->raycast({Vec3(0.0f, 1.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f)}, short_reach));

  hit = world->raycast({Vec3(0.0f, 1.0f, 0.0f), Vec3(0.0f, 0.0f, -1.0f)});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &ball);
  EXPECT_EQ(hit->body, ball.get<RigidBody>());
  // The sphere's surface is at z = -5 + 0.5 = -4.5.
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);

  // At x = 3, z = 3 the ray falls clear of the crate, which ends at x = 1, and reaches the ground.
  hit = world->raycast({Vec3(3.0f, 10.0f, 3.0f), Vec3(0.0f, -1.0f, 0.0f)});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name(), "Ground");
  // From inside the crate: out through it, down to the ground.
  hit = world->raycast({Vec3(0.0f, 1.0f, 5.0f), Vec3(0.0f, -1.0f, 0.0f)});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name(), "Ground");
  EXPECT_NEAR(hit->point.y, 0.0f, 1e-4f);
  EXPECT_FALSE(world->raycast({Vec3(3.0f, 10.0f, 3.0f), Vec3(0.0f, 1.0f, 0.0f)}));
  // A zero direction points nowhere and must give no hit.
  EXPECT_FALSE(world->raycast({Vec3(3.0f, 10.0f, 3.0f), Vec3(0.0f)}));
}

// The car's box spans y = 1.5 to 2.5 and the roof's 2.5 to 3.5. The roof has no body of its own,
// so its collider must report the one on its parent.
TEST_F(PhysicsRaycast, IgnoredSubtreeAndChildCollidersOfABody) {
  ground();
  SceneObject& car = engine.create_object("Car");
  car.transform().set_position(Vec3(0.0f, 2.0f, 0.0f));
  car.add<RigidBody>().set_kinematic(true);
  car.add<BoxCollider>(Vec3(2.0f, 1.0f, 4.0f));
  SceneObject& roof = engine.create_object("Roof", &car);
  roof.transform().set_local_position(Vec3(0.0f, 1.0f, 0.0f));
  roof.add<BoxCollider>(Vec3(1.0f));

  auto hit = world->raycast({Vec3(0.0f, 10.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f)});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &roof);  // the child collider itself, on the car's body
  EXPECT_EQ(hit->body, car.get<RigidBody>());
  EXPECT_NEAR(hit->point.y, 3.5f, 1e-4f);

  RaycastOptions past_car;
  // Ignoring the car must skip its child too, or the roof at 3.5 would be hit before the ground.
  past_car.ignore = &car;
  hit = world->raycast({Vec3(0.0f, 10.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f)}, past_car);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name(), "Ground");
}

// No frame runs between a move and the next cast, so the cast itself must see the new transform.
// With a half depth of 0.5, the wall is met at 10 - 0.5 = 9.5, then at 19.5.
TEST_F(PhysicsRaycast, SeesTransformChangesAtOnceAndNotDisabledColliders) {
  SceneObject& wall = engine.create_object("Wall");
  wall.add<BoxCollider>(Vec3(1.0f));
  wall.transform().set_position(Vec3(0.0f, 0.0f, 10.0f));
  auto hit = world->raycast({Vec3(0.0f), Vec3(0.0f, 0.0f, 1.0f)});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 9.5f, 1e-4f);
  wall.transform().set_position(Vec3(0.0f, 0.0f, 20.0f));
  hit = world->raycast({Vec3(0.0f), Vec3(0.0f, 0.0f, 1.0f)});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 19.5f, 1e-4f);
  // The wall is the only collider here, so disabling it leaves nothing to hit.
  wall.get<BoxCollider>()->set_enabled(false);
  EXPECT_FALSE(world->raycast({Vec3(0.0f), Vec3(0.0f, 0.0f, 1.0f)}));
}

}  // namespace
}  // namespace axle::test
