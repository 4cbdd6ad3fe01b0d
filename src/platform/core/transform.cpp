/*
 * Keeps an object's local pose and works out its world pose on demand by walking up the parent
 * chain, so no world value is cached here. The world setters convert their input into the parent's
 * space and end in the local setters. Each local setter finishes in changed(), which raises the
 * version and queues a watched transform with the engine.
 */
#include "platform/core/transform.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

namespace axle {

// Three moves before the list is taken raise the version by three but leave one entry, because
// noted_ blocks the second push.
void Transform::changed() {
  ++version_;
  if (watched_ && !noted_) {
    noted_ = true;
    object().engine().watched_changes_.push_back(this);
  }
}

Transform::~Transform() {
  // The engine's list holds raw pointers, so a queued transform must leave it before its memory
  // goes.
  if (noted_) std::erase(object().engine().watched_changes_, this);
}

void Transform::set_local_position(const Vec3& p) {
  local_position_ = p;
  changed();
}
void Transform::set_local_rotation(const Quat& q) {
  local_rotation_ = glm::normalize(q);
  changed();
}
void Transform::set_local_scale(const Vec3& s) {
  local_scale_ = s;
  changed();
}

Transform* Transform::parent() const {
  SceneObject* p = object().parent();
  return p ? &p->transform() : nullptr;
}

// Points are scaled first, then rotated, then moved.
glm::mat4 Transform::local_matrix() const {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), local_position_);
  m *= glm::mat4_cast(local_rotation_);
  return glm::scale(m, local_scale_);
}

glm::mat4 Transform::world_matrix() const {
  const Transform* p = parent();
  return p ? p->world_matrix() * local_matrix() : local_matrix();
}

// Own rotation and scale don't shift the origin, so only the parent's matrix matters: local
// (1,0,0) under an unrotated root at (10,0,0) with scale 2 gives (12,0,0).
Vec3 Transform::position() const {
  const Transform* p = parent();
  return p ? p->transform_point(local_position_) : local_position_;
}

Quat Transform::rotation() const {
  const Transform* p = parent();
  return p ? glm::normalize(p->rotation() * local_rotation_) : local_rotation_;
}

void Transform::set_position(const Vec3& world) {
  const Transform* p = parent();
  set_local_position(p ? p->inverse_transform_point(world) : world);
}

void Transform::set_rotation(const Quat& world) {
  const Transform* p = parent();
  set_local_rotation(p ? glm::inverse(p->rotation()) * world : world);
}

void Transform::set_position_and_rotation(const Vec3& world_position, const Quat& world_rotation) {
  set_position(world_position);
  set_rotation(world_rotation);
}

void Transform::rotate_self(const Vec3& degrees) { set_local_rotation(local_rotation_ * quat_from_euler(degrees)); }

void Transform::rotate_world(const Vec3& degrees) { set_rotation(quat_from_euler(degrees) * rotation()); }

Vec3 Transform::transform_point(const Vec3& local) const { return Vec3(world_matrix() * glm::vec4(local, 1.0f)); }

Vec3 Transform::inverse_transform_point(const Vec3& world) const {
  return Vec3(glm::inverse(world_matrix()) * glm::vec4(world, 1.0f));
}

void Transform::set_parent(Transform* new_parent, bool keep_world) {
  SceneObject& self = object();
  SceneObject* target = new_parent ? &new_parent->object() : nullptr;
  if (target == self.parent()) return;
  for (SceneObject* a = target; a; a = a->parent()) {
    if (a == &self) return;  // would make a cycle
  }
  // Read before reparent(), after which both would be computed through the new parent. Local scale
  // is not recomputed.
  const Vec3 world_pos = position();
  const Quat world_rot = rotation();
  self.engine().reparent(self, target);
  if (keep_world) {
    set_position(world_pos);
    set_rotation(world_rot);
  }
  // Without keep_world no local setter has run, yet the world pose may differ, so the change is
  // counted here.
  changed();
}

}  // namespace axle
