#include "level/course_builder.h"

#include "level/CourseTags.h"
#include "level/ExplosionPartiales.h"
#include "level/FailCause.h"
#include "level/FinishCelebration.h"
#include "level/RampAnimation.h"
#include "level/RedPipeHurdles.h"
#include "level/Rotation.h"
#include "level/StopHurdle.h"
#include "state/Options.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/synth.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/fx/animation.h"
#include "platform/fx/animator.h"
#include "platform/fx/light.h"
#include "platform/fx/material.h"
#include "platform/fx/mesh.h"
#include "platform/fx/particle_effect.h"
#include "platform/fx/renderers.h"
#include "platform/fx/texture.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/tween/tween_animation.h"
#include "platform/ui/palette.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>
#include <utility>
#include <string>
#include <vector>

namespace level {
namespace {

using axle::Color;
using axle::SceneObject;
using axle::Vec2;
using axle::Vec3;
namespace m = axle::meshes;
namespace pal = axle::palette;

const Color kPaint = axle::rgb(0xF2F2F2);
const Color kKerbRed = axle::rgb(0xD64545);
const Color kConcrete = axle::rgb(0xB8B4AA);
const Color kSteel = axle::rgb(0x3E5F92);
const Color kTrunk = axle::rgb(0x6B4A2F);
const Color kLeaves = axle::rgb(0x3F8F3A);
const Color kLeavesDark = axle::rgb(0x2F7A35);
const Color kPole = axle::rgb(0x4A505C);
const Color kLampGlow = axle::rgb(0xFFE7A8);
const Color kPlaza = axle::rgb(0x4A4E55);
constexpr float kLampHeight = 6.0f;
// m from the road's edge to a gate's posts (and so to its lifted arms).
constexpr float kGateStandOff = 1.2f;

// The looks. Colour-safe: each hazard's colour is from a set that the three common colour
// vision deficiencies keep apart, at a brightness of its own against the dark road (the
// barrier the darkest, then the gate, the mine, the finish the brightest), and drawn in
// that colour whichever way it faces the sun, since a hazard in its own shade is as dark as
// the road; dark stripes and a mine's dome give each its pattern and shape. High contrast:
// the same hazards on a darker road with white edges, by darker grass.
const Color kStripe = axle::rgb(0x1B1B1B);
const CourseLook kStandardLook{
    .road = kAsphalt, .paint = kPaint, .grass = kGrass,
    .mine = pal::kNight, .mine_lamp = pal::kRed,
    .barrier = kKerbRed, .barrier_band = kPaint,
    .gate = kKerbRed, .gate_band = kPaint,
    .finish_dark = pal::kNight, .finish_light = kPaint,
    .crusher = pal::kAmber,
};
const CourseLook kColourSafeLook{
    .road = kAsphalt, .paint = kPaint, .grass = kGrass,
    .mine = axle::rgb(0xF0E442), .mine_lamp = kStripe,
    .barrier = axle::rgb(0xD8802A), .barrier_band = kStripe,
    .gate = axle::rgb(0x74BEE8), .gate_band = kStripe,
    .finish_dark = kStripe, .finish_light = axle::rgb(0xFFFFFF),
    .crusher = axle::rgb(0xD8802A),  // a crusher knocks the car back as a barrier does
    .hazards_unlit = true,
    .domed_mines = true,
    .barrier_board = 0.7f,
};
const CourseLook kHighContrastLook = [] {
  CourseLook l = kColourSafeLook;
  l.road = axle::rgb(0x202226);
  l.paint = axle::rgb(0xFFFFFF);
  l.grass = axle::rgb(0x3E7A2C);
  l.own_ground = true;
  return l;
}();

// The look of the course being built (build_course sets it for the while it builds).
const CourseLook* g_look = &kStandardLook;
const CourseLook& look() { return *g_look; }

// A hazard's material: lit as everything is, or in high contrast its own colours in any light.
axle::MaterialPtr hazard_material(const Color& color = axle::kWhite) {
  auto mat = axle::make_material(color);
  mat->unlit = look().hazards_unlit;
  return mat;
}
axle::MeshRenderer& draw_hazard(SceneObject& o, const axle::Mesh& mesh, const Color& color) {
  return o.add<axle::MeshRenderer>(axle::share(mesh), hazard_material(color));
}

// A barrier that has been hit lies flat on the road once it has tipped over: it no longer
// blocks, so a revived run is not left wedged on it.
class FallenBarrier final : public axle::Behaviour {
 protected:
  void update() override {
    const auto* tip = object().get<axle::Animator>();
    if (!tip || !tip->enabled()) return;
    if (auto* box = object().get<axle::BoxCollider>()) box->set_enabled(false);
    set_enabled(false);
  }
};

axle::Quat yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), Vec3(0.0f, 1.0f, 0.0f)); }
Vec3 right_of(float heading) { return heading_direction(heading + 90.0f); }


SceneObject& child(SceneObject& parent, const std::string& name, const Vec3& at, float heading = 0.0f) {
  SceneObject& o = parent.engine().create_object(name, &parent);
  o.transform().set_local_position(at);
  o.transform().set_local_rotation(yaw(heading));
  return o;
}

axle::MeshRenderer& draw(SceneObject& o, const axle::Mesh& mesh, const Color& color) {
  return o.add<axle::MeshRenderer>(axle::share(mesh), axle::make_material(color));
}

axle::BoxCollider& trigger(SceneObject& o, const Vec3& size, const Vec3& centre) {
  auto& c = o.add<axle::BoxCollider>(size, centre);
  c.set_trigger(true);
  return c;
}

axle::MaterialPtr glowing(const Color& color) {
  auto mat = axle::make_material(color);
  mat->emission = color * 0.9f;
  return mat;
}

// The static look of a course, combined into a few meshes of vertex colours: roads,
// markings, the finish gate and its plaza, lamp posts, trees and still props. One mesh per
// square of ground, so a course is a handful of draws and each square is lit by the lamps
// near it.
class Scenery {
 public:
  static constexpr float kTile = 40.0f;

  /// What a part is drawn as: lit by the sun and the lamps; glowing of its own (a lit window);
  /// or lit but throwing no shadow: far away (a mesa on the horizon, which the map would have
  /// to reach), or scattered all over the view by day (the desert's cacti and boulders, whose
  /// shadows would have the cells drawn again with the shadow tap over most of the screen).
  enum class Layer { Lit, Glow, Unshadowed };

  void box(const Vec3& size, const Vec3& at, float heading, const Color& c, Layer layer = Layer::Lit) {
    add(m::box(size), at, heading, c, layer);
  }
  void add(const axle::Mesh& mesh, const Vec3& at, float heading, const Color& c, Layer layer = Layer::Lit,
           const Vec3& scale = Vec3(1.0f)) {
    const auto key = std::make_tuple(static_cast<int>(layer), static_cast<int>(std::floor(at.x / kTile)),
                                     static_cast<int>(std::floor(at.z / kTile)));
    tiles_[key].add(mesh, at, yaw(heading), scale, c);
  }
  /// Grass on every square of ground from lo to hi, so that the lamps light the grass by the
  /// road wherever it runs (one mesh takes only the few lights nearest it).
  void grass(const Vec2& lo, const Vec2& hi, const Color& c) {
    for (float x = std::floor(lo.x / kTile) * kTile; x < hi.x; x += kTile)
      for (float z = std::floor(lo.y / kTile) * kTile; z < hi.y; z += kTile)
        add(m::plane(Vec2(kTile), 1), Vec3(x + kTile * 0.5f, 0.0f, z + kTile * 0.5f), 0.0f, c);
  }
  /// A tree the car and the camera meet: its trunk and crown are solid, so a car on the
  /// grass stops against it and the chase camera is pulled in front of it, never into it.
  void solid_tree(const Vec3& at, float size) { trees_.push_back({at, size}); }
  /// A building the car stops against, as a box on the ground.
  void solid_block(const Vec3& at, const Vec3& size, float heading) { blocks_.push_back({at, size, heading}); }
  void build(SceneObject& root) {
    for (auto& [key, builder] : tiles_) {
      SceneObject& o = root.engine().create_object("Scenery", &root);
      const auto layer = static_cast<Layer>(std::get<0>(key));
      auto material = layer == Layer::Glow ? glowing(axle::kWhite) : axle::make_material(axle::kWhite);
      o.add<axle::MeshRenderer>(axle::share(builder.build()), material).cast_shadows = layer == Layer::Lit;
    }
    for (const Block& b : blocks_) {
      SceneObject& o = child(root, "Building", b.at, b.heading);
      o.add<axle::BoxCollider>(b.size, Vec3(0.0f, b.size.y * 0.5f, 0.0f));
    }
    for (const auto& [at, size] : trees_) {
      SceneObject& o = root.engine().create_object("Tree", &root);
      o.transform().set_local_position(at);
      o.add<axle::CapsuleCollider>(0.25f * size, 2.0f * size).set_center(Vec3(0.0f, size, 0.0f));
      o.add<axle::SphereCollider>(1.4f * size).set_center(Vec3(0.0f, 3.0f * size, 0.0f));
    }
  }

 private:
  struct Block {
    Vec3 at, size;
    float heading;
  };
  std::map<std::tuple<int, int, int>, axle::MeshBuilder> tiles_;
  std::vector<std::pair<Vec3, float>> trees_;
  std::vector<Block> blocks_;
};

// A flat quad facing up through four corners on the ground at height y, placed at their middle.
// A flat quad facing up through four corners on the ground at height y, placed at their middle,
// each corner in its own colour.
axle::Mesh flat_quad(const std::array<Vec2, 4>& corners, const std::array<Color, 4>& colors, float y, Vec3& at) {
  Vec2 mid(0.0f);
  for (const Vec2& c : corners) mid += c * 0.25f;
  at = ground(mid, y);
  axle::Mesh q;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    q.positions.push_back(Vec3(corners[i].x - mid.x, 0.0f, corners[i].y - mid.y));
    q.normals.push_back(Vec3(0.0f, 1.0f, 0.0f));
    q.uvs.push_back(Vec2(0.0f));
    q.colors.push_back(colors[i]);
  }
  // Front faces up whichever way round the corners came.
  const Vec3 a = q.positions[0], b = q.positions[1], c = q.positions[2];
  const bool up = glm::cross(b - a, c - a).y > 0.0f;
  q.indices = up ? std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3} : std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2};
  q.recompute_bounds();
  return q;
}

// A band along a road, its long edges anti-aliased in the geometry: a fringe on either side runs
// from the band's colour to the colour of what it lies on, so the stair-steps of the band's
// edge fall between two equal colours and do not show (no blending, no extra pass: the fringes
// are merged into the cells with the rest). Each quad lies in the square of ground it is on.
void soft_band(Scenery& s, const std::vector<Vec2>& points, float offset, float width, float fringe, float y,
               const Color& c, const Color& under) {
  const auto add = [&](float at, float w, const std::array<Color, 4>& colors) {
    for (const auto& corners : road_band(points, at, w)) {
      Vec3 place;
      s.add(flat_quad(corners, colors, y, place), place, 0.0f, axle::kWhite);
    }
  };
  add(offset, width, {c, c, c, c});
  // A quad's first two corners run along its left side (nearer the offset's negative side).
  add(offset - (width + fringe) * 0.5f, fringe, {under, under, c, c});
  add(offset + (width + fringe) * 0.5f, fringe, {c, c, under, under});
}

void road(Scenery& s, const Road& r, const ModeLook& mode) {
  const float half = r.width * 0.5f;
  // A disc under every point rounds the ends, and the bends too sharp for a mitre.
  for (const Vec2& p : r.points) s.add(m::cylinder(half, 0.02f, 32), ground(p, 0.008f), 0.0f, mode.road);
  soft_band(s, r.points, 0.0f, r.width, 0.14f, 0.02f, mode.road, mode.ground);
  for (float side : {-1.0f, 1.0f})
    soft_band(s, r.points, side * (half - 0.35f), 0.16f, 0.05f, 0.027f, look().paint, mode.road);
  for (std::size_t i = 0; i + 1 < r.points.size(); ++i) {
    const Vec2 a = r.points[i], d = r.points[i + 1] - a;
    const float length = glm::length(d);
    if (length < 0.01f) continue;
    for (float t = 2.0f; t + 2.0f < length; t += 7.0f)
      soft_band(s, {a + d * (t / length), a + d * ((t + 3.0f) / length)}, 0.0f, 0.17f, 0.05f, 0.027f, look().paint, mode.road);
  }
}

void tree(Scenery& s, const Vec3& at, float size, bool dark) {
  s.add(m::cylinder(0.22f * size, 2.0f * size, 8), at + Vec3(0.0f, size, 0.0f), 0.0f, kTrunk);
  s.add(m::sphere(1.5f * size, 10, 8), at + Vec3(0.0f, 3.0f * size, 0.0f), 0.0f, dark ? kLeavesDark : kLeaves);
  s.solid_tree(at, size);
}

// Where no road runs: at least gap metres from every road's edge and clear of the finish.
bool clear_of_roads(const Course& c, const Vec2& p, float gap) {
  for (const Road& r : c.roads) {
    for (std::size_t i = 0; i + 1 < r.points.size(); ++i) {
      const Vec2 a = r.points[i], ab = r.points[i + 1] - a;
      const float t = glm::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-4f), 0.0f, 1.0f);
      if (glm::length(p - (a + ab * t)) < r.width * 0.5f + gap) return false;
    }
  }
  return glm::length(p - c.finish) > 17.0f + gap;
}

// Numbers from the course's title: the same scenery every time the course is built.
class Dice {
 public:
  explicit Dice(const std::string& title) {
    for (char ch : title) seed_ = (seed_ ^ static_cast<unsigned char>(ch)) * 16777619u;
  }
  float next() {
    seed_ = seed_ * 1664525u + 1013904223u;
    return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
  }
  float in(float lo, float hi) { return lo + (hi - lo) * next(); }

 private:
  std::uint32_t seed_ = 2166136261u;
};

void roads_box(const Course& c, Vec2& lo, Vec2& hi) {
  lo = Vec2(1e9f);
  hi = Vec2(-1e9f);
  for (const Road& r : c.roads)
    for (const Vec2& p : r.points) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
}

// Up to wanted things round the course, each placed by put where no road runs.
template <class Put>
void scatter(const Course& c, Dice& dice, int wanted, float gap, Put put) {
  Vec2 lo, hi;
  roads_box(c, lo, hi);
  lo -= Vec2(40.0f);
  hi += Vec2(40.0f);
  for (int placed = 0, tries = 0; placed < wanted && tries < wanted * 8; ++tries) {
    const Vec2 p(dice.in(lo.x, hi.x), dice.in(lo.y, hi.y));
    if (!clear_of_roads(c, p, gap)) continue;
    put(p);
    ++placed;
  }
}

void pine(Scenery& s, const Vec3& at, float size, bool dark) {
  const Color needles = dark ? axle::rgb(0x1F3F2C) : axle::rgb(0x2A4F36);
  s.add(m::cylinder(0.18f * size, 1.6f * size, 6), at + Vec3(0.0f, 0.8f * size, 0.0f), 0.0f, kTrunk);
  s.add(m::cone(1.7f * size, 3.2f * size, 8), at + Vec3(0.0f, 2.6f * size, 0.0f), 0.0f, needles);
  s.add(m::cone(1.2f * size, 2.6f * size, 8), at + Vec3(0.0f, 4.3f * size, 0.0f), 0.0f, needles);
  s.solid_tree(at, size);
}

void rock(Scenery& s, const Vec3& at, float size, float heading, const Color& c, Scenery::Layer layer) {
  s.add(m::sphere(1.0f, 7, 5), at + Vec3(0.0f, 0.25f * size, 0.0f), heading, c, layer,
        Vec3(1.3f * size, 0.7f * size, 1.0f * size));
}

void cactus(Scenery& s, const Vec3& at, float size, float heading) {
  const Color green = axle::rgb(0x4F8A4A);
  const auto none = Scenery::Layer::Unshadowed;
  s.add(m::cylinder(0.32f * size, 3.6f * size, 8), at + Vec3(0.0f, 1.8f * size, 0.0f), 0.0f, green, none);
  const Vec3 side = heading_direction(heading + 90.0f);
  for (float k : {-1.0f, 1.0f}) {
    const float up = k < 0 ? 1.5f : 2.1f;
    s.add(m::cylinder(0.2f * size, 0.7f * size, 6), at + side * (k * 0.55f * size) + Vec3(0.0f, up * size, 0.0f), 90.0f,
          green, none);
    s.add(m::cylinder(0.2f * size, 1.2f * size, 6), at + side * (k * 0.8f * size) + Vec3(0.0f, (up + 0.5f) * size, 0.0f),
          0.0f, green, none);
  }
  s.solid_tree(at, size * 0.6f);
}

// A house facing the road: walls, a pitched roof, a door, and windows that glow after dark.
void house(Scenery& s, const Vec3& at, float heading, Dice& dice) {
  static const Color kWalls[] = {axle::rgb(0xD9C7A3), axle::rgb(0xB7C4CF), axle::rgb(0xC9A18B), axle::rgb(0xE2DCCB)};
  static const Color kRoofs[] = {axle::rgb(0x7A3B33), axle::rgb(0x4A4E5A), axle::rgb(0x5B4636)};
  const Vec3 size(dice.in(5.5f, 8.0f), dice.in(3.4f, 6.2f), dice.in(5.0f, 6.5f));
  const Color walls = kWalls[static_cast<int>(dice.next() * 4.0f) % 4];
  const Color roof = kRoofs[static_cast<int>(dice.next() * 3.0f) % 3];
  const Vec3 front = heading_direction(heading), right = heading_direction(heading + 90.0f);
  s.box(size, at + Vec3(0.0f, size.y * 0.5f, 0.0f), heading, walls);
  // The roof: two slopes meeting along the ridge, as two wedges back to back.
  const Vec3 slope(size.x + 0.4f, 1.6f, size.z * 0.5f + 0.2f);
  for (float k : {-1.0f, 1.0f})
    s.add(m::wedge(slope), at + front * (k * slope.z * 0.5f) + Vec3(0.0f, size.y + slope.y * 0.5f, 0.0f),
          heading + (k > 0 ? 180.0f : 0.0f), roof);
  const Color glass = axle::rgb(0xFFD27A);
  const int floors = size.y > 5.2f ? 2 : 1;
  for (int f = 0; f < floors; ++f)
    for (float k : {-0.3f, 0.3f})
      s.box(Vec3(1.2f, 1.1f, 0.08f), at + front * (size.z * 0.5f + 0.03f) + right * (k * size.x) + Vec3(0.0f, 1.8f + 2.6f * f, 0.0f),
            heading, glass, Scenery::Layer::Glow);
  s.box(Vec3(1.0f, 2.0f, 0.08f), at + front * (size.z * 0.5f + 0.03f) + Vec3(0.0f, 1.0f, 0.0f), heading, axle::rgb(0x4A3326));
  s.solid_block(at, size, heading);
}

// Houses along both sides of every road, set back behind a verge, each facing the road.
void town(Scenery& s, const Course& c, Dice& dice) {
  std::vector<Vec2> placed;
  for (const Road& r : c.roads) {
    for (std::size_t i = 0; i + 1 < r.points.size(); ++i) {
      const Vec2 a = r.points[i], d = r.points[i + 1] - a;
      const float length = glm::length(d);
      if (length < 1.0f) continue;
      const Vec2 along = d / length, right(along.y, -along.x);
      for (float t = dice.in(2.0f, 8.0f); t < length; t += dice.in(16.0f, 24.0f)) {
        for (float side : {-1.0f, 1.0f}) {
          const float back = r.width * 0.5f + dice.in(11.0f, 15.0f);
          const Vec2 p = a + along * t + right * (side * back);
          if (!clear_of_roads(c, p, 7.5f)) continue;
          bool crowded = false;
          for (const Vec2& q : placed) crowded = crowded || glm::length(q - p) < 11.0f;
          if (crowded) continue;
          placed.push_back(p);
          const Vec2 facing = -right * side;
          house(s, ground(p), glm::degrees(std::atan2(facing.x, facing.y)), dice);
        }
      }
    }
  }
}

// Table-topped hills on the horizon, beyond where a shadow is ever drawn.
void mesas(Scenery& s, const Course& c, Dice& dice) {
  Vec2 lo, hi;
  roads_box(c, lo, hi);
  const Vec2 centre = (lo + hi) * 0.5f;
  const float reach = glm::length(hi - lo) * 0.5f + 140.0f;
  for (int i = 0; i < 9; ++i) {
    const float a = glm::radians(40.0f * static_cast<float>(i) + dice.in(0.0f, 25.0f));
    const Vec2 p = centre + Vec2(std::sin(a), std::cos(a)) * (reach + dice.in(0.0f, 80.0f));
    const Vec3 size(dice.in(30.0f, 70.0f), dice.in(14.0f, 32.0f), dice.in(25.0f, 50.0f));
    s.box(size, ground(p, size.y * 0.5f), dice.in(0.0f, 90.0f), axle::rgb(0xB8754A), Scenery::Layer::Unshadowed);
    s.box(size * Vec3(1.15f, 0.25f, 1.15f), ground(p, size.y * 0.12f), dice.in(0.0f, 90.0f), axle::rgb(0xA5663F),
          Scenery::Layer::Unshadowed);
  }
}

// What stands beside the road in the mode's country.
// Boulders are few and low: a big one by the road fills much of the screen, which a software
// renderer pays for pixel by pixel.
void backdrop(Scenery& s, const Course& c, const ModeLook& look) {
  Dice dice(c.title);
  // The wild countries grow with the course: as thick along a long road as along a short one.
  float length = 0.0f;
  for (const Road& r : c.roads)
    for (std::size_t i = 0; i + 1 < r.points.size(); ++i) length += glm::length(r.points[i + 1] - r.points[i]);
  const auto per_road = [&](int count) { return static_cast<int>(static_cast<float>(count) * std::clamp(length / 250.0f, 1.0f, 4.0f)); };
  switch (look.backdrop) {
    case Backdrop::Plain:
      scatter(c, dice, 36, 7.0f, [&](const Vec2& p) { tree(s, ground(p), dice.in(0.8f, 1.3f), dice.next() > 0.5f); });
      break;
    case Backdrop::Town:
      town(s, c, dice);
      scatter(c, dice, 14, 7.0f, [&](const Vec2& p) { tree(s, ground(p), dice.in(0.7f, 1.1f), true); });
      break;
    case Backdrop::Forest:
      scatter(c, dice, per_road(60), 6.0f, [&](const Vec2& p) { pine(s, ground(p), dice.in(0.9f, 1.6f), dice.next() > 0.4f); });
      scatter(c, dice, 10, 6.0f, [&](const Vec2& p) {
        rock(s, ground(p), dice.in(0.6f, 1.5f), dice.in(0.0f, 180.0f), axle::rgb(0x5E646C), Scenery::Layer::Lit);
      });
      break;
    case Backdrop::Desert:
      scatter(c, dice, per_road(30), 6.0f, [&](const Vec2& p) { cactus(s, ground(p), dice.in(0.8f, 1.3f), dice.in(0.0f, 180.0f)); });
      scatter(c, dice, 12, 6.0f, [&](const Vec2& p) {
        rock(s, ground(p), dice.in(0.5f, 1.4f), dice.in(0.0f, 180.0f), axle::rgb(0xA7744F), Scenery::Layer::Unshadowed);
      });
      mesas(s, c, dice);
      break;
  }
}

// The sheen of a wet road under a lamp: a long lens of light along the road at the lamp's
// foot, bright in its middle and fading into the road at its ends and sides (its colours in
// its corners, so it costs no more to draw than the road it lies on).
void wet_sheen(Scenery& s, const Course& c, const Vec3& light, const Color& road) {
  const Vec2 at(light.x, light.z);
  const Road* best = nullptr;
  Vec2 foot(0.0f), along(0.0f, 1.0f);
  float nearest = 1e9f;
  for (const Road& r : c.roads)
    for (std::size_t i = 0; i + 1 < r.points.size(); ++i) {
      const Vec2 a = r.points[i], ab = r.points[i + 1] - a;
      if (glm::dot(ab, ab) < 1e-4f) continue;
      const float t = glm::clamp(glm::dot(at - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
      const float d = glm::length(at - (a + ab * t));
      if (d < nearest) {
        nearest = d;
        best = &r;
        foot = a + ab * t;
        along = glm::normalize(ab);
      }
    }
  if (!best || nearest > best->width * 0.5f + 4.0f) return;
  // Under the lamp, but on the road.
  const Vec2 out = at - foot;
  const float reach = best->width * 0.5f - 0.9f;
  const Vec2 centre = foot + (glm::length(out) > reach ? glm::normalize(out) * reach : out);
  const axle::Mesh lens = sheen_lens(along, 6.5f, 0.8f, glm::mix(road, axle::rgb(0xE8D2A8), 0.85f), road);
  s.add(lens, ground(centre, 0.024f), 0.0f, axle::kWhite);
}

// The chequered gate, and beyond it a round plaza where the road ends.
void finish(SceneObject& root, Scenery& s, const Course& c) {
  const Vec3 at = ground(c.finish);
  const float h = c.finish_heading, half = c.finish_width * 0.5f;
  SceneObject& gate = child(root, "Finish", at, h);
  gate.set_tag(CourseTags::kFinish);
  trigger(gate, Vec3(c.finish_width, 3.0f, 1.5f), Vec3(0.0f, 1.5f, 0.0f));
  // Confetti thrown from the chequered bar out over the plaza, where the vehicle rolls to
  // its stop, when the level is cleared: one effect, one draw.
  SceneObject& burst = child(gate, "Confetti", Vec3(0.0f, 5.4f, 0.0f));
  burst.transform().set_local_rotation(glm::angleAxis(glm::radians(25.0f), Vec3(1.0f, 0.0f, 0.0f)));
  axle::ParticleSettings confetti;
  confetti.looping = false;
  confetti.duration = 0.1f;
  confetti.rate = 0.0f;
  confetti.burst = 240;
  confetti.max_particles = 240;
  confetti.shape = axle::EmitShape::Cone;
  confetti.radius = c.finish_width * 0.5f;
  confetti.cone_angle = 35.0f;
  confetti.speed = {3.0f, 8.0f};
  confetti.lifetime = {2.0f, 2.8f};
  confetti.size = {0.5f, 0.8f};
  confetti.end_size = 0.8f;
  confetti.gravity = Vec3(0.0f, -4.0f, 0.0f);
  confetti.color = Color(1.0f, 1.0f, 1.0f, 1.0f);
  confetti.end_color = Color(1.0f, 1.0f, 1.0f, 0.0f);
  confetti.palette = {pal::kAmber, pal::kRed, pal::kBlue, pal::kGreen, kPaint};
  confetti.play_on_enable = false;
  confetti.texture = std::string(axle::textures::kParticleSpark);
  gate.add<FinishCelebration>().confetti = burst.add<axle::ParticleEffect>(confetti);

  const Vec3 right = right_of(h), ahead = heading_direction(h);
  // The posts and the banner: part of the still scenery, or, where hazards show their own
  // colours in any light, a mesh of the gate's own.
  constexpr float kBar = 5.0f;
  axle::MeshBuilder own;
  const auto upright = [&](const axle::Mesh& mesh, const Vec3& local, const Color& col) {
    if (look().hazards_unlit) own.add(mesh, local, axle::kIdentity, Vec3(1), col);
    else s.add(mesh, at + right * local.x + Vec3(0.0f, local.y, 0.0f), h, col);
  };
  for (float side : {-1.0f, 1.0f})
    upright(m::cylinder(0.25f, kBar + 0.5f, 12), Vec3(side * (half + 0.6f), (kBar + 0.5f) * 0.5f, 0.0f), look().finish_light);
  const int squares = 12;
  const float size = 2.0f * half / static_cast<float>(squares);
  for (int row = 0; row < 2; ++row) {
    for (int i = 0; i < squares; ++i) {
      const Color col = (i + row) % 2 == 0 ? look().finish_dark : look().finish_light;
      const float across = -half + size * (static_cast<float>(i) + 0.5f);
      upright(m::box(Vec3(size, size, 0.2f)), Vec3(across, kBar - size * static_cast<float>(row), 0.0f), col);
      s.box(Vec3(size, 0.01f, size), at + right * across + ahead * (size * (static_cast<float>(row) - 0.5f)) + Vec3(0, 0.03f, 0),
            h, col);
    }
  }
  if (look().hazards_unlit) child(gate, "Banner", Vec3(0.0f)).add<axle::MeshRenderer>(axle::share(own.build()), hazard_material());
  // The plaza: a wide round apron with a kerb, flags round its far side.
  const Vec3 centre = at + ahead * kPlazaAhead;
  s.add(m::cylinder(kPlazaRadius, 0.03f, 48), centre + Vec3(0.0f, 0.006f, 0.0f), 0.0f, kPlaza);
  s.add(m::cylinder(kPlazaRadius + 0.6f, 0.02f, 48), centre + Vec3(0.0f, 0.004f, 0.0f), 0.0f, kKerbRed);
  for (int i = -3; i <= 3; ++i) {
    const float a = h + static_cast<float>(i) * 22.0f;
    const Vec3 p = centre + heading_direction(a) * (kPlazaRadius + 1.5f);
    s.add(m::cylinder(0.08f, 4.0f, 8), p + Vec3(0, 2.0f, 0), 0.0f, kPaint);
    s.box(Vec3(0.05f, 0.8f, 1.2f), p + Vec3(0, 3.5f, 0) + heading_direction(a + 90.0f) * 0.6f, a + 90.0f,
          i % 2 ? pal::kAmber : pal::kBlue);
  }
}

// A ramp's solid: the slope, and along both its sides a kerb that rises a little above it
// toward the top, so that from behind the ramp reads as a block with sides, not a painted
// patch of road. The kerbs stand beside the slope's width: what a vehicle drives on is the
// slope alone. Local space: centred, rising toward +z.
axle::Mesh ramp_solid(const Vec3& size) {
  constexpr float kKerbWidth = 0.35f, kKerbRise = 0.3f;
  axle::MeshBuilder b;
  b.add(m::wedge(size), Vec3(0.0f), axle::kIdentity, Vec3(1.0f), pal::kAmber);
  for (float side : {-1.0f, 1.0f})
    b.add(m::wedge(Vec3(kKerbWidth, size.y + kKerbRise, size.z)),
          Vec3(side * (size.x + kKerbWidth) * 0.5f, kKerbRise * 0.5f, 0.0f), axle::kIdentity, Vec3(1.0f), kKerbRed);
  return b.build();
}

void ramp(SceneObject& root, const Piece& p, int n) {
  const Vec3 dir = heading_direction(p.heading);
  const axle::Mesh solid = ramp_solid(p.size);
  const Vec3 place = ground(p.at) + dir * (p.size.z * 0.5f) + Vec3(0.0f, p.size.y * 0.5f, 0.0f);
  SceneObject& r = child(root, "Ramp" + std::to_string(n), place, p.heading);
  r.add<axle::MeshCollider>(triangles_of(solid));
  // Dark chevrons up the slope, pointing the way over, so its angle and its direction read
  // from behind; they lie on the slope in the same mesh (one draw for the ramp).
  axle::MeshBuilder look;
  look.add(solid, Vec3(0.0f));
  const float slope = std::atan2(p.size.y, p.size.z);
  const glm::mat4 on_slope = glm::rotate(glm::mat4(1.0f), -slope, Vec3(1.0f, 0.0f, 0.0f));
  for (float f : {0.3f, 0.62f}) {
    const Vec3 at(0.0f, -p.size.y * 0.5f + f * p.size.y + 0.012f, -p.size.z * 0.5f + f * p.size.z);
    for (float side : {-1.0f, 1.0f}) {
      // Each arm runs from the middle out to a side and back down the slope.
      const float arm = p.size.x * 0.5f;
      const float angle = glm::radians(side * 28.0f);
      glm::mat4 place_arm = glm::translate(glm::mat4(1.0f), at) * on_slope *
                            glm::rotate(glm::mat4(1.0f), angle, Vec3(0.0f, 1.0f, 0.0f)) *
                            glm::translate(glm::mat4(1.0f), Vec3(side * arm * 0.5f, 0.0f, 0.0f));
      look.add(m::box(Vec3(arm * 1.02f, 0.01f, 0.55f)), place_arm, pal::kNight);
    }
  }
  r.add<axle::MeshRenderer>(axle::share(look.build()), axle::make_material());
  if (p.checkpoint) {
    SceneObject& cp = r.engine().create_object("RampCP", &r);
    cp.set_tag(CourseTags::kRampCP);
    cp.transform().set_local_position(Vec3(0.0f, p.size.y * 0.5f + 1.0f, p.size.z * 0.5f - 0.6f));
    trigger(cp, Vec3(p.size.x, 3.0f, 1.2f), Vec3(0.0f));
  }
  if (p.rises) {
    // It lies sunk in the ground until the vehicle reaches the trigger ahead of it.
    axle::TweenAnimationSettings rise;
    rise.id = "rise";
    rise.kind = axle::TweenAnimationKind::Move;
    rise.end_value = place;
    rise.duration = 0.8;
    rise.ease = axle::Ease::OutBack;
    rise.auto_play = false;
    r.transform().set_local_position(place - Vec3(0.0f, p.size.y + 0.05f, 0.0f));
    r.add<axle::TweenAnimation>(rise);
    SceneObject& t = child(root, "RampTrigger" + std::to_string(n), ground(p.at) - dir * 18.0f, p.heading);
    trigger(t, Vec3(p.size.x + 6.0f, 4.0f, 3.0f), Vec3(0.0f, 2.0f, 0.0f));
    t.add<RampAnimation>().rampAnimation = r;
  }
}

void checkpoint(SceneObject& root, const Piece& p, int n) {
  SceneObject& cp = child(root, "Checkpoint" + std::to_string(n), ground(p.at), p.heading);
  cp.set_tag(CourseTags::kRampCP);
  trigger(cp, Vec3(p.width, 3.0f, 1.2f), Vec3(0.0f, 1.5f, 0.0f));
  // Two flags that go with the checkpoint once it is passed.
  for (float side : {-1.0f, 1.0f}) {
    SceneObject& flag = child(cp, "Flag", Vec3(side * (p.width * 0.5f + 0.4f), 0.0f, 0.0f));
    axle::MeshBuilder b;
    b.add(m::cylinder(0.06f, 2.6f, 8), Vec3(0, 1.3f, 0), axle::kIdentity, Vec3(1), kPaint);
    b.add(m::box(Vec3(0.04f, 0.6f, 0.9f)), Vec3(0, 2.3f, -0.45f), axle::kIdentity, Vec3(1), pal::kBlue);
    flag.add<axle::MeshRenderer>(axle::share(b.build()), axle::make_material());
  }
}

void turntable(SceneObject& root, Scenery& s, const Piece& p, int n) {
  if (p.kind == TurntableKind::Carry) {
    // Still until a vehicle drives on; then it turns, carrying the vehicle with it.
    SceneObject& table = child(root, "TurnTable" + std::to_string(n), ground(p.at), p.heading);
    table.set_tag(CourseTags::kTurnTable);
    trigger(table, Vec3(p.radius * 1.6f, 2.0f, p.radius * 1.6f), Vec3(0.0f, 1.0f, 0.0f));
    table.add<axle::Animator>(axle::Motion::Spin, p.speed).set_enabled(false);
    const axle::Mesh deck = m::cylinder(p.radius, 0.12f, 48);
    SceneObject& d = child(table, "Deck", Vec3(0.0f));
    draw(d, deck, kSteel);
    d.add<axle::MeshCollider>(triangles_of(deck));
    for (float turn : {0.0f, 90.0f}) {
      SceneObject& stripe = child(table, "Stripe", Vec3(0.0f, 0.064f, 0.0f), turn);
      draw(stripe, m::box(Vec3(0.5f, 0.005f, p.radius * 1.9f)), turn == 0.0f ? kPaint : pal::kAmber);
    }
    s.add(m::cylinder(p.radius + 0.5f, 0.02f, 48), ground(p.at, 0.012f), 0.0f, pal::kNight);
    return;
  }
  // Swing: a bridge lying across the road that swings into line as the vehicle comes.
  SceneObject& bridge = child(root, "SwingBridge" + std::to_string(n), ground(p.at), p.heading + 90.0f);
  axle::AnimationClip swing;
  swing.name = "swing";
  swing.at_euler(0.0f, Vec3(0.0f, p.heading + 90.0f, 0.0f)).at_euler(p.speed, Vec3(0.0f, p.heading, 0.0f));
  bridge.add<axle::Animation>(swing);
  const float length = p.radius * 2.0f, width = 8.0f;
  SceneObject& deck = child(bridge, "Deck", Vec3(0.0f));
  draw(deck, m::box(Vec3(width, 0.06f, length)), kSteel);
  for (float side : {-1.0f, 1.0f}) {
    SceneObject& rail = child(bridge, "Rail", Vec3(side * (width * 0.5f + 0.15f), 0.6f, 0.0f));
    draw(rail, m::box(Vec3(0.3f, 1.2f, length)), pal::kAmber);
    rail.add<axle::BoxCollider>(Vec3(0.3f, 1.2f, length));
  }
  s.add(m::cylinder(length * 0.5f + 0.6f, 0.02f, 48), ground(p.at, 0.012f), 0.0f, pal::kNight);
  // Across the road the bridge's own x axis points back along it: the trigger sits there.
  SceneObject& t = child(bridge, "Approach", Vec3(p.distance, 0.0f, 0.0f));
  t.set_tag(CourseTags::kTurnTable2);
  trigger(t, Vec3(3.0f, 4.0f, 12.0f), Vec3(0.0f, 2.0f, 0.0f));
}

void mine(SceneObject& root, const Piece& p, int n) {
  SceneObject& o = child(root, "Mine" + std::to_string(n), ground(p.at), p.heading);
  o.set_tag(CourseTags::kMine);
  o.add<FailCause>(FailCauses::kMine);
  trigger(o, Vec3(1.6f, 1.6f, 1.6f), Vec3(0.0f, 0.8f, 0.0f));
  draw_hazard(child(o, "Shell", Vec3(0.0f, 0.08f, 0.0f)), m::cylinder(0.6f, 0.16f, 20), look().mine);
  float lamp_at = 0.22f;
  if (look().domed_mines) {
    SceneObject& dome = child(o, "Dome", Vec3(0.0f, 0.16f, 0.0f));
    dome.transform().set_local_scale(Vec3(1.0f, 0.7f, 1.0f));
    draw_hazard(dome, m::sphere(0.5f, 16, 10), look().mine);
    lamp_at = 0.5f;
  }
  SceneObject& light = child(o, "Blink", Vec3(0.0f, lamp_at, 0.0f));
  light.add<axle::MeshRenderer>(axle::share(m::sphere(0.14f, 10, 8)), glowing(look().mine_lamp));
  light.add<axle::Animator>(axle::Motion::Pulse, 2.0f, 0.6f);
  auto& boom = o.add<ExplosionPartiales>();
  boom.explosionMaterials = mine_blast_template();
  boom.explosionPosition = o.transform();
}

void hurdle(SceneObject& root, const Piece& p, int n) {
  SceneObject& o = child(root, "Hurdle" + std::to_string(n), ground(p.at), p.heading);
  o.set_tag(CourseTags::kHurdles);
  o.add<FailCause>(FailCauses::kBarrier);
  o.add<axle::BoxCollider>(Vec3(p.width, 1.2f, 0.4f), Vec3(0.0f, 0.6f, 0.0f));
  // It tips over backwards when hit.
  o.add<axle::Animator>(axle::Motion::Tip, 2.5f, 80.0f, Vec3(1.0f, 0.0f, 0.0f)).set_enabled(false);
  o.add<FallenBarrier>();
  axle::MeshBuilder b;
  const int stripes = std::max(2, static_cast<int>(p.width / 0.6f));
  const float w = p.width / static_cast<float>(stripes);
  for (int i = 0; i < stripes; ++i)
    b.add(m::box(Vec3(w, look().barrier_board, 0.12f)), Vec3(-p.width * 0.5f + w * (static_cast<float>(i) + 0.5f), 0.9f, 0.0f),
          axle::kIdentity, Vec3(1), i % 2 ? look().barrier_band : look().barrier);
  for (float side : {-1.0f, 1.0f})
    b.add(m::box(Vec3(0.12f, 1.1f, 0.5f)), Vec3(side * (p.width * 0.5f - 0.1f), 0.55f, 0.0f), axle::kIdentity, Vec3(1), kPole);
  o.add<axle::MeshRenderer>(axle::share(b.build()), hazard_material());
}

// How far across from a gate's middle its posts stand: beyond its width, and off the road
// it stands on by kGateStandOff on both sides, however much wider than the gate the road is.
float gate_post_distance(const Course& course, const Piece& p) {
  const Vec3 across = right_of(p.heading);
  const auto off = [&](float d, float side) {
    const Vec3 at = ground(p.at) + across * (side * d);
    return off_the_roads(course, Vec2(at.x, at.z));
  };
  float d = p.width * 0.5f + kGateStandOff;
  for (int i = 0; i < 80 && (off(d, 1.0f) < kGateStandOff || off(d, -1.0f) < kGateStandOff); ++i) d += 0.25f;
  return d;
}

void gate(SceneObject& root, const Course& course, const Piece& p, int n) {
  // Two boom arms from posts that stand off the road's sides and meet in the middle; they
  // lift (a quarter turn about the road's direction) when the vehicle reaches the trigger
  // before them, and cost the run if hit while down. Lifted, they stand clear of the road:
  // even part way up, what is left over the road is above a car's roof.
  SceneObject& g = child(root, "Gate" + std::to_string(n), ground(p.at), p.heading);
  const float arm = gate_post_distance(course, p);
  SceneObject* wings[2] = {};
  for (int i = 0; i < 2; ++i) {
    const float side = i == 0 ? 1.0f : -1.0f;  // Gate1 on the right lifts by -90, Gate2 on the left by +90
    SceneObject& pivot = child(g, i == 0 ? "Gate1" : "Gate2", Vec3(side * arm, 1.0f, 0.0f));
    SceneObject& a = child(pivot, "Arm", Vec3(-side * arm * 0.5f, 0.0f, 0.0f));
    a.set_tag(CourseTags::kHurdles);
    a.add<FailCause>(FailCauses::kGate);
    a.add<axle::BoxCollider>(Vec3(arm, 0.25f, 0.25f));
    axle::MeshBuilder b;
    const int stripes = 4;
    for (int k = 0; k < stripes; ++k)
      b.add(m::box(Vec3(arm / stripes, 0.22f, 0.22f)), Vec3(-arm * 0.5f + arm / stripes * (static_cast<float>(k) + 0.5f), 0, 0),
            axle::kIdentity, Vec3(1), k % 2 ? look().gate_band : look().gate);
    a.add<axle::MeshRenderer>(axle::share(b.build()), hazard_material());
    draw(child(g, "Post", Vec3(side * arm, 0.55f, 0.0f)), m::box(Vec3(0.4f, 1.1f, 0.4f)), kPole);
    wings[i] = &pivot;
  }
  SceneObject& t = child(root, "GateTrigger" + std::to_string(n), ground(p.at) - heading_direction(p.heading) * p.distance, p.heading);
  trigger(t, Vec3(2.0f * arm + 1.6f, 4.0f, 2.0f), Vec3(0.0f, 2.0f, 0.0f));
  auto& stop = t.add<StopHurdle>();
  stop.Gate1 = *wings[0];
  stop.Gate2 = *wings[1];
}

constexpr float kCrusherThickness = 0.7f;  // the bar, along the road and up

void pipe(SceneObject& root, const Piece& p, int n) {
  // A gantry whose crusher bar rises and falls across the road; its lamp shows red while the
  // bar is down in the way and green while the way is clear.
  SceneObject& g = child(root, "Pipe" + std::to_string(n), ground(p.at), p.heading);
  const float half = p.width * 0.5f;
  axle::MeshBuilder frame;
  for (float side : {-1.0f, 1.0f}) frame.add(m::box(Vec3(0.5f, 7.0f, 0.5f)), Vec3(side * (half + 0.6f), 3.5f, 0), axle::kIdentity, Vec3(1), kPole);
  frame.add(m::box(Vec3(p.width + 1.7f, 0.5f, 0.6f)), Vec3(0, 7.0f, 0), axle::kIdentity, Vec3(1), kPole);
  g.add<axle::MeshRenderer>(axle::share(frame.build()), axle::make_material());

  SceneObject& bar = child(g, "Crusher", Vec3(0.0f, 3.2f, 0.0f));
  bar.set_tag(CourseTags::kHurdles);
  bar.add<FailCause>(FailCauses::kCrusher);
  bar.add<axle::RigidBody>().set_kinematic(true);
  bar.add<axle::BoxCollider>(Vec3(p.width, kCrusherThickness, kCrusherThickness));
  SceneObject& tube = child(bar, "Tube", Vec3(0.0f));
  tube.transform().set_local_euler_angles(Vec3(0.0f, 0.0f, 90.0f));  // the cylinder's axis across the road
  draw_hazard(tube, m::cylinder(0.35f, p.width, 16), look().crusher);
  bar.add<axle::Animator>(axle::Motion::Bob, 1.0f / p.speed, 2.5f, Vec3(0.0f, 1.0f, 0.0f));

  SceneObject& zone = child(g, "Zone", Vec3(0.0f));
  trigger(zone, Vec3(p.width, 2.2f, 1.0f), Vec3(0.0f, 1.1f, 0.0f));
  auto& looks = zone.add<RedPipeHurdles>();
  SceneObject& red = child(g, "Red", Vec3(half + 0.6f, 7.6f, 0.0f));
  red.add<axle::MeshRenderer>(axle::share(m::sphere(0.35f, 12, 8)), glowing(pal::kRed));
  SceneObject& green = child(g, "Green", Vec3(half + 0.6f, 7.6f, 0.0f));
  green.add<axle::MeshRenderer>(axle::share(m::sphere(0.35f, 12, 8)), glowing(pal::kGreen));
  red.set_active(false);
  looks.RedPipeLineHurdles = red;
  looks.GreenPipeLineHurdles = green;
}

void explosion(SceneObject& root, const Piece& p, int n) {
  SceneObject& o = child(root, "Barrels" + std::to_string(n), ground(p.at), p.heading);
  axle::MeshBuilder b;
  for (int i = 0; i < 3; ++i)
    b.add(m::cylinder(0.35f, 1.0f, 14), Vec3(-0.5f + 0.5f * static_cast<float>(i), 0.5f, (i % 2) * 0.4f), axle::kIdentity,
          Vec3(1), i == 1 ? pal::kAmber : kKerbRed);
  o.add<axle::MeshRenderer>(axle::share(b.build()), axle::make_material());
  SceneObject& t = child(o, "Fuse", Vec3(0.0f));
  trigger(t, Vec3(16.0f, 4.0f, 16.0f), Vec3(0.0f, 2.0f, 0.0f));
  auto& boom = t.add<ExplosionPartiales>();
  boom.explosionMaterials = explosion_template();
  boom.explosionPosition = o.transform();
}

void windmill(SceneObject& root, const Piece& p, int n) {
  SceneObject& o = child(root, "Windmill" + std::to_string(n), ground(p.at), p.heading);
  draw(child(o, "Tower", Vec3(0.0f, 4.5f, 0.0f)), m::cylinder(0.6f, 9.0f, 12), kPaint);
  SceneObject& rotor = child(o, "Rotor", Vec3(0.0f, 9.0f, 0.8f));
  axle::MeshBuilder b;
  for (int i = 0; i < 4; ++i)
    b.add(m::box(Vec3(0.5f, 4.0f, 0.1f)), axle::quat_from_euler(Vec3(0, 0, 90.0f * static_cast<float>(i))) * Vec3(0, 2.0f, 0),
          axle::quat_from_euler(Vec3(0, 0, 90.0f * static_cast<float>(i))), Vec3(1), i % 2 ? kKerbRed : kPaint);
  rotor.add<axle::MeshRenderer>(axle::share(b.build()), axle::make_material());
  auto& turn = rotor.add<Rotation>();
  turn.x = p.spin.x;
  turn.y = p.spin.y;
  turn.z = p.spin.z == 0.0f && p.spin.x == 0.0f && p.spin.y == 0.0f ? 1.5f : p.spin.z;
}

void prop(SceneObject& root, Scenery& s, const Piece& p, int n) {
  const bool spins = p.spin != Vec3(0.0f);
  switch (p.shape) {
    case PropShape::Windmill: windmill(root, p, n); return;
    case PropShape::Tree:
      if (!spins) return tree(s, ground(p.at), 1.0f, false);
      break;
    case PropShape::Cone:
      if (!spins) return s.add(m::cone(0.3f, 0.8f, 14), ground(p.at, 0.4f), 0.0f, pal::kAmber);
      break;
    case PropShape::Barrel:
      if (!spins) return s.add(m::cylinder(0.35f, 1.0f, 14), ground(p.at, 0.5f), 0.0f, kKerbRed);
      break;
    case PropShape::Sign: break;
  }
  // A sign on a post, or a prop that turns: an object of its own with its Rotation.
  SceneObject& o = child(root, "Prop" + std::to_string(n), ground(p.at), p.heading);
  axle::MeshBuilder b;
  b.add(m::cylinder(0.1f, 3.0f, 8), Vec3(0, 1.5f, 0), axle::kIdentity, Vec3(1), kPole);
  b.add(m::box(Vec3(2.4f, 1.2f, 0.1f)), Vec3(0, 3.2f, 0), axle::kIdentity, Vec3(1), pal::kBlue);
  b.add(m::box(Vec3(2.0f, 0.2f, 0.12f)), Vec3(0, 3.2f, 0), axle::kIdentity, Vec3(1), kPaint);
  o.add<axle::MeshRenderer>(axle::share(b.build()), axle::make_material());
  if (spins) {
    auto& r = o.add<Rotation>();
    r.x = p.spin.x;
    r.y = p.spin.y;
    r.z = p.spin.z;
  }
}

// Where a lamp post's light hangs, under its head.
Vec3 lamp_light_at(const Piece& p) {
  return ground(p.at) + heading_direction(p.heading) * 1.3f + Vec3(0.0f, kLampHeight - 0.5f, 0.0f);
}

void lamp_post(Scenery& s, const Piece& p) {
  const Vec3 at = ground(p.at);
  const Vec3 out = heading_direction(p.heading);
  s.add(m::cylinder(0.12f, kLampHeight, 8), at + Vec3(0, kLampHeight * 0.5f, 0), 0.0f, kPole);
  s.box(Vec3(0.12f, 0.12f, 1.4f), at + out * 0.7f + Vec3(0, kLampHeight, 0), p.heading, kPole);
  s.box(Vec3(0.5f, 0.15f, 0.7f), at + out * 1.3f + Vec3(0, kLampHeight - 0.12f, 0), p.heading, kLampGlow);
}

}  // namespace

std::vector<std::array<Vec2, 4>> road_band(const std::vector<Vec2>& points, float offset, float width) {
  std::vector<Vec2> pts;
  for (const Vec2& p : points)
    if (pts.empty() || glm::length(p - pts.back()) >= 0.01f) pts.push_back(p);
  std::vector<std::array<Vec2, 4>> quads;
  if (pts.size() < 2) return quads;
  const auto right = [](const Vec2& d) { return Vec2(d.y, -d.x); };
  std::vector<Vec2> across(pts.size());
  for (std::size_t i = 0; i < pts.size(); ++i) {
    const Vec2 before = i > 0 ? pts[i] - pts[i - 1] : pts[1] - pts[0];
    const Vec2 after = i + 1 < pts.size() ? pts[i + 1] - pts[i] : before;
    const Vec2 in = right(glm::normalize(before)), out = right(glm::normalize(after));
    // The mitre: as long as it must be for both pieces to keep their width, up to twice (a
    // hairpin keeps a blunt corner rather than a spike).
    const Vec2 sum = in + out;
    const Vec2 mitre = glm::length(sum) > 1e-3f ? glm::normalize(sum) : out;
    across[i] = mitre / std::max(glm::dot(mitre, out), 0.5f);
  }
  const float near = offset - width * 0.5f, far = offset + width * 0.5f;
  for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
    const Vec2 a0 = pts[i] + across[i] * near, a1 = pts[i] + across[i] * far;
    const Vec2 b0 = pts[i + 1] + across[i + 1] * near, b1 = pts[i + 1] + across[i + 1] * far;
    const int pieces = std::max(1, static_cast<int>(std::ceil(glm::length(pts[i + 1] - pts[i]) / 20.0f)));
    for (int k = 0; k < pieces; ++k) {
      const float t0 = static_cast<float>(k) / static_cast<float>(pieces);
      const float t1 = static_cast<float>(k + 1) / static_cast<float>(pieces);
      quads.push_back({glm::mix(a0, b0, t0), glm::mix(a0, b0, t1), glm::mix(a1, b1, t1), glm::mix(a1, b1, t0)});
    }
  }
  return quads;
}

axle::Mesh sheen_lens(const Vec2& along, float half_length, float half_width, const Color& middle, const Color& edge) {
  const Vec2 dir = glm::normalize(along);
  const Vec2 right(dir.y, -dir.x);
  constexpr int kRows = 8;
  axle::Mesh lens;
  for (int row = 0; row <= kRows; ++row) {
    const float t = -1.0f + 2.0f * static_cast<float>(row) / kRows;
    const float w = half_width * std::sqrt(std::max(0.0f, 1.0f - t * t)) + 0.05f;
    const float glow = std::pow(1.0f - std::abs(t), 1.5f);
    for (int k = -1; k <= 1; ++k) {
      const Vec2 p = dir * (t * half_length) + right * (static_cast<float>(k) * w);
      lens.positions.push_back(Vec3(p.x, 0.0f, p.y));
      lens.normals.push_back(Vec3(0.0f, 1.0f, 0.0f));
      lens.uvs.push_back(Vec2(0.0f));
      lens.colors.push_back(k == 0 ? glm::mix(edge, middle, glow) : edge);
    }
  }
  for (std::uint32_t row = 0; row < kRows; ++row)
    for (std::uint32_t k = 0; k < 2; ++k) {
      const std::uint32_t a = row * 3 + k, b = a + 1, c = a + 3, d = a + 4;
      lens.indices.insert(lens.indices.end(), {a, c, b, b, c, d});
    }
  // Front faces up, whichever way "right" came out.
  const Vec3 e1 = lens.positions[3] - lens.positions[0], e2 = lens.positions[1] - lens.positions[0];
  if (glm::cross(e1, e2).y < 0.0f)
    for (std::size_t i = 0; i < lens.indices.size(); i += 3) std::swap(lens.indices[i + 1], lens.indices[i + 2]);
  lens.recompute_bounds();
  return lens;
}

std::shared_ptr<axle::TriangleMesh> triangles_of(const axle::Mesh& mesh) {
  auto t = std::make_shared<axle::TriangleMesh>();
  t->vertices = mesh.positions;
  t->indices = mesh.indices;
  return t;
}

const CourseLook& course_look(bool high_contrast, bool colour_safe) {
  return high_contrast ? kHighContrastLook : colour_safe ? kColourSafeLook : kStandardLook;
}

void build_course(SceneObject& root, const Course& course, axle::Transform* spawn_point, const ModeLook& mode,
                  const CourseLook& chosen) {
  // Every piece below draws in the chosen look; the next course starts from the game's own.
  struct Wearing {
    explicit Wearing(const CourseLook& l) { g_look = &l; }
    ~Wearing() { g_look = &kStandardLook; }
  } wearing(chosen);
  // The mode's country, under a look that brings its own road and grass (high contrast).
  ModeLook look = mode;
  if (chosen.own_ground) {
    look.road = chosen.road;
    look.ground = chosen.grass;
  }
  if (spawn_point) {
    spawn_point->set_local_position(ground(course.spawn));
    spawn_point->set_local_rotation(yaw(course.spawn_heading));
  }
  // The ground the course is driven on: one box under all of it with room to spare (a box
  // as wide as the whole scene would make the physics' contacts jitter).
  Vec2 lo = course.finish, hi = course.finish;
  const auto take = [&](const Vec2& p) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  };
  take(course.spawn);
  for (const Road& r : course.roads)
    for (const Vec2& p : r.points) take(p);
  for (const Piece& p : course.pieces) take(p.at);
  SceneObject& ground_box = root.engine().create_object("Ground", &root);
  ground_box.transform().set_local_position(ground((lo + hi) * 0.5f, -0.5f));
  ground_box.add<axle::BoxCollider>(Vec3(hi.x - lo.x + 120.0f, 1.0f, hi.y - lo.y + 120.0f));
  // Round it, out to where the grass ends, four more boxes at the same height (beside it, not
  // under it, so they play no part while the vehicle is on the course): a vehicle that wanders
  // far off drives on over the grass it sees instead of sinking out of the world. Their grass
  // shows a little below the course's own, and only round it: under the course it would be a
  // second layer of grass drawn beneath the first at every pixel.
  const Vec2 in_lo = lo - Vec2(60.0f), in_hi = hi + Vec2(60.0f);
  const Vec2 out_lo(-kGrassReach), out_hi(kGrassReach);
  const auto apron = [&](const Vec2& a, const Vec2& b) {
    if (b.x <= a.x || b.y <= a.y) return;
    SceneObject& o = root.engine().create_object("GroundBeyond", &root);
    o.transform().set_local_position(ground((a + b) * 0.5f, -0.5f));
    o.add<axle::BoxCollider>(Vec3(b.x - a.x, 1.0f, b.y - a.y));
    SceneObject& grass = root.engine().create_object("Grass", &o);
    grass.transform().set_local_position(Vec3(0.0f, 0.45f, 0.0f));
    grass.add<axle::MeshRenderer>(axle::share(m::plane(b - a, 1)), axle::make_material(look.ground)).cast_shadows = false;
  };
  apron(out_lo, Vec2(in_lo.x, out_hi.y));
  apron(Vec2(in_hi.x, out_lo.y), out_hi);
  apron(Vec2(in_lo.x, out_lo.y), Vec2(in_hi.x, in_lo.y));
  apron(Vec2(in_lo.x, in_hi.y), Vec2(in_hi.x, out_hi.y));

  Scenery scenery;
  for (const Road& r : course.roads) road(scenery, r, look);
  int n = 0;
  for (const Piece& p : course.pieces) {
    ++n;
    switch (p.type) {
      case PieceType::Ramp: ramp(root, p, n); break;
      case PieceType::Checkpoint: checkpoint(root, p, n); break;
      case PieceType::Turntable: turntable(root, scenery, p, n); break;
      case PieceType::Mine: mine(root, p, n); break;
      case PieceType::Hurdle: hurdle(root, p, n); break;
      case PieceType::Gate: gate(root, course, p, n); break;
      case PieceType::Pipe: pipe(root, p, n); break;
      case PieceType::Explosion: explosion(root, p, n); break;
      case PieceType::Prop: prop(root, scenery, p, n); break;
      case PieceType::Lamp:
        lamp_post(scenery, p);
        if (look.wet) wet_sheen(scenery, course, lamp_light_at(p), look.road);
        break;
    }
  }
  finish(root, scenery, course);
  backdrop(scenery, course, look);
  scenery.grass(lo - Vec2(60.0f), hi + Vec2(60.0f), look.ground);
  scenery.build(root);
}

std::vector<axle::TimedObstacle> crusher_obstacles(const SceneObject& root, const Course& course, float roof) {
  std::vector<axle::TimedObstacle> out;
  int n = 0;
  for (const Piece& p : course.pieces) {
    ++n;
    if (p.type != PieceType::Pipe) continue;
    SceneObject* bar = root.find("Pipe" + std::to_string(n) + "/Crusher");
    auto* motion = bar ? bar->get<axle::Animator>() : nullptr;
    if (!motion) continue;
    axle::Ref<axle::Transform> at = bar->transform();
    axle::Ref<axle::Animator> bob(motion);
    // The bar's underside over the road dt seconds from now, from where its bob has it now.
    const float road = ground(p.at).y;
    out.push_back({ground(p.at), kCrusherThickness, [at, bob, road, roof](float dt) {
                     const axle::Transform* t = at.get();
                     const axle::Animator* a = bob.get();
                     if (!t || !a) return true;
                     const double w = 2.0 * 3.14159265358979 * a->speed;
                     const double now = a->elapsed();
                     const double rest = t->position().y - a->amplitude * std::sin(w * now);
                     const double underside = rest + a->amplitude * std::sin(w * (now + dt)) - kCrusherThickness * 0.5;
                     return underside - road > roof + 0.25;
                   }});
  }
  return out;
}

void build_course_lights(SceneObject& root, const Course& course, const ModeLook& look) {
  SceneObject& lamps = root.engine().create_object("Lamps", &root);
  for (const Piece& p : course.pieces) {
    if (p.type != PieceType::Lamp) continue;
    SceneObject& o = root.engine().create_object("Lamp", &lamps);
    o.transform().set_position(lamp_light_at(p));
    auto& light = o.add<axle::Light>(axle::LightType::Point, kLampGlow, look.lamp_intensity);
    light.range = 20.0f;
  }
}

axle::Template explosion_template() {
  return {"Explosion", [](SceneObject& root) {
            axle::ParticleSettings fire;
            fire.looping = false;
            fire.rate = 0.0f;
            fire.burst = 70;
            fire.duration = 1.5f;
            fire.lifetime = {0.5f, 1.3f};
            fire.speed = {3.0f, 9.0f};
            fire.size = {0.5f, 1.3f};
            fire.end_size = 2.6f;
            fire.color = axle::rgb(0xFFB347);
            fire.end_color = Color(0.25f, 0.25f, 0.27f, 0.0f);
            fire.gravity = Vec3(0.0f, 2.5f, 0.0f);
            fire.shape = axle::EmitShape::Point;
            root.transform().set_local_position(Vec3(0.0f, 0.8f, 0.0f));
            root.add<axle::ParticleEffect>(fire);
            auto& bang = root.add<axle::AudioSource>(std::string(axle::clips::kExplosion));
            bang.set_play_on_enable(true);
          }};
}

namespace {

axle::ParticleSettings burst(int count, axle::Range lifetime, axle::Range speed, axle::Range size, float end_size,
                             const Color& from, const Color& to, const Vec3& gravity, float cone) {
  axle::ParticleSettings s;
  s.looping = false;
  s.rate = 0.0f;
  s.burst = count;
  s.max_particles = count;
  s.duration = lifetime.max;
  s.lifetime = lifetime;
  s.speed = speed;
  s.size = size;
  s.end_size = end_size;
  s.color = from;
  s.end_color = to;
  s.gravity = gravity;
  s.shape = cone > 0.0f ? axle::EmitShape::Cone : axle::EmitShape::Point;
  s.cone_angle = cone;
  return s;
}

void effect(SceneObject& root, const char* name, const axle::ParticleSettings& s) {
  root.engine().create_object(name, &root).add<axle::ParticleEffect>(s);
}

}  // namespace

axle::Template mine_blast_template() {
  return {"Explosion", [](SceneObject& root) {
            root.transform().set_local_position(Vec3(0.0f, 0.6f, 0.0f));
            // A white-hot flash bigger than a car, a fireball that swallows it and climbs,
            // black smoke that hangs on, and earth thrown up that falls back. The fire starts
            // above the car's roof, so the car in the middle of it does not hide it.
            SceneObject& ball = root.engine().create_object("Ball", &root);
            ball.transform().set_local_position(Vec3(0.0f, 1.4f, 0.0f));
            // Many particles of a few metres, not a few big ones: the renderer leaves out a
            // particle within three of its sizes of the camera, which is where the car is.
            // The flash fills the screen for a moment: left out for a player who asked for less
            // motion (the fireball still shows what happened).
            if (!Options::ReducedMotion())
              effect(ball, "Flash", burst(36, {0.15f, 0.3f}, {3.0f, 7.0f}, {2.2f, 2.8f}, 1.2f, Color(1.0f, 0.98f, 0.85f, 1.0f),
                                          Color(1.0f, 0.6f, 0.2f, 0.0f), Vec3(0.0f), 0.0f));
            effect(ball, "Core", burst(60, {0.6f, 1.0f}, {2.0f, 6.0f}, {1.8f, 2.6f}, 1.3f, Color(1.0f, 0.85f, 0.35f, 1.0f),
                                       Color(0.9f, 0.3f, 0.05f, 0.0f), Vec3(0.0f, 3.0f, 0.0f), 0.0f));
            effect(root, "Fire", burst(100, {0.7f, 1.3f}, {4.0f, 11.0f}, {1.2f, 2.0f}, 1.5f, Color(1.0f, 0.6f, 0.15f, 1.0f),
                                       Color(0.35f, 0.1f, 0.05f, 0.0f), Vec3(0.0f, 2.5f, 0.0f), 70.0f));
            effect(root, "Smoke", burst(50, {2.0f, 3.5f}, {2.0f, 6.0f}, {1.6f, 2.2f}, 1.6f, Color(0.2f, 0.19f, 0.19f, 0.9f),
                                        Color(0.3f, 0.3f, 0.3f, 0.0f), Vec3(0.0f, 1.5f, 0.0f), 50.0f));
            effect(root, "Debris", burst(30, {1.0f, 1.6f}, {8.0f, 15.0f}, {0.18f, 0.32f}, 1.0f, Color(0.2f, 0.15f, 0.1f, 1.0f),
                                         Color(0.2f, 0.15f, 0.1f, 1.0f), Vec3(0.0f, -12.0f, 0.0f), 40.0f));
            auto& bang = root.add<axle::AudioSource>(std::string(axle::clips::kExplosion));
            bang.set_play_on_enable(true);
          }};
}

axle::Template impact_template() {
  return {"Impact", [](SceneObject& root) {
            // Thrown up high enough to be seen over the car's roof from behind.
            effect(root, "Sparks", burst(50, {0.5f, 0.9f}, {5.0f, 10.0f}, {0.2f, 0.35f}, 0.5f, Color(1.0f, 0.9f, 0.45f, 1.0f),
                                         Color(1.0f, 0.4f, 0.1f, 0.0f), Vec3(0.0f, -9.8f, 0.0f), 70.0f));
            effect(root, "Dust", burst(20, {0.6f, 1.1f}, {1.0f, 3.0f}, {0.8f, 1.4f}, 1.8f, Color(0.75f, 0.72f, 0.68f, 0.75f),
                                       Color(0.75f, 0.72f, 0.68f, 0.0f), Vec3(0.0f, 0.5f, 0.0f), 60.0f));
            auto& bang = root.add<axle::AudioSource>(std::string(axle::clips::kCrash));
            bang.set_play_on_enable(true);
          }};
}

Course stand_in_course(const std::string& reason) {
  Course c;
  c.origin = "(stand-in)";
  c.title = "Course to come";
  c.objective = "This course is still being built. Drive to the finish to pass it.";
  c.time_limit = 60;
  c.roads.push_back({8.0f, {Vec2(0.0f, -10.0f), Vec2(0.0f, 70.0f)}});
  c.finish = Vec2(0.0f, 60.0f);
  c.route = {{ground(Vec2(0.0f, 30.0f)), 40.0f}, {ground(Vec2(0.0f, 64.0f)), 30.0f}, {ground(Vec2(0.0f, 70.0f)), 15.0f}};
  axle::log::error("Course missing or bad, a stand-in is played: " + reason);
  return c;
}

}  // namespace level
