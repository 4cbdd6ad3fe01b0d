// The test course, a developer scene outside the game's six: a straight, a right-hand curve, a
// ramp to jump, a turntable that carries the car round and a finish gate, by daylight, or at
// night under lamps and the car's headlights, and in the rain (the settings "test_course.night"
// and "test_course.rain"). The player's car drives it with the on-screen controls (or keys, or
// a game controller), and its autopilot can drive the whole route through those same controls.
#include "level/course_builder.h"
#include "level/drive_controls.h"
#include "level/scenes.h"
#include "kit/ui_kit.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/fx/camera.h"
#include "platform/fx/fx.h"
#include "platform/fx/light.h"
#include "platform/fx/mesh.h"
#include "platform/fx/particle_effect.h"
#include "platform/fx/renderers.h"
#include "platform/fx/texture.h"
#include "platform/physics/collider.h"
#include "platform/settings/settings.h"
#include "platform/ui/button.h"
#include "platform/ui/graphics.h"
#include "platform/ui/palette.h"
#include "platform/ui/rect.h"
#include "platform/ui/ui_system.h"
#include "platform/vehicle/autopilot.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/steering_input.h"
#include "platform/vehicle/vehicle_controller.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace level {

namespace ui = kit::ui;

namespace {

using axle::Color;
using axle::SceneObject;
using axle::Vec2;
using axle::Vec3;

// The layout, in metres: north is +z, east +x. The car starts at the origin facing north.
constexpr float kRoadWidth = 8.0f;
constexpr float kStraightEnd = 60.0f;               // the straight runs north to here
constexpr float kCurveRadius = 25.0f;               // then a right-hand quarter circle
const Vec3 kCurveCentre{kCurveRadius, 0.0f, kStraightEnd};
constexpr float kEastZ = kStraightEnd + kCurveRadius;  // the road east after the curve
constexpr float kRampFoot = 45.0f;                  // x of the ramp's foot
const Vec3 kRampSize{8.0f, 1.5f, 7.0f};            // width, height, length
constexpr float kTableX = 95.0f;                    // the turntable's centre
constexpr float kTableRadius = 7.0f;
constexpr float kTableTop = 0.06f;
constexpr float kTableDegreesPerSecond = 20.0f;
constexpr float kFinishX = 122.0f;
constexpr float kRouteEnd = 135.0f;

const Color kConcrete = axle::rgb(0xB8B4AA);
const Color kSteel = axle::rgb(0x3E5F92);
const Color kPaint = axle::rgb(0xF2F2F2);
const Color kCarBody = axle::palette::kRed;
const Color kGlass = axle::rgb(0xCFE3F5);
const Color kTyre = axle::rgb(0x1E2127);

Vec3 flat(const Vec3& v) { return {v.x, 0.0f, v.z}; }

axle::Quat yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), Vec3(0.0f, 1.0f, 0.0f)); }


SceneObject& shape(axle::Engine& engine, const std::string& name, axle::MeshPtr mesh, const Color& color,
                   const Vec3& at, const axle::Quat& rotation = axle::kIdentity, SceneObject* parent = nullptr) {
  SceneObject& o = engine.create_object(name, parent);
  if (parent) {
    o.transform().set_local_position(at);
    o.transform().set_local_rotation(rotation);
  } else {
    o.transform().set_position_and_rotation(at, rotation);
  }
  o.add<axle::MeshRenderer>(std::move(mesh), axle::make_material(color));
  return o;
}

// A piece of road from a to b on the ground, with a dashed centre line.
void road(axle::Engine& engine, SceneObject& parent, const Vec3& a, const Vec3& b, const axle::MeshPtr& unit,
          bool dashes = true) {
  const Vec3 d = flat(b - a);
  const float length = glm::length(d);
  const float heading = glm::degrees(std::atan2(d.x, d.z));
  SceneObject& piece = shape(engine, "Road", unit, kAsphalt, flat((a + b) * 0.5f) + Vec3(0.0f, 0.005f, 0.0f),
                             yaw(heading), &parent);
  piece.transform().set_local_scale(Vec3(kRoadWidth, 0.01f, length + 0.4f));  // overlap the next piece a little
  if (!dashes) return;
  for (float s = 1.5f; s + 1.5f < length; s += 6.0f) {
    const Vec3 at = a + d * ((s + 1.5f) / length);
    SceneObject& dash = shape(engine, "Dash", unit, kPaint, flat(at) + Vec3(0.0f, 0.012f, 0.0f), yaw(heading), &parent);
    dash.transform().set_local_scale(Vec3(0.22f, 0.005f, 3.0f));
  }
}

// --- Behaviours of the course ------------------------------------------------------------------

// Turns steadily about its own up axis. On the physics step, so the deck and the car riding
// on it move together with the simulation.
class TurnTableSpin : public axle::Behaviour {
 public:
  float degrees_per_second = kTableDegreesPerSecond;

 protected:
  void fixed_update() override {
    transform().rotate_self(Vec3(0.0f, degrees_per_second * static_cast<float>(axle::kFixedStep), 0.0f));
  }
};

// What the car does with what it drives into: it rides a turntable as its child while inside
// the table's trigger, and the finish gate reports the time once.
class CourseRider : public axle::Behaviour {
 public:
  axle::Ref<SceneObject> finish_banner;

  void on_trigger_enter(SceneObject& other) override {
    if (other.compare_tag("TurnTable")) {
      transform().set_parent(&other.transform());
    } else if (other.compare_tag("Finish")) {
      other.set_tag("Untagged");  // once a run
      char text[96];
      std::snprintf(text, sizeof text, "TestCourse: finish reached at %.2f s",
                    engine().time().time() - start_time_);
      axle::log::info(text);
      if (SceneObject* b = finish_banner.get()) b->set_active(true);
    }
  }
  void on_trigger_exit(SceneObject& other) override {
    if (other.compare_tag("TurnTable") && transform().parent() == &other.transform()) transform().set_parent(nullptr);
  }

 protected:
  void start() override { start_time_ = engine().time().time(); }

 private:
  double start_time_ = 0.0;
};

// The top of the screen: the speed, and two developer switches (the autopilot, the steering
// scheme) with their keys, P and C.
class CourseHud : public axle::Behaviour {
 public:
  axle::Ref<axle::VehicleController> car;
  axle::Ref<axle::Autopilot> pilot;
  axle::Ref<axle::Text> speed;
  axle::Ref<axle::Text> pilot_label;
  axle::Ref<axle::Text> steering_label;
  axle::Ref<SceneObject> finish_banner;

  void toggle_autopilot() {
    if (axle::Autopilot* p = pilot.get()) p->driving = !p->driving;
  }
  // Buttons, then the wheel, then tilt, then buttons again.
  void next_steering() {
    axle::SteeringSwitches& s = axle::steering_switches();
    switch (axle::steering_scheme(s)) {
      case axle::SteeringScheme::Buttons: s = {true, false}; break;
      case axle::SteeringScheme::Wheel: s = {false, true}; break;
      case axle::SteeringScheme::Tilt: s = {false, false}; break;
    }
  }

 protected:
  void update() override {
    if (axle::Text* t = speed.get(); t && car) {
      char text[32];
      std::snprintf(text, sizeof text, "%.0f km/h", std::abs(car->speed_kmh()));
      t->text = text;
    }
    if (axle::Text* t = pilot_label.get()) t->text = pilot && pilot->driving ? "Autopilot: on" : "Autopilot: off";
    if (axle::Text* t = steering_label.get()) {
      switch (axle::steering_scheme(axle::steering_switches())) {
        case axle::SteeringScheme::Buttons: t->text = "Steering: buttons"; break;
        case axle::SteeringScheme::Wheel: t->text = "Steering: wheel"; break;
        case axle::SteeringScheme::Tilt: t->text = "Steering: tilt"; break;
      }
    }
  }
};

// --- The pieces --------------------------------------------------------------------------------

void daylight(axle::Engine& engine) {
  if (auto* fx = engine.get<axle::Fx>()) {
    axle::RenderSettings& rs = fx->render_settings();
    rs.sky->color = axle::kWhite;
    rs.sky->main_texture = std::string(axle::textures::kSkyDay);
    rs.ambient = axle::rgb(0x8A9AB0);
    rs.fog.enabled = true;
    rs.fog.color = axle::rgb(0xC4DCEA);
    rs.fog.mode = axle::FogMode::Linear;
    rs.fog.start = 40.0f;
    rs.fog.end = 260.0f;
  }
  SceneObject& sun = engine.create_object("Sun");
  sun.transform().set_rotation(axle::Quat(Vec3(0.0f, 0.0f, 1.0f), glm::normalize(Vec3(0.45f, -0.8f, 0.35f))));
  auto& light = sun.add<axle::Light>(axle::LightType::Directional, axle::rgb(0xFFF3DC), 1.0f);
  light.cast_shadows = true;
}

// The night: a dim moon without shadows, the night sky and its fog, and lamp posts along the
// road, one every 18 m on alternate sides.
void night(axle::Engine& engine) {
  if (auto* fx = engine.get<axle::Fx>()) {
    axle::RenderSettings& rs = fx->render_settings();
    rs.sky->color = axle::kWhite;
    rs.sky->main_texture = std::string(axle::textures::kSkyNight);
    rs.ambient = axle::rgb(0x2A3350);
    rs.fog.enabled = true;
    rs.fog.color = axle::rgb(0x141C30);
    rs.fog.mode = axle::FogMode::Linear;
    rs.fog.start = 40.0f;
    rs.fog.end = 120.0f;
  }
  SceneObject& moon = engine.create_object("Moon");
  moon.transform().set_rotation(axle::Quat(Vec3(0.0f, 0.0f, 1.0f), glm::normalize(Vec3(-0.4f, -0.8f, 0.3f))));
  moon.add<axle::Light>(axle::LightType::Directional, axle::rgb(0x6F7FA8), 0.15f);

  const axle::MeshPtr post = axle::share(axle::meshes::cylinder(0.12f, 5.0f, 10));
  const axle::MeshPtr bulb = axle::share(axle::meshes::sphere(0.3f, 12, 8));
  const axle::MaterialPtr glass = axle::make_material(axle::rgb(0xFFF1C8));
  glass->emission = axle::rgb(0xFFE6A8);
  const float side = kRoadWidth * 0.5f + 1.5f;
  std::vector<Vec3> spots;
  for (float z = -6.0f; z < kStraightEnd; z += 18.0f) spots.push_back({(spots.size() % 2 ? side : -side), 0.0f, z});
  for (float x = 30.0f; x < kRouteEnd + 10.0f; x += 18.0f) {
    if (std::abs(x - kTableX) < kTableRadius + 2.0f) continue;  // clear of the turntable's pit
    spots.push_back({x, 0.0f, kEastZ + (spots.size() % 2 ? side : -side)});
  }
  SceneObject& lamps = engine.create_object("Lamps");
  for (const Vec3& at : spots) {
    shape(engine, "Post", post, axle::rgb(0x9AA3AD), at + Vec3(0.0f, 2.5f, 0.0f), axle::kIdentity, &lamps);
    SceneObject& lamp = engine.create_object("Lamp", &lamps);
    lamp.transform().set_local_position(at + Vec3(0.0f, 5.1f, 0.0f));
    lamp.add<axle::MeshRenderer>(bulb, glass).cast_shadows = false;
    lamp.add<axle::Light>(axle::LightType::Point, axle::rgb(0xFFD9A0), 1.6f).range = 14.0f;
  }
}

// Rain from a box of sky that travels with the car; the drops fall in the world.
void rain(axle::Engine& engine, SceneObject& car) {
  axle::ParticleSettings drops;
  drops.shape = axle::EmitShape::Box;
  drops.box_size = {30.0f, 1.0f, 40.0f};
  drops.rate = 900.0f;
  drops.speed = {-16.0f, -20.0f};
  drops.lifetime = {0.8f, 1.0f};
  drops.size = {0.9f, 1.2f};
  drops.color = drops.end_color = Color(0.75f, 0.82f, 0.95f, 0.55f);
  drops.max_particles = 1200;
  drops.texture = std::string(axle::textures::kParticleRain);
  SceneObject& cloud = engine.create_object("Rain", &car);
  cloud.transform().set_local_position({0.0f, 16.0f, 12.0f});
  cloud.add<axle::ParticleEffect>(drops);
}

void ground_and_roads(axle::Engine& engine) {
  SceneObject& ground = engine.create_object("Ground");
  ground.transform().set_position(Vec3(60.0f, 0.0f, 60.0f));
  ground.add<axle::BoxCollider>(Vec3(400.0f, 1.0f, 400.0f), Vec3(0.0f, -0.5f, 0.0f));
  ground.add<axle::MeshRenderer>(axle::share(axle::meshes::plane(Vec2(400.0f), 1)),
                                 axle::make_material(kGrass));

  const axle::MeshPtr unit = axle::share(axle::meshes::box());
  SceneObject& roads = engine.create_object("Roads");
  road(engine, roads, Vec3(0.0f, 0.0f, -15.0f), Vec3(0.0f, 0.0f, kStraightEnd), unit);
  Vec3 last(0.0f, 0.0f, kStraightEnd);
  for (int i = 1; i <= 12; ++i) {
    const float a = glm::radians(7.5f * static_cast<float>(i));
    const Vec3 p = kCurveCentre + Vec3(-kCurveRadius * std::cos(a), 0.0f, kCurveRadius * std::sin(a));
    road(engine, roads, last, p, unit, false);
    last = p;
  }
  const Vec3 end(kRouteEnd + 15.0f, 0.0f, kEastZ);
  road(engine, roads, last, end, unit);
  // A disc of road at every bend, so no grass shows through the joins, and the road ends in a
  // round apron with a kerb rather than in the grass.
  const axle::MeshPtr join = axle::share(axle::meshes::cylinder(kRoadWidth * 0.5f, 0.01f, 32));
  for (int i = 0; i <= 12; ++i) {
    const float a = glm::radians(7.5f * static_cast<float>(i));
    shape(engine, "Join", join, kAsphalt,
          kCurveCentre + Vec3(-kCurveRadius * std::cos(a), 0.004f, kCurveRadius * std::sin(a)), axle::kIdentity, &roads);
  }
  shape(engine, "Apron", axle::share(axle::meshes::cylinder(11.0f, 0.01f, 48)), axle::rgb(0x4A4E55),
        end + Vec3(0.0f, 0.003f, 0.0f), axle::kIdentity, &roads);
  shape(engine, "Kerb", axle::share(axle::meshes::cylinder(11.6f, 0.008f, 48)), axle::palette::kRed,
        end + Vec3(0.0f, 0.002f, 0.0f), axle::kIdentity, &roads);

  // Cones round the outside of the curve, a few trees beside the straights.
  const axle::MeshPtr cone = axle::share(axle::meshes::cone(0.3f, 0.8f, 14));
  for (int i = 0; i <= 9; ++i) {
    const float a = glm::radians(10.0f * static_cast<float>(i));
    const float r = kCurveRadius + kRoadWidth * 0.5f + 1.2f;
    shape(engine, "Cone", cone, i % 2 ? kPaint : axle::palette::kAmber,
          kCurveCentre + Vec3(-r * std::cos(a), 0.4f, r * std::sin(a)));
  }
  const axle::MeshPtr trunk = axle::share(axle::meshes::cylinder(0.25f, 2.0f, 10));
  const axle::MeshPtr canopy = axle::share(axle::meshes::sphere(1.6f, 14, 10));
  const Vec3 trees[] = {{-9, 0, 8},   {9, 0, 20},   {-10, 0, 34},  {-8, 0, 52}, {10, 0, 44},
                        {60, 0, 96},  {80, 0, 74},  {108, 0, 97},  {130, 0, 73}, {30, 0, 100}};
  for (const Vec3& t : trees) {
    shape(engine, "Trunk", trunk, axle::rgb(0x6B4A2F), t + Vec3(0.0f, 1.0f, 0.0f));
    shape(engine, "Canopy", canopy, axle::rgb(0x3F8F3A), t + Vec3(0.0f, 3.2f, 0.0f));
  }
}

// A wedge with a sheer back: the car leaves its top edge in the air. The collider is the
// drawn mesh's own triangles, so what is seen is what is driven on.
void ramp(axle::Engine& engine) {
  const axle::Mesh wedge = axle::meshes::wedge(kRampSize);
  const Vec3 centre(kRampFoot + kRampSize.z * 0.5f, kRampSize.y * 0.5f, kEastZ);
  SceneObject& r = shape(engine, "Ramp", axle::share(wedge), axle::palette::kAmber, centre, yaw(90.0f));
  r.add<axle::MeshCollider>(triangles_of(wedge));
  // Two dark bands across the slope, so its angle reads from behind.
  const axle::MeshPtr unit = axle::share(axle::meshes::box());
  const float slope = std::atan2(kRampSize.y, kRampSize.z);
  for (float f : {0.3f, 0.7f}) {
    const float z = -kRampSize.z * 0.5f + f * kRampSize.z;
    const float y = -kRampSize.y * 0.5f + f * kRampSize.y + 0.01f;
    SceneObject& band = shape(engine, "Band", unit, axle::palette::kNight, Vec3(0.0f, y, z),
                              glm::angleAxis(-slope, Vec3(1.0f, 0.0f, 0.0f)), &r);
    band.transform().set_local_scale(Vec3(kRampSize.x + 0.02f, 0.01f, 0.6f));
  }
}

// The turntable's root carries the trigger (tagged "TurnTable", as the car looks for) and
// turns; the deck and its stripes turn with it.
void turntable(axle::Engine& engine) {
  SceneObject& table = engine.create_object("TurnTable");
  table.set_tag("TurnTable");
  table.transform().set_position(Vec3(kTableX, 0.0f, kEastZ));
  auto& trigger = table.add<axle::BoxCollider>(Vec3(kTableRadius * 1.6f, 2.0f, kTableRadius * 1.6f), Vec3(0.0f, 1.0f, 0.0f));
  trigger.set_trigger(true);
  table.add<TurnTableSpin>();

  const axle::Mesh deck = axle::meshes::cylinder(kTableRadius, kTableTop * 2.0f, 48);
  SceneObject& d = shape(engine, "Deck", axle::share(deck), kSteel, Vec3(0.0f), axle::kIdentity, &table);
  d.add<axle::MeshCollider>(triangles_of(deck));
  const axle::MeshPtr unit = axle::share(axle::meshes::box());
  for (float turn : {0.0f, 90.0f}) {
    SceneObject& stripe = shape(engine, "Stripe", unit, turn == 0.0f ? kPaint : axle::palette::kAmber,
                                Vec3(0.0f, kTableTop + 0.004f, 0.0f), yaw(turn), &table);
    stripe.transform().set_local_scale(Vec3(0.5f, 0.005f, kTableRadius * 1.9f));
  }
  // A dark ring round the pit the deck turns in.
  shape(engine, "Pit", axle::share(axle::meshes::cylinder(kTableRadius + 0.5f, 0.02f, 48)), axle::palette::kNight,
        Vec3(kTableX, 0.006f, kEastZ));
}

void finish_gate(axle::Engine& engine) {
  SceneObject& gate = engine.create_object("Finish");
  gate.set_tag("Finish");
  gate.transform().set_position(Vec3(kFinishX, 0.0f, kEastZ));
  auto& trigger = gate.add<axle::BoxCollider>(Vec3(1.0f, 3.0f, kRoadWidth + 3.0f), Vec3(0.0f, 1.5f, 0.0f));
  trigger.set_trigger(true);

  const axle::MeshPtr post = axle::share(axle::meshes::cylinder(0.25f, 5.5f, 12));
  const axle::MeshPtr unit = axle::share(axle::meshes::box());
  const float half = kRoadWidth * 0.5f + 1.5f;
  for (float side : {-1.0f, 1.0f}) shape(engine, "Post", post, kPaint, Vec3(0.0f, 2.75f, side * half), axle::kIdentity, &gate);
  // A chequered banner over the road and a chequered line on it.
  const int squares = 12;
  const float size = 2.0f * half / static_cast<float>(squares);
  for (int row = 0; row < 2; ++row) {
    for (int i = 0; i < squares; ++i) {
      const bool dark = (i + row) % 2 == 0;
      const float z = -half + size * (static_cast<float>(i) + 0.5f);
      SceneObject& banner = shape(engine, "Banner", unit, dark ? axle::palette::kNight : kPaint,
                                  Vec3(0.0f, 5.0f - size * static_cast<float>(row), z), axle::kIdentity, &gate);
      banner.transform().set_local_scale(Vec3(0.2f, size, size));
      if (std::abs(z) < kRoadWidth * 0.5f) {
        SceneObject& line = shape(engine, "Line", unit, dark ? axle::palette::kNight : kPaint,
                                  Vec3(size * (static_cast<float>(row) - 0.5f), 0.014f, z), axle::kIdentity, &gate);
        line.transform().set_local_scale(Vec3(size, 0.005f, size));
      }
    }
  }
}

// The player's car: a body of boxes and four wheels that follow the wheels of the controller.
SceneObject& car(axle::Engine& engine, bool with_lights) {
  const axle::VehicleTuning tuning;
  SceneObject& c = engine.create_object("Car");
  c.set_tag("Player");
  auto& controller = c.add<axle::VehicleController>(tuning);

  axle::MeshBuilder body;
  // Narrower than the chassis collider, so the wheels show outside the body.
  body.add(axle::meshes::box({1.6f, 0.55f, 4.0f}), Vec3(0.0f, 0.68f, 0.0f), axle::kIdentity, Vec3(1.0f), kCarBody);
  body.add(axle::meshes::box({1.4f, 0.5f, 1.9f}), Vec3(0.0f, 1.2f, -0.35f), axle::kIdentity, Vec3(1.0f), kGlass);
  body.add(axle::meshes::box({1.42f, 0.08f, 1.6f}), Vec3(0.0f, 1.48f, -0.35f), axle::kIdentity, Vec3(1.0f), kCarBody);
  for (float z : {-2.05f, 2.05f})
    body.add(axle::meshes::box({1.66f, 0.22f, 0.16f}), Vec3(0.0f, 0.48f, z), axle::kIdentity, Vec3(1.0f), kTyre);
  for (float x : {-0.6f, 0.6f}) {
    body.add(axle::meshes::box({0.36f, 0.14f, 0.06f}), Vec3(x, 0.78f, 2.01f), axle::kIdentity, Vec3(1.0f),
             axle::rgb(0xFFF1C8));
    body.add(axle::meshes::box({0.36f, 0.12f, 0.06f}), Vec3(x, 0.78f, -2.01f), axle::kIdentity, Vec3(1.0f),
             axle::rgb(0x9E1B1F));
  }
  engine.create_object("Body", &c).add<axle::MeshRenderer>(axle::share(body.build()), axle::make_material());
  if (with_lights) {
    SceneObject& head = engine.create_object("Headlights", &c);
    head.transform().set_local_position({0.0f, 0.8f, 2.1f});
    head.transform().set_local_rotation(glm::angleAxis(glm::radians(8.0f), Vec3(1.0f, 0.0f, 0.0f)));
    auto& beam = head.add<axle::Light>(axle::LightType::Spot, axle::rgb(0xFFF4DD), 2.5f);
    beam.range = 40.0f;
    beam.spot_angle = 50.0f;
    SceneObject& brake = engine.create_object("BrakeLights", &c);
    brake.transform().set_local_position({0.0f, 0.6f, -2.2f});
    brake.add<axle::Light>(axle::LightType::Point, axle::palette::kRed, 0.8f).range = 2.0f;
  }

  // A wheel: the tyre with a pale hub and one spoke, so its turning shows.
  axle::MeshBuilder wheel;
  const float r = tuning.wheel_radius;
  wheel.add(axle::meshes::cylinder(r, 0.28f, 20), Vec3(0.0f), axle::kIdentity, Vec3(1.0f), kTyre);
  wheel.add(axle::meshes::cylinder(r * 0.55f, 0.3f, 16), Vec3(0.0f), axle::kIdentity, Vec3(1.0f), axle::rgb(0xA9B4C6));
  wheel.add(axle::meshes::box({r * 1.5f, 0.31f, 0.08f}), Vec3(0.0f), axle::kIdentity, Vec3(1.0f), axle::rgb(0x5A6270));
  const axle::MeshPtr wheel_mesh = axle::share(wheel.build());
  const char* names[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
  for (int i = 0; i < axle::VehicleController::kWheels; ++i) {
    SceneObject& w = engine.create_object(names[i], &c);
    w.transform().set_local_position(tuning.wheel_positions[static_cast<std::size_t>(i)]);
    w.transform().set_local_euler_angles(Vec3(0.0f, 0.0f, 90.0f));  // the cylinder's axis across the car
    w.add<axle::MeshRenderer>(wheel_mesh, axle::make_material());
    controller.set_wheel_visual(i, w.transform());
  }
  return c;
}

// Through the whole course: the straight, the curve, over the ramp, across the middle of the
// turntable and through the finish, then a stop a little beyond it.
std::vector<axle::Waypoint> route() {
  std::vector<axle::Waypoint> r;
  for (float z = 10.0f; z <= kStraightEnd; z += 10.0f) r.push_back({Vec3(0.0f, 0.0f, z), 50.0f});
  for (int i = 1; i <= 6; ++i) {
    const float a = glm::radians(15.0f * static_cast<float>(i));
    r.push_back({kCurveCentre + Vec3(-kCurveRadius * std::cos(a), 0.0f, kCurveRadius * std::sin(a)), 35.0f});
  }
  for (float x = 35.0f; x <= 65.0f; x += 10.0f) r.push_back({Vec3(x, 0.0f, kEastZ), 45.0f});
  r.push_back({Vec3(75.0f, 0.0f, kEastZ), 35.0f});
  for (float x = 85.0f; x <= 105.0f; x += 10.0f) r.push_back({Vec3(x, 0.0f, kEastZ), 30.0f});
  r.push_back({Vec3(115.0f, 0.0f, kEastZ), 40.0f});
  r.push_back({Vec3(kFinishX + 3.0f, 0.0f, kEastZ), 40.0f});
  r.push_back({Vec3(kRouteEnd, 0.0f, kEastZ), 30.0f});
  return r;
}

CourseHud& hud(axle::Engine& engine) {
  namespace pal = axle::palette;
  SceneObject& root = ui::canvas(engine, "CourseHud", 1);
  auto& h = root.add<CourseHud>();
  const auto at = [&](SceneObject& parent, const std::string& name, const Vec2& anchor, const Vec2& pos,
                      const Vec2& size) -> SceneObject& {
    SceneObject& o = engine.create_object(name, &parent);
    o.add<axle::UiRect>().place(anchor, anchor, pos, size);
    return o;
  };
  const auto text = [&](SceneObject& parent, const std::string& s, float size) -> axle::Text& {
    SceneObject& l = engine.create_object("Label", &parent);
    l.add<axle::UiRect>().fill_parent();
    auto& t = l.add<axle::Text>(s);
    t.font = "bold";
    t.font_size = size;
    t.color = pal::kText;
    return t;
  };

  SceneObject& speed = at(root, "Speed", Vec2(0.0f, 0.0f), Vec2(24.0f, 24.0f), Vec2(210.0f, 72.0f));
  speed.add<axle::Image>(Color(pal::kPanel.r, pal::kPanel.g, pal::kPanel.b, 0.8f)).raycast_target = false;
  h.speed = text(speed, "0 km/h", 40.0f);

  const auto toggle = [&](const std::string& name, float y, const std::string& s) -> axle::Button& {
    SceneObject& o = at(root, name, Vec2(1.0f, 0.0f), Vec2(-24.0f, y), Vec2(300.0f, 64.0f));
    o.add<axle::Image>(Color(pal::kPanel.r, pal::kPanel.g, pal::kPanel.b, 0.85f));
    auto& b = o.add<axle::Button>();
    text(o, s, 28.0f);
    return b;
  };
  axle::Button& pilot = toggle("Autopilot", 24.0f, "Autopilot: off");
  h.pilot_label = pilot.object().find("Label")->get<axle::Text>();
  pilot.on_click.add(h, &CourseHud::toggle_autopilot);
  axle::Button& steering = toggle("SteeringScheme", 100.0f, "Steering: buttons");
  h.steering_label = steering.object().find("Label")->get<axle::Text>();
  steering.on_click.add(h, &CourseHud::next_steering);
  if (auto* ui_system = engine.get<axle::UiSystem>()) {
    ui_system->bind_key("p", pilot);
    ui_system->bind_key("c", steering);
  }

  SceneObject& banner = at(root, "FinishBanner", Vec2(0.5f, 0.0f), Vec2(0.0f, 140.0f), Vec2(520.0f, 110.0f));
  banner.add<axle::Image>(Color(pal::kPanel.r, pal::kPanel.g, pal::kPanel.b, 0.9f)).raycast_target = false;
  axle::Text& finished = text(banner, "FINISH", 72.0f);
  finished.color = pal::kAmber;
  banner.set_active(false);
  h.finish_banner = banner;
  return h;
}

}  // namespace

void build_test_course(axle::Engine& engine) {
  // Every run of the course starts the same way: time running, steering by the buttons.
  engine.time().set_scale(1.0f);
  axle::steering_switches() = {};

  const axle::Settings* settings = engine.get<axle::Settings>();
  const bool dark = settings && settings->get_bool("test_course.night", false);
  const bool wet = settings && settings->get_bool("test_course.rain", false);
  if (dark)
    night(engine);
  else
    daylight(engine);
  ground_and_roads(engine);
  ramp(engine);
  turntable(engine);
  finish_gate(engine);

  DriveControls& controls = build_drive_controls(engine);

  SceneObject& c = car(engine, dark);
  if (wet) rain(engine, c);
  axle::Autopilot& pilot = add_driver(c, controls);  // off until asked for
  pilot.set_route(route());
  auto& rider = c.add<CourseRider>();

  axle::FollowCamera& follow = add_chase_camera(engine);
  follow.set_distance(7.5f);
  follow.set_height(3.2f);
  follow.set_target(c.transform());

  CourseHud& h = hud(engine);
  h.car = c.get<axle::VehicleController>();
  h.pilot = pilot;
  rider.finish_banner = h.finish_banner;
}

}  // namespace level
