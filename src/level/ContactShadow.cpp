#include "level/ContactShadow.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/fx/renderers.h"
#include "platform/physics/physics_world.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace level {

void ContactShadow::late_update() {
  axle::SceneObject* vehicle = object().parent();
  auto* renderer = object().get<axle::MeshRenderer>();
  auto* world = engine().get<axle::PhysicsWorld>();
  if (!vehicle || !renderer || !world) return;
  const axle::Transform& car = vehicle->transform();
  // From a little above the wheels' feet straight down, past the vehicle's own colliders.
  constexpr float kAbove = 1.0f;
  axle::RaycastOptions options;
  options.max_distance = kAbove + fade_height;
  options.ignore = vehicle;
  const auto hit = world->raycast({car.position() + axle::Vec3(0.0f, kAbove, 0.0f), axle::Vec3(0.0f, -1.0f, 0.0f)}, options);
  const float height = hit ? std::max(0.0f, hit->distance - kAbove) : fade_height;
  strength_ = std::clamp(1.0f - height / fade_height, 0.0f, 1.0f);
  renderer->set_enabled(strength_ > 0.0f);
  if (!hit || strength_ <= 0.0f) return;

  // Flat on the ground under the vehicle, turned the way the vehicle points.
  const axle::Vec3 up = glm::normalize(hit->normal);
  axle::Vec3 ahead = car.forward() - up * glm::dot(car.forward(), up);
  if (glm::length(ahead) < 1e-3f) ahead = glm::cross(car.right(), up);
  const axle::Quat pose = glm::quatLookAtLH(glm::normalize(ahead), up);
  object().transform().set_position_and_rotation(hit->point + up * 0.04f, pose);
  // A vehicle in the air throws a wider, fainter shadow.
  const float spread = 1.0f + 0.15f * height;
  object().transform().set_local_scale(axle::Vec3(half_size.x * spread, 1.0f, half_size.y * spread));
  renderer->set_color(axle::Color(1.0f, 1.0f, 1.0f, 0.99f * strength_));
}

}  // namespace level
