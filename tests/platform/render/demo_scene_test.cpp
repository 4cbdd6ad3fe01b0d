// The demo course as a whole, day and rainy night: everything lit and in view is drawn,
// the night has its lamps, the rain its drops, and the picture is full of detail rather
// than a flat fill.
#include "render_fixture.h"

#include "demo_scene.h"

namespace axle::test {
namespace {

using RenderDemo = RenderFixture;

TEST_F(RenderDemo, DayCourseIsDrawnWithShadowsAndDetail) {
  const demo::DemoScene scene = demo::build_demo_scene(engine);
  EXPECT_GE(scene.meshes, 250);
  engine.run_frames(5);
  const Picture p = render->capture(engine);
  keep(p, "demo_day.png");
  const RenderStats& s = render->scene_renderer().stats();
  EXPECT_GT(s.meshes_drawn, 100);
  EXPECT_GT(s.shadow_casters, 50);
  EXPECT_GT(p.distinct_colors(4096), 1000u);
  // Sky at the top, grass and road at the bottom.
  const Color top = p.mean(0, 0, kTestWidth, 10);
  const Color bottom = p.mean(kTestWidth / 2 - 20, kTestHeight - 12, 40, 10);
  EXPECT_GT(top.b, top.r);
  EXPECT_LT(brightness(bottom), brightness(top));
}

TEST_F(RenderDemo, RainyNightHasLampsAndDrops) {
  demo::build_demo_scene(engine, {.night = true, .rain = true});
  engine.run_frames(40);
  const Picture p = render->capture(engine);
  keep(p, "demo_night_rain.png");
  const RenderStats& s = render->scene_renderer().stats();
  EXPECT_GE(s.local_lights, 15);
  EXPECT_GT(s.particles, 300);
  EXPECT_EQ(s.shadow_casters, 0);  // the moon casts none here
  // Night: darker overall than the day, but not black.
  const Color all = p.mean(0, 0, kTestWidth, kTestHeight);
  EXPECT_LT(brightness(all), 0.35f);
  EXPECT_GT(brightness(all), 0.02f);
}

}  // namespace
}  // namespace axle::test
