// The follow camera: heading and height damped, distance eased, pulled in front of whatever
// lies between it and the vehicle.
#include "platform/vehicle/follow_camera.h"

#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace axle {
namespace {

float wrap_angle(float a) {
  const float two_pi = glm::two_pi<float>();
  a = std::fmod(a + glm::pi<float>(), two_pi);
  if (a < 0.0f) a += two_pi;
  return a - glm::pi<float>();
}

// The vehicle itself is never in the way: the object with the body the target belongs to
// (the target may be a child of the vehicle), else the target itself.
const SceneObject* vehicle_of(const SceneObject& target) {
  for (const SceneObject* o = &target; o; o = o->parent()) {
    if (o->get<RigidBody>()) return o;
  }
  return &target;
}

// Share of the way to close in dt at a damping rate (frame-rate independent).
float catch_up(float rate, float dt) { return 1.0f - std::exp(-rate * dt); }

}  // namespace

void FollowCamera::Ease::set(float value, bool instant) {
  if (instant) {
    from = to = now = value;
    t = 1.0f;
  } else {
    from = now;
    to = value;
    t = 0.0f;
  }
}

void FollowCamera::Ease::advance(float dt, float duration) {
  if (t >= 1.0f) {
    now = to;
    return;
  }
  t = duration > 0.0f ? std::min(1.0f, t + dt / duration) : 1.0f;
  const float s = t * t * (3.0f - 2.0f * t);
  now = from + (to - from) * s;
}

void FollowCamera::set_target(Ref<Transform> target) {
  target_ = target;
  placed_ = false;
  snap();
}

void FollowCamera::set_distance(float metres) { distance_.set(metres, !placed_); }
void FollowCamera::set_height(float metres) { height_.set(metres, !placed_); }

void FollowCamera::snap() {
  distance_.set(distance_.to, true);
  height_.set(height_.to, true);
  place(0.0f, true);
}

void FollowCamera::late_update() {
  const float dt = static_cast<float>(engine().time().real_delta());
  distance_.advance(dt, change_time);
  height_.advance(dt, change_time);
  place(dt, !placed_);
}

void FollowCamera::place(float dt, bool instant) {
  const Transform* t = target_.get();
  if (!t) return;
  const Vec3 target_pos = t->position();
  const Vec3 fwd = t->forward();
  // A car pointing straight up or down has no heading; keep the last one.
  if (fwd.x * fwd.x + fwd.z * fwd.z > 0.01f) {
    const float wanted = std::atan2(fwd.x, fwd.z);
    yaw_ = instant ? wanted : wrap_angle(yaw_ + wrap_angle(wanted - yaw_) * catch_up(turn_damping, dt));
  }
  // The car's ups and downs are smoothed; the set height rides on top, as eased.
  target_y_ = instant ? target_pos.y : target_y_ + (target_pos.y - target_y_) * catch_up(height_damping, dt);

  const Vec3 heading(std::sin(yaw_), 0.0f, std::cos(yaw_));
  Vec3 at = target_pos - heading * (distance_.now * unit);
  at.y = target_y_ + height_.now * unit;
  const Vec3 pivot = target_pos + Vec3(0.0f, look_height, 0.0f);

  // Nothing solid between the vehicle and the camera: the ground, a ramp, a wall.
  if (PhysicsWorld* world = engine().get<PhysicsWorld>()) {
    const Vec3 span = at - pivot;
    const float length = glm::length(span);
    if (length > 1e-4f) {
      RaycastOptions options;
      options.max_distance = length + ground_clearance;
      options.ignore = vehicle_of(t->object());
      if (auto hit = world->raycast({pivot, span / length}, options))
        at = hit->point + hit->normal * ground_clearance;
    }
  }

  Quat look = transform().rotation();
  const Vec3 view = pivot + heading * look_ahead - at;
  if (glm::length(view) > 1e-4f) look = glm::quatLookAtLH(glm::normalize(view), Vec3(0.0f, 1.0f, 0.0f));
  transform().set_position_and_rotation(at, look);
  placed_ = true;
}

}  // namespace axle
