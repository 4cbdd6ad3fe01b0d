// A headless engine with a physics world, a car with wheel visuals, and a small test course
// built from box and mesh colliders: a straight, a right-hand curve and a ramp with a landing.
#pragma once

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/autopilot.h"
#include "platform/vehicle/vehicle_controller.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace axle::test {

inline SceneObject& flat_ground(Engine& engine, float size = 400.0f) {
  SceneObject& g = engine.create_object("Ground");
  g.transform().set_position(Vec3(0.0f, -0.5f, 0.0f));
  g.add<BoxCollider>(Vec3(size, 1.0f, size));
  return g;
}

/// A wedge rising along its local +z from nothing at its origin to `height` at `length`, with
/// a sheer back, as a triangle mesh.
inline SceneObject& ramp(Engine& engine, const Vec3& foot, float yaw_degrees, float width, float length,
                         float height) {
  auto mesh = std::make_shared<TriangleMesh>();
  const float w = width * 0.5f;
  mesh->vertices = {{-w, 0, 0},           {w, 0, 0},       {w, height, length},
                    {-w, height, length}, {-w, 0, length}, {w, 0, length}};
  mesh->indices = {0, 2, 1, 0, 3, 2, 4, 5, 2, 4, 2, 3, 0, 4, 3, 1, 2, 5};
  SceneObject& r = engine.create_object("Ramp");
  r.transform().set_position_and_rotation(foot, quat_from_euler(Vec3(0.0f, yaw_degrees, 0.0f)));
  r.add<MeshCollider>(mesh);
  return r;
}

/// A car with four wheel visuals (cylinders lying on their sides), facing yaw_degrees.
inline SceneObject& make_car(Engine& engine, const Vec3& at, float yaw_degrees = 0.0f,
                             const VehicleTuning& tuning = {}) {
  SceneObject& c = engine.create_object("Car");
  c.set_tag("Player");
  c.transform().set_position_and_rotation(at, quat_from_euler(Vec3(0.0f, yaw_degrees, 0.0f)));
  auto& controller = c.add<VehicleController>(tuning);
  for (int i = 0; i < VehicleController::kWheels; ++i) {
    SceneObject& wheel = engine.create_object("Wheel" + std::to_string(i), &c);
    wheel.transform().set_local_position(tuning.wheel_positions[i]);
    wheel.transform().set_local_euler_angles(Vec3(0.0f, 0.0f, 90.0f));
    controller.set_wheel_visual(i, wheel.transform());
  }
  return c;
}

/// The test course: 60 m straight north, a right-hand quarter circle of radius 25 m, then east
/// over a ramp 1.5 m high and on to the end. Returns the route for the autopilot.
inline std::vector<Waypoint> build_course(Engine& engine) {
  flat_ground(engine);
  ramp(engine, Vec3(95.0f, 0.0f, 85.0f), 90.0f, 8.0f, 7.0f, 1.5f);
  std::vector<Waypoint> route;
  for (float z = 10.0f; z <= 60.0f; z += 10.0f) route.push_back({Vec3(0.0f, 0.0f, z), 50.0f});
  for (int i = 1; i <= 6; ++i) {
    const float a = glm::radians(15.0f * static_cast<float>(i));
    route.push_back({Vec3(25.0f - 25.0f * std::cos(a), 0.0f, 60.0f + 25.0f * std::sin(a)), 35.0f});
  }
  for (float x = 40.0f; x <= 150.0f; x += 10.0f) route.push_back({Vec3(x, 0.0f, 85.0f), 50.0f});
  return route;
}

inline float upright(const SceneObject& o) { return glm::dot(o.transform().up(), Vec3(0.0f, 1.0f, 0.0f)); }

class VehicleFixture : public ::testing::Test {
 protected:
  VehicleFixture() {
    log::set_console(false);
    world = &engine.emplace_system<PhysicsWorld>();
  }

  /// Runs whole frames for about `seconds`, keeping the lowest upright value seen.
  float run_watching(SceneObject& car, double seconds) {
    float lowest = 1.0f;
    const auto frames = static_cast<int>(seconds * 60.0 + 0.5);
    for (int i = 0; i < frames; ++i) {
      engine.run_frames(1);
      lowest = std::min(lowest, upright(car));
    }
    return lowest;
  }

  Engine engine;
  PhysicsWorld* world = nullptr;
};

}  // namespace axle::test
