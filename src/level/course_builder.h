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

/// How far from the origin the driving scene's grass reaches, every way: what shows of it is
/// solid ground, a course's own and round it.
inline constexpr float kGrassReach = 1500.0f;

/// Builds course under root (a level root at the origin) in the country of look (the ground,
/// the road, the scenery beside it) and puts spawn_point on its spawn.
void build_course(axle::SceneObject& root, const Course& course, axle::Transform* spawn_point,
                  const ModeLook& look = look_named("plain"));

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
