/*
 * Converts between world space, camera space and screen pixels. The screen conversions pass
 * through normalised device coordinates, -1 to 1 with y up, and scale them by half extents taken
 * from aspect and height_gain. projection_matrix, camera_point and world_to_screen each work out
 * those extents, so a change to one must be made in all three or picking drifts from what is
 * drawn. Being enabled or disabled enters the camera in the Fx system's list or takes it out.
 */
#include "platform/fx/camera.h"

#include "platform/core/engine.h"
#include "platform/fx/fx.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace axle {
namespace {

// On a 1280 x 720 screen (0, 0) gives (-1, 1) and (640, 360) gives (0, 0); y flips because pixels
// run downward. to_pixels is the exact inverse.
Vec2 to_ndc(const Vec2& point, const Vec2& screen) {
  return {2.0f * point.x / screen.x - 1.0f, 1.0f - 2.0f * point.y / screen.y};
}

Vec2 to_pixels(const Vec2& ndc, const Vec2& screen) {
  return {(ndc.x + 1.0f) * 0.5f * screen.x, (1.0f - ndc.y) * 0.5f * screen.y};
}

}  // namespace

Camera* Camera::main(const Engine& engine) {
  const Fx* fx = engine.get<Fx>();
  return fx ? fx->main_camera() : nullptr;
}

Vec2 Camera::screen_size() const {
  const Fx* fx = engine().get<Fx>();
  return fx ? fx->screen_size() : Vec2(1280.0f, 720.0f);
}

glm::mat4 Camera::view_matrix() const {
  const Transform& t = transform();
  glm::mat4 world = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  return glm::inverse(world);
}

// On a 4:3 screen with 16:9 to keep, the gain is 1.333: an orthographic size of 5 becomes 6.67 and
// the half width 8.89, the same as 5 x 16 / 9.
float Camera::height_gain(const Vec2& screen) const {
  const float a = aspect(screen);
  return a > 0.0f && keep_width_of > a ? keep_width_of / a : 1.0f;
}

glm::mat4 Camera::projection_matrix(const Vec2& screen) const {
  const float a = aspect(screen);
  if (projection == Projection::Orthographic) {
    const float h = orthographic_size * height_gain(screen);
    return glm::orthoLH_NO(-h * a, h * a, -h, h, near_clip, far_clip);
  }
  // The gain multiplies the tangent, since the view's height grows with that and not with the
  // angle; atan then gives back the angle GLM expects.
  const float tan_half = std::tan(glm::radians(field_of_view) * 0.5f) * height_gain(screen);
  return glm::perspectiveLH_NO(2.0f * std::atan(tan_half), a, near_clip, far_clip);
}

Vec3 Camera::camera_point(const Vec2& ndc, float depth, const Vec2& screen) const {
  const float a = aspect(screen);
  if (projection == Projection::Orthographic) {
    const float h = orthographic_size * height_gain(screen);
    return {ndc.x * h * a, ndc.y * h, depth};
  }
  const float t = std::tan(glm::radians(field_of_view) * 0.5f) * height_gain(screen);
  return {ndc.x * t * a * depth, ndc.y * t * depth, depth};
}

Ray Camera::screen_point_to_ray(const Vec2& point, const Vec2& screen) const {
  const Vec2 ndc = to_ndc(point, screen);
  const Transform& t = transform();
  const Quat rot = t.rotation();
  Ray ray;
  ray.origin = t.position() + rot * camera_point(ndc, near_clip, screen);
  // Orthographic rays all run parallel to the forward axis; perspective rays fan out, so the point
  // at depth 1 gives their direction.
  ray.direction = projection == Projection::Orthographic
                      ? rot * Vec3(0, 0, 1)
                      : glm::normalize(rot * camera_point(ndc, 1.0f, screen));
  return ray;
}

Vec3 Camera::screen_to_world(const Vec3& point, const Vec2& screen) const {
  const Transform& t = transform();
  return t.position() + t.rotation() * camera_point(to_ndc(Vec2(point), screen), point.z, screen);
}

Vec3 Camera::world_to_screen(const Vec3& world, const Vec2& screen) const {
  const Transform& t = transform();
  const Vec3 local = glm::inverse(t.rotation()) * (world - t.position());
  const float a = aspect(screen);
  Vec2 ndc;
  if (projection == Projection::Orthographic) {
    const float h = orthographic_size * height_gain(screen);
    ndc = {local.x / (h * a), local.y / h};
  } else {
    const float tan_half = std::tan(glm::radians(field_of_view) * 0.5f) * height_gain(screen);
    // A point in the camera's own plane has no screen position; keep it finite.
    const float z = std::abs(local.z) < 1e-6f ? (local.z < 0.0f ? -1e-6f : 1e-6f) : local.z;
    ndc = {local.x / (z * tan_half * a), local.y / (z * tan_half)};
  }
  const Vec2 px = to_pixels(ndc, screen);
  // The depth keeps its sign and is not clamped. Behind a perspective camera the division by a
  // negative z mirrors x and y, so check z before using them.
  return {px.x, px.y, local.z};
}

void Camera::on_enable() {
  if (Fx* fx = engine().get<Fx>()) fx->enlist(*this);
}

void Camera::on_disable() {
  if (Fx* fx = engine().get<Fx>()) fx->delist(*this);
}

}  // namespace axle
