// Position, rotation and scale of a scene object, local to its parent, with world views.
// The hierarchy itself (parent, children) belongs to SceneObject; Transform reads it.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

#include <glm/mat4x4.hpp>

namespace axle {

class Transform final : public Component {
 public:
  const Vec3& local_position() const { return local_position_; }
  const Quat& local_rotation() const { return local_rotation_; }
  const Vec3& local_scale() const { return local_scale_; }
  void set_local_position(const Vec3& p);
  void set_local_rotation(const Quat& q);
  void set_local_scale(const Vec3& s);
  /// Local rotation as Euler angles in degrees, each in [0, 360).
  Vec3 local_euler_angles() const { return euler_from_quat(local_rotation_); }
  void set_local_euler_angles(const Vec3& degrees) { set_local_rotation(quat_from_euler(degrees)); }

  Vec3 position() const;
  Quat rotation() const;
  void set_position(const Vec3& world);
  void set_rotation(const Quat& world);
  Vec3 euler_angles() const { return euler_from_quat(rotation()); }
  void set_euler_angles(const Vec3& degrees) { set_rotation(quat_from_euler(degrees)); }
  void set_position_and_rotation(const Vec3& world_position, const Quat& world_rotation);

  /// Rotate about the object's own axes (degrees), the way a turntable or a prop spins.
  void rotate_self(const Vec3& degrees);
  /// Rotate about the world axes (degrees).
  void rotate_world(const Vec3& degrees);

  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

  glm::mat4 local_matrix() const;
  glm::mat4 world_matrix() const;
  Vec3 transform_point(const Vec3& local) const;
  Vec3 inverse_transform_point(const Vec3& world) const;

  /// The parent's transform, or null for a root object.
  Transform* parent() const;
  /// Make this a child of parent (null: a root of the scene). With keep_world the world pose
  /// stays put and the local values are recomputed; without it the local values stay.
  void set_parent(Transform* parent, bool keep_world = true);

  /// Counts every change of the local values; systems that mirror a transform (physics, the
  /// renderer) compare it with the count they last saw.
  std::uint64_t version() const { return version_; }

  /// A watched transform that changes is noted, once until taken, in its engine's list
  /// (Engine::take_watched_changes): a system that mirrors many transforms reads the few
  /// that changed rather than asking each of them every step.
  void watch() { watched_ = true; }
  ~Transform() override;

 private:
  friend class SceneObject;
  friend class Engine;
  Transform() = default;
  void changed();

  Vec3 local_position_{0.0f};
  Quat local_rotation_ = kIdentity;
  Vec3 local_scale_{1.0f};
  std::uint64_t version_ = 0;
  bool watched_ = false;
  bool noted_ = false;  // in the engine's list of watched changes
};

}  // namespace axle
