// Vector and rotation helpers on glm. The world is y-up with +z forward and +x right; Euler
// angles are degrees, applied z, then x, then y (so a yaw never tilts the roll axis).
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace axle {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;

inline const Quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};

/// Rotation from Euler angles in degrees (z first, then x, then y, about the fixed axes).
Quat quat_from_euler(const Vec3& degrees);
/// Euler angles in degrees, each in [0, 360), that quat_from_euler turns back into q.
Vec3 euler_from_quat(const Quat& q);

/// Distances in from the four edges of a rectangle.
struct Insets {
  float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
  friend bool operator==(const Insets&, const Insets&) = default;
};

struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit length
  Vec3 point_at(float distance) const { return origin + direction * distance; }
};

/// Distance along the ray to the plane through point with normal, or nothing when the ray is
/// parallel to the plane or points away from it.
bool intersect_plane(const Ray& ray, const Vec3& plane_point, const Vec3& plane_normal, float& distance);

}  // namespace axle
