// What the renderer reads: the live lights and renderers follow activation and enabled
// flags; fog, the shared sky material and generated textures hold what was set.
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/fx/fx.h"
#include "platform/fx/light.h"
#include "platform/fx/renderers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace axle {
namespace {

// Checks that what Fx offers for drawing follows the state of the scene. The tests switch objects
// and components on and off, then read the lists of lights, mesh renderers and sprite renderers
// straight away, mostly without running a frame. lit() looks a light up by address, so it finds
// that very component and not an equal one. The last two tests need no scene objects: one
// evaluates fog at set distances, the other reads generated textures and the shared sky material.
class FxScene : public ::testing::Test {
 protected:
  void SetUp() override { log::set_console(false); }
  bool lit(const Light& l) const {
    return std::find(fx.lights().begin(), fx.lights().end(), &l) != fx.lights().end();
  }
  Engine engine;
  Fx& fx = engine.emplace_system<Fx>();
};

TEST_F(FxScene, LightsShineExactlyWhileEnabledOnAnActiveObject) {
  // The night lights of a level: a holder whose first child is switched by mode.
  SceneObject& holder = engine.create_object("PointLights");
  SceneObject& lamps = engine.create_object("Lamps", &holder);
  Light& lamp =
      engine.create_object("Lamp", &lamps).add<Light>(LightType::Point, Color(1, 0.9f, 0.7f, 1), 2.0f);
  Light& sun = engine.create_object("Sun").add<Light>(LightType::Directional);
  EXPECT_TRUE(lit(lamp));
  EXPECT_TRUE(lit(sun));

  struct Step {
    const char* what;
    std::function<void()> act;
    bool lamp_on;
  };
  // The steps run in order and each starts from the state the last one left. A light counts only
  // while its own flag and every object above it are on, so switching the child on under an
  // inactive holder changes nothing.
  const Step steps[] = {
      {"child off", [&] { lamps.set_active(false); }, false},
      {"holder off too", [&] { holder.set_active(false); }, false},
      {"child on, holder still off", [&] { lamps.set_active(true); }, false},
      {"holder on", [&] { holder.set_active(true); }, true},
      {"light disabled", [&] { lamp.set_enabled(false); }, false},
      {"light enabled", [&] { lamp.set_enabled(true); }, true},
      {"destroyed",
       [&] {
         // Destroying the parent takes the lamp with it, so lamp must not be used after this step.
         // The loop therefore checks only the size of the list.
         engine.destroy(lamps);
         engine.run_frames(1);
       },
       false},
  };
  for (const Step& s : steps) {
    s.act();
    // A light that goes out must be removed from the list, not leave a null entry that a reader
    // would have to skip.
    EXPECT_EQ(std::count(fx.lights().begin(), fx.lights().end(), static_cast<Light*>(nullptr)), 0);
    // The sun stays lit through all the steps, so the count is 2 with the lamp and 1 without it.
    EXPECT_EQ(fx.lights().size(), s.lamp_on ? 2u : 1u) << s.what;
  }
  EXPECT_TRUE(lit(sun));
  sun.transform().set_euler_angles({90, 0, 0});
  EXPECT_NEAR(sun.direction().y, -1.0f, 1e-6f);  // pitched down: shining at the ground
}

TEST_F(FxScene, RenderersAreListedWhileDrawnAndShareTheirMeshAndMaterial) {
  const MeshPtr cube = share(meshes::box());
  const MaterialPtr paint = make_material(rgb(0x3366FF));
  SceneObject& a = engine.create_object("A");
  MeshRenderer& ra = a.add<MeshRenderer>(cube, paint);
  SceneObject& b = engine.create_object("B");
  b.transform().set_position({10, 0, 0});
  b.transform().set_local_scale({2, 1, 1});
  MeshRenderer& rb = b.add<MeshRenderer>(cube, paint);
  rb.set_color({1, 1, 1, 0.5f});
  MeshRenderer& plain = engine.create_object("C").add<MeshRenderer>(cube);

  EXPECT_EQ(fx.mesh_renderers().size(), 3u);
  EXPECT_EQ(ra.mesh().get(), rb.mesh().get());
  paint->color = rgb(0xFF0000);  // one material, everyone sees it
  // The material's colour and the renderer's own are multiplied: (1, 0, 0, 1) by (1, 1, 1, 0.5)
  // gives half-transparent red. The paint was changed after the renderer was made, so the result
  // must be worked out when asked for.
  EXPECT_EQ(rb.final_color(), Color(1, 0, 0, 0.5f));
  EXPECT_EQ(plain.final_color(), kWhite);

  // The default box is 1 wide, so a scale of 2 gives a half width of 1 around x = 10. Bounds that
  // left out the scale would give 9.5 to 10.5.
  const Bounds wb = rb.world_bounds();
  EXPECT_NEAR(wb.min.x, 9.0f, 1e-5f);
  EXPECT_NEAR(wb.max.x, 11.0f, 1e-5f);

  // Two ways off the list, by the renderer's own flag and by its object, which leave just the
  // third renderer.
  rb.set_enabled(false);
  a.set_active(false);
  ASSERT_EQ(fx.mesh_renderers().size(), 1u);
  EXPECT_EQ(fx.mesh_renderers()[0], &plain);

  SpriteRenderer& cell = engine.create_object("Cell").add<SpriteRenderer>("", kWhite, Vec2(1.5f));
  cell.set_color(rgb(0x00FF00));
  ASSERT_EQ(fx.sprite_renderers().size(), 1u);
  EXPECT_EQ(fx.sprite_renderers()[0]->color(), Color(0, 1, 0, 1));
}

TEST(FxRenderSettings, FogVisibilityByMode) {
  struct Case {
    FogMode mode;
    bool enabled;
    float distance;
    float expected;
  };
  // Linear fog fades between 30 and 200: at 115 it is (200 - 115) / 170 = 0.5, and outside that
  // range it stays at 1 or 0. With density 0.01 both exponential modes agree at 100, so the case
  // at 200 tells them apart, squaring 2 to get 4.
  const Case cases[] = {
      {FogMode::Linear, false, 500.0f, 1.0f},
      {FogMode::Linear, true, 10.0f, 1.0f},
      {FogMode::Linear, true, 115.0f, 0.5f},
      {FogMode::Linear, true, 400.0f, 0.0f},
      {FogMode::Exponential, true, 100.0f, std::exp(-1.0f)},
      {FogMode::ExponentialSquared, true, 100.0f, std::exp(-1.0f)},
      {FogMode::ExponentialSquared, true, 200.0f, std::exp(-4.0f)},
  };
  for (const Case& c : cases) {
    Fog fog;
    fog.enabled = c.enabled;
    fog.mode = c.mode;
    fog.start = 30.0f;
    fog.end = 200.0f;
    fog.density = 0.01f;
    EXPECT_NEAR(fog.visibility(c.distance), c.expected, 1e-5f)
        << static_cast<int>(c.mode) << " at " << c.distance;
  }
}

TEST(FxRenderSettings, TheSkyMaterialSwitchesPicturesThatAreMadeInCode) {
  Engine engine;
  Fx& fx = engine.emplace_system<Fx>();
  // v grows downwards from the top, so of the two rows the first is blue and the second white.
  fx.textures().generate("SkyDay", 4, 2, [](float, float v) { return v < 0.5f ? rgb(0x4080FF) : kWhite; });
  fx.textures().generate("SkyNight", 4, 2, [](float, float) { return rgb(0x050510); });
  EXPECT_EQ(fx.textures().size(), 2u);
  const TexturePtr day = fx.textures().find("SkyDay");
  ASSERT_NE(day, nullptr);
  EXPECT_EQ(day->rgba.size(), 4u * 2u * 4u);
  EXPECT_NEAR(day->pixel(0, 0).b, 1.0f, 1e-6f);  // top row: blue
  EXPECT_EQ(day->pixel(3, 1), kWhite);           // bottom row: white
  // Column 4 is one past the last, and reading outside the picture gives clear instead of a pixel
  // from the next row.
  EXPECT_EQ(day->pixel(4, 0), kClear);
  EXPECT_EQ(fx.textures().find("Missing"), nullptr);

  // The pointer is copied but the material is shared, so a change made through this handle shows
  // in the render settings. The material holds only a texture's name, which is looked up in the
  // texture store.
  MaterialPtr sky = fx.render_settings().sky;  // what the driving level holds
  sky->main_texture = "SkyDay";
  sky->main_texture = "SkyNight";
  EXPECT_EQ(fx.render_settings().sky->main_texture, "SkyNight");
  EXPECT_TRUE(fx.textures().contains(fx.render_settings().sky->main_texture));
}

}  // namespace
}  // namespace axle
