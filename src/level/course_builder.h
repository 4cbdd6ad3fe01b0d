// Turns a course into scene objects under its level root: the roads and scenery as a few
// combined meshes, and each piece with the tags, triggers, colliders and behaviours the run
// rules and the course props look for. Also the lighting template's lamps, the explosion
// effect, and the stand-in for a level whose file is missing or bad.
#pragma once

#include "level/courses.h"
#include "level/mode_look.h"
#include "platform/core/color.h"
#include "platform/vehicle/autopilot.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace axle {
struct Mesh;
struct TriangleMesh;
class Engine;
class SceneObject;
class Transform;
struct Template;
}  // namespace axle

namespace level {

/// A band along a road's centre line (an edge line, the asphalt), offset metres to its right
/// and width wide, as quads of four corners on the ground (along its near side, then back
/// along its far side), cut to 20 m at most. Where the line bends the pieces are mitred:
/// consecutive quads share their corners, so the band runs on through a join with neither a
/// gap on the outside of the bend nor a crossing on the inside, and keeps its width up to
/// bends of 120 degrees.
std::vector<std::array<axle::Vec2, 4>> road_band(const std::vector<axle::Vec2>& points, float offset, float width);

/// The sheen of light on a wet road: a flat lens along the direction along, half_length each
/// way and half_width across at its middle, in the colour middle along its centre fading to
/// edge at its ends and sides (in its vertex colours), facing up.
axle::Mesh sheen_lens(const axle::Vec2& along, float half_length, float half_width, const axle::Color& middle,
                      const axle::Color& edge);

/// A drawn mesh's own triangles, for a collider that is exactly what is seen.
std::shared_ptr<axle::TriangleMesh> triangles_of(const axle::Mesh& mesh);

/// The colours of a course's road and of the grass round it (docs/look.md).
inline constexpr axle::Color kAsphalt = axle::rgb(0x3A3D42);
inline constexpr axle::Color kGrass = axle::rgb(0x6BAF4B);

/// The colours a course is drawn in. Besides the game's own look there is a colour-safe one,
/// in which a mine, a barrier, a gate and the finish differ in brightness (and, as always, in
/// shape) as well as in hue, so that no colour vision loses them against the road or each
/// other; and a high-contrast one, which adds a darker road with bright edges and hazards that
/// light themselves by night as by day.
struct CourseLook {
  axle::Color road, paint, grass;
  axle::Color mine, mine_lamp;           // the mine's shell and its blinking lamp
  axle::Color barrier, barrier_band;     // a barrier's board and its stripes
  axle::Color gate, gate_band;           // a gate's arms and their stripes
  axle::Color finish_dark, finish_light; // the finish's chequers; its posts are light
  axle::Color crusher;
  bool hazards_unlit = false;            // the hazards show their own colours, in sun or shade
  bool domed_mines = false;              // a mine is a dome, round from every side, not a flat disc
  float barrier_board = 0.35f;           // how tall a barrier's board is, metres: a wall, not a bar
  bool own_ground = false;               // its road and grass replace those of the mode's country
};
/// The look for the player's options.
const CourseLook& course_look(bool high_contrast, bool colour_safe);

/// How far from the origin the driving scene's grass reaches, every way: what shows of it is
/// solid ground, a course's own and round it.
inline constexpr float kGrassReach = 1500.0f;

/// Builds course under root (a level root at the origin) in the country of look (the ground,
/// the road, the scenery beside it), its hazards in the access look of the player's options
/// (which may bring its own road and grass), and puts spawn_point on its spawn.
void build_course(axle::SceneObject& root, const Course& course, axle::Transform* spawn_point,
                  const ModeLook& look = look_named("plain"), const CourseLook& access = course_look(false, false));

/// The crushers of course, built under root, as obstacles for the autopilot: each is clear
/// while its bar is up above a vehicle whose roof is roof metres over the road (with a hand's
/// breadth to spare), as a driver watching it would judge.
std::vector<axle::TimedObstacle> crusher_obstacles(const axle::SceneObject& root, const Course& course, float roof);

/// The lamps of a course as point lights: a root whose first child holds one light per lamp
/// (the child is what night and rain switch on).
void build_course_lights(axle::SceneObject& root, const Course& course, const ModeLook& look = look_named("plain"));

/// A burst of fire and smoke with its bang, placed at its parent, gone by itself.
axle::Template explosion_template();
/// A mine going off: a flash, a fireball, smoke and thrown earth, and the bang.
axle::Template mine_blast_template();
/// A vehicle hitting a barrier, a gate or a crusher: sparks, dust and the crash.
axle::Template impact_template();

/// What a level without a usable course file gets: a short road to a finish, and an
/// objective that says why. (The reason also goes to the error log.)
Course stand_in_course(const std::string& reason);

}  // namespace level
