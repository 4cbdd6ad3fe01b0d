// Trigger and collision events: once per pair, on both objects, with the other object; the
// body root hears its children's contacts; objects that leave get nothing more.
#include "physics_fixture.h"

namespace axle::test {
namespace {

class PhysicsEvents : public PhysicsFixture {
 protected:
  PhysicsEvents() { world->set_gravity(Vec3(0.0f)); }

  SceneObject& mover(const std::string& name, const Vec3& at, const Vec3& velocity,
                     const std::string& tag = "Player") {
    SceneObject& o = dynamic_box(name, at);
    o.set_tag(tag);
    o.get<RigidBody>()->set_velocity(velocity);
    return o;
  }
};

using Events = std::vector<std::string>;

TEST_F(PhysicsEvents, BodyDrivingThroughATriggerEntersOnceAndExitsOnceOnBothSides) {
  SceneObject& gate = trigger_box("Gate", Vec3(0.0f), Vec3(2.0f), "Finish");
  SceneObject& car = mover("Car", Vec3(-5.0f, 0.0f, 0.0f), Vec3(5.0f, 0.0f, 0.0f));
  auto& gate_log = gate.add<Recorder>();
  auto& car_log = car.add<Recorder>();
  run_seconds(0.6);  // the boxes first overlap at x = -1.5, 0.7 s in
  EXPECT_TRUE(car_log.events.empty());
  run_seconds(0.2);
  EXPECT_EQ(car_log.events, Events{"enter:Gate:Finish"});
  run_seconds(2.0);
  EXPECT_EQ(car_log.events, (Events{"enter:Gate:Finish", "exit:Gate:Finish"}));
  EXPECT_EQ(gate_log.events, (Events{"enter:Car:Player", "exit:Car:Player"}));
}

TEST_F(PhysicsEvents, CollisionEnterNamesTheOthersTagOnceWhileResting) {
  world->set_gravity(Vec3(0.0f, -9.81f, 0.0f));
  SceneObject& g = ground();
  g.set_tag("Hurdles");
  auto& ground_log = g.add<Recorder>();
  SceneObject& box = dynamic_box("Box", Vec3(0.0f, 2.0f, 0.0f));
  auto& box_log = box.add<Recorder>();
  run_seconds(3.0);
  EXPECT_EQ(box_log.events, Events{"collide:Ground:Hurdles"});
  EXPECT_EQ(ground_log.events, Events{"collide:Box:Untagged"});
}

TEST_F(PhysicsEvents, ChildCollidersReportToTheirObjectAndToTheBodyRoot) {
  trigger_box("Mine", Vec3(0.0f), Vec3(2.0f), "Mine");
  SceneObject& root = engine.create_object("Vehicle");
  root.set_tag("Player");
  root.transform().set_position(Vec3(-6.0f, 0.0f, 0.0f));
  root.add<RigidBody>().set_velocity(Vec3(5.0f, 0.0f, 0.0f));
  auto& root_log = root.add<Recorder>();
  SceneObject& body = engine.create_object("Body", &root);
  body.add<BoxCollider>(Vec3(1.0f));
  auto& body_log = body.add<Recorder>();
  SceneObject& sensor = engine.create_object("Sensor", &root);  // a trigger on the vehicle
  sensor.transform().set_local_position(Vec3(0.0f, 0.0f, 5.0f));
  sensor.add<BoxCollider>(Vec3(1.0f)).set_trigger(true);
  SceneObject& wall = engine.create_object("Wall");
  wall.transform().set_position(Vec3(0.0f, 0.0f, 5.0f));
  wall.add<BoxCollider>(Vec3(1.0f, 1.0f, 1.0f));
  run_seconds(3.0);
  EXPECT_EQ(body_log.events, (Events{"enter:Mine:Mine", "exit:Mine:Mine"}));
  // The root hears both its colliders: the body through the mine, the sensor past the wall.
  EXPECT_EQ(root_log.count("enter:Mine:Mine"), 1u);
  EXPECT_EQ(root_log.count("enter:Wall:Untagged"), 1u);
  EXPECT_EQ(root_log.count("exit:Wall:Untagged"), 1u);
  EXPECT_EQ(root_log.events.size(), 4u);
}

TEST_F(PhysicsEvents, ObjectDeactivatedInAnEventGetsNoLaterEventAndTheSurvivorNoExit) {
  SceneObject& gate = trigger_box("Gate", Vec3(0.0f), Vec3(2.0f, 2.0f, 8.0f), "RampCP");
  // Two cars reach the gate in the same step.
  SceneObject& a = mover("A", Vec3(-3.0f, 0.0f, -2.0f), Vec3(2.0f, 0.0f, 0.0f));
  SceneObject& b = mover("B", Vec3(-3.0f, 0.0f, 2.0f), Vec3(2.0f, 0.0f, 0.0f));
  auto& gate_log = gate.add<Recorder>();
  auto& a_log = a.add<Recorder>();
  auto& b_log = b.add<Recorder>();
  gate_log.react = [&](const std::string&, SceneObject&) { gate.set_active(false); };
  run_seconds(0.9);
  ASSERT_EQ(gate_log.events, Events{"enter:A:Player"});
  EXPECT_EQ(a_log.events, Events{"enter:Gate:RampCP"});
  EXPECT_TRUE(b_log.events.empty());

  // Both cars are inside when the gate comes back: a fresh enter for each.
  a.get<RigidBody>()->set_velocity(Vec3(0.0f));
  b.get<RigidBody>()->set_velocity(Vec3(0.0f));
  run_seconds(0.5);
  EXPECT_EQ(a_log.events.size(), 1u);  // no exit while the gate was gone
  gate_log.react = nullptr;
  gate.set_active(true);
  run_seconds(0.1);
  EXPECT_EQ(a_log.events, (Events{"enter:Gate:RampCP", "enter:Gate:RampCP"}));
  EXPECT_EQ(b_log.events, Events{"enter:Gate:RampCP"});
  EXPECT_EQ(gate_log.count("enter:B:Player"), 1u);
}

TEST_F(PhysicsEvents, ObjectDestroyedInAnEventHearsNothingMore) {
  SceneObject& mine = trigger_box("Mine", Vec3(0.0f), Vec3(2.0f), "Mine");
  SceneObject& flag = trigger_box("Flag", Vec3(0.0f), Vec3(2.0f), "Finish");  // same place
  SceneObject& car = mover("Car", Vec3(-3.0f, 0.0f, 0.0f), Vec3(4.0f, 0.0f, 0.0f));
  std::vector<std::string> car_heard;  // the car's recorder goes with the car
  car.add<Recorder>().react = [&](const std::string& hook, SceneObject& other) {
    car_heard.push_back(hook + ":" + other.name());
  };
  auto& flag_log = flag.add<Recorder>();
  mine.add<Recorder>().react = [&](const std::string&, SceneObject& other) { engine.destroy(other); };
  Ref<SceneObject> car_ref(car);
  run_seconds(1.0);
  EXPECT_FALSE(car_ref);
  // The car was gone before its own turn to hear the mine, and before the flag's event.
  EXPECT_TRUE(car_heard.empty());
  EXPECT_TRUE(flag_log.events.empty());
}

TEST_F(PhysicsEvents, MovedOrAnimatedTriggerFiresOnARestingBody) {
  world->set_gravity(Vec3(0.0f, -9.81f, 0.0f));
  ground();
  SceneObject& box = dynamic_box("Box", Vec3(0.0f, 0.5f, 0.0f));
  auto& box_log = box.add<Recorder>();
  SceneObject& zone = trigger_box("Zone", Vec3(20.0f, 1.0f, 0.0f), Vec3(2.0f));
  run_seconds(3.0);
  ASSERT_TRUE(box.get<RigidBody>()->is_sleeping());
  zone.transform().set_position(Vec3(0.0f, 1.0f, 0.0f));
  box_log.events.clear();
  run_seconds(0.1);
  EXPECT_EQ(box_log.events, Events{"enter:Zone:Untagged"});
  zone.transform().set_position(Vec3(20.0f, 1.0f, 0.0f));
  run_seconds(0.1);
  EXPECT_EQ(box_log.events, (Events{"enter:Zone:Untagged", "exit:Zone:Untagged"}));
  EXPECT_TRUE(box.get<RigidBody>()->is_sleeping());  // a trigger wakes nothing

  // A trigger carried by a turning parent: the parent's turn changes no version of the child.
  SceneObject& arm = engine.create_object("Arm");
  SceneObject& sweep = engine.create_object("Sweep", &arm);
  sweep.transform().set_local_position(Vec3(0.0f, 1.0f, 6.0f));
  sweep.add<BoxCollider>(Vec3(1.0f)).set_trigger(true);
  for (int i = 0; i < 90; ++i) {
    arm.transform().rotate_self(Vec3(0.0f, 2.0f, 0.0f));
    engine.run_frames(1);
  }
  run_seconds(0.1);
  EXPECT_EQ(box_log.events.size(), 2u);  // the arm passes 6 m away: nothing
  // Now half a turn brings it over the box.
  arm.transform().set_position_and_rotation(Vec3(0.0f, 0.0f, 6.0f), kIdentity);
  for (int i = 0; i < 180; ++i) {
    arm.transform().rotate_self(Vec3(0.0f, 2.0f, 0.0f));
    engine.run_frames(1);
  }
  EXPECT_EQ(box_log.count("enter:Sweep:Untagged"), 1u);
  EXPECT_EQ(box_log.count("exit:Sweep:Untagged"), 1u);
}

TEST_F(PhysicsEvents, BodyMadeKinematicInsideATriggerStaysInside) {
  SceneObject& finish = trigger_box("Finish", Vec3(0.0f), Vec3(4.0f), "Finish");
  SceneObject& car = mover("Car", Vec3(-4.0f, 0.0f, 0.0f), Vec3(5.0f, 0.0f, 0.0f));
  auto& car_log = car.add<Recorder>();
  car_log.react = [&](const std::string& hook, SceneObject&) {
    if (hook == "enter") car.get<RigidBody>()->set_kinematic(true);
  };
  auto& finish_log = finish.add<Recorder>();
  run_seconds(2.0);
  EXPECT_EQ(car_log.events, Events{"enter:Finish:Finish"});
  EXPECT_EQ(finish_log.events, Events{"enter:Car:Player"});
  EXPECT_LT(car.transform().position().x, -2.0f);
}

}  // namespace
}  // namespace axle::test
