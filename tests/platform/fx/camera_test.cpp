// The camera's conversions between screen and world agree with each other and with the
// matrices a renderer uses; screen y runs down from the top-left; the main camera is chosen
// by flag, then by tag.
#include "platform/fx/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/fx/fx.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

namespace axle {
namespace {

// Checks a camera's pixel and world conversions by running them against each other, then checks
// how the main camera is picked. The fixture owns one engine with an Fx system, and make_camera()
// poses a new object before adding a Camera to it. Most checks take a pixel and a depth into the
// world and back, passing the screen size by hand. The others let the size come from Fx, or change
// flags, tags and activation and ask again which camera is main.
class FxCamera : public ::testing::Test {
 protected:
  void SetUp() override { log::set_console(false); }
  Camera& make_camera(const char* name, const Vec3& at, const Vec3& euler) {
    SceneObject& o = engine.create_object(name);
    o.transform().set_position(at);
    o.transform().set_euler_angles(euler);
    return o.add<Camera>();
  }
  Engine engine;
  // Declared after engine because members are built in declaration order and this initialiser
  // calls into engine.
  Fx& fx = engine.emplace_system<Fx>();
};

TEST_F(FxCamera, WorldToScreenAndTheRayThroughAScreenPointAgree) {
  const Vec2 screen(800, 600);
  Camera& cam = make_camera("Cam", {3, 5, -10}, {20, 30, 5});
  struct Point {
    Vec2 px;
    float depth;
  };
  // The set covers the centre, two opposite corners, fractional pixels and one point outside the
  // 800 by 600 screen, since the conversions must not clamp to the visible area.
  const Point points[] = {{{400, 300}, 5},         {{0, 0}, 1},      {{800, 600}, 50},
                          {{123.5f, 456.25f}, 12}, {{799, 1}, 0.5f}, {{-100, 700}, 30}};
  for (Projection p : {Projection::Perspective, Projection::Orthographic}) {
    cam.projection = p;
    for (const Point& pt : points) {
      const Ray ray = cam.screen_point_to_ray(pt.px, screen);
      EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
      // A point along the ray comes back to the same pixel, at its own depth.
      const Vec3 on_ray = ray.point_at(pt.depth);
      const Vec3 back = cam.world_to_screen(on_ray, screen);
      EXPECT_NEAR(back.x, pt.px.x, 2e-3f) << pt.px.x << "," << pt.px.y;
      EXPECT_NEAR(back.y, pt.px.y, 2e-3f) << pt.px.x << "," << pt.px.y;
      // screen_to_world lands on that ray at the depth asked for.
      const Vec3 world = cam.screen_to_world(Vec3(pt.px, pt.depth), screen);
      const Vec3 again = cam.world_to_screen(world, screen);
      EXPECT_NEAR(again.z, pt.depth, 1e-3f);
      // With a unit direction, the length of this cross product is the point's perpendicular
      // distance from the ray, which is why the direction's length is checked first.
      const Vec3 rel = world - ray.origin;
      EXPECT_NEAR(glm::length(glm::cross(rel, ray.direction)), 0.0f, 1e-3f) << "off the ray";
      // The renderer's matrices put the point on the same pixel.
      const glm::vec4 clip = cam.projection_matrix(screen) * cam.view_matrix() * glm::vec4(world, 1.0f);
      const Vec2 ndc = Vec2(clip) / clip.w;
      EXPECT_NEAR((ndc.x + 1.0f) * 0.5f * screen.x, pt.px.x, 2e-2f);
      // Clip space has y up and the screen has y down, so y is flipped here and x is not: ndc y of
      // 1 gives pixel 0, and -1 gives 600.
      EXPECT_NEAR((1.0f - ndc.y) * 0.5f * screen.y, pt.px.y, 2e-2f);
      EXPECT_GE(clip.z / clip.w, -1.0f - 1e-4f);  // past the near plane
    }
  }
}

TEST_F(FxCamera, ScreenOriginIsTopLeftWithYDown) {
  const Vec2 screen(1000, 500);
  Camera& cam = make_camera("Cam", {0, 0, 0}, {0, 0, 0});
  cam.field_of_view = 90.0f;  // at depth 1 the view is 2 high and 4 wide
  const Vec3 centre = cam.world_to_screen({0, 0, 10}, screen);
  EXPECT_NEAR(centre.x, 500.0f, 1e-3f);
  EXPECT_NEAR(centre.y, 250.0f, 1e-3f);
  EXPECT_NEAR(centre.z, 10.0f, 1e-5f);
  // Half of 90 degrees has tangent 1, so at depth 1 the view reaches 1 up and, with an aspect of
  // 1000 / 500 = 2, 2 to the right. The point (2, 1, 1) is therefore exactly the top-right corner.
  const Vec3 up_right = cam.world_to_screen({2, 1, 1}, screen);
  EXPECT_NEAR(up_right.x, 1000.0f, 1e-2f);
  EXPECT_NEAR(up_right.y, 0.0f, 1e-2f);
  EXPECT_LT(cam.world_to_screen({0, 0, -5}, screen).z, 0.0f);  // behind

  const Ray middle = cam.screen_point_to_ray({500, 250}, screen);
  EXPECT_NEAR(glm::dot(middle.direction, Vec3(0, 0, 1)), 1.0f, 1e-6f);
  // The ray starts on the near plane, not at the camera's own position.
  EXPECT_NEAR(middle.origin.z, cam.near_clip, 1e-6f);
  const Ray bottom_left = cam.screen_point_to_ray({0, 500}, screen);
  EXPECT_LT(bottom_left.direction.x, 0.0f);
  EXPECT_LT(bottom_left.direction.y, 0.0f);

  cam.projection = Projection::Orthographic;
  cam.orthographic_size = 5.0f;
  // The orthographic size is half the view's height: 5 up, and 5 * 2 = 10 across. Depth has no
  // part in x or y here.
  EXPECT_NEAR(cam.screen_to_world({1000, 0, 3}, screen).x, 10.0f, 1e-4f);
  EXPECT_NEAR(cam.screen_to_world({1000, 0, 3}, screen).y, 5.0f, 1e-4f);
  // Orthographic rays are parallel, so even a corner pixel looks straight ahead.
  EXPECT_EQ(cam.screen_point_to_ray({0, 0}, screen).direction, Vec3(0, 0, 1));
}

TEST_F(FxCamera, ConversionsWithoutASizeUseTheScreenOfTheFxSystem) {
  Camera& cam = make_camera("Cam", {0, 2, -4}, {10, 0, 0});
  fx.set_screen_size({640, 480});
  EXPECT_EQ(cam.screen_size(), Vec2(640, 480));
  const Vec3 w{1, 1, 3};
  EXPECT_EQ(cam.world_to_screen(w), cam.world_to_screen(w, {640, 480}));
  EXPECT_EQ(cam.projection_matrix(), cam.projection_matrix({640, 480}));
}

TEST_F(FxCamera, TheMainCameraIsTheFlaggedOneElseTheFirstLiveTaggedOne) {
  Camera& plain = make_camera("Plain", {}, {});
  // A live camera with neither flag nor tag is not used as a fallback.
  EXPECT_EQ(Camera::main(engine), nullptr);
  Camera& tagged = make_camera("Tagged", {}, {});
  tagged.object().set_tag("MainCamera");
  Camera& later = make_camera("Later", {}, {});
  later.object().set_tag("MainCamera");
  EXPECT_EQ(Camera::main(engine), &tagged);
  plain.set_main(true);
  EXPECT_EQ(Camera::main(engine), &plain);
  // The flag is still set, but a disabled camera is passed over and the choice falls back to the
  // tag.
  plain.set_enabled(false);
  EXPECT_EQ(Camera::main(engine), &tagged);
  tagged.object().set_active(false);
  EXPECT_EQ(Camera::main(engine), &later);
  engine.destroy(later.object());
  engine.run_frames(1);
  EXPECT_EQ(Camera::main(engine), nullptr);
  // Each camera left the list in its own way: disabled, on an inactive object, or destroyed.
  EXPECT_EQ(fx.cameras().size(), 0u);
}

}  // namespace
}  // namespace axle
