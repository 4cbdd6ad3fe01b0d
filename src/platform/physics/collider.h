// Colliders: the shapes physics sees. A collider belongs to the nearest rigid body on its own
// object or an ancestor; without one it is static scenery that follows its transform if game
// code moves it. A trigger takes part only in trigger events, never in contacts. A disabled
// collider, or one on an inactive object, takes no part at all.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace axle {

class PhysicsWorld;
class RigidBody;
namespace physics_detail {
struct Entity;
class WorldImpl;
}  // namespace physics_detail

class Collider : public Component {
 public:
  enum class Kind { Box, Sphere, Capsule, Mesh };
  ~Collider() override;

  Kind kind() const { return kind_; }

  bool is_trigger() const { return trigger_; }
  void set_trigger(bool trigger);

  /// Centre of the shape in the object's local space.
  const Vec3& center() const { return center_; }
  void set_center(const Vec3& local);

  /// Surface friction (0: ice) and bounciness (0: none, 1: all). A body with several
  /// colliders uses those of its first one.
  float friction() const { return friction_; }
  void set_friction(float friction);
  float bounciness() const { return bounciness_; }
  void set_bounciness(float bounciness);

  /// The body this collider belongs to now (null: static), as of the last physics update.
  RigidBody* attached_body() const;

 protected:
  explicit Collider(Kind kind) : kind_(kind) {}
  /// Subclasses call this when their shape changes so the simulation rebuilds it.
  void shape_changed();

  void on_enable() override;
  void on_disable() override;

 private:
  friend class physics_detail::WorldImpl;

  Kind kind_;
  bool trigger_ = false;
  Vec3 center_{0.0f};
  float friction_ = 0.6f;
  float bounciness_ = 0.0f;

  PhysicsWorld* world_ = nullptr;
  physics_detail::Entity* entity_ = nullptr;
  int part_ = 0;
  std::uint64_t serial_ = 0;
};

class BoxCollider final : public Collider {
 public:
  BoxCollider() : Collider(Kind::Box) {}
  explicit BoxCollider(const Vec3& size, const Vec3& center = Vec3(0.0f)) : Collider(Kind::Box), size_(size) {
    set_center(center);
  }
  /// Full edge lengths in local units (scaled by the object's scale).
  const Vec3& size() const { return size_; }
  void set_size(const Vec3& size);

 private:
  Vec3 size_{1.0f};
};

class SphereCollider final : public Collider {
 public:
  SphereCollider() : Collider(Kind::Sphere) {}
  explicit SphereCollider(float radius) : Collider(Kind::Sphere), radius_(radius) {}
  float radius() const { return radius_; }
  void set_radius(float radius);

 private:
  float radius_ = 0.5f;
};

class CapsuleCollider final : public Collider {
 public:
  enum class Axis { X, Y, Z };
  CapsuleCollider() : Collider(Kind::Capsule) {}
  CapsuleCollider(float radius, float height, Axis axis = Axis::Y)
      : Collider(Kind::Capsule), radius_(radius), height_(height), axis_(axis) {}
  float radius() const { return radius_; }
  void set_radius(float radius);
  /// End to end, caps included; never less than the diameter.
  float height() const { return height_; }
  void set_height(float height);
  Axis axis() const { return axis_; }
  void set_axis(Axis axis);

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  Axis axis_ = Axis::Y;
};

/// Triangles in local space: three indices per triangle into vertices.
struct TriangleMesh {
  std::vector<Vec3> vertices;
  std::vector<std::uint32_t> indices;
  std::size_t triangle_count() const { return indices.size() / 3; }
};

/// A mesh as a collider: the exact triangles for static roads and ramps, or their convex hull
/// for pieces that move. A triangle mesh cannot be simulated on a dynamic body; there it is
/// replaced by its hull (and an error logged once).
class MeshCollider final : public Collider {
 public:
  MeshCollider() : Collider(Kind::Mesh) {}
  explicit MeshCollider(std::shared_ptr<const TriangleMesh> mesh, bool convex = false)
      : Collider(Kind::Mesh), mesh_(std::move(mesh)), convex_(convex) {}
  const std::shared_ptr<const TriangleMesh>& mesh() const { return mesh_; }
  void set_mesh(std::shared_ptr<const TriangleMesh> mesh);
  bool convex() const { return convex_; }
  void set_convex(bool convex);

 private:
  std::shared_ptr<const TriangleMesh> mesh_;
  bool convex_ = false;
};

}  // namespace axle
