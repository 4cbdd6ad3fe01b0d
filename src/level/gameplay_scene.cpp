// Scene 4, "Gameplay": every level of every mode. The world (daylight, the moon, the ground,
// the sky), the fifteen store vehicles in the store's order, each with its own model, the
// tuning of its data, its lamps and the run rules; one inactive root per level of each mode
// with its spawn point (a root builds its course the first time it is activated, so loading
// the scene builds only the course that is played), the per-level lighting templates, the
// follow camera with the rain around it, the sounds and the display.
#include "level/ContactShadow.h"
#include "level/CourseRoot.h"
#include "level/CourseTags.h"
#include "level/course_builder.h"
#include "level/courses.h"
#include "level/drive_controls.h"
#include "level/gameplay_scene.h"
#include "level/scenes.h"
#include "kit/vehicles.h"
#include "level/CarHandler.h"
#include "level/GamePlay.h"
#include "level/GhostCar.h"
#include "level/LevelInstantiate.h"
#include "level/PlayedLevel.h"
#include "level/RunRecorder.h"
#include "level/TextTyper.h"
#include "level/TimerGameOverLogic.h"
#include "level/UIHandler.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/synth.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/wiring.h"
#include "platform/fx/camera.h"
#include "platform/fx/fx.h"
#include "platform/fx/texture.h"
#include "platform/fx/light.h"
#include "platform/fx/mesh.h"
#include "platform/fx/particle_effect.h"
#include "platform/fx/renderers.h"
#include "platform/physics/collider.h"
#include "platform/core/time.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/graphics.h"
#include "platform/ui/palette.h"
#include "platform/vehicle/autopilot.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/vehicle_controller.h"
#include "state/Options.h"
#include "state/GameConstants.h"
#include "state/LevelModes.h"
#include "state/PrefKeys.h"
#include "state/Prefs.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

namespace level {

using kit::StoreVehicle;
using kit::VehicleLayout;
using kit::build_vehicle_model;
using kit::store_vehicles;
using kit::vehicle_layout;
using kit::vehicle_wheel_mesh;

namespace {

using axle::Color;
using axle::SceneObject;
using axle::Vec3;

using axle::textures::kParticleRain;
using axle::textures::kSkyDay;
using axle::textures::kSkyNight;


// Day and night light of the mode's country, chosen by whether the sun shines (the display
// switches it off at night).
class SkyAmbient : public axle::Behaviour {
 public:
  axle::Ref<SceneObject> sun;

 protected:
  void update() override {
    auto* fx = engine().get<axle::Fx>();
    if (!fx) return;
    const bool day = sun && sun->active_in_hierarchy();
    const LevelModes::LevelMode* mode = LevelModes::Current();
    const ModeLook& look = look_of(mode ? mode->selected_mode : -1);
    axle::RenderSettings& rs = fx->render_settings();
    rs.ambient = day ? look.ambient_day : look.ambient_night;
    rs.fog.enabled = true;
    rs.fog.mode = axle::FogMode::Linear;
    rs.fog.color = day ? look.fog_day : look.fog_night;
    rs.fog.start = day ? look.fog_start_day : look.fog_start_night;
    rs.fog.end = day ? look.fog_end_day : look.fog_end_night;
  }
};

// A wet road round the driven vehicle: spray behind each rear wheel, thrown back and up and
// falling, while it drives on the road, and the glare of its headlights on the road ahead.
// Nothing while it is in the air, nor when the road is dry.
class WetRoad : public axle::Behaviour {
 public:
  std::array<axle::Ref<axle::ParticleEffect>, 2> jets;
  axle::Ref<axle::MeshRenderer> glare;

 protected:
  void update() override {
    const LevelModes::LevelMode* mode = LevelModes::Current();
    const bool wet = mode && look_of(mode->selected_mode).wet;
    SceneObject* car = wet ? GamePlay::DrivenCar() : nullptr;
    const auto* controller = car ? car->get<axle::VehicleController>() : nullptr;
    const float speed = controller ? std::abs(controller->speed_kmh()) : 0.0f;
    const bool spraying = controller && controller->grounded() && speed > 12.0f;
    // Shown or hidden by its colour: a renderer that comes and goes with its object would be
    // made anew each time.
    if (axle::MeshRenderer* g = glare.get()) {
      const bool lit = controller && controller->grounded();
      g->set_color(Color(1.0f, 1.0f, 1.0f, lit ? 0.99f : 0.0f));
      if (lit) {
        const axle::Transform& t = car->transform();
        const Vec3 ahead = glm::normalize(Vec3(t.forward().x, 0.0f, t.forward().z) + Vec3(0.0f, 0.0f, 1e-4f));
        // On the road's surface, over its markings (the car's own height sits a little lower).
        const Vec3 at = t.position() + ahead * 9.0f;
        g->transform().set_position_and_rotation(Vec3(at.x, 0.04f, at.z), glm::quatLookAtLH(ahead, Vec3(0.0f, 1.0f, 0.0f)));
      }
    }
    for (std::size_t i = 0; i < jets.size(); ++i) {
      axle::ParticleEffect* jet = jets[i].get();
      if (!jet) continue;
      if (!spraying) {
        if (jet->is_emitting()) jet->stop();
        continue;
      }
      const axle::Transform& t = car->transform();
      const Vec3 wheel = controller->tuning().wheel_positions[2 + i];
      const Vec3 back = -t.forward() * (speed > 0.0f && controller->speed_kmh() < 0.0f ? -1.0f : 1.0f);
      const Vec3 at = t.position() + t.rotation() * Vec3(wheel.x, 0.1f, wheel.z) + back * 0.3f;
      // The jet's +y is the way the water flies: back, and up off the road.
      const Vec3 fly = glm::normalize(back + t.up() * 0.55f);
      jet->transform().set_position_and_rotation(at, axle::Quat(Vec3(0.0f, 1.0f, 0.0f), fly));
      if (!jet->is_emitting()) jet->play();
    }
  }
};

// The engine note rises with the driven vehicle's speed.
class EnginePitch : public axle::Behaviour {
 public:
  axle::Ref<axle::AudioSource> source;

 protected:
  void update() override {
    SceneObject* car = GamePlay::DrivenCar();
    axle::AudioSource* s = source.get();
    if (!car || !s) return;
    const auto* controller = car->get<axle::VehicleController>();
    if (!controller) return;
    const float top = std::max(controller->tuning().top_speed_kmh, 1.0f);
    s->set_pitch(0.8f + 1.6f * std::min(std::abs(controller->speed_kmh()) / top, 1.0f));
  }
};

axle::VehicleTuning tuning_of(const StoreVehicle& v) {
  const VehicleLayout layout = vehicle_layout(v);
  axle::VehicleTuning t;
  t.mass = v.mass;
  t.engine_force = v.engine_force;
  t.brake_force = std::max(9000.0f, v.mass * 8.0f);
  t.top_speed_kmh = v.top_speed_kmh;
  t.grip = v.grip;
  // A heavy vehicle's wheels come round more slowly: it is slower into a turn.
  t.steering_rate_deg *= std::clamp(1250.0f / v.mass, 0.5f, 1.0f);
  t.wheel_radius = v.wheel_radius;
  t.wheel_positions = layout.wheels;
  // The chassis box keeps clear of the road over the suspension's travel, whatever the body
  // looks like underneath.
  const float bottom = std::max(layout.underside, v.wheel_radius * 1.15f);
  const float height = std::max(0.4f, (v.size.y - bottom) * 0.8f);
  t.size = Vec3(v.size.x * 0.95f, height, v.size.z * 0.95f);
  t.chassis_center = Vec3(0.0f, bottom + height * 0.5f, 0.0f);
  t.center_of_mass = Vec3(0.0f, bottom, 0.0f);
  return t;
}

axle::MaterialPtr lamp_material(const Color& c, float glow) {
  auto m = axle::make_material(c);
  m->emission = c * glow;
  return m;
}

// A lamp of the vehicle: a glowing box, hidden until switched on.
SceneObject& lamp(SceneObject& car, const std::string& name, const Vec3& at, const Vec3& size, const Color& c) {
  SceneObject& o = car.engine().create_object(name, &car);
  o.transform().set_local_position(at);
  o.add<axle::MeshRenderer>(axle::share(axle::meshes::box(size)), lamp_material(c, 1.2f)).cast_shadows = false;
  o.set_active(false);
  return o;
}

SceneObject& vehicle(axle::Engine& engine, int index, const StoreVehicle& v, DriveControls& controls) {
  SceneObject& car = engine.create_object("Car" + std::to_string(index));
  car.set_tag(CourseTags::kPlayer);
  const axle::VehicleTuning tuning = tuning_of(v);
  auto& controller = car.add<axle::VehicleController>(tuning);
  build_vehicle_model(car, v, "Body", false);
  const axle::MeshPtr wheel = vehicle_wheel_mesh(v);
  const char* names[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
  for (int i = 0; i < axle::VehicleController::kWheels; ++i) {
    SceneObject& w = engine.create_object(names[i], &car);
    w.transform().set_local_position(tuning.wheel_positions[static_cast<std::size_t>(i)]);
    w.add<axle::MeshRenderer>(wheel, axle::make_material());
    controller.set_wheel_visual(i, w.transform());
  }

  // Its shadow on the ground, which stays there when it jumps.
  SceneObject& shadow = engine.create_object("ContactShadow", &car);
  auto blob = axle::make_material();
  blob->unlit = true;
  shadow.add<axle::MeshRenderer>(axle::share(kit::contact_shadow_mesh(0.85f, 0.55f)), blob).cast_shadows = false;
  shadow.add<ContactShadow>().half_size = axle::Vec2(v.size.x * 0.72f, v.size.z * 0.62f);

  const VehicleLayout layout = vehicle_layout(v);
  const float half_w = v.size.x * 0.5f, back = -v.size.z * 0.5f - 0.04f, front = v.size.z * 0.5f + 0.04f;
  auto& rules = car.add<CarHandler>();
  const Vec3 brake_size(v.size.x * 0.22f, 0.16f, 0.06f), reverse_size(v.size.x * 0.12f, 0.12f, 0.06f);
  rules.carBrakeLightL = lamp(car, "BrakeLightL", Vec3(-half_w * 0.64f, layout.lamp_height, back), brake_size, axle::rgb(0xFF2A2A));
  rules.carBrakeLightR = lamp(car, "BrakeLightR", Vec3(half_w * 0.64f, layout.lamp_height, back), brake_size, axle::rgb(0xFF2A2A));
  rules.carReverseLightL =
      lamp(car, "ReverseLightL", Vec3(-half_w * 0.3f, layout.lamp_height - 0.12f, back), reverse_size, axle::kWhite);
  rules.carReverseLightR =
      lamp(car, "ReverseLightR", Vec3(half_w * 0.3f, layout.lamp_height - 0.12f, back), reverse_size, axle::kWhite);

  // The headlights for night and rain: two spot lights ahead, and the lamps and the rim that
  // shine, unlit, in one draw, so that even a black vehicle reads on a dark road.
  SceneObject& heads = engine.create_object("FrontLights", &car);
  SceneObject& glow = engine.create_object("Glow", &heads);
  auto shine = axle::make_material();
  shine->unlit = true;
  glow.add<axle::MeshRenderer>(axle::share(kit::vehicle_glow_mesh(v)), shine).cast_shadows = false;
  for (float side : {-1.0f, 1.0f}) {
    SceneObject& beam = engine.create_object("Beam", &heads);
    beam.transform().set_local_position(Vec3(side * half_w * 0.64f, layout.lamp_height, front + 0.1f));
    beam.transform().set_local_euler_angles(Vec3(8.0f, 0.0f, 0.0f));  // a little down the road
    auto& light = beam.add<axle::Light>(axle::LightType::Spot, axle::rgb(0xFFF1D6), 2.2f);
    light.spot_angle = 50.0f;
    light.range = 40.0f;
  }
  heads.set_active(false);

  add_driver(car, controls);
  car.set_active(false);
  return car;
}

void world(axle::Engine& engine, UIHandler& ui, GamePlay& loader) {
  if (auto* fx = engine.get<axle::Fx>()) {
    axle::RenderSettings& rs = fx->render_settings();
    rs.sky = axle::make_material(axle::kWhite, std::string(kSkyDay));
    rs.ambient_intensity = 1.0f;
    ui.material = rs.sky;
  }
  ui.dayTexture = kSkyDay;
  ui.nighTexture = kSkyNight;

  SceneObject& sun = engine.create_object("Sun");
  sun.transform().set_rotation(axle::Quat(Vec3(0.0f, 0.0f, 1.0f), glm::normalize(Vec3(0.45f, -0.8f, 0.35f))));
  sun.add<axle::Light>(axle::LightType::Directional, axle::rgb(0xFFF3DC), 1.0f).cast_shadows = true;
  ui.gamePlayDirectionLight = sun;
  SceneObject& moon = engine.create_object("Moon");
  moon.transform().set_rotation(axle::Quat(Vec3(0.0f, 0.0f, 1.0f), glm::normalize(Vec3(-0.3f, -0.8f, 0.5f))));
  moon.add<axle::Light>(axle::LightType::Directional, axle::rgb(0x6F7FA8), 0.2f);
  moon.set_active(false);
  ui.nightModeLight = {moon};
  loader.object().add<SkyAmbient>().sun = sun;

  // Each course brings the ground it is driven on, and the grass round it as far as the eye
  // goes.

  // The camera the vehicle controller follows with, and the rain that falls round it.
  axle::FollowCamera& follow = add_chase_camera(engine);
  SceneObject& eye = follow.object();
  loader.cam = eye;
  SceneObject& rain = engine.create_object("Rain", &eye);
  rain.transform().set_local_position(Vec3(0.0f, 10.0f, 6.0f));
  axle::ParticleSettings drops;
  drops.rate = 820.0f;
  drops.max_particles = 1200;
  drops.lifetime = {0.9f, 1.2f};
  drops.speed = {-16.0f, -13.0f};
  drops.size = {0.35f, 0.5f};
  drops.color = Color(0.75f, 0.82f, 0.95f, 0.55f);
  drops.end_color = Color(0.75f, 0.82f, 0.95f, 0.35f);
  drops.shape = axle::EmitShape::Box;
  drops.box_size = Vec3(36.0f, 1.0f, 36.0f);
  drops.texture = kParticleRain;
  rain.add<axle::ParticleEffect>(drops);
  rain.set_active(false);
  ui.rainParticles = rain;

  SceneObject& spray = engine.create_object("Spray");
  auto& wheels = spray.add<WetRoad>();
  // The glare of the headlights on the wet road ahead: a see-through lens lying on the road.
  SceneObject& glare = engine.create_object("HeadlightGlare", &spray);
  auto glass = axle::make_material(axle::kWhite);
  glass->unlit = true;
  const Color warm(1.0f, 0.95f, 0.85f, 0.22f);
  auto& sheen = glare.add<axle::MeshRenderer>(
      axle::share(sheen_lens(axle::Vec2(0.0f, 1.0f), 5.5f, 1.5f, warm, Color(warm.r, warm.g, warm.b, 0.0f))), glass);
  sheen.set_color(Color(1.0f, 1.0f, 1.0f, 0.0f));
  sheen.cast_shadows = false;
  wheels.glare = sheen;
  for (std::size_t i = 0; i < wheels.jets.size(); ++i) {
    axle::ParticleSettings water;
    water.rate = 70.0f;
    water.max_particles = 90;
    water.lifetime = {0.35f, 0.6f};
    water.speed = {3.0f, 6.0f};
    water.size = {0.25f, 0.45f};
    water.end_size = 3.2f;
    water.color = Color(0.78f, 0.82f, 0.88f, 0.4f);
    water.end_color = Color(0.7f, 0.75f, 0.82f, 0.0f);
    water.gravity = Vec3(0.0f, -7.0f, 0.0f);
    water.shape = axle::EmitShape::Cone;
    water.cone_angle = 28.0f;
    water.radius = 0.15f;
    water.play_on_enable = false;
    water.seed = 7u + static_cast<std::uint32_t>(i);
    SceneObject& jet = engine.create_object(i == 0 ? "SprayL" : "SprayR", &spray);
    wheels.jets[i] = jet.add<axle::ParticleEffect>(water);
  }
}

// Sounds of the display, each on an object of its own under "Sounds". Made before the
// display, whose creation starts the engine sound.
struct Sounds {
  axle::AudioSource *engine, *reverse, *rain, *click, *game, *letters;
};
Sounds sounds(axle::Engine& engine) {
  SceneObject& root = engine.create_object("Sounds");
  const auto source = [&](const char* name, std::string_view clip, bool loop, float volume) -> axle::AudioSource* {
    return &engine.create_object(name, &root).add<axle::AudioSource>(std::string(clip), loop, volume);
  };
  Sounds s{source("Engine", axle::clips::kEngine, true, 0.45f),  source("ReverseBeep", axle::clips::kReverseBeep, true, 0.6f),
           source("Rain", axle::clips::kRain, true, 0.7f),       source("Switch", axle::clips::kClick, false, 0.8f),
           source("Game", axle::clips::kClick, false, 0.5f),     source("Letters", axle::clips::kLetterTick, false, 0.6f)};
  s.engine->set_group(Options::kEngineGroup);
  root.add<EnginePitch>().source = s.engine;
  return s;
}

void wire(const Sounds& s, UIHandler& ui, GamePlay& loader) {
  ui.carEngineSound = s.engine;
  ui.audioSource = s.reverse;
  ui.rainSound = s.rain;
  ui.gamePlaySwitchSound = s.click;
  ui.gamePlaySound = s.game;
  loader.audioSource = s.letters;
  loader.textSound = std::string(axle::clips::kLetterTick);
}

}  // namespace

bool view_course_from_above(axle::Engine& engine) {
  const Course* course = nullptr;
  if (SceneObject* levels = engine.find("Levels"))
    levels->visit([&](SceneObject& o) {
      if (const auto* root = o.get<CourseRoot>(); root && o.active_in_hierarchy()) course = root->course();
      return course == nullptr;
    });
  SceneObject* eye = engine.find("Main Camera");
  if (!course || !eye) return false;
  axle::Vec2 lo = course->finish, hi = course->finish;
  for (const Road& r : course->roads)
    for (const axle::Vec2& p : r.points) {
      lo = glm::min(lo, p - axle::Vec2(r.width));
      hi = glm::max(hi, p + axle::Vec2(r.width));
    }
  if (auto* follow = eye->get<axle::FollowCamera>()) follow->set_enabled(false);
  // The sky's own day and night light would put the fog back.
  const SceneObject* manager = engine.find("GameManager");
  if (auto* sky = manager ? manager->get<SkyAmbient>() : nullptr)
    sky->set_enabled(false);
  else
    axle::wiring_mistake("the driving scene has no \"GameManager\" with the sky's light");
  float screen_aspect = 16.0f / 9.0f;
  if (auto* fx = engine.get<axle::Fx>()) {
    fx->render_settings().fog.enabled = false;
    if (fx->screen_size().y > 0.0f) screen_aspect = fx->screen_size().x / fx->screen_size().y;
  }
  for (const char* display : {"GameplayHud", "DriveControls"})
    if (SceneObject* o = engine.find(display)) o->set_active(false);
  // Nearly straight down, the course's long side across the screen (north at the top, or at
  // the left for a course longer north to south), from high enough for all of it to fit.
  const axle::Camera* camera = eye->get<axle::Camera>();
  const float half_fov = glm::radians((camera ? camera->field_of_view : 60.0f) * 0.5f);
  const axle::Vec2 centre = (lo + hi) * 0.5f, size = hi - lo;
  const bool upright = size.x >= size.y;
  const Vec3 up = upright ? Vec3(0.0f, 0.0f, 1.0f) : Vec3(1.0f, 0.0f, 0.0f);
  const float across = upright ? size.x : size.y, along = upright ? size.y : size.x;
  const float height = std::max(along, across / screen_aspect) * 0.5f / std::tan(half_fov) * 1.05f;
  const Vec3 look_at = ground(centre);
  const Vec3 at = look_at + Vec3(0.0f, height, 0.0f) - up * (height * 0.15f);
  eye->transform().set_position_and_rotation(at, glm::quatLookAtLH(glm::normalize(look_at - at), up));
  return true;
}

void build_gameplay(axle::Engine& engine) { build_gameplay_scene(engine, false); }

void build_gameplay_scene(axle::Engine& engine, bool only_played_level) {
  // The loader first: its scene start places the vehicle before the display, the countdown
  // and the level roots look at it.
  SceneObject& manager = engine.create_object("GameManager");
  auto& loader = manager.add<GamePlay>();
  auto& lights = manager.add<LevelInstantiate>();
  auto& timer = manager.add<TimerGameOverLogic>();
  manager.add<RunRecorder>();
  timer.countDownTimerStartValue.assign(static_cast<std::size_t>(LevelModes::ByGameMode(GameConstants::GameMode::TimerMode)->level_count), 0);

  const Sounds sound = sounds(engine);
  GameplayHud hud = build_gameplay_hud(engine);
  UIHandler& ui = *hud.ui;
  wire(sound, ui, loader);
  timer.countDownTimerText = hud.timer_text;
  timer.failPanel = ui.Fail;

  world(engine, ui, loader);

  const std::vector<StoreVehicle>& cars = store_vehicles();
  for (int i = 0; i < static_cast<int>(cars.size()); ++i) {
    SceneObject& car = vehicle(engine, i, cars[static_cast<std::size_t>(i)], *hud.controls);
    loader.SpecialCars.emplace_back(car.transform());
    ui.SpecialCarFrontLight.emplace_back(axle::expect_child(car, "FrontLights"));
  }

  auto& ghost = engine.create_object("Ghost").add<GhostCar>();
  ghost.gap_panel = hud.gap_panel;
  ghost.gap_text = hud.gap_text;

  const int played_mode = PlayedLevel::StoredContent(), played_level = PlayedLevel::Index();
  SceneObject& levels = engine.create_object("Levels");
  for (int m = 0; m < LevelModes::kModeCount; ++m) {
    SceneObject& folder = engine.create_object(std::string(LevelModes::kModes[m].word), &levels);
    for (int i = 0; i < LevelModes::kModes[m].level_count; ++i) {
      if (only_played_level && (m != played_mode || i != played_level)) {
        loader.LevelRoots(m).emplace_back();
        loader.SpawnPoints(m).emplace_back();
        lights.Templates(m).emplace_back();
        continue;
      }
      char name[16];
      std::snprintf(name, sizeof name, "Level%02d", (i + 1) % 100);
      SceneObject& root = engine.create_object(name, &folder);
      SceneObject& spawn = engine.create_object("SpawnPoint", &root);
      auto& course = root.add<CourseRoot>();
      course.content_index = m;
      course.level_index = i;
      course.spawn_point = spawn.transform();
      course.timer = timer;
      course.objective_banner = hud.objective_banner;
      course.objective_text = hud.objective_text;
      course.objective_goal = hud.objective_goal;
      course.hint_text = hud.hint_text;
      root.set_active(false);
      loader.LevelRoots(m).emplace_back(root.transform());
      loader.SpawnPoints(m).emplace_back(spawn.transform());
      lights.Templates(m).push_back({"PointLights", [m, i](SceneObject& lamps_root) {
                                       // A missing course has no lamps (its root says why).
                                       if (auto c = course_of(m, i)) build_course_lights(lamps_root, *c, look_of(m));
                                       else lamps_root.engine().create_object("Lamps", &lamps_root);
                                     }});
    }
  }
}

}  // namespace level
