// The 3D picture: a scene of known layout lands where the camera says and in its colours;
// the sun, lamps, spot cones, shadows, fog, see-through surfaces, sprites and particles each
// change the pixels they should and only those.
#include "render_fixture.h"

#include "platform/fx/particle_effect.h"
#include "platform/render/builtin_textures.h"

#include <glm/gtc/quaternion.hpp>

namespace axle::test {
namespace {

class RenderScene : public RenderFixture {
 protected:
  Vec2 screen() const { return {static_cast<float>(kTestWidth), static_cast<float>(kTestHeight)}; }
  /// The mean colour of a small square around where a world point shows.
  Color at(const Picture& p, const Camera& camera, const Vec3& world, int half = 2) const {
    const Vec3 s = camera.world_to_screen(world, screen());
    return p.mean(static_cast<int>(s.x) - half, static_cast<int>(s.y) - half, 2 * half + 1, 2 * half + 1);
  }
  Light& add_sun(const Vec3& travels, float intensity = 1.0f) {
    SceneObject& o = engine.create_object("Sun");
    o.transform().set_rotation(Quat(Vec3(0, 0, 1), glm::normalize(travels)));
    return o.add<Light>(LightType::Directional, kWhite, intensity);
  }
  void dark_ambient() { fx->render_settings().ambient = Color(0.1f, 0.1f, 0.1f, 1.0f); }
};

TEST_F(RenderScene, KnownLayoutShowsEachColourWhereTheCameraPutsIt) {
  Camera& cam = add_camera({0, 0, -10});
  register_builtin_textures(fx->textures());
  fx->render_settings().sky->main_texture = std::string(textures::kSkyDay);
  const Color red = rgb(0xE5484D), green = rgb(0x3DBE6B), blue = rgb(0x2F80ED);
  add_box({-2, 0, 0}, Vec3(1.5f), unlit(red));
  add_box({2, 0, 0}, Vec3(1.5f), unlit(green));
  add_box({0, 2.2f, 0}, Vec3(1.0f), unlit(blue));
  const Picture p = frame();

  ASSERT_EQ(p.width, kTestWidth);
  ASSERT_EQ(p.height, kTestHeight);
  EXPECT_GT(p.distinct_colors(), 20u);  // boxes and a painted sky, not one flat fill
  // x runs to the right and y up on screen, as the camera's conversions say.
  EXPECT_LT(cam.world_to_screen({-2, 0, 0}, screen()).x, kTestWidth / 2.0f);
  EXPECT_TRUE(near_color(at(p, cam, {-2, 0, 0}), red));
  EXPECT_TRUE(near_color(at(p, cam, {2, 0, 0}), green));
  EXPECT_TRUE(near_color(at(p, cam, {0, 2.2f, 0}), blue));
  EXPECT_LT(cam.world_to_screen({0, 2.2f, 0}, screen()).y, kTestHeight / 2.0f);
  // Between the boxes the sky shows: the day picture, blue above the pale horizon.
  const Color high = p.mean(kTestWidth / 2 - 4, 4, 8, 8);
  const Color horizon = at(p, cam, {0, 0, 0}, 3);
  EXPECT_GT(high.b, high.r + 0.1f);
  EXPECT_GT(brightness(horizon), brightness(high));
}

TEST_F(RenderScene, TheSunLightsTheSideItComesFromAndFrontFacesFaceTheCamera) {
  struct Case {
    const char* what;
    Vec3 travels;
    Vec3 brighter, darker;  // points on the sphere's surface as the camera sees it
  };
  const Case cases[] = {
      {"sun from the left", {1, 0, 0.2f}, {-0.8f, 0, -0.5f}, {0.8f, 0, -0.5f}},
      {"sun from the right", {-1, 0, 0.2f}, {0.8f, 0, -0.5f}, {-0.8f, 0, -0.5f}},
      {"sun from above", {0, -1, 0.2f}, {0, 0.8f, -0.5f}, {0, -0.8f, -0.5f}},
  };
  Camera& cam = add_camera({0, 0, -6});
  dark_ambient();
  SceneObject& ball = engine.create_object("Ball");
  ball.add<MeshRenderer>(share(meshes::sphere(1.0f, 48, 32)), make_material(kWhite));
  Light& sun = add_sun({1, 0, 0});
  for (const Case& c : cases) {
    sun.transform().set_rotation(Quat(Vec3(0, 0, 1), glm::normalize(c.travels)));
    const Picture p = frame();
    EXPECT_GT(brightness(at(p, cam, c.brighter)), brightness(at(p, cam, c.darker)) + 0.3f) << c.what;
  }
  // A sun behind the camera lights the face the camera sees: were the winding wrong, the
  // inside of the far faces (turned away from the sun) would show instead, dark.
  ball.set_active(false);
  add_box({0, 0, 0}, Vec3(2.0f), make_material(kWhite));
  sun.transform().set_rotation(Quat(Vec3(0, 0, 1), Vec3(0, 0, 1)));
  EXPECT_GT(brightness(at(frame(), cam, {0, 0, -1})), 0.7f);
}

TEST_F(RenderScene, LampsAndSpotConesLightOnlyWhatTheyReach) {
  // Looking straight down at a floor lit by nothing but one lamp and one spot.
  Camera& cam = add_camera({0, 20, 0}, glm::angleAxis(glm::radians(90.0f), Vec3(1, 0, 0)));
  dark_ambient();
  SceneObject& floor = engine.create_object("Floor");
  floor.add<MeshRenderer>(share(meshes::plane(Vec2(40.0f), 8)), make_material(kWhite));
  SceneObject& lamp = engine.create_object("Lamp");
  lamp.transform().set_position({-6, 1.5f, 0});
  Light& point = lamp.add<Light>(LightType::Point, rgb(0xFFD08A), 1.0f);
  point.range = 5.0f;
  SceneObject& spot_object = engine.create_object("Headlight");
  spot_object.transform().set_position({6, 6, 0});
  spot_object.transform().set_rotation(Quat(Vec3(0, 0, 1), Vec3(0, -1, 0)));
  Light& spot = spot_object.add<Light>(LightType::Spot, kWhite, 3.0f);
  spot.range = 12.0f;
  spot.spot_angle = 30.0f;  // a cone about 3.2 units wide where it meets the floor
  const Picture p = frame();

  const float under_lamp = brightness(at(p, cam, {-6, 0, 0}));
  const float beyond_lamp = brightness(at(p, cam, {-6, 0, 6}));  // farther than its range
  const float in_cone = brightness(at(p, cam, {6, 0, 0}));
  const float beside_cone = brightness(at(p, cam, {6, 0, 3}));  // in range, outside the cone
  const float dark = brightness(at(p, cam, {0, 0, -8}));
  EXPECT_GT(under_lamp, 0.45f);
  EXPECT_GT(in_cone, 0.45f);
  EXPECT_NEAR(beyond_lamp, dark, 0.02f);
  EXPECT_NEAR(beside_cone, dark, 0.02f);
  EXPECT_LT(dark, 0.15f);
  // The lamp's warm colour shows in what it lights.
  const Color warm = at(p, cam, {-6, 0, 0});
  EXPECT_GT(warm.r, warm.b + 0.1f);
}

TEST_F(RenderScene, TheSunCastsShadowsWhenItSaysSo) {
  // From above: a slab at height 3 with the sun slanting 45 degrees from the left throws its
  // shadow about 3 units to the right, onto floor the slab does not hide from the camera.
  Camera& cam = add_camera({0, 20, 0}, glm::angleAxis(glm::radians(90.0f), Vec3(1, 0, 0)));
  dark_ambient();
  engine.create_object("Floor").add<MeshRenderer>(share(meshes::plane(Vec2(40.0f))), make_material(kWhite));
  add_box({0, 3, 0}, Vec3(4, 0.5f, 4), make_material(rgb(0x808080)));
  Light& sun = add_sun({1.0f, -1.0f, 0.0f});
  const Vec3 shaded(3.5f, 0, 0);
  const Vec3 open(-3.5f, 0, 0);

  sun.cast_shadows = true;
  const Picture with = frame();
  EXPECT_LT(brightness(at(with, cam, shaded)), 0.2f);
  EXPECT_GT(brightness(at(with, cam, open)), 0.45f);
  const RenderStats& stats = render->scene_renderer().stats();
  EXPECT_GT(stats.shadow_casters, 0);

  // Merged into cells, the floor is drawn without the shadow tap but for the patch of screen
  // where the slab's shadow can fall, and there again with it: the same picture.
  for (int i = 0; i < 10 && stats.batched < 2; ++i) engine.run_frames(1);
  const Picture merged = render->capture(engine);
  EXPECT_EQ(stats.batched, 2);
  EXPECT_EQ(stats.shadow_patches, 1);
  for (const Vec3& w : {shaded, open, Vec3(0.0f, 0.0f, 3.0f), Vec3(5.5f, 0.0f, 0.0f)})
    EXPECT_NEAR(brightness(at(merged, cam, w)), brightness(at(with, cam, w)), 0.02f) << w.x << " " << w.z;

  sun.cast_shadows = false;
  const Picture without = frame();
  // (the highlight differs a little with the angle the camera sees each point at)
  EXPECT_NEAR(brightness(at(without, cam, shaded)), brightness(at(without, cam, open)), 0.05f);
  EXPECT_NEAR(brightness(at(without, cam, open)), brightness(at(with, cam, open)), 0.02f);
}

// The shadow map holds what can shade what the camera sees, no more: drawn where casters are,
// not drawn again while nothing in it moves, and a caster that moves leaves no shadow behind.
TEST_F(RenderScene, TheShadowMapCostsWhatItShows) {
  Camera& cam = add_camera({0, 20, 0}, glm::angleAxis(glm::radians(90.0f), Vec3(1, 0, 0)));
  dark_ambient();
  // A floor of its own (pictures are not merged into cells), which takes the shadow tap all
  // over: every texel of the map it reads must be right.
  MaterialPtr pictured = make_material(kWhite);
  pictured->main_texture = "white";
  engine.create_object("Floor").add<MeshRenderer>(share(meshes::plane(Vec2(200.0f), 20)), pictured).cast_shadows =
      false;
  // (Within one 32 m cell.)
  MeshRenderer& post = add_box({-4, 1.5f, 4}, Vec3(1, 3, 1), make_material(rgb(0x808080)));
  // A piece of road: a thin slab lying on the ground.
  add_box({0, 0.05f, 9}, Vec3(4, 0.1f, 2), make_material(rgb(0x404040)));
  // Another that stays where it is, so the map does not simply move with the first.
  add_box({-12, 1.5f, 12}, Vec3(1, 3, 1), make_material(rgb(0x808080)));
  // Far beyond the view: its shadow cannot reach it.
  add_box({90, 1.5f, 90}, Vec3(1, 3, 1), make_material(rgb(0x808080)));
  add_sun({1.0f, -1.0f, 0.0f}).cast_shadows = true;
  const Vec3 shaded(-1.5f, 0, 4), open(-6.5f, 0, 4);
  const auto dark = [&](const Picture& p, const Vec3& w) { return brightness(at(p, cam, w)) < 0.2f; };
  const RenderStats& s = render->scene_renderer().stats();

  // Until all but the floor have stood still for a moment and merged into cells.
  for (int i = 0; i < 10 && s.batched < 4; ++i) engine.run_frames(1);
  ASSERT_EQ(s.batched, 4);
  // The slab lies on the ground and the far post cannot reach the view: the two
  // posts' cell alone is drawn into the map, over their footprints as the sun sees them, at
  // 2 cm a texel: tens of thousands of texels, where the whole view would be millions.
  EXPECT_EQ(s.shadow_casters, 2);
  EXPECT_GT(s.shadow_texels, 0);
  EXPECT_LT(s.shadow_texels, 250000);
  Picture p = render->capture(engine);
  EXPECT_TRUE(dark(p, shaded));
  EXPECT_FALSE(dark(p, open));

  // Nothing moved: the map is used again as it is.
  engine.run_frames(1);
  EXPECT_EQ(s.shadow_texels, 0);
  EXPECT_EQ(s.shadow_triangles, 0);
  EXPECT_TRUE(dark(render->capture(engine), shaded));

  // The post goes to the other side: its shadow goes with it, none is left where it was.
  post.transform().set_position({4, 1.5f, 4});
  engine.run_frames(1);
  EXPECT_GT(s.shadow_texels, 0);
  p = render->capture(engine);
  EXPECT_FALSE(dark(p, shaded));
  EXPECT_TRUE(dark(p, {6.5f, 0, 4}));
}

TEST_F(RenderScene, FogHidesFarThingsInItsColourAndLeavesNearOnesAlone) {
  Camera& cam = add_camera({0, 0, -10});
  cam.far_clip = 500.0f;
  const Color grey = rgb(0x606060);
  const Color red = rgb(0xE5484D);
  add_box({-3, 0, 0}, Vec3(1.0f), unlit(red));                       // 10 units away
  add_box({40, 0, 290}, Vec3(40.0f), unlit(red));                    // 300 units away
  Fog& fog = fx->render_settings().fog;
  fog.color = grey;
  fog.start = 20.0f;
  fog.end = 200.0f;
  fog.enabled = true;
  struct Case {
    FogMode mode;
    float density;
  };
  for (const Case c : {Case{FogMode::Linear, 0.0f}, Case{FogMode::Exponential, 0.05f},
                       Case{FogMode::ExponentialSquared, 0.02f}}) {
    fog.mode = c.mode;
    fog.density = c.density;
    const Picture p = frame();
    EXPECT_TRUE(near_color(at(p, cam, {40, 0, 270}), grey, 4.0f / 255.0f)) << static_cast<int>(c.mode);
    // Near: within 10 units the exponential fogs have barely begun, the linear one not at all.
    const Color near = at(p, cam, {-3, 0, -0.5f});
    EXPECT_NEAR(near.r, red.r * fog.visibility(9.5f) + grey.r * (1 - fog.visibility(9.5f)), 4.0f / 255.0f);
  }
}

TEST_F(RenderScene, SeeThroughSurfacesBlendOverWhatIsBehind) {
  Camera& cam = add_camera({0, 0, -10});
  add_box({0, 0, 3}, Vec3(4.0f), unlit(kBlack));
  add_box({0, 0, -2}, Vec3(1.0f), unlit(Color(1, 1, 1, 0.5f)));
  const Color mixed = at(frame(), cam, {0, 0, -2.5f});
  EXPECT_NEAR(mixed.r, 0.5f, 0.02f);
  EXPECT_NEAR(mixed.g, 0.5f, 0.02f);
}

TEST_F(RenderScene, SpritesAndParticlesShowTheirColours) {
  Camera& cam = add_camera({0, 0, -10});
  register_builtin_textures(fx->textures());
  SceneObject& cell = engine.create_object("Cell");
  cell.transform().set_position({-3, 0, 0});
  cell.add<SpriteRenderer>("", rgb(0x3DBE6B), Vec2(2.0f));

  ParticleSettings burst;
  burst.looping = false;
  burst.rate = 0.0f;
  burst.burst = 20;
  burst.speed = {0.0f, 0.0f};
  burst.lifetime = {10.0f, 10.0f};
  burst.size = {3.0f, 3.0f};
  burst.color = burst.end_color = rgb(0xFFB627);
  burst.shape = EmitShape::Point;
  burst.texture = "white";
  SceneObject& boom = engine.create_object("Explosion");
  boom.transform().set_position({3, 0, 0});
  boom.add<ParticleEffect>(burst);
  const Picture p = frame();
  EXPECT_TRUE(near_color(at(p, cam, {-3, 0, 0}), rgb(0x3DBE6B)));
  EXPECT_TRUE(near_color(at(p, cam, {3, 0, 0}), rgb(0xFFB627)));
  EXPECT_EQ(render->scene_renderer().stats().particles, 20);
  // Gone once the effect's object is switched off.
  boom.set_active(false);
  EXPECT_FALSE(near_color(at(frame(), cam, {3, 0, 0}), rgb(0xFFB627)));
}

// Under the standard day (look.md's sun and ambient) a surface facing up shows exactly its own
// colour; one turned from the sun is a darker shade of the same colour, not another hue; one
// that takes more light than the ground keeps its hue instead of running to yellow or white.
TEST_F(RenderScene, TheStandardDayShowsThePaletteAsWritten) {
  // Looking down at three slabs whose fronts, facing the camera, are turned from the sun.
  Camera& cam = add_camera({0, 8, -8}, glm::angleAxis(glm::radians(45.0f), Vec3(1, 0, 0)));
  fx->render_settings().ambient = rgb(0x8A9AB0);
  const Color grass = rgb(0x6BAF4B), amber = rgb(0xFFB627), white = kWhite;
  add_box({-3, 0, 0}, Vec3(2, 2, 2), make_material(grass));
  add_box({0, 0, 0}, Vec3(2, 2, 2), make_material(amber));
  add_box({3, 0, 0}, Vec3(2, 2, 2), make_material(white));
  // The reference sun: 0.8 of its light on the ground, coming from behind the slabs.
  SceneObject& sun = engine.create_object("Sun");
  sun.transform().set_rotation(Quat(Vec3(0, 0, 1), glm::normalize(Vec3(0.0f, -0.8f, -0.6f))));
  Light& light = sun.add<Light>(LightType::Directional, rgb(0xFFF3DC), 1.0f);
  Picture p = frame();
  EXPECT_TRUE(near_color(at(p, cam, {-3, 1, 0}), grass));
  EXPECT_TRUE(near_color(at(p, cam, {0, 1, 0}), amber));
  EXPECT_TRUE(near_color(at(p, cam, {3, 1, 0}), white));
  const Color shade = at(p, cam, {0, 0, -1});
  EXPECT_LT(shade.r, 0.6f);
  EXPECT_NEAR(shade.g / shade.r, amber.g / amber.r, 0.03f);
  EXPECT_NEAR(shade.b / shade.r, amber.b / amber.r, 0.03f);
  const Color grey = at(p, cam, {3, 0, -1});
  EXPECT_NEAR(grey.r, grey.g, 0.01f);
  EXPECT_NEAR(grey.g, grey.b, 0.01f);

  // Straight overhead and half again as strong: full amber stays amber.
  sun.transform().set_rotation(Quat(Vec3(0, 0, 1), Vec3(0, -1, 0)));
  light.intensity = 1.5f;
  p = frame();
  const Color bright = at(p, cam, {0, 1, 0});
  EXPECT_GT(bright.r, 0.98f);
  EXPECT_NEAR(bright.g / bright.r, amber.g / amber.r, 0.03f);
  EXPECT_NEAR(bright.b / bright.r, amber.b / amber.r, 0.03f);
}

// Meshes that hold still are merged into a few draws, and the picture does not change when
// they are; one that moves again is drawn where it went.
TEST_F(RenderScene, StillMeshesMergeIntoFewDrawsWithTheSamePicture) {
  Camera& cam = add_camera({0, 30, -30}, glm::angleAxis(glm::radians(45.0f), Vec3(1, 0, 0)));
  dark_ambient();
  add_sun({0.3f, -1.0f, 0.4f}).cast_shadows = true;
  engine.create_object("Floor").add<MeshRenderer>(share(meshes::plane(Vec2(60.0f))), make_material(rgb(0x6BAF4B)));
  std::vector<MeshRenderer*> boxes;
  for (int i = 0; i < 60; ++i) {
    const Vec3 at(static_cast<float>(i % 10) * 4.0f - 18.0f, 0.5f, static_cast<float>(i / 10) * 4.0f - 10.0f);
    boxes.push_back(&add_box(at, Vec3(1.0f), make_material(i % 2 ? rgb(0xE5484D) : rgb(0x2F80ED))));
  }
  SceneObject& lamp = engine.create_object("Lamp");
  lamp.transform().set_position({6, 2, 6});
  lamp.add<Light>(LightType::Point, rgb(0xFFD08A), 1.5f).range = 8.0f;
  const Picture first = frame();
  const int first_draws = render->scene_renderer().stats().draw_calls;
  EXPECT_GT(first_draws, 60);
  engine.run_frames(3);
  const Picture merged = frame();
  const RenderStats& s = render->scene_renderer().stats();
  EXPECT_EQ(s.batched, 61);
  EXPECT_LT(s.draw_calls, first_draws / 3);
  EXPECT_EQ(s.meshes_drawn, 61);
  for (const Vec3& w : {Vec3(-18, 1.0f, -10), Vec3(-14, 1.0f, -10), Vec3(14, 0, 10), Vec3(6, 0, 6), Vec3(6, 0, 10),
                        Vec3(-2, 0, 0)}) {
    const Color a = at(first, cam, w), b = at(merged, cam, w);
    EXPECT_NEAR(brightness(a), brightness(b), 0.04f) << w.x << " " << w.z;
  }
  // One box moves away: it leaves its cell and shows at its new place at once.
  boxes[0]->transform().set_position({0, 0.5f, -20});
  const Picture moved = frame();
  EXPECT_TRUE(near_color(at(moved, cam, {0, 1.0f, -20}), at(first, cam, {-18, 1.0f, -10}), 0.05f));
  EXPECT_FALSE(near_color(at(moved, cam, {-18, 1.0f, -10}), at(first, cam, {-18, 1.0f, -10}), 0.05f));
  EXPECT_EQ(render->scene_renderer().stats().batched, 60);
}

TEST_F(RenderScene, WhatTheCameraCannotSeeIsNotDrawn) {
  add_camera({0, 0, -10});
  // At 10 units the view is about 20.5 units wide: a row of ten boxes from x = -9 to 9 fits.
  for (int i = 0; i < 10; ++i) add_box({static_cast<float>(i) * 2.0f - 9.0f, 0, 0}, Vec3(1.0f), unlit(kWhite));
  add_box({0, 0, -30}, Vec3(1.0f), unlit(kWhite));   // behind
  add_box({200, 0, 0}, Vec3(1.0f), unlit(kWhite));   // far to the side
  frame();
  const RenderStats& s = render->scene_renderer().stats();
  EXPECT_EQ(s.meshes_culled, 2);
  EXPECT_EQ(s.meshes_drawn, 10);
}

}  // namespace
}  // namespace axle::test
