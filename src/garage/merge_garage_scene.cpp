// Scene 5: the merge garage. A 4 x 4 grid of cells on a garage floor inside a striped border
// (the dead zone: a vehicle dropped there jumps back), seen from the front and above; beside it
// the showcase, a turning podium with the best grade's player vehicle. Over them the top bar
// (Back, title, coins), Buy with its price, Select under the showcase, the pointing hands of the
// tutorial, a number badge on every grid vehicle, the free-coins panel and the loading screen.
//
// Grid vehicles are the fifteen store vehicles in miniature, one per grade: the higher the
// grade the bigger the vehicle, each grade in its own colour, with its number on a badge of
// that colour. Paths: "Grid/Cell n" (cells), "GarageWorld/..." (3D), "Garage/..." (controls).
#include "garage/scenes.h"
#include "kit/ui_kit.h"
#include "kit/vehicles.h"
#include "garage/CarSpawner.h"
#include "garage/CellScript.h"
#include "garage/GridCell.h"
#include "garage/GridController.h"
#include "garage/Tutorial.h"
#include "garage/Vorn_ReferenceManager.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/synth.h"
#include "platform/core/engine.h"
#include "platform/core/wiring.h"
#include "platform/fx/camera.h"
#include "platform/fx/fx.h"
#include "platform/fx/light.h"
#include "platform/fx/particle_effect.h"
#include "platform/fx/renderers.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/tween/tween_animation.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect.h"
#include "state/Vorn_CoinsManager.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace garage {

namespace ui = kit::ui;
using kit::MenuIcon;
using kit::StoreVehicle;
using kit::build_vehicle_model;
using kit::store_vehicles;
using kit::vehicle_mesh;

namespace {

using axle::Button;
using axle::Color;
using axle::SceneObject;
using axle::TextAlign;
using axle::Vec2;
using axle::Vec3;
using MergeSystem::CarLevel;
using ui::Style;

constexpr int kGridWidth = 4;   // columns, along x
constexpr int kGridHeight = 4;  // rows, along z

// One colour per grade, from plain grey through the colours to gold and black: the body of the
// grid vehicle and its badge.
constexpr std::array<Color, MergeSystem::kCarLevelCount> kGradeColors = {
    axle::rgb(0x7D8794), axle::rgb(0x43A047), axle::rgb(0x1ABC9C), axle::rgb(0x3498DB), axle::rgb(0x2E5BDB),
    axle::rgb(0x6A3FD0), axle::rgb(0x9B3FC4), axle::rgb(0xD0379B), axle::rgb(0xF0508A), axle::rgb(0xE53935),
    axle::rgb(0xF57C00), axle::rgb(0xFFB300), axle::rgb(0xFFD23F), axle::rgb(0xE8EEF5), axle::rgb(0x23262E)};
// Text on a badge of that colour.
Color badge_ink(int grade) { return grade == 13 || grade == 12 || grade == 11 ? ui::kInk : ui::kText; }

// A grid vehicle's length on the grid, in cells: from half a cell (grade 1) to most of one.
float grid_length(int grade) { return 0.66f + 0.24f * static_cast<float>(grade) / 14.0f; }
// Grid vehicles are turned a little toward the camera, so their fronts and sides both show.
constexpr float kGridYaw = 200.0f;

// --- Grid vehicle templates --------------------------------------------------------------------

MergeSystem::GridCar grid_car(int grade, const StoreVehicle& look) {
  StoreVehicle v = look;
  const Color body = kGradeColors[static_cast<std::size_t>(grade)];
  v.colors.body = body;
  if (grade == 14) v.colors.trim = ui::kCoin;  // the top grade: black and gold
  const axle::MeshPtr mesh = axle::share(vehicle_mesh(v));
  const axle::MaterialPtr material = axle::make_material(axle::kWhite);

  // Inside the template's uniform 0.21 the model is scaled to its grade's length.
  const float model_scale = grid_length(grade) / (MergeSystem::GridController::kPlacedScale * v.size.z);
  const float yaw = glm::radians(kGridYaw);
  const float w = v.size.x * model_scale, h = v.size.y * model_scale, l = v.size.z * model_scale;
  const Vec3 box(std::abs(w * std::cos(yaw)) + std::abs(l * std::sin(yaw)), h,
                 std::abs(w * std::sin(yaw)) + std::abs(l * std::cos(yaw)));

  MergeSystem::GridCar car;
  car.level = static_cast<CarLevel>(grade);
  car.prefab.name = "GridCar" + std::to_string(grade + 1);
  car.prefab.build = [=](SceneObject& root) {
    root.transform().set_local_scale(Vec3(MergeSystem::GridController::kPlacedScale));
    auto& body_rb = root.add<axle::RigidBody>();
    body_rb.set_mass(1.0f);
    // Grid vehicles sit square on their cells; only their height is free.
    body_rb.set_constraints(axle::Freeze::Rotation | axle::Freeze::PositionX | axle::Freeze::PositionZ);
    auto& collider = root.add<axle::BoxCollider>(box, Vec3(0.0f, h * 0.5f, 0.0f));
    collider.set_bounciness(0.0f);
    auto& script = root.add<MergeSystem::CellScript>();
    script.level = static_cast<CarLevel>(grade);
    script.rb = body_rb;
    script.collider = collider;

    // First child: the effect a placement switches on.
    SceneObject& effect = root.engine().create_object("Effect", &root);
    effect.set_active(false);
    axle::ParticleSettings s;
    s.looping = false;
    s.rate = 0.0f;
    s.burst = 24 + grade * 2;
    s.duration = 0.6f;
    s.lifetime = {0.35f, 0.7f};
    s.speed = {1.2f, 2.4f};
    s.size = {0.04f, 0.08f};
    s.end_size = 0.2f;
    s.color = body;
    s.end_color = {ui::kCoin.r, ui::kCoin.g, ui::kCoin.b, 0.0f};
    s.gravity = {0.0f, -3.0f, 0.0f};
    s.shape = axle::EmitShape::Cone;
    s.cone_angle = 70.0f;
    s.radius = 0.3f;
    s.seed = static_cast<std::uint32_t>(grade + 11);
    effect.add<axle::ParticleEffect>(s);

    SceneObject& model = root.engine().create_object("Model", &root);
    model.transform().set_local_euler_angles(Vec3(0.0f, kGridYaw, 0.0f));
    model.transform().set_local_scale(Vec3(model_scale));
    model.add<axle::MeshRenderer>(mesh, material);
  };
  return car;
}

// --- The cell template -------------------------------------------------------------------------

std::string cell_sprite(axle::Engine& engine) {
  static constexpr const char* kName = "garage/cell";
  if (auto* fx = engine.get<axle::Fx>(); fx && !fx->textures().contains(kName)) {
    // A rounded tile with a bright rim, tinted by the hover colours.
    fx->textures().generate(kName, 64, 64, [](float u, float v) {
      const float dx = std::max(std::abs(u - 0.5f) - 0.36f, 0.0f),
                  dy = std::max(std::abs(v - 0.5f) - 0.36f, 0.0f);
      const float d = std::hypot(dx, dy);  // 0 inside the rounded square, growing outside it
      const float alpha = std::clamp((0.12f - d) * 60.0f, 0.0f, 1.0f);
      const float edge = std::max(std::abs(u - 0.5f), std::abs(v - 0.5f));
      const float shade = edge > 0.42f || d > 0.04f ? 1.0f : 0.55f;
      return Color(shade, shade, shade, alpha * (shade < 1.0f ? 0.75f : 1.0f));
    });
  }
  return kName;
}

axle::Template cell_template(axle::Engine& engine, const Color& colour) {
  const std::string sprite = cell_sprite(engine);
  return {"Cell", [sprite, colour](SceneObject& cell) {
            cell.set_tag(MergeSystem::CellScript::kCellTag);
            // Lying flat, facing up: the sprite's face turned from -z to +y.
            cell.transform().set_local_euler_angles(Vec3(90.0f, 0.0f, 0.0f));
            cell.add<MergeSystem::GridCell>();
            cell.add<axle::SpriteRenderer>(sprite, colour, Vec2(0.96f)).sorting_order = 0;
            // A thin slab whose top is the cell's face (local z is down once turned).
            cell.add<axle::BoxCollider>(Vec3(0.96f, 0.96f, 0.06f), Vec3(0.0f, 0.0f, 0.03f));
          }};
}

// --- Scenery -------------------------------------------------------------------------------------

// Diagonal warning stripes, one pair every 0.8 units along the strip.
axle::MaterialPtr stripes(axle::Engine& engine, const Vec3& size) {
  static constexpr const char* kName = "garage/hazard";
  if (auto* fx = engine.get<axle::Fx>(); fx && !fx->textures().contains(kName)) {
    fx->textures().generate(kName, 64, 64, [](float u, float v) {
      const bool stripe = std::fmod(u + v, 1.0f) < 0.3f;
      return stripe ? axle::rgb(0x6B5420) : axle::rgb(0x232733);
    });
  }
  auto m = axle::make_material(axle::kWhite, kName);
  m->texture_scale = Vec2(size.x / 0.8f, size.z / 0.8f);
  return m;
}

// The striped border round the grid. Its strips touch the grid's outer edge and no cell.
void dead_zone(axle::Engine& engine, SceneObject& world) {
  SceneObject& zone = engine.create_object("DeadZone", &world);
  const float w = static_cast<float>(kGridWidth), h = static_cast<float>(kGridHeight);
  constexpr float kBand = 1.2f, kThick = 0.06f;
  struct Strip {
    const char* name;
    Vec3 centre;
    Vec3 size;
  };
  const Strip strips[] = {
      {"Front", {w * 0.5f - 0.5f, -kThick * 0.5f, -0.5f - kBand * 0.5f}, {w + 2 * kBand, kThick, kBand}},
      {"Back", {w * 0.5f - 0.5f, -kThick * 0.5f, h - 0.5f + kBand * 0.5f}, {w + 2 * kBand, kThick, kBand}},
      {"Left", {-0.5f - kBand * 0.5f, -kThick * 0.5f, h * 0.5f - 0.5f}, {kBand, kThick, h}},
      {"Right", {w - 0.5f + kBand * 0.5f, -kThick * 0.5f, h * 0.5f - 0.5f}, {kBand, kThick, h}},
  };
  for (const Strip& s : strips) {
    SceneObject& strip = engine.create_object(s.name, &zone);
    strip.set_tag(MergeSystem::CellScript::kDeadZoneTag);
    strip.transform().set_position(s.centre);
    auto& look =
        strip.add<axle::MeshRenderer>(axle::share(axle::meshes::box(s.size)), stripes(engine, s.size));
    look.cast_shadows = false;
    strip.add<axle::BoxCollider>(s.size);
  }
}

struct World {
  SceneObject* root = nullptr;
  SceneObject* podium = nullptr;
};

World build_world(axle::Engine& engine) {
  World world;
  world.root = &engine.create_object("GarageWorld");
  if (auto* fx = engine.get<axle::Fx>()) {
    auto& rs = fx->render_settings();
    rs.sky = axle::make_material(axle::rgb(0x141B2B));
    rs.ambient = Color(0.46f, 0.48f, 0.58f, 1.0f);
    rs.ambient_intensity = 1.0f;
    rs.fog.enabled = false;
  }
  SceneObject& camera = engine.create_object("Camera", world.root);
  const Vec3 eye(3.9f, 6.7f, -4.3f), target(3.85f, 0.0f, 2.0f);
  camera.transform().set_position_and_rotation(eye, axle::Quat(Vec3(0, 0, 1), glm::normalize(target - eye)));
  auto& cam = camera.add<axle::Camera>();
  cam.field_of_view = 42.0f;
  cam.set_main(true);

  SceneObject& sun = engine.create_object("Sun", world.root);
  sun.transform().set_rotation(axle::Quat(Vec3(0, 0, 1), glm::normalize(Vec3(-0.4f, -1.0f, 0.6f))));
  sun.add<axle::Light>(axle::LightType::Directional, axle::rgb(0xFFF1DC), 0.85f).cast_shadows = true;
  SceneObject& lamp = engine.create_object("Lamp", world.root);
  lamp.transform().set_position(Vec3(1.5f, 5.0f, 1.5f));
  lamp.add<axle::Light>(axle::LightType::Point, axle::rgb(0xBFD8FF), 0.7f).range = 12.0f;

  // The floor sits a little under the cells so they never flicker against it.
  SceneObject& floor = engine.create_object("Floor", world.root);
  floor.transform().set_position(Vec3(4.0f, -0.07f, 4.0f));
  floor
      .add<axle::MeshRenderer>(axle::share(axle::meshes::plane(Vec2(40.0f), 1)),
                               axle::make_material(axle::rgb(0x2A3347)))
      .cast_shadows = false;
  dead_zone(engine, *world.root);

  // The showcase: a gold podium to the right of the grid.
  SceneObject& showcase = engine.create_object("Showcase", world.root);
  showcase.transform().set_position(Vec3(7.3f, 0.0f, 2.2f));
  SceneObject& base = engine.create_object("Base", &showcase);
  base.add<axle::MeshRenderer>(axle::share(axle::meshes::cylinder(1.7f, 0.16f, 48)),
                               axle::make_material(axle::rgb(0xC98A1B)))
      .cast_shadows = false;
  world.podium = &engine.create_object("Podium", &showcase);
  world.podium->transform().set_position(Vec3(7.3f, 0.09f, 2.2f));
  world.podium->add<ui::Spin>().degrees_per_second = 24.0f;
  return world;
}

// --- Behaviours of the scene ----------------------------------------------------------------------

// A number badge over every grid vehicle in sight, in its grade's colour, so a grade reads at a
// glance whatever the vehicle's shape. Badges are laid over the vehicles after everything has
// moved this frame.
class GradeBadges : public axle::Behaviour {
 public:
  axle::Ref<MergeSystem::CarSpawner> spawner;
  std::vector<axle::Ref<axle::SceneObject>> badges;

 protected:
  void late_update() override {
    const axle::Camera* camera = axle::Camera::main(engine());
    const auto* canvas = object().get<axle::Canvas>();
    MergeSystem::CarSpawner* s = spawner.get();
    std::size_t used = 0;
    if (camera && canvas && s) {
      for (const auto& ref : s->gaarbej) {
        const SceneObject* car = ref.get();
        if (!car || !car->active_in_hierarchy() || used >= badges.size()) continue;
        const auto* script = car->get<MergeSystem::CellScript>();
        SceneObject* badge = badges[used].get();
        if (!script || !badge) continue;
        const int grade = MergeSystem::GradeNumber(script->level);
        const Vec3 top = car->transform().position() + Vec3(0.0f, 0.55f, 0.0f);
        const Vec3 at = camera->world_to_screen(top);
        if (at.z <= 0.0f) continue;
        badge->set_active(true);
        badge->get<axle::UiRect>()->anchored_position = axle::ui_offset_at(*badge, Vec2(at.x, at.y));
        if (auto* disc = badge->get<axle::Image>())
          disc->color = kGradeColors[static_cast<std::size_t>(grade)];
        if (auto* text = axle::expect_child<axle::Text>(*badge, "Number", "Text")) {
          text->text = std::to_string(grade + 1);
          text->color = badge_ink(grade);
        }
        ++used;
      }
    }
    for (std::size_t i = used; i < badges.size(); ++i) {
      if (SceneObject* b = badges[i].get()) b->set_active(false);
    }
  }
};

// The merge hand shows the drag: from one vehicle to another of the same grade (the first such
// pair on the grid, else the first two cells), over and over.
class MergeHint : public axle::Behaviour {
 public:
  axle::Ref<MergeSystem::GridController> grid;
  static constexpr double kStroke = 1.4;  // seconds of one drag

 protected:
  void late_update() override {
    const axle::Camera* camera = axle::Camera::main(engine());
    const auto* canvas = canvas_of(object());
    MergeSystem::GridController* g = grid.get();
    auto* rect = object().get<axle::UiRect>();
    if (!camera || !canvas || !g || !rect || g->cellData.size() < 2) return;
    Vec3 from = g->cellData[0]->cellPosition, to = g->cellData[1]->cellPosition;
    bool found = false;
    for (std::size_t i = 0; i < g->cellData.size() && !found; ++i) {
      const auto* a = g->cellData[i]->placedObject
                          ? g->cellData[i]->placedObject->get<MergeSystem::CellScript>()
                          : nullptr;
      for (std::size_t j = i + 1; a && j < g->cellData.size() && !found; ++j) {
        const auto* b = g->cellData[j]->placedObject
                            ? g->cellData[j]->placedObject->get<MergeSystem::CellScript>()
                            : nullptr;
        if (b && b->level == a->level) {
          from = g->cellData[i]->cellPosition;
          to = g->cellData[j]->cellPosition;
          found = true;
        }
      }
    }
    elapsed_ += engine().time().real_delta();
    const float t = static_cast<float>(std::fmod(elapsed_, kStroke) / kStroke);
    // Hold at the start, glide over, hold at the end.
    const float k = axle::ease_curve(axle::Ease::InOutQuad, std::clamp((t - 0.2f) / 0.6f, 0.0f, 1.0f));
    const Vec3 at = camera->world_to_screen(glm::mix(from, to, k) + Vec3(0.0f, 0.3f, 0.0f));
    rect->anchored_position = axle::ui_offset_at(object(), Vec2(at.x, at.y)) + Vec2(18.0f, 30.0f);
  }

 private:
  double elapsed_ = 0.0;
};

// The name and grade of the showcase vehicle, read from whichever model is shown.
class ShowcaseLabel : public axle::Behaviour {
 public:
  axle::Ref<MergeSystem::CarSpawner> spawner;
  axle::Ref<axle::Text> text;
  std::vector<std::string> names;

 protected:
  void update() override {
    MergeSystem::CarSpawner* s = spawner.get();
    axle::Text* t = text.get();
    if (!s || !t) return;
    for (std::size_t i = 0; i < s->PlayercarPrefabs.size() && i < names.size(); ++i) {
      const SceneObject* model = s->PlayercarPrefabs[i].get();
      if (model && model->active_self()) t->text = "GRADE " + std::to_string(i + 1) + "  \u00B7  " + names[i];
    }
  }
};

// A pointing hand: a finger on an amber disc, nudging toward what it points at.
enum class Point { Down, Up, Left };
SceneObject& hand(SceneObject& parent, const std::string& name, const ui::Box& box, Point way, bool nudge) {
  SceneObject& o = ui::group(parent, name, box);
  axle::Image& disc = ui::coin(o, "Disc", {0, 0, box.w, box.h});
  disc.color = ui::kAccent;
  disc.raycast_target = false;
  if (SceneObject* mark = axle::expect_child(disc.object(), "Mark")) mark->set_active(false);
  const char* glyph = way == Point::Down ? "\u261F" : way == Point::Up ? "\u261D" : "\u261C";
  const float lift = way == Point::Down ? 4.0f : way == Point::Up ? -2.0f : 2.0f;
  ui::label(o, "Finger", {0, lift, box.w, box.h}, glyph, box.h * 0.72f, ui::kInk, TextAlign::Centre, true);
  if (nudge) {
    o.add<ui::RectOffset>();
    axle::TweenAnimationSettings s;
    s.id = "point";
    s.kind = axle::TweenAnimationKind::Move;
    s.end_value =
        way == Point::Left ? Vec3(-16.0f, 0.0f, 0.0f) : Vec3(0.0f, way == Point::Down ? 16.0f : -16.0f, 0.0f);
    s.relative = true;
    s.duration = 0.45;
    s.ease = axle::Ease::InOutSine;
    s.loops = -1;
    s.loop_type = axle::LoopType::Yoyo;
    s.real_time = true;
    o.add<axle::TweenAnimation>(s);
  }
  o.set_active(false);
  return o;
}

}  // namespace

void build_merge_garage(axle::Engine& engine) {
  const auto& vehicles = store_vehicles();

  // The locator first: the grid restores the saved layout through it as soon as it is enabled.
  SceneObject& services = engine.create_object("GarageServices");
  auto& locator = services.add<MergeSystem::Vorn_ReferenceManager>();
  auto& spawner = services.add<MergeSystem::CarSpawner>();
  locator.carSpawner = spawner;
  for (int g = 0; g < MergeSystem::kCarLevelCount; ++g)
    spawner.GridcarPrefabs.push_back(grid_car(g, vehicles[static_cast<std::size_t>(g)]));

  World world = build_world(engine);
  std::vector<std::string> names;
  for (int i = 0; i < MergeSystem::kCarLevelCount; ++i) {
    const StoreVehicle& v = vehicles[static_cast<std::size_t>(i)];
    SceneObject& model = build_vehicle_model(*world.podium, v, "Vehicle" + std::to_string(i));
    model.transform().set_local_position(Vec3(0.0f, 0.0f, 0.0f));
    model.transform().set_local_scale(Vec3(2.6f / v.size.z));
    model.set_active(false);  // the grid shows the saved grade at its start
    spawner.PlayercarPrefabs.emplace_back(model);
    names.push_back(v.name);
  }

  // The grid: the controller at the world's origin, where its cells begin.
  SceneObject& grid_object = engine.create_object("Grid");
  // Its sounds come first: restoring the layout plays them as the controller is enabled.
  auto& buy_sound = grid_object.add<axle::AudioSource>(std::string(axle::clips::kBuy));
  auto& merge_sound = grid_object.add<axle::AudioSource>(std::string(axle::clips::kMerge));
  auto& open_sound = grid_object.add<axle::AudioSource>(std::string(axle::clips::kGarageOpen));
  auto& grid = grid_object.add<MergeSystem::GridController>();
  locator.gridController = grid;
  grid.width = kGridWidth;
  grid.height = kGridHeight;
  grid.NoMouseHover = Color(0.36f, 0.46f, 0.66f, 0.85f);
  grid.MouseHover = Color(1.0f, 0.76f, 0.22f, 1.0f);
  grid.gridCellPrefab = cell_template(engine, grid.NoMouseHover);
  grid.audioSource1 = buy_sound;
  grid.mergeSound = merge_sound;
  grid.MergeSceneSound = open_sound;

  // --- The controls ----------------------------------------------------------------------------
  SceneObject& badge_layer = ui::canvas(engine, "GradeBadges", -1);
  auto& badges = badge_layer.add<GradeBadges>();
  badges.spawner = spawner;
  for (int i = 0; i < kGridWidth * kGridHeight + 2; ++i) {
    axle::Image& disc = ui::coin(badge_layer, "Badge" + std::to_string(i), {0, 0, 34, 34});
    disc.object().get<axle::UiRect>()->pivot = Vec2(0.5f);
    if (auto* mark = axle::expect_child<axle::Text>(disc.object(), "Mark", "Text")) {
      mark->object().set_name("Number");
      mark->font_size = 21.0f;
    }
    disc.object().set_active(false);
    badges.badges.emplace_back(disc.object());
  }

  SceneObject& root = ui::canvas(engine, "Garage");
  auto& wallet = root.add<Vorn_CoinsManager>();
  locator.coinsManager = wallet;
  auto& tutorial = root.add<MergeSystem::Tutorial>();
  grid.tutorail = tutorial;
  tutorial.GridControler = grid_object;

  Button& back = ui::button(root, "Back", {24, 16, 200, ui::kTouch}, "BACK", Style::Secondary, MenuIcon::Back);
  back.on_click.add(spawner, &MergeSystem::CarSpawner::Back);
  ui::bind_escape(engine, back);
  ui::label(root, "Title", {440, 16, 400, 60}, "GARAGE", ui::kTitleSize, ui::kText, TextAlign::Centre, true);
  axle::Text& coins = ui::coin_balance(root, "Coins", {1010, 20, 240, 60});
  wallet.coinPrice.emplace_back(coins);
  spawner.mergeAreaRewardText = coins;
  ui::label(root, "Hint", {240, 84, 800, 40}, "Drag a vehicle onto one of the same number to merge them",
            ui::kSmallSize, ui::kTextDim);

  auto& showcase_label = root.add<ShowcaseLabel>();
  showcase_label.spawner = spawner;
  showcase_label.names = names;
  showcase_label.text = ui::label(root, "ShowcaseName", {900, 150, 360, 40}, "", ui::kBodySize, ui::kAccent,
                                  TextAlign::Centre, true);

  Button& buy = ui::button(root, "Buy", {40, 604, 300, ui::kTouch}, "", Style::Primary);
  const std::string price = std::to_string(MergeSystem::GridController::kNewCarPrice);
  ui::label(buy.object(), "Label", {86, 0, 200, 88}, "BUY  " + price, 32.0f, ui::kInk, TextAlign::Left, true);
  ui::coin(buy.object(), "Coin", {28, 20, 48, 48});
  buy.on_click.add(grid, &MergeSystem::GridController::SpawnCar);
  // The second buy press in a player's life brings the merge hand: two vehicles to merge.
  buy.on_click.add(tutorial, &MergeSystem::Tutorial::FirstHandSwitch);

  Button& select = ui::button(root, "Select", {930, 604, 300, ui::kTouch}, "SELECT", Style::Reward, 34.0f);
  select.on_click.add(spawner, &MergeSystem::CarSpawner::Select);
  tutorial.SelectButton = select.object();

  // --- The tutorial's hands ------------------------------------------------------------------------
  SceneObject& hands = ui::layer(root, "Hands");
  // Beside Buy and over Select, clear of the grid's cells.
  tutorial.secondAddHand1 = hand(hands, "BuyHand", {356, 607, 96, 96}, Point::Left, true);
  tutorial.FirstAddHand = hand(hands, "BuyHandAgain", {356, 607, 96, 96}, Point::Left, true);
  tutorial.FirstSelectHand = hand(hands, "SelectHand", {1032, 512, 96, 96}, Point::Down, true);
  tutorial.selectHand = hand(hands, "SelectHandAgain", {1032, 512, 96, 96}, Point::Down, true);
  // Each hand stays by its button whatever the screen's shape.
  ui::together({&buy.object(), tutorial.secondAddHand1.get(), tutorial.FirstAddHand.get()});
  ui::together({&select.object(), tutorial.FirstSelectHand.get(), tutorial.selectHand.get()});
  SceneObject& merge_hand = hand(hands, "MergeHand", {0, 0, 96, 96}, Point::Up, false);
  merge_hand.get<axle::UiRect>()->pivot = Vec2(0.5f, 0.0f);
  merge_hand.add<MergeHint>().grid = grid;
  tutorial.CarMergeHand = merge_hand;

  // --- Free coins: the wallet's panel when a purchase is short -------------------------------------
  ui::Dialog free_coins = ui::dialog(root, "FreeCoins", 620, 340, "NOT ENOUGH COINS");
  free_coins.root->set_active(false);
  ui::label(*free_coins.card, "Text", {40, 96, 540, 100},
            "A new vehicle costs " + price +
                " coins. Clear levels, claim your daily reward or watch a video in the main menu for more.",
            ui::kBodySize, ui::kTextDim);
  Button& free_ok = ui::button(*free_coins.card, "Ok", {210, 226, 200, ui::kTouch}, "OK", Style::Primary);
  free_ok.on_click.add(spawner, &MergeSystem::CarSpawner::GetFreeCoinsPanelCloseOkBtn);
  free_ok.on_click.add(locator, &MergeSystem::Vorn_ReferenceManager::Get250Coins1);
  ui::bind_escape(engine, free_ok);
  wallet.panelAnimation = ui::pop_in(*free_coins.card, Vorn_CoinsManager::kPanelAnimationId);
  wallet.showEnoughCoinsPanel = *free_coins.root;
  spawner.getFreeCoinsPanel = *free_coins.root;

  // --- Loading -----------------------------------------------------------------------------------
  SceneObject& loading = ui::backdrop(root, "Loading", ui::kBackdrop).object();
  ui::label(loading, "Text", {0, 320, 1280, 80}, "LOADING\u2026", ui::kTitleSize, ui::kText,
            TextAlign::Centre, true);
  loading.set_active(false);
  spawner.loading = loading.get<axle::Image>();

  root.add<ui::EnterDefaults>().buttons = {free_ok, buy};
}

}  // namespace garage
