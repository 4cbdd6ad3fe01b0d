/*
 * Turns course files into checked Course values, keeps them for the life of the process and
 * answers distance and crossing questions about their ground. Text flows from load_course into
 * parse_course, which checks each part as it is read and tests the finish and route last, once the
 * roads and turntables they depend on are in place. A bad field is thrown as an exception;
 * course_of and use_course_file turn it into an error string. Those two and forget_course_file
 * share one cache under one mutex, so a level asked for twice is read once.
 */
#include "level/courses.h"

#include "level/Replay.h"

#include "kit/assets.h"
#include "kit/json_reader.h"
#include "state/GameConstants.h"
#include "state/LevelModes.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <mutex>
#include <stdexcept>

namespace level {

using kit::JsonReader;
using kit::assets_dir;

namespace {

using json = nlohmann::json;

constexpr double kFar = 400.0;              // metres from the origin a course may reach
// Compared with std::string::size, so the limit is in bytes: a letter that UTF-8 stores in two
// bytes uses two of the 160.
constexpr std::size_t kObjectiveMax = 160;  // characters that fit the objective banner

std::string too_many(std::size_t cap, const char* what, std::size_t found) {
  return "must hold at most " + std::to_string(cap) + " " + what + ", found " + std::to_string(found);
}

// The road points read so far in a course, against the cap.
struct PointBudget {
  // Runs on across all the roads of one course, because parse_course passes the same budget to
  // each read_road.
  std::size_t used = 0;
  // Callers take their points before adding them, so an arc that would break the cap is refused
  // before it grows the list. Exactly kMaxRoadPoints still passes.
  void take(const JsonReader& r, const std::string& field, std::size_t n) {
    used += n;
    if (used > kMaxRoadPoints)
      r.fail(field, "makes the roads hold more than " + std::to_string(kMaxRoadPoints) +
                        " points (an arc adds one every 7.5 degrees)");
  }
};


// The value a word of the file names; an unknown word fails naming them all (noun, when
// given, says what the word is: "piece ").
template <class T, std::size_t N>
T named(const JsonReader& r, const std::string& field, const std::string& word, const std::pair<const char*, T> (&names)[N],
        const char* noun = "") {
  // Collects the words passed over on the way, so that a failed search has the whole list ready
  // for its message.
  std::string known;
  for (const auto& [name, value] : names) {
    if (word == name) return value;
    known += (known.empty() ? "" : ", ") + std::string(name);
  }
  // Nothing is returned after this call: fail has to leave by throwing.
  r.fail(field, "unknown " + std::string(noun) + "\"" + word + "\" (one of " + known + ")");
}

// A piece type can be named in a file only if it is in this table. A new type needs a row here and
// a case in read_piece; the order here is the order the error message lists them in.
constexpr std::pair<const char*, PieceType> kTypes[] = {
    {"ramp", PieceType::Ramp},   {"checkpoint", PieceType::Checkpoint}, {"turntable", PieceType::Turntable},
    {"mine", PieceType::Mine},   {"hurdle", PieceType::Hurdle},         {"gate", PieceType::Gate},
    {"pipe", PieceType::Pipe},   {"explosion", PieceType::Explosion},   {"prop", PieceType::Prop},
    {"lamp", PieceType::Lamp},
};

constexpr std::pair<const char*, TurntableKind> kKinds[] = {{"carry", TurntableKind::Carry}, {"swing", TurntableKind::Swing}};
constexpr std::pair<const char*, PropShape> kShapes[] = {{"windmill", PropShape::Windmill},
                                                         {"sign", PropShape::Sign},
                                                         {"tree", PropShape::Tree},
                                                         {"cone", PropShape::Cone},
                                                         {"barrel", PropShape::Barrel}};

// path is a prefix that carries its own dot: "spawn." and "at" make the field name "spawn.at" for
// messages, while the bare key does the lookup.
axle::Vec2 place(const JsonReader& r, const json& object, const std::string& path, const std::string& key = "at") {
  return r.pair(r.member(object, path + key, key), path + key, -kFar, kFar, "[x, z] in metres");
}

// The range applies only to a value the file gives; the fallback is returned as it is.
float optional_number(const JsonReader& r, const json& object, const std::string& path, const std::string& key,
                      double min, double max, float fallback) {
  return JsonReader::optional(object, key) ? static_cast<float>(r.number(object, path, key, min, max)) : fallback;
}

float heading(const JsonReader& r, const json& object, const std::string& path) {
  return optional_number(r, object, path, "heading", -360.0, 360.0, 0.0f);
}

// Points of an arc round centre, from one heading to another (seen from the centre), a point
// every 7.5 degrees or less.
void add_arc(const JsonReader& r, const json& arc, const std::string& path, std::vector<axle::Vec2>& out,
             PointBudget& budget) {
  if (!arc.is_object()) r.fail(path, "must be an object with centre, radius, from and to");
  r.only(arc, path + ".", {"centre", "radius", "from", "to"});
  const axle::Vec2 centre = place(r, arc, path + ".", "centre");
  const float radius = static_cast<float>(r.number(arc, path + ".", "radius", 3.0, 500.0));
  const float from = static_cast<float>(r.number(arc, path + ".", "from", -720.0, 720.0));
  const float to = static_cast<float>(r.number(arc, path + ".", "to", -720.0, 720.0));
  // A 90 degree arc makes 12 steps and 13 points; 100 degrees rounds up to 14 steps of about 7.1
  // degrees. The floor of 2 gives even a very short arc a middle point, and keeps the division by
  // steps below away from zero.
  const int steps = std::max(2, static_cast<int>(std::ceil(std::abs(to - from) / 7.5f)));
  budget.take(r, path, static_cast<std::size_t>(steps) + 1);
  for (int i = 0; i <= steps; ++i) {
    // Each angle is worked out from the start rather than added to the last, so rounding does not
    // build up. When to is less than from the arc simply runs the other way.
    const float a = glm::radians(from + (to - from) * static_cast<float>(i) / static_cast<float>(steps));
    // Sine goes to x and cosine to z, matching heading_direction: with radius 10, heading 0 lies
    // 10 m north of the centre and heading 90 lies 10 m east.
    out.push_back(centre + radius * axle::Vec2(std::sin(a), std::cos(a)));
  }
}

// Sums the straight lines between points, so an arc counts by its chords, slightly less than its
// true length. Writing the test as i + 1 keeps an empty list from wrapping the unsigned size.
float length_of(const Road& road) {
  float length = 0.0f;
  for (std::size_t i = 0; i + 1 < road.points.size(); ++i) length += glm::length(road.points[i + 1] - road.points[i]);
  return length;
}

// Points and arcs go into one list in file order. Neighbours are joined by straight lines, so an
// arc's first point connects to whatever came before it.
Road read_road(const JsonReader& r, const json& v, const std::string& path, PointBudget& budget) {
  if (!v.is_object()) r.fail(path, "must be an object with width and points");
  r.only(v, path + ".", {"width", "points"});
  Road road;
  road.width = optional_number(r, v, path + ".", "width", 4.0, 40.0, road.width);
  const json& points = r.member(v, path + ".points", "points");
  if (!points.is_array()) r.fail(path + ".points", "must be a list of [x, z] points and arcs");
  for (std::size_t i = 0; i < points.size(); ++i) {
    const std::string field = path + ".points[" + std::to_string(i) + "]";
    // Any object is taken as an arc; everything else must read as a coordinate pair.
    if (points[i].is_object()) {
      r.only(points[i], field + ".", {"arc"});
      add_arc(r, r.member(points[i], field + ".arc", "arc"), field + ".arc", road.points, budget);
    } else {
      budget.take(r, field, 1);
      road.points.push_back(r.pair(points[i], field, -kFar, kFar, "[x, z] in metres, or {\"arc\": {...}}"));
    }
  }
  // A single arc is enough by itself, since add_arc adds at least three points.
  if (road.points.size() < 2) r.fail(path + ".points", "must hold two points or more");
  // Two equal points pass the count above but give a length of 0, which is caught here.
  if (const float length = length_of(road); length < kMinRoadLength)
    r.fail(path + ".points", "must make a road at least " + JsonReader::show(kMinRoadLength) + " m long, found " +
                                 JsonReader::show(length) + " m");
  return road;
}

// The type is read first because it decides which other keys are accepted. Fields a type does not
// read keep their defaults from Piece.
Piece read_piece(const JsonReader& r, const json& v, const std::string& path) {
  if (!v.is_object()) r.fail(path, "must be an object with a type");
  const std::string p = path + ".";
  Piece piece;
  piece.type = named(r, p + "type", r.text(v, p, "type"), kTypes, "piece ");
  switch (piece.type) {
    case PieceType::Ramp:
      r.only(v, p, {"type", "at", "heading", "size", "checkpoint", "rises"});
      if (const json* size = JsonReader::optional(v, "size"))
        piece.size = r.triple(*size, p + "size", 1.0, 30.0, "[width, height, length] in metres");
      if (JsonReader::optional(v, "checkpoint")) piece.checkpoint = r.boolean(v, p, "checkpoint");
      if (JsonReader::optional(v, "rises")) piece.rises = r.boolean(v, p, "rises");
      break;
    case PieceType::Checkpoint:
      r.only(v, p, {"type", "at", "heading", "width"});
      // A checkpoint without a width gets 10 m, not the 8 m that Piece starts with.
      piece.width = optional_number(r, v, p, "width", 2.0, 40.0, 10.0f);
      break;
    case PieceType::Turntable:
      r.only(v, p, {"type", "at", "heading", "kind", "radius", "speed", "distance"});
      // Must be read before speed, whose default depends on it: 30 for Carry, 2 for Swing. Both
      // units share the one range of 0.2 to 180.
      piece.kind = named(r, p + "kind", r.text(v, p, "kind"), kKinds);
      piece.radius = optional_number(r, v, p, "radius", 3.0, 20.0, piece.radius);
      // Carry: degrees a second while the vehicle rides it. Swing: seconds to swing into line.
      piece.speed = optional_number(r, v, p, "speed", 0.2, 180.0, piece.kind == TurntableKind::Carry ? 30.0f : 2.0f);
      piece.distance = optional_number(r, v, p, "distance", 4.0, 80.0, 25.0f);
      break;
    case PieceType::Mine:
    case PieceType::Explosion:
    case PieceType::Lamp:
      r.only(v, p, {"type", "at", "heading"});
      break;
    case PieceType::Hurdle:
      r.only(v, p, {"type", "at", "heading", "width"});
      piece.width = optional_number(r, v, p, "width", 1.0, 40.0, 3.0f);
      break;
    case PieceType::Gate:
      r.only(v, p, {"type", "at", "heading", "width", "distance"});
      piece.width = optional_number(r, v, p, "width", 4.0, 40.0, 8.0f);
      piece.distance = optional_number(r, v, p, "distance", 4.0, 60.0, piece.distance);
      break;
    case PieceType::Pipe:
      r.only(v, p, {"type", "at", "heading", "width", "speed"});
      piece.width = optional_number(r, v, p, "width", 4.0, 40.0, 8.0f);
      // The default is given here because the 30 in Piece is meant for turntables and lies outside
      // a pipe's range of 1 to 20.
      piece.speed = optional_number(r, v, p, "speed", 1.0, 20.0, 4.0f);
      break;
    case PieceType::Prop:
      r.only(v, p, {"type", "at", "heading", "shape", "spin"});
      piece.shape = named(r, p + "shape", r.text(v, p, "shape"), kShapes);
      if (const json* spin = JsonReader::optional(v, "spin"))
        piece.spin = r.triple(*spin, p + "spin", -45.0, 45.0, "[x, y, z] degrees a frame");
      break;
  }
  // Shared by all types, and read last, so a fault in a type's own fields is reported before one
  // in its position.
  piece.at = place(r, v, p);
  piece.heading = heading(r, v, p);
  return piece;
}

}  // namespace

std::string course_folder(int content_index) {
  const LevelModes::LevelMode* mode = LevelModes::BySelectedMode(content_index);
  std::string word = mode ? std::string(mode->word) : std::string();
  // The cast to unsigned char matters: std::tolower is undefined for a negative char.
  for (char& ch : word) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return word;
}

std::filesystem::path course_path(int content_index, int level_index) {
  char name[24];
  // Level index 6 becomes "07.json" and index 99 becomes "100.json". The 24 characters are enough
  // for any 32-bit int.
  std::snprintf(name, sizeof name, "%02d.json", level_index + 1);
  return assets_dir() / "courses" / course_folder(content_index) / name;
}

Course parse_course(std::string_view text, std::string_view origin, bool timed) {
  const JsonReader r{std::string(origin)};
  const json doc = r.parse_object(text);
  r.only(doc, "", {"title", "objective", "notes", "time_limit", "spawn", "roads", "pieces", "finish", "route"});
  Course c;
  c.origin = origin;
  c.title = r.text(doc, "", "title");
  c.objective = r.text(doc, "", "objective");
  if (c.objective.size() > kObjectiveMax)
    r.fail("objective", "must be at most " + std::to_string(kObjectiveMax) + " bytes to fit its banner, found " +
                            std::to_string(c.objective.size()));
  // For a timer level the field is read even when absent, so that its absence is an error, and 0
  // is refused. Elsewhere a missing limit leaves time_limit at 0.
  if (JsonReader::optional(doc, "time_limit") || timed) c.time_limit = r.whole(doc, "", "time_limit", timed ? 1 : 0, 3600);

  const json& spawn = r.member(doc, "spawn", "spawn");
  if (!spawn.is_object()) r.fail("spawn", "must be an object with at and heading");
  r.only(spawn, "spawn.", {"at", "heading"});
  c.spawn = place(r, spawn, "spawn.");
  c.spawn_heading = heading(r, spawn, "spawn.");

  const json& roads = r.member(doc, "roads", "roads");
  if (!roads.is_array() || roads.empty()) r.fail("roads", "must be a list of one road or more");
  PointBudget points;
  double length = 0.0;
  for (std::size_t i = 0; i < roads.size(); ++i) {
    const std::string field = "roads[" + std::to_string(i) + "]";
    c.roads.push_back(read_road(r, roads[i], field, points));
    length += length_of(c.roads.back());
    // Tested after each road, so the message names the road that went over: 4900 m and then 200 m
    // fails at roads[1].
    if (length > kMaxRoadLength)
      r.fail(field, "makes the roads longer than " + JsonReader::show(kMaxRoadLength) + " m in all");
  }

  if (const json* pieces = JsonReader::optional(doc, "pieces")) {
    if (!pieces->is_array()) r.fail("pieces", "must be a list");
    // The count is checked before any piece is read, so an oversized list costs no further
    // parsing.
    if (pieces->size() > kMaxPieces) r.fail("pieces", too_many(kMaxPieces, "pieces", pieces->size()));
    for (std::size_t i = 0; i < pieces->size(); ++i)
      c.pieces.push_back(read_piece(r, (*pieces)[i], "pieces[" + std::to_string(i) + "]"));
  }

  const json& finish = r.member(doc, "finish", "finish");
  if (!finish.is_object()) r.fail("finish", "must be an object with at and heading");
  r.only(finish, "finish.", {"at", "heading", "width"});
  c.finish = place(r, finish, "finish.");
  c.finish_heading = heading(r, finish, "finish.");
  c.finish_width = optional_number(r, finish, "finish.", "width", 4.0, 40.0, c.finish_width);

  const json& route = r.member(doc, "route", "route");
  if (!route.is_array() || route.size() < 2) r.fail("route", "must be a list of two waypoints or more");
  if (route.size() > kMaxWaypoints) r.fail("route", too_many(kMaxWaypoints, "waypoints", route.size()));
  for (std::size_t i = 0; i < route.size(); ++i) {
    const std::string p = "route[" + std::to_string(i) + "].";
    if (!route[i].is_object()) r.fail("route[" + std::to_string(i) + "]", "must be an object with at and kmh");
    r.only(route[i], p, {"at", "kmh"});
    // The file's [x, z] pair becomes a 3D point at height 0.
    c.route.push_back({ground(place(r, route[i], p)), static_cast<float>(r.number(route[i], p, "kmh", 3.0, 200.0))});
  }

  // A finish nobody can reach is refused here rather than found out at the wheel.
  if (const float off = off_the_roads(c, c.finish); off > 0.0f)
    r.fail("finish.at", "must lie on a road or a turntable's deck; the nearest is " + JsonReader::show(off) + " m away");
  if (!route_passes_finish(c))
    r.fail("route", "must pass through the finish gate (the line from the spawn point through the waypoints "
                    "never crosses it)");
  return c;
}

// With no origin given, a file ending in night/07.json is named "courses/night/07.json" in
// messages, whatever directories lie above it.
Course load_course(const std::filesystem::path& file, bool timed, std::string origin) {
  // Messages name a shipped file by its place in the assets, the way authors know it.
  if (origin.empty())
    origin = "courses/" + (file.filename().empty() ? file.string()
                                                   : file.parent_path().filename().string() + "/" + file.filename().string());
  const std::string text = JsonReader(origin).read(file);
  Course course = parse_course(text, origin, timed);
  // Taken from the same text that was parsed, not from a second read, so the digest and the course
  // cannot disagree.
  course.digest = digest(text);
  return course;
}

namespace {

// The courses read so far in this process, and the reasons of those that could not be.
struct CourseCache {
  // Guards both maps. A key is in at most one of them: course_of adds only when neither has it,
  // and use_course_file clears the failure before storing.
  std::mutex mutex;
  // Keyed by content index and 0-based level index. Shared pointers let a caller keep its course
  // after the entry is replaced or erased.
  std::map<std::pair<int, int>, std::shared_ptr<const Course>> courses;
  std::map<std::pair<int, int>, std::string> failures;
};
CourseCache& cache() {
  static CourseCache c;
  return c;
}

bool is_timed(int content_index) {
  return content_index == LevelModes::ByGameMode(GameConstants::GameMode::TimerMode)->selected_mode;
}

}  // namespace

// The lock is held through the load, so a second thread asking for the same level waits and then
// finds it stored. Nothing called from here may take the cache's lock again, as std::mutex is not
// recursive. error is left untouched on success.
std::shared_ptr<const Course> course_of(int content_index, int level_index, std::string* error) {
  CourseCache& c = cache();
  const std::lock_guard lock(c.mutex);
  const auto key = std::make_pair(content_index, level_index);
  if (auto it = c.courses.find(key); it != c.courses.end()) return it->second;
  // A failure is remembered too: the file is not tried again until forget_course_file or
  // use_course_file clears the entry.
  if (auto it = c.failures.find(key); it != c.failures.end()) {
    if (error) *error = it->second;
    return nullptr;
  }
  try {
    auto course = std::make_shared<const Course>(load_course(course_path(content_index, level_index), is_timed(content_index)));
    c.courses[key] = course;
    return course;
  } catch (const std::exception& e) {
    c.failures[key] = e.what();
    if (error) *error = e.what();
    return nullptr;
  }
}

void check_shipped_courses() {
  for (const LevelModes::LevelMode& mode : LevelModes::kModes) {
    for (int level = 0; level < mode.level_count; ++level) {
      std::error_code ec;
      if (!std::filesystem::exists(course_path(mode.selected_mode, level), ec)) continue;
      std::string error;
      // Going through course_of leaves each good course in the cache, so the levels do not read
      // their files again later.
      if (!course_of(mode.selected_mode, level, &error)) throw std::runtime_error(error);
    }
  }
}

bool use_course_file(int content_index, int level_index, const std::filesystem::path& file, std::string* error) {
  try {
    // Loaded before the lock is taken, so other threads are not held up by the parsing, and a bad
    // draft leaves the level's present entry as it was. The time limit rule is that of the level
    // being replaced.
    auto course = std::make_shared<const Course>(load_course(file, is_timed(content_index), file.string()));
    CourseCache& c = cache();
    const std::lock_guard lock(c.mutex);
    const auto key = std::make_pair(content_index, level_index);
    c.failures.erase(key);
    c.courses[key] = std::move(course);
    return true;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
}

void forget_course_file(int content_index, int level_index) {
  CourseCache& c = cache();
  const std::lock_guard lock(c.mutex);
  const auto key = std::make_pair(content_index, level_index);
  c.courses.erase(key);
  c.failures.erase(key);
}

std::filesystem::path test_course_file() { return assets_dir() / "courses" / "test_course.json"; }

// The match is exact against the lower-case folder word, so "Night" finds nothing. Number 1 gives
// index 0.
std::optional<std::pair<int, int>> level_by_name(const std::string& mode, int number) {
  for (const LevelModes::LevelMode& m : LevelModes::kModes)
    if (mode == course_folder(m.selected_mode) && number >= 1 && number <= m.level_count)
      return std::make_pair(m.selected_mode, number - 1);
  return std::nullopt;
}

std::optional<std::pair<int, int>> level_of_course_file(const std::filesystem::path& file) {
  const std::string folder = file.parent_path().filename().string(), stem = file.stem().string();
  // At most three digits, so std::stoi cannot overflow. "07" and "7" both mean index 6; "0" passes
  // here but is turned down by level_by_name.
  if (stem.empty() || stem.size() > 3 || !std::all_of(stem.begin(), stem.end(), [](unsigned char ch) { return std::isdigit(ch); }))
    return std::nullopt;
  return level_by_name(folder, std::stoi(stem));
}

// With the finish at the origin and heading 90, the plaza's centre is at (20, 0); the point (40,
// 0) is 20 m from it, so 2 m outside the 18 m radius. The nearer of plaza and roads wins.
float off_road(const Course& c, const axle::Vec2& p) {
  const axle::Vec3 ahead = heading_direction(c.finish_heading) * kPlazaAhead;
  const float plaza = glm::length(p - (c.finish + axle::Vec2(ahead.x, ahead.z))) - kPlazaRadius;
  return std::min(off_the_roads(c, p), std::max(plaza, 0.0f));
}

// parse_course tests the finish with this and not with off_road: the plaza is placed from the
// finish itself, so it is always just 2 m from the gate's centre and would hide how far off the
// roads are.
float off_the_roads(const Course& c, const axle::Vec2& p) {
  float best = std::numeric_limits<float>::max();
  for (const Road& r : c.roads) {
    for (std::size_t i = 0; i + 1 < r.points.size(); ++i) {
      const axle::Vec2 a = r.points[i], ab = r.points[i + 1] - a;
      // The nearest place on the segment, as a fraction from 0 to 1; clamping rounds off a road's
      // ends. For (0, 0) to (10, 0), width 8 and p at (5, 7), t is 0.5 and the result 7 - 4 = 3 m.
      // The 1e-6 floor avoids dividing by zero when two points coincide.
      const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
      best = std::min(best, glm::length(p - (a + ab * t)) - r.width * 0.5f);
    }
  }
  for (const Piece& piece : c.pieces)
    if (piece.type == PieceType::Turntable) best = std::min(best, glm::length(p - piece.at) - piece.radius);
  // Inside a road or deck the distances are negative, which is brought up to 0 only here, after
  // the smallest is found.
  return std::max(best, 0.0f);
}

bool route_passes_finish(const Course& c) {
  // The sign tells on which side of the line from o to p the point q lies; zero means on the line.
  const auto side = [](const axle::Vec2& o, const axle::Vec2& p, const axle::Vec2& q) {
    return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x);
  };
  // Heading plus 90 points to the gate's right, so a and b are its two posts: a 12 m gate at the
  // origin with heading 0 runs from (-6, 0) to (6, 0).
  const axle::Vec3 right = heading_direction(c.finish_heading + 90.0f) * (c.finish_width * 0.5f);
  const axle::Vec2 a = c.finish - axle::Vec2(right.x, right.z), b = c.finish + axle::Vec2(right.x, right.z);
  axle::Vec2 from = c.spawn;
  for (const axle::Waypoint& w : c.route) {
    const axle::Vec2 to(w.position.x, w.position.z);
    // The posts must lie on opposite sides of the leg, and the leg's ends on opposite sides of the
    // gate. From (0, -5) to (0, 5) through that gate the products are 60 * -60 and -60 * 60, both
    // negative, so it crosses. Direction does not matter, and a leg ending on the gate counts.
    if (side(from, to, a) * side(from, to, b) <= 0.0f && side(a, b, from) * side(a, b, to) <= 0.0f) return true;
    from = to;
  }
  return false;
}

// The result has length 1, so callers scale it straight to metres.
axle::Vec3 heading_direction(float degrees) {
  const float a = glm::radians(degrees);
  return {std::sin(a), 0.0f, std::cos(a)};
}

// A Vec2 on the ground keeps z in its y member, hence at.y in the last place.
axle::Vec3 ground(const axle::Vec2& at, float y) { return {at.x, y, at.y}; }

}  // namespace level
