// A headless engine with a physics world, and small builders for the scenes the tests use.
#pragma once

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace axle::test {

/// Writes down every contact event its object hears, as "hook:other-name:other-tag".
class Recorder : public Behaviour {
 public:
  std::vector<std::string> events;
  std::function<void(const std::string& hook, SceneObject& other)> react;

  void on_trigger_enter(SceneObject& other) override { note("enter", other); }
  void on_trigger_exit(SceneObject& other) override { note("exit", other); }
  void on_collision_enter(SceneObject& other) override { note("collide", other); }

  std::size_t count(const std::string& entry) const {
    std::size_t n = 0;
    for (const auto& e : events) n += e == entry ? 1 : 0;
    return n;
  }

 private:
  void note(const std::string& hook, SceneObject& other) {
    events.push_back(hook + ":" + other.name() + ":" + other.tag());
    if (react) react(hook, other);
  }
};

class PhysicsFixture : public ::testing::Test {
 protected:
  PhysicsFixture() {
    log::set_console(false);
    world = &engine.emplace_system<PhysicsWorld>();
  }

  /// A static box whose top face is at height top.
  SceneObject& ground(float top = 0.0f, const Vec3& size = Vec3(40.0f, 1.0f, 40.0f)) {
    SceneObject& g = engine.create_object("Ground");
    g.transform().set_position(Vec3(0.0f, top - size.y * 0.5f, 0.0f));
    g.add<BoxCollider>(size);
    return g;
  }

  SceneObject& dynamic_box(const std::string& name, const Vec3& at, const Vec3& size = Vec3(1.0f),
                           float mass = 1.0f) {
    SceneObject& o = engine.create_object(name);
    o.transform().set_position(at);
    o.add<RigidBody>().set_mass(mass);
    o.add<BoxCollider>(size);
    return o;
  }

  SceneObject& trigger_box(const std::string& name, const Vec3& at, const Vec3& size,
                           const std::string& tag = "Untagged") {
    SceneObject& o = engine.create_object(name);
    o.set_tag(tag);
    o.transform().set_position(at);
    o.add<BoxCollider>(size).set_trigger(true);
    return o;
  }

  /// Frames of the headless clock; 60 frames are 50 physics steps.
  void run_seconds(double seconds) { engine.run_for(seconds); }

  Engine engine;
  PhysicsWorld* world = nullptr;
};

}  // namespace axle::test
