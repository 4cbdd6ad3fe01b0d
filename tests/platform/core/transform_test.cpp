// Transforms: local and world poses, Euler angles, parenting with and without keeping the
// world pose, rotation about the object's own axes.
#include "platform/core/engine.h"

#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace axle {
namespace {

// Compares each component on its own within an absolute tolerance. These are non-fatal
// expectations, so one wrong axis does not hide the others, but a failure is reported at a line in
// here rather than at the caller's.
void expect_near(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(CoreTransform, EulerAnglesRoundTrip) {
  // The pitches 89 and 271 lie one degree either side of straight up and down, where yaw and roll
  // nearly merge and the conversion back is most delicate.
  const Vec3 cases[] = {{0, 0, 0}, {0, 90, 0}, {30, 45, 60}, {350, 10, 0}, {10, 200, 300}, {89, 0, 0}, {271, 15, 0}};
  for (const Vec3& e : cases) {
    const Quat q = quat_from_euler(e);
    const Quat back = quat_from_euler(euler_from_quat(q));
    // q and -q are the same rotation, so the dot product of two equal unit quaternions may be 1 or
    // -1; hence the absolute value. Comparing rotations also lets other angles that mean the same
    // turn pass.
    EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-5f) << e.x << " " << e.y << " " << e.z;
  }
  expect_near(euler_from_quat(quat_from_euler({30, 45, 60})), {30, 45, 60});
  // Angles come back as positive degrees, so -90 reads as 270.
  expect_near(euler_from_quat(quat_from_euler({0, -90, 0})), {0, 270, 0});
}

TEST(CoreTransform, YawTurnsForwardTowardsRight) {
  Engine engine;
  Transform& t = engine.create_object("T").transform();
  t.set_local_euler_angles({0, 90, 0});
  expect_near(t.forward(), {1, 0, 0});
  // Forward now lies along world x, so a pitch about the world's x axis would leave it where it
  // is. Reaching +y proves the turn is about the object's own axis.
  t.rotate_self({-90, 0, 0});  // pitch up about its own right axis
  expect_near(t.forward(), {0, 1, 0});
}

TEST(CoreTransform, ChildWorldPoseFollowsParent) {
  Engine engine;
  SceneObject& parent = engine.create_object("P");
  SceneObject& child = engine.create_object("C", &parent);
  parent.transform().set_local_position({10, 0, 0});
  parent.transform().set_local_euler_angles({0, 90, 0});
  parent.transform().set_local_scale({2, 2, 2});
  child.transform().set_local_position({0, 0, 1});
  // Scale, then rotation, then translation: (0, 0, 1) doubles to (0, 0, 2), the yaw of 90 swings
  // it to (2, 0, 0), and the parent's position makes it (12, 0, 0).
  expect_near(child.transform().position(), {12, 0, 0});
  child.transform().set_position({10, 4, 0});
  // The way back: the world offset from the parent is (0, 4, 0), which the yaw leaves alone and
  // the scale of 2 halves.
  expect_near(child.transform().local_position(), {0, 2, 0});
  child.transform().set_rotation(kIdentity);
  // To face along the world's axes under a parent yawed by 90, the child needs a local yaw of -90,
  // read back as 270.
  expect_near(child.transform().local_euler_angles(), {0, 270, 0});
}

TEST(CoreTransform, ReparentingKeepsTheWorldPoseOrTheLocalValues) {
  Engine engine;
  SceneObject& turntable = engine.create_object("Turntable");
  turntable.transform().set_local_position({5, 0, 5});
  turntable.transform().set_local_euler_angles({0, 45, 0});
  SceneObject& car = engine.create_object("Car");
  car.transform().set_local_position({6, 1, 5});

  car.transform().set_parent(&turntable.transform(), true);
  expect_near(car.transform().position(), {6, 1, 5});
  EXPECT_EQ(car.parent(), &turntable);
  turntable.transform().rotate_self({0, 90, 0});  // the car comes round with it
  const Vec3 turned = car.transform().position();
  // The car sits one unit to the side of the turntable's axis and one above its origin. A yaw
  // keeps both, so the distance is taken from the axis at the car's own height.
  EXPECT_NEAR(glm::length(turned - Vec3(5, 1, 5)), 1.0f, 1e-4f);
  // A quarter turn at radius 1 moves the car by about 1.41, so this fails if the car stayed
  // behind.
  EXPECT_GT(glm::length(turned - Vec3(6, 1, 5)), 0.5f);

  car.transform().set_parent(nullptr, true);
  expect_near(car.transform().position(), turned);
  EXPECT_EQ(car.parent(), nullptr);

  SceneObject& holder = engine.create_object("Holder");
  holder.transform().set_local_position({100, 0, 0});
  const Vec3 local = car.transform().local_position();
  car.transform().set_parent(&holder.transform(), false);
  expect_near(car.transform().local_position(), local);
  // The holder is neither turned nor scaled, so keeping the local values shifts the world position
  // by exactly its offset.
  expect_near(car.transform().position(), local + Vec3(100, 0, 0));
}

TEST(CoreTransform, ActivityFollowsTheHierarchyAndPathsFindObjects) {
  Engine engine;
  SceneObject& menu = engine.create_object("MainMenu");
  SceneObject& panel = engine.create_object("ModePanel", &menu);
  SceneObject& career = engine.create_object("Career", &panel);
  EXPECT_EQ(engine.find("MainMenu/ModePanel/Career"), &career);
  EXPECT_EQ(career.path(), "MainMenu/ModePanel/Career");
  EXPECT_EQ(engine.find("MainMenu/Nope"), nullptr);
  panel.set_active(false);
  EXPECT_TRUE(career.active_self());
  EXPECT_FALSE(career.active_in_hierarchy());
  EXPECT_EQ(engine.find("MainMenu/ModePanel/Career"), &career);  // found while inactive
  EXPECT_TRUE(engine.find_with_tag("Untagged").size() == 1);      // only the active menu root
}

// A watched transform that changes is listed once until the list is taken, whatever it went
// through meanwhile; one that goes away takes itself off the list; unwatched ones never show.
TEST(CoreTransform, WatchedTransformsListTheirChangesOnce) {
  Engine engine;
  SceneObject& post = engine.create_object("Post");
  SceneObject& tree = engine.create_object("Tree");
  SceneObject& cloud = engine.create_object("Cloud");
  post.transform().watch();
  tree.transform().watch();
  EXPECT_TRUE(engine.take_watched_changes().empty());

  post.transform().set_position({1, 0, 0});
  post.transform().set_local_rotation(glm::angleAxis(0.5f, Vec3(0, 1, 0)));
  post.transform().set_local_scale(Vec3(2.0f));
  cloud.transform().set_position({0, 9, 0});
  EXPECT_EQ(engine.take_watched_changes(), std::vector<Transform*>{&post.transform()});
  EXPECT_TRUE(engine.take_watched_changes().empty());

  // Listed again at the next change; a reparent is a change.
  post.transform().set_parent(&cloud.transform());
  EXPECT_EQ(engine.take_watched_changes().size(), 1u);

  // Moved first, so that the tree is already on the list when it is destroyed.
  tree.transform().set_position({0, 0, 5});
  // Kept only as an address to compare with; it must not be dereferenced once the tree is gone.
  const Transform* gone = &tree.transform();
  engine.destroy(tree);
  engine.run_frames(1);  // the destroy takes effect
  const std::vector<Transform*> left = engine.take_watched_changes();
  EXPECT_EQ(std::find(left.begin(), left.end(), gone), left.end()) << "nothing gone is left on the list";
}

}  // namespace
}  // namespace axle
