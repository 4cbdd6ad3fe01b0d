// A camera: perspective or orthographic, its view and projection for a screen size, and the
// conversions between the screen and the world that pointer code needs.
//
// Screen points are in pixels with the origin at the top-left corner of the screen, x to the
// right and y down; (width, height) is the bottom-right corner. Depths are scene units in
// front of the camera along its forward axis (negative behind it). The camera looks along
// its object's +z with +y up; its object's scale is ignored.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/fx/color.h"

#include <glm/mat4x4.hpp>

namespace axle {

class Engine;

enum class Projection { Perspective, Orthographic };

class Camera final : public Component {
 public:
  Projection projection = Projection::Perspective;
  /// Vertical field of view in degrees (perspective), on a screen at least keep_width_of wide.
  float field_of_view = 60.0f;
  /// On a screen narrower than this (width over height: a tablet, an upright phone) the view
  /// grows upward and downward rather than lose its sides, so what is seen across stays what a
  /// screen of this shape shows. 0: the vertical view is the same on every screen.
  float keep_width_of = 16.0f / 9.0f;
  /// Half the view's height in scene units (orthographic).
  float orthographic_size = 5.0f;
  float near_clip = 0.3f;
  float far_clip = 1000.0f;
  /// Clear to the sky of the render settings, or to background.
  bool clear_to_sky = true;
  Color background = kBlack;

  /// The main camera: the one flagged main, else the first live camera tagged "MainCamera".
  static Camera* main(const Engine& engine);
  void set_main(bool main) { main_ = main; }
  bool main_flag() const { return main_; }

  /// The screen size of the Fx system, or 1280 x 720 without one.
  Vec2 screen_size() const;
  float aspect(const Vec2& screen) const { return screen.y > 0.0f ? screen.x / screen.y : 1.0f; }
  /// How much taller than asked the view is on this screen (1 when it is wide enough).
  float height_gain(const Vec2& screen) const;

  /// World to camera space (x right, y up, z forward).
  glm::mat4 view_matrix() const;
  /// Camera space to GL clip space (z from -1 at the near plane to 1 at the far plane).
  glm::mat4 projection_matrix(const Vec2& screen) const;
  glm::mat4 projection_matrix() const { return projection_matrix(screen_size()); }

  /// The ray from the near plane through a screen point.
  Ray screen_point_to_ray(const Vec2& point, const Vec2& screen) const;
  Ray screen_point_to_ray(const Vec2& point) const { return screen_point_to_ray(point, screen_size()); }
  /// The world point at screen point (x, y) and depth z.
  Vec3 screen_to_world(const Vec3& point, const Vec2& screen) const;
  Vec3 screen_to_world(const Vec3& point) const { return screen_to_world(point, screen_size()); }
  /// The screen point (x, y) of a world point and its depth z.
  Vec3 world_to_screen(const Vec3& world, const Vec2& screen) const;
  Vec3 world_to_screen(const Vec3& world) const { return world_to_screen(world, screen_size()); }

 protected:
  void on_enable() override;
  void on_disable() override;

 private:
  // Camera-space point at normalised device x, y (-1..1, y up) and depth.
  Vec3 camera_point(const Vec2& ndc, float depth, const Vec2& screen) const;

  bool main_ = false;
};

}  // namespace axle
