// The courses of the driving level as data: one JSON file per level,
// assets/courses/<mode>/<NN>.json (docs/courses.md). A course has its roads, its pieces (ramps,
// checkpoints, turntables, mines, hurdles, gates, pipes, explosions, props, lamps), the
// finish, the spawn point, the objective text, the time limit and the autopilot's route.
// Positions are metres on the ground, [x, z] (x east, z north); headings are degrees
// clockwise from north. A bad file is an error naming the file, the field and the reason.
#pragma once

#include "platform/core/math.h"
#include "platform/vehicle/autopilot.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace level {

struct Road {
  float width = 8.0f;
  std::vector<axle::Vec2> points;  // the centre line, two or more points
};

enum class PieceType { Ramp, Checkpoint, Turntable, Mine, Hurdle, Gate, Pipe, Explosion, Prop, Lamp };
enum class TurntableKind { Carry, Swing };
enum class PropShape { Windmill, Sign, Tree, Cone, Barrel };

struct Piece {
  PieceType type = PieceType::Prop;
  axle::Vec2 at{0.0f};
  float heading = 0.0f;
  // Ramp: width, height, length; the ramp's foot is at `at`, rising along the heading.
  axle::Vec3 size{8.0f, 1.5f, 7.0f};
  bool checkpoint = false;  // ramp: a checkpoint on its top
  bool rises = false;       // ramp: lies flat until the vehicle comes near, then rises
  float width = 8.0f;       // checkpoint, hurdle, gate, pipe: across the road
  TurntableKind kind = TurntableKind::Carry;
  float radius = 7.0f;       // turntable
  float speed = 30.0f;       // turntable: degrees per second; pipe: seconds per cycle
  float distance = 14.0f;    // gate: how far before it the vehicle opens it; swing: before it
  PropShape shape = PropShape::Tree;
  axle::Vec3 spin{0.0f};  // prop: degrees per frame about its own x, y, z
};

struct Course {
  std::string origin;  // the file, for messages
  std::string digest;  // of the file's text: a replay knows the course it was driven on
  std::string title;
  std::string objective;
  int time_limit = 0;  // seconds; timer levels need one
  axle::Vec2 spawn{0.0f};
  float spawn_heading = 0.0f;
  std::vector<Road> roads;
  std::vector<Piece> pieces;
  axle::Vec2 finish{0.0f};
  float finish_heading = 0.0f;
  float finish_width = 12.0f;
  std::vector<axle::Waypoint> route;
};

// What a course may ask the builder for. The largest shipped courses hold 91 road points,
// 907 m of road, 52 pieces and 79 waypoints; these leave room for several times that, and
// keep what any file can ask for to a moment's building and a few megabytes of meshes.
inline constexpr std::size_t kMaxRoadPoints = 1000;  // all roads together, each arc by the points it adds
inline constexpr double kMaxRoadLength = 5000.0;     // metres, all roads together
inline constexpr double kMinRoadLength = 1.0;        // metres, each road: a road must go somewhere
inline constexpr std::size_t kMaxPieces = 300;
inline constexpr std::size_t kMaxWaypoints = 1000;

/// The folder of a level-content index: the mode's word in lower case ("career"), or empty.
std::string course_folder(int content_index);
/// assets/courses/<mode>/<NN>.json for a level index (0-based; the file is numbered from 1).
std::filesystem::path course_path(int content_index, int level_index);

/// Reads a course from JSON text; throws std::runtime_error "<origin>: <field>: <reason>".
/// timed: the course is a timer level and must have a time limit.
Course parse_course(std::string_view json, std::string_view origin, bool timed = false);
/// Reads a course file; messages name it by origin, or by "courses/<folder>/<file>" when empty.
Course load_course(const std::filesystem::path& file, bool timed = false, std::string origin = {});

/// The course of a level, read once per process. Null, with the reason in error, when its
/// file is missing or bad.
std::shared_ptr<const Course> course_of(int content_index, int level_index, std::string* error = nullptr);
/// Plays a course file from anywhere as that level from now on in this process (a designer's
/// draft, axle --course). False, with the reason in error, when the file is missing or bad.
bool use_course_file(int content_index, int level_index, const std::filesystem::path& file, std::string* error);
/// A level as a player names it: the mode's word ("timer", "career", "night", "rain") and its
/// number from 1. Its level-content index and 0-based level index, or nothing when there is
/// no such level.
std::optional<std::pair<int, int>> level_by_name(const std::string& mode, int number);
/// The level plays its own file again, from the next time its course is built.
void forget_course_file(int content_index, int level_index);
/// The level a course file would be placed as, from its folder and name
/// ("drafts/night/07.json": night, index 6), if they say so.
std::optional<std::pair<int, int>> level_of_course_file(const std::filesystem::path& file);

/// The developer's test course (assets/courses/test_course.json): not a level, but a course
/// file that axle --test-course plays as one, with the level's own rules.
std::filesystem::path test_course_file();

/// Reads every course file the game ships (each level's file that is there; a level without
/// one plays a stand-in) and throws the first bad one's error, so a broken file stops the game
/// at start rather than in the middle of a level.
void check_shipped_courses();

/// Beyond the finish the road ends in a round plaza: its centre this far ahead of the gate.
inline constexpr float kPlazaAhead = 20.0f;
inline constexpr float kPlazaRadius = 18.0f;

/// How far a point on the ground lies outside the course's drivable surface (its roads, the
/// plaza beyond the finish and its turntables' decks): 0 on it, metres onto the grass.
float off_road(const Course& course, const axle::Vec2& at);
/// The same without the plaza: how far from the roads and the turntables' decks.
float off_the_roads(const Course& course, const axle::Vec2& at);
/// Whether the route as the autopilot drives it (from the spawn point through each waypoint
/// in turn, straight between them) crosses the finish gate's line, the gate's width across.
bool route_passes_finish(const Course& course);

/// A heading in degrees as a direction on the ground (0: +z, 90: +x).
axle::Vec3 heading_direction(float degrees);
axle::Vec3 ground(const axle::Vec2& at, float y = 0.0f);

}  // namespace level
