// A stretch of course built from the engine's solids, for the frame benchmark and the render
// tests: grass, a road with markings, ramps, hurdles, barrels, cones, trees, lamp posts,
// and a vehicle with headlights and brake lights, seen from behind it as the follow camera
// would. Day with the sun's shadows, or night with lamps, optionally with rain. It stands in
// for a course with no game behind it, so the renderer's tests need nothing above the engine.
#pragma once

#include "platform/core/engine.h"
#include "platform/fx/camera.h"
#include "platform/fx/fx.h"
#include "platform/fx/light.h"
#include "platform/fx/mesh.h"
#include "platform/fx/particle_effect.h"
#include "platform/fx/renderers.h"
#include "platform/render/builtin_textures.h"
#include "platform/ui/palette.h"

#include <glm/gtc/quaternion.hpp>

#include <string>

namespace axle::demo {

// Fills an engine with a fixed, repeatable scene: build_demo_scene takes these options, sets the
// sky, ambient light and fog, then creates objects for the ground, the props, the vehicle, the sun
// and the camera. Nothing is random, so equal options place the same objects at the same spots.
// The engine holds what is created, and the caller gets back a DemoScene with the main camera and
// a count of meshes. The Fx system must already be in the engine, since its textures and render
// settings are used first.
struct DemoOptions {
  bool night = false;
  bool rain = false;
  /// Props along the road (one to three meshes each); 150 makes about 300 meshes in all.
  int props = 150;
};

// The camera belongs to an object in the engine, so the pointer must not be used after that object
// or the engine is gone. The count covers mesh objects only: lights, rain and the camera add
// nothing to it.
struct DemoScene {
  Camera* camera = nullptr;
  int meshes = 0;
};

inline DemoScene build_demo_scene(Engine& engine, const DemoOptions& options = {}) {
  Fx& fx = *engine.get<Fx>();
  // The day sky stands for the whole built-in set, so a second scene on the same Fx does not
  // register the textures again. The check is the same at night.
  if (!fx.textures().contains(textures::kSkyDay)) register_builtin_textures(fx.textures());
  RenderSettings& rs = fx.render_settings();
  rs.sky->color = kWhite;
  rs.sky->main_texture = std::string(options.night ? textures::kSkyNight : textures::kSkyDay);
  rs.ambient = options.night ? rgb(0x2A3350) : rgb(0x8A9AB0);
  rs.fog.enabled = true;
  rs.fog.color = options.night ? rgb(0x141C30) : rgb(0xC4DCEA);
  rs.fog.start = 40.0f;
  rs.fog.end = options.night ? 120.0f : 260.0f;

  DemoScene out;
  // Every mesh object is made through here, which keeps the count right. With 150 props, each run
  // of six gives 2 + 2 + 3 + 1 + 2 + 1 = 11 meshes, so 25 runs give 275; the ground, the road, 20
  // dashes and the vehicle bring it to 298.
  const auto mesh = [&](const char* name, MeshPtr m, MaterialPtr mat, const Vec3& at,
                        const Quat& rot = kIdentity) -> SceneObject& {
    SceneObject& o = engine.create_object(name);
    o.transform().set_position_and_rotation(at, rot);
    o.add<MeshRenderer>(std::move(m), std::move(mat));
    ++out.meshes;
    return o;
  };

  const MeshPtr unit_box = share(meshes::box());
  // The colours of the game's grass and roads.
  const MaterialPtr grass = make_material(rgb(0x6BAF4B));
  const MaterialPtr asphalt = make_material(rgb(0x3A3D42));
  const MaterialPtr paint = make_material(rgb(0xF2F2F2));
  const MaterialPtr amber = make_material(palette::kAmber);
  const MaterialPtr red = make_material(palette::kRed);
  const MaterialPtr bark = make_material(rgb(0x6B4A2F));
  const MaterialPtr leaves = make_material(rgb(0x3F8F3A));
  const MaterialPtr steel = make_material(rgb(0x9AA3AD));

  // The ground lies 0.01 below the road's top at 0, and the dashes rise to 0.015, so no two of
  // these surfaces share a height and flicker against each other.
  mesh("Ground", share(meshes::plane(Vec2(600.0f), 1)), grass, {0, -0.01f, 150});
  SceneObject& road = mesh("Road", unit_box, asphalt, {0, -0.05f, 150});
  road.transform().set_local_scale({10, 0.1f, 400});
  for (int i = 0; i < 20; ++i) {
    SceneObject& dash = mesh("Dash", unit_box, paint, {0, 0.005f, static_cast<float>(i) * 10.0f});
    dash.transform().set_local_scale({0.25f, 0.02f, 3.0f});
  }

  const MeshPtr barrel = share(meshes::cylinder(0.5f, 1.2f, 20));
  const MeshPtr cone = share(meshes::cone(0.35f, 0.9f, 16));
  const MeshPtr ramp = share(meshes::wedge(Vec3(4, 1.2f, 5)));
  const MeshPtr trunk = share(meshes::cylinder(0.25f, 2.0f, 10));
  const MeshPtr canopy = share(meshes::sphere(1.4f, 14, 10));
  const MeshPtr post = share(meshes::cylinder(0.12f, 5.0f, 10));
  const MeshPtr bulb = share(meshes::sphere(0.3f, 12, 8));
  const MaterialPtr lamp_glass = make_material(rgb(0xFFF1C8));
  // All lamps share this one material, so setting the glow here lights every bulb.
  lamp_glass->emission = options.night ? rgb(0xFFE6A8) : rgb(0x403828);

  for (int i = 0; i < options.props; ++i) {
    const float z = 8.0f + static_cast<float>(i) * 2.6f;
    // Six is even, so parity alone would keep each kind of prop on one side for good. Comparing it
    // with the parity of the run of six swaps the sides each run: the barrel of i = 0 stands at
    // -3.5, that of i = 6 at +3.5.
    const float side = ((i / 6) % 2 == 0) == (i % 2 == 0) ? -1.0f : 1.0f;
    switch (i % 6) {
      case 0:
        mesh("Barrel", barrel, red, {side * 3.5f, 0.6f, z});
        mesh("Cone", cone, amber, {side * 2.5f, 0.45f, z + 1.0f});
        break;
      case 1: {
        mesh("Trunk", trunk, bark, {side * 9.0f, 1.0f, z});
        mesh("Canopy", canopy, leaves, {side * 9.0f, 3.0f, z});
        break;
      }
      case 2: {
        SceneObject& hurdle = mesh("Hurdle", unit_box, amber, {side * 1.5f, 0.5f, z});
        hurdle.transform().set_local_scale({2.5f, 0.3f, 0.3f});
        mesh("Leg", unit_box, steel, {side * 1.5f - 1.1f, 0.25f, z}).transform().set_local_scale({0.15f, 0.5f, 0.15f});
        mesh("Leg", unit_box, steel, {side * 1.5f + 1.1f, 0.25f, z}).transform().set_local_scale({0.15f, 0.5f, 0.15f});
        break;
      }
      case 3:
        mesh("Ramp", ramp, steel, {side * 2.0f, 0.6f, z});
        break;
      case 4: {
        mesh("Post", post, steel, {side * 6.0f, 2.5f, z});
        SceneObject& lamp = mesh("Lamp", bulb, lamp_glass, {side * 6.0f, 5.1f, z});
        // Only night lamps carry a light, one for every six props: 25 of them with 150 props.
        if (options.night) {
          Light& l = lamp.add<Light>(LightType::Point, rgb(0xFFD9A0), 1.6f);
          l.range = 14.0f;
        }
        break;
      }
      default:
        mesh("Crate", unit_box, make_material(rgb(0xB07A45)), {side * 4.5f, 0.5f, z},
             glm::angleAxis(glm::radians(static_cast<float>(i * 17)), Vec3(0, 1, 0)));
        break;
    }
  }

  // The vehicle: a body, a cabin and four wheels in one mesh, lights of its own.
  MeshBuilder car;
  car.add(meshes::box({1.8f, 0.6f, 4.0f}), {0, 0.7f, 0}, kIdentity, Vec3(1.0f), palette::kBlue);
  car.add(meshes::box({1.5f, 0.55f, 2.0f}), {0, 1.25f, -0.3f}, kIdentity, Vec3(1.0f), rgb(0xCFE3F5));
  // The cylinders stand upright along y, as the barrels do; a quarter turn about z lays the wheels
  // along the axle. Their centres are at 0.4, equal to the radius, so they touch the road.
  const Quat wheel_turn = glm::angleAxis(glm::radians(90.0f), Vec3(0, 0, 1));
  for (float x : {-0.95f, 0.95f})
    for (float zz : {-1.3f, 1.3f})
      car.add(meshes::cylinder(0.4f, 0.3f, 18), {x, 0.4f, zz}, wheel_turn, Vec3(1.0f), palette::kNight);
  SceneObject& vehicle = mesh("Vehicle", share(car.build()), make_material(kWhite), {0, 0, 4});
  SceneObject& head = engine.create_object("Headlights", &vehicle);
  head.transform().set_local_position({0, 0.8f, 2.1f});
  // Lights shine along their own +z, and a positive turn about x dips that: from 0.8 up, 8 degrees
  // meets the road about 5.7 ahead.
  head.transform().set_local_rotation(glm::angleAxis(glm::radians(8.0f), Vec3(1, 0, 0)));
  Light& beam = head.add<Light>(LightType::Spot, rgb(0xFFF4DD), options.night ? 2.5f : 0.8f);
  beam.range = 40.0f;
  beam.spot_angle = 50.0f;
  SceneObject& brake = engine.create_object("BrakeLights", &vehicle);
  brake.transform().set_local_position({0, 0.6f, -2.2f});
  Light& glow = brake.add<Light>(LightType::Point, palette::kRed, 0.8f);
  glow.range = 2.0f;

  SceneObject& sun = engine.create_object("Sun");
  // Turns +z onto the direction the sunlight travels, downwards and a little forward; the vector
  // is normalised because the rotation is built from unit vectors.
  sun.transform().set_rotation(Quat(Vec3(0, 0, 1), glm::normalize(Vec3(0.5f, -0.8f, 0.4f))));
  Light& sunlight = sun.add<Light>(LightType::Directional, options.night ? rgb(0x6F7FA8) : rgb(0xFFF3DC),
                                   options.night ? 0.15f : 1.0f);
  sunlight.cast_shadows = !options.night;

  if (options.rain) {
    ParticleSettings rain;
    rain.shape = EmitShape::Box;
    rain.box_size = {30, 1, 40};
    rain.rate = 900.0f;
    rain.speed = {-16.0f, -20.0f};
    rain.lifetime = {0.8f, 1.0f};
    rain.size = {0.9f, 1.2f};
    rain.color = rain.end_color = Color(0.75f, 0.82f, 0.95f, 0.55f);
    // At 900 drops a second living at most 1 second, about 900 are alive at once, so this cap
    // leaves room. Raising the rate or the lifetime may need a higher cap.
    rain.max_particles = 1200;
    rain.texture = std::string(textures::kParticleRain);
    SceneObject& cloud = engine.create_object("Rain");
    cloud.transform().set_position({0, 16, 20});
    cloud.add<ParticleEffect>(rain);
  }

  SceneObject& eye = engine.create_object("Main Camera");
  eye.transform().set_position({0, 3.6f, -4.5f});
  // A positive turn about x looks down: from 3.6 up, the middle of the view meets the road about
  // 17 ahead, just beyond the vehicle.
  eye.transform().set_rotation(glm::angleAxis(glm::radians(12.0f), Vec3(1, 0, 0)));
  out.camera = &eye.add<Camera>();
  out.camera->set_main(true);
  out.camera->field_of_view = 60.0f;
  return out;
}

}  // namespace axle::demo
