// Rigid bodies: falling and resting, the kinematic switch, teleports, velocities, forces,
// constraints, sleeping, and colliders that take no part.
#include "physics_fixture.h"

#include <glm/geometric.hpp>

namespace axle::test {
namespace {

class PhysicsBodies : public PhysicsFixture {};

TEST_F(PhysicsBodies, FreeFallFollowsTheStepFormulaAndComesToRestOnTheGround) {
  ground();
  SceneObject& box = dynamic_box("Box", Vec3(0.0f, 5.0f, 0.0f));
  // 25 steps of 0.02 s: semi-implicit Euler puts the box at y0 - g dt^2 n(n+1)/2.
  engine.run_frames(30);
  // The count is asserted first because the expected height and speed below hold only for exactly
  // 25 steps. Frames last 1/60 s, so 30 of them make 0.5 s, and 0.5 / 0.02 = 25.
  ASSERT_EQ(world->steps(), 25u);
  // 325 is 25 * 26 / 2 and 0.0004 is 0.02 squared, a drop of about 1.275 m to y = 3.725. The
  // continuous formula would give 1.226 m, which is far outside the tolerance.
  EXPECT_NEAR(box.transform().position().y, 5.0f - 9.81f * 0.0004f * 325.0f, 1e-4f);
  EXPECT_NEAR(box.get<RigidBody>()->velocity().y, -9.81f * 0.5f, 1e-3f);

  // The remaining fall takes about half a second, so most of this time is left for settling. A box
  // 1 m high rests with its centre at 0.5.
  run_seconds(3.0);
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);
  EXPECT_NEAR(box.transform().position().x, 0.0f, 1e-3f);
  EXPECT_NEAR(glm::dot(box.transform().up(), Vec3(0, 1, 0)), 1.0f, 1e-4f);
  EXPECT_LT(glm::length(box.get<RigidBody>()->velocity()), 0.05f);
}

TEST_F(PhysicsBodies, NothingMovesWhileTheTimeScaleIsZero) {
  ground();
  SceneObject& box = dynamic_box("Box", Vec3(0.0f, 5.0f, 0.0f));
  // The scale must be zero before the first frame runs, or steps would already be counted. No step
  // also means no write to the transform, hence the exact comparison of the height.
  engine.time().set_scale(0.0f);
  run_seconds(1.0);
  EXPECT_EQ(world->steps(), 0u);
  EXPECT_EQ(box.transform().position().y, 5.0f);
}

TEST_F(PhysicsBodies, KinematicMidFallFreezesInPlaceAndReleasesFromRest) {
  ground();
  SceneObject& box = dynamic_box("Box", Vec3(0.0f, 10.0f, 0.0f));
  RigidBody& rb = *box.get<RigidBody>();
  run_seconds(0.5);
  const float frozen_at = box.transform().position().y;
  // Guards against a box that never fell, for which the freeze check would pass trivially. After
  // 25 steps it should be near 8.72.
  ASSERT_LT(frozen_at, 9.0f);
  rb.set_kinematic(true);
  run_seconds(1.0);
  EXPECT_EQ(box.transform().position().y, frozen_at);
  EXPECT_EQ(rb.velocity(), Vec3(0.0f));

  rb.set_kinematic(false);
  EXPECT_EQ(rb.velocity(), Vec3(0.0f));  // released at rest, not with the speed it had
  engine.run_frames(6);                  // five steps
  EXPECT_NEAR(rb.velocity().y, -9.81f * 0.1f, 1e-3f);
  // 15 is 5 * 6 / 2, the same step sum as in free fall, so the drop from the frozen height is
  // about 0.059 m. Any speed kept from before the freeze would add to it.
  EXPECT_NEAR(box.transform().position().y, frozen_at - 9.81f * 0.0004f * 15.0f, 1e-4f);
  run_seconds(3.0);
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsBodies, KinematicBodyFollowsItsTransformAndPushesNothingAway) {
  ground();
  SceneObject& box = dynamic_box("Box", Vec3(0.0f, 3.0f, 0.0f));
  RigidBody& rb = *box.get<RigidBody>();
  rb.set_kinematic(true);
  box.transform().set_position(Vec3(5.0f, 3.0f, 0.0f));
  run_seconds(0.2);
  EXPECT_EQ(box.transform().position(), Vec3(5.0f, 3.0f, 0.0f));
  // The transform alone would not show that the collider moved too. A ray straight down at the new
  // x must meet the top face, at 3 + 0.5.
  const auto hit = world->raycast({Vec3(5.0f, 10.0f, 0.0f), Vec3(0, -1, 0)});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &box);
  EXPECT_NEAR(hit->point.y, 3.5f, 1e-3f);
}

TEST_F(PhysicsBodies, TeleportKeepsTheBodysOwnVelocity) {
  world->set_gravity(Vec3(0.0f));
  SceneObject& box = dynamic_box("Box", Vec3(0.0f));
  RigidBody& rb = *box.get<RigidBody>();
  rb.set_velocity(Vec3(5.0f, 0.0f, 0.0f));
  run_seconds(1.0);
  EXPECT_NEAR(box.transform().position().x, 5.0f, 1e-3f);
  // The jump must not be turned into a speed: one more second at 5 m/s from x = 100 gives 105, and
  // y stays at the 2 it was set to.
  box.transform().set_position(Vec3(100.0f, 2.0f, 0.0f));
  run_seconds(1.0);
  EXPECT_NEAR(box.transform().position().x, 105.0f, 1e-3f);
  EXPECT_NEAR(box.transform().position().y, 2.0f, 1e-4f);
  EXPECT_NEAR(rb.velocity().x, 5.0f, 1e-4f);
}

TEST_F(PhysicsBodies, ForcesImpulsesAndDrag) {
  world->set_gravity(Vec3(0.0f));
  SceneObject& a = dynamic_box("A", Vec3(0.0f), Vec3(1.0f), 2.0f);
  SceneObject& b = dynamic_box("B", Vec3(10.0f, 0.0f, 0.0f), Vec3(1.0f), 2.0f);
  RigidBody& ra = *a.get<RigidBody>();
  RigidBody& rbb = *b.get<RigidBody>();
  ra.add_impulse(Vec3(4.0f, 0.0f, 0.0f));  // before the first step: still counts
  // An impulse changes the velocity at once, without waiting for a step: 4 / 2 kg = 2 m/s.
  EXPECT_NEAR(ra.velocity().x, 2.0f, 1e-5f);
  rbb.add_force(Vec3(0.0f, 0.0f, 100.0f));  // one step: dv = F/m dt
  // Two frames are 0.033 s, enough for one step of 0.02 s but not for two.
  engine.run_frames(2);
  EXPECT_NEAR(rbb.velocity().z, 100.0f / 2.0f * 0.02f, 1e-4f);
  engine.run_frames(60);
  EXPECT_NEAR(rbb.velocity().z, 1.0f, 1e-4f);  // the force was for that one step only

  ra.set_drag(1.0f);
  const float v0 = ra.velocity().x;
  run_seconds(1.0);  // 50 steps: exp(-1) of the speed is left
  EXPECT_NEAR(ra.velocity().x, v0 * std::exp(-1.0f), 0.01f);

  // The force acts 1 m along x from the centre and points along z, so its torque is about y: (1,
  // 0, 0) x (0, 0, 10) = (0, -10, 0). The check takes the absolute value because the sign is
  // negative.
  rbb.add_force_at(Vec3(0.0f, 0.0f, 10.0f), b.transform().position() + Vec3(1.0f, 0.0f, 0.0f));
  engine.run_frames(2);
  EXPECT_GT(std::abs(rbb.angular_velocity().y), 0.01f);
}

TEST_F(PhysicsBodies, ConstraintsFreezeWorldAxesUntilCleared) {
  world->set_gravity(Vec3(0.0f));
  SceneObject& box = dynamic_box("Box", Vec3(0.0f));
  RigidBody& rb = *box.get<RigidBody>();
  rb.set_constraints(Freeze::PositionX | Freeze::Rotation);
  EXPECT_TRUE(frozen(rb.constraints(), Freeze::RotationY));
  EXPECT_FALSE(frozen(rb.constraints(), Freeze::PositionY));
  rb.set_velocity(Vec3(3.0f, 1.0f, 0.0f));
  // Pushes off centre so that there is a torque about y for the rotation freeze to cancel. Without
  // it the zero angular velocity below would prove nothing.
  rb.add_force_at(Vec3(0.0f, 0.0f, 50.0f), Vec3(0.5f, 0.0f, 0.0f));
  run_seconds(1.0);
  EXPECT_EQ(box.transform().position().x, 0.0f);
  EXPECT_NEAR(box.transform().position().y, 1.0f, 1e-3f);
  EXPECT_EQ(rb.angular_velocity(), Vec3(0.0f));

  rb.clear_constraints();
  EXPECT_EQ(rb.constraints(), Freeze::None);
  // The velocity is set anew because the frozen axis let none of the earlier 3 m/s through. The
  // box starts from x = 0 and so ends at 3.
  rb.set_velocity(Vec3(3.0f, 0.0f, 0.0f));
  run_seconds(1.0);
  EXPECT_NEAR(box.transform().position().x, 3.0f, 1e-3f);
}

TEST_F(PhysicsBodies, RestingBodyFallsAsleepAndWakesWhenPushed) {
  ground();
  SceneObject& box = dynamic_box("Box", Vec3(0.0f, 0.6f, 0.0f));
  RigidBody& rb = *box.get<RigidBody>();
  run_seconds(4.0);
  EXPECT_TRUE(rb.is_sleeping());
  rb.add_impulse(Vec3(0.0f, 5.0f, 0.0f));
  EXPECT_FALSE(rb.is_sleeping());
  // A tenth of a second, short enough that the box is still in the air when it is put to sleep by
  // hand below.
  engine.run_frames(6);
  EXPECT_GT(box.transform().position().y, 0.7f);
  rb.sleep();
  EXPECT_TRUE(rb.is_sleeping());
  rb.wake_up();
  EXPECT_FALSE(rb.is_sleeping());
}

TEST_F(PhysicsBodies, DisabledColliderOrInactiveGroundTakesNoPart) {
  SceneObject& g = ground();
  SceneObject& a = dynamic_box("A", Vec3(0.0f, 2.0f, 0.0f));
  SceneObject& b = dynamic_box("B", Vec3(5.0f, 2.0f, 0.0f));
  g.get<BoxCollider>()->set_enabled(false);
  run_seconds(1.0);
  // Fifty steps of free fall cover about 5 m, so a box starting at 2 ends near -3, well below the
  // ground it would have rested on.
  EXPECT_LT(a.transform().position().y, -1.0f);
  g.get<BoxCollider>()->set_enabled(true);
  g.set_active(false);
  run_seconds(0.5);
  EXPECT_LT(b.transform().position().y, -1.0f);
}

TEST_F(PhysicsBodies, CentreOfMassDefaultsToTheCollidersAndCanBeSetLow) {
  world->set_gravity(Vec3(0.0f));
  SceneObject& o = engine.create_object("Car");
  o.transform().set_position(Vec3(0.0f, 1.0f, 0.0f));
  RigidBody& rb = o.add<RigidBody>();
  o.add<BoxCollider>(Vec3(2.0f, 1.0f, 4.0f), Vec3(0.0f, 1.0f, 0.0f));
  // The collider is added after the body and no frame has run, so the centre must already be
  // current when asked for. The object is at y = 1 and the box is offset by 1, giving 2.
  EXPECT_NEAR(rb.world_center_of_mass().y, 2.0f, 1e-5f);
  // The centre is given in the object's own space, so in the world it lies at 1 + 0.2.
  rb.set_center_of_mass(Vec3(0.0f, 0.2f, 0.0f));
  EXPECT_NEAR(rb.world_center_of_mass().y, 1.2f, 1e-5f);
  EXPECT_NEAR(rb.center_of_mass().y, 0.2f, 1e-6f);
  // Turning about a low centre of mass keeps the object's origin where the math puts it.
  rb.set_angular_velocity(Vec3(0.0f, 0.0f, 1.0f));
  run_seconds(1.0);
  EXPECT_NEAR(rb.world_center_of_mass().y, 1.2f, 1e-4f);
  // With no gravity the centre of mass stays put and the origin circles it at 0.2 m. Using the
  // rotation actually reached avoids assuming an exact angle: a quarter turn, for instance, would
  // put the origin at (0.2, 1.2, 0).
  const Vec3 expected = Vec3(0.0f, 1.2f, 0.0f) + o.transform().rotation() * Vec3(0.0f, -0.2f, 0.0f);
  EXPECT_NEAR(glm::length(o.transform().position() - expected), 0.0f, 1e-4f);
}

TEST_F(PhysicsBodies, ShapesRestAtTheirOwnHeights) {
  ground();
  struct Case {
    const char* name;
    std::function<void(SceneObject&)> add;
    // Height of the object's origin at rest, not of its lowest point, so it depends on where the
    // shape sits around the origin.
    float rest_y;
  };
  const std::vector<Case> cases = {
      {"Sphere", [](SceneObject& o) { o.add<SphereCollider>(0.5f); }, 0.5f},
      {"Capsule", [](SceneObject& o) { o.add<CapsuleCollider>(0.25f, 2.0f, CapsuleCollider::Axis::X); },
       0.25f},
      {"ScaledBox",
       [](SceneObject& o) {
         // The scale applies to the collider, making the 1 m box 2 m high with its centre resting
         // at 1.
         o.transform().set_local_scale(Vec3(2.0f));
         o.add<BoxCollider>(Vec3(1.0f));
       },
       1.0f},
      {"Hull",
       [](SceneObject& o) {
         auto mesh = std::make_shared<TriangleMesh>();
         // The base lies in the plane y = 0 of the mesh, so the origin itself ends up at ground
         // level.
         mesh->vertices = {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0, 0, 0.5f}, {0, 0.8f, 0}};
         mesh->indices = {0, 1, 2, 0, 1, 3, 1, 2, 3, 2, 0, 3};
         o.add<MeshCollider>(mesh, true);
       },
       0.0f},
  };
  std::vector<SceneObject*> objects;
  // The objects stand 6 m apart, at x = -12, -6, 0 and 6, so that none can touch another while
  // falling or settling.
  float x = -12.0f;
  for (const Case& c : cases) {
    SceneObject& o = engine.create_object(c.name);
    o.transform().set_position(Vec3(x, 3.0f, 0.0f));
    o.add<RigidBody>();
    c.add(o);
    objects.push_back(&o);
    x += 6.0f;
  }
  run_seconds(3.0);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_NEAR(objects[i]->transform().position().y, cases[i].rest_y, 0.05f) << cases[i].name;
  }
}

TEST_F(PhysicsBodies, BoxRestsOnATriangleMeshRoad) {
  auto road = std::make_shared<TriangleMesh>();
  road->vertices = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
  // The order of the corners makes both triangles face up, towards the falling box.
  road->indices = {0, 2, 1, 0, 3, 2};
  SceneObject& r = engine.create_object("Road");
  // There is no other ground in this test, so only the mesh can stop the box. Raised to 1, it
  // holds the centre of a 1 m box at 1.5.
  r.transform().set_position(Vec3(0.0f, 1.0f, 0.0f));
  r.add<MeshCollider>(road);
  SceneObject& box = dynamic_box("Box", Vec3(0.0f, 4.0f, 0.0f));
  run_seconds(3.0);
  EXPECT_NEAR(box.transform().position().y, 1.5f, 0.03f);
}

}  // namespace
}  // namespace axle::test
