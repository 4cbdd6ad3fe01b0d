#include "platform/core/math.h"

#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

namespace axle {

Quat quat_from_euler(const Vec3& degrees) {
  const Vec3 r = glm::radians(degrees);
  const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
  const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
  const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
  return qy * qx * qz;
}

namespace {
float wrap_degrees(float d) {
  d = std::fmod(d, 360.0f);
  if (d < 0.0f) d += 360.0f;
  if (d >= 360.0f - 1e-4f) d = 0.0f;
  return d;
}
}  // namespace

Vec3 euler_from_quat(const Quat& q) {
  // R = Ry * Rx * Rz; with m[col][row]: R(1,2) = -sin x, R(0,2) = sin y cos x,
  // R(2,2) = cos y cos x, R(1,0) = cos x sin z, R(1,1) = cos x cos z.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  auto at = [&](int row, int col) { return m[col][row]; };
  const float sx = std::clamp(-at(1, 2), -1.0f, 1.0f);
  float x = std::asin(sx);
  float y = 0.0f;
  float z = 0.0f;
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(at(0, 2), at(2, 2));
    z = std::atan2(at(1, 0), at(1, 1));
  } else {
    // Looking straight up or down: roll and yaw turn about the same axis; put it all in yaw.
    y = std::atan2(-at(2, 0), at(0, 0));
  }
  return {wrap_degrees(glm::degrees(x)), wrap_degrees(glm::degrees(y)), wrap_degrees(glm::degrees(z))};
}

bool intersect_plane(const Ray& ray, const Vec3& plane_point, const Vec3& plane_normal, float& distance) {
  const float denom = glm::dot(plane_normal, ray.direction);
  if (std::abs(denom) < 1e-6f) return false;
  const float t = glm::dot(plane_point - ray.origin, plane_normal) / denom;
  if (t < 0.0f) return false;
  distance = t;
  return true;
}

}  // namespace axle
