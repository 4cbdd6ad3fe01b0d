// Every course in assets/courses, one test case each (so ctest spreads them over the cores):
// it reads, it makes sense as a course (the spawn, the finish and the route on the roads, the
// route through the finish, lamps along the road at night and in the rain), and the autopilot
// drives it with every vehicle of the store, from the spawn point to the finish through the
// real controls, without setting off a mine or hitting a counted hurdle, on the road all the
// way, and in timer mode within the limit. A failure names the mode, the level, the vehicle and
// where it was.
#include "course_drive.h"

#include "level/CourseRoot.h"
#include "level/course_builder.h"
#include "level/courses.h"
#include "state/LevelModes.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using axle::Vec2;

struct Shipped {
  int mode;   // the "SelectedMode" number
  int level;  // 0-based
  std::string name;
  bool shifted = false;  // out of step with the frames (course_drive::Run)
};
// "night 7" in test names and messages reads better than gtest's dump of the struct.
void PrintTo(const Shipped& s, std::ostream* os) { *os << s.name; }

std::vector<Shipped> shipped_courses() {
  std::vector<Shipped> out;
  for (const LevelModes::LevelMode* m : LevelModes::kUnlockOrder)
    for (int i = 0; i < m->level_count; ++i)
      if (std::filesystem::exists(level::course_path(m->selected_mode, i)))
        for (const bool shifted : {false, true})
          out.push_back({m->selected_mode, i,
                         level::course_folder(m->selected_mode) + std::to_string(i + 1) + (shifted ? "_shifted" : ""), shifted});
  return out;
}

using course_drive::timed;
bool lit_by_lamps(int mode) {
  const auto g = LevelModes::BySelectedMode(mode)->game_mode;
  return g == GameConstants::GameMode::NightMode || g == GameConstants::GameMode::RainMode;
}

Vec2 flat(const axle::Vec3& v) { return {v.x, v.z}; }
Vec2 dir(float heading) {
  const float a = glm::radians(heading);
  return {std::sin(a), std::cos(a)};
}

float to_segment(const Vec2& p, const Vec2& a, const Vec2& b) {
  const Vec2 ab = b - a;
  const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
  return glm::length(p - (a + ab * t));
}

// The route with the spawn point in front, as the autopilot drives it.
std::vector<Vec2> route_line(const level::Course& c) {
  std::vector<Vec2> line{c.spawn};
  for (const axle::Waypoint& w : c.route) line.push_back(flat(w.position));
  return line;
}

// What makes a course unplayable or unfair, found without driving it.
std::vector<std::string> course_faults(const level::Course& c, int mode) {
  std::vector<std::string> faults;
  const auto at = [](const Vec2& p) {
    char s[48];
    std::snprintf(s, sizeof s, "(%.1f, %.1f)", p.x, p.y);
    return std::string(s);
  };
  if (level::off_road(c, c.spawn) > 0.0f) faults.push_back("the spawn point " + at(c.spawn) + " is off the road");
  for (std::size_t i = 0; i < c.route.size(); ++i)
    if (const Vec2 p = flat(c.route[i].position); level::off_road(c, p) > 0.5f)
      faults.push_back("route[" + std::to_string(i) + "] " + at(p) + " is off the road");
  // (The finish on the road and the route through its gate are checked as a course is read.)
  const std::vector<Vec2> line = route_line(c);
  const Vec2 first_leg = line[1] - line[0];
  if (glm::length(first_leg) > 1.0f && glm::dot(glm::normalize(first_leg), dir(c.spawn_heading)) < 0.7f)
    faults.push_back("the vehicle starts facing away from the route");

  // No way across the grass beats the road: between any two places of the route, crawling
  // straight over the grass takes longer than driving the road at the route's speeds.
  {
    struct Place {
      Vec2 at;
      double time;  // s from the spawn along the route
    };
    std::vector<Place> places{{line[0], 0.0}};
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
      const float len = glm::length(line[i + 1] - line[i]);
      const double speed = std::max(c.route[i].speed_kmh / 3.6, 1.0);
      for (float s = 4.0f; s < len + 4.0f; s += 4.0f) {
        const float f = std::min(s, len);
        places.push_back({line[i] + (line[i + 1] - line[i]) * (len > 0.0f ? f / len : 0.0f),
                          places.back().time + std::min(4.0f, len - (s - 4.0f)) / speed});
        if (f >= len) break;
      }
    }
    const double grass = level::CourseRoot::kGrassKmh / 3.6;
    double worst = 0.0;
    std::size_t from = 0, to = 0;
    for (std::size_t a = 0; a < places.size(); ++a)
      for (std::size_t b = a + 1; b < places.size(); ++b) {
        const double saved = (places[b].time - places[a].time) - glm::length(places[b].at - places[a].at) / grass;
        if (saved > worst) {
          worst = saved;
          from = a;
          to = b;
        }
      }
    if (worst > 2.0)
      faults.push_back("a shortcut over the grass from " + at(places[from].at) + " to " + at(places[to].at) + " saves " +
                       std::to_string(static_cast<int>(worst)) + " s");
  }

  if (lit_by_lamps(mode)) {
    std::vector<Vec2> lamps;
    for (const level::Piece& p : c.pieces) {
      if (p.type != level::PieceType::Lamp) continue;
      lamps.push_back(p.at);
      // The post stands beside the road; its arm reaches over it.
      float inside = 1e9f;
      for (const level::Road& r : c.roads)
        for (std::size_t i = 0; i + 1 < r.points.size(); ++i)
          inside = std::min(inside, r.width * 0.5f - to_segment(p.at, r.points[i], r.points[i + 1]));
      if (inside > 0.3f) faults.push_back("the lamp at " + at(p.at) + " stands on the road");
    }
    // Every stretch of the route up to the finish is near a lamp, so the road can be seen.
    constexpr float kLampReach = 18.0f;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
      const float len = glm::length(line[i + 1] - line[i]);
      for (float s = 0.0f; s <= len; s += 4.0f) {
        const Vec2 p = line[i] + (line[i + 1] - line[i]) * (len > 0.0f ? s / len : 0.0f);
        if (glm::dot(p - c.finish, dir(c.finish_heading)) > 0.0f && glm::length(p - c.finish) < 30.0f) break;
        float nearest = 1e9f;
        for (const Vec2& l : lamps) nearest = std::min(nearest, glm::length(p - l));
        if (nearest > kLampReach) {
          faults.push_back("the road at " + at(p) + " is dark: no lamp within " + std::to_string(int(kLampReach)) + " m");
          i = line.size();
          break;
        }
      }
    }
  }
  return faults;
}

class ShippedCourse : public ::testing::TestWithParam<Shipped> {};

// Every vehicle of the store drives the course (the first one a second time out of step with
// the frames): 75 courses, 15 vehicles.
TEST_P(ShippedCourse, MakesSenseAndEveryVehicleClearsIt) {
  const Shipped s = GetParam();
  const std::string level = level::course_folder(s.mode) + " " + std::to_string(s.level + 1);
  std::string error;
  const auto course = level::course_of(s.mode, s.level, &error);
  ASSERT_NE(course, nullptr) << level << ": " << error;
  const level::Course& c = *course;
  if (!s.shifted)
    for (const std::string& fault : course_faults(c, s.mode)) ADD_FAILURE() << level << ": " << fault;

  double slowest = 0.0, fastest = 1e9;
  const int vehicles = s.shifted ? 1 : kit::kStoreVehicleCount;
  for (int vehicle = 0; vehicle < vehicles; ++vehicle) {
    const course_drive::Result d = course_drive::drive({.mode = s.mode, .level = s.level, .vehicle = vehicle, .shifted = s.shifted}, c);
    if (!d.failure.empty()) {
      ADD_FAILURE() << d.failure;
      continue;
    }
    slowest = std::max(slowest, d.seconds);
    fastest = std::min(fastest, d.seconds);
    // How long a clean run takes: what the timer levels' limits are made from.
    std::printf("%s%s, vehicle %d: the autopilot reached the finish in %.1f s\n", level.c_str(),
                s.shifted ? " (shifted)" : "", vehicle, d.seconds);
  }
  // The clock holds with the slowest vehicle, with room for a person's run (docs/courses.md),
  // and still asks something of the fastest: far above its clean run, a sloppy one gets
  // through as well.
  if (timed(s.mode) && !s.shifted && slowest > 0.0) {
    std::printf("%s: %.1f to %.1f s, limit %d s (%.2f times the slowest, %.2f the fastest)\n", level.c_str(), fastest,
                slowest, c.time_limit, c.time_limit / slowest, c.time_limit / fastest);
    EXPECT_GE(c.time_limit, slowest * 1.2) << level << ": the limit leaves the slowest vehicle no room";
    EXPECT_LT(c.time_limit, fastest * 1.7) << level << ": the limit is a gift to the fastest vehicle";
  }
}
INSTANTIATE_TEST_SUITE_P(All, ShippedCourse, ::testing::ValuesIn(shipped_courses()),
                         [](const auto& info) { return info.param.name; });

// Every gate's posts (the pivots its arms lift about) stand off the road, so its lifted arms
// are no danger to a car on the road, however much wider than the gate the road is.
TEST(ShippedCourses, GatePostsStandOffTheRoad) {
  axle::log::set_console(false);
  int gates = 0;
  for (const LevelModes::LevelMode& m : LevelModes::kModes)
    for (int i = 0; i < m.level_count; ++i) {
      const auto c = level::course_of(m.selected_mode, i);
      if (!c || std::none_of(c->pieces.begin(), c->pieces.end(), [](const level::Piece& p) { return p.type == level::PieceType::Gate; }))
        continue;
      axle::Engine engine;
      content::install_game(engine, {});
      axle::SceneObject& root = engine.create_object("Level");
      level::build_course(root, *c, nullptr);
      root.visit([&](axle::SceneObject& o) {
        bool pivot = false;
        for (std::size_t k = 0; k < o.child_count(); ++k) pivot = pivot || o.child(k).name() == "Arm";
        if (!pivot) return true;
        ++gates;
        const axle::Vec3 at = o.transform().position();
        EXPECT_GE(level::off_the_roads(*c, Vec2(at.x, at.z)), 1.0f) << course_drive::level_name(m.selected_mode, i) << ": "
                                                                    << o.parent()->name() << "/" << o.name() << " stands on the road or by its edge";
        return true;
      });
      engine.shut_down();
    }
  EXPECT_GT(gates, 10);
}

// The whole set: every level of every mode has its course, and each has its own title,
// objective and layout (the way its roads turn and the order of its pieces, not only its
// numbers).
TEST(ShippedCourses, EveryLevelHasACourseOfItsOwn) {
  std::map<std::string, std::string> titles, objectives, layouts;
  for (const LevelModes::LevelMode& m : LevelModes::kModes) {
    for (int i = 0; i < m.level_count; ++i) {
      const std::string level = level::course_folder(m.selected_mode) + " " + std::to_string(i + 1);
      std::string error;
      const auto c = level::course_of(m.selected_mode, i, &error);
      if (!c) {
        ADD_FAILURE() << level << ": " << error;
        continue;
      }
      // The layout: the bends (left or right; gentle, square or sharp) and the pieces, in the
      // order the route meets them.
      const std::vector<Vec2> line = route_line(*c);
      std::vector<std::pair<float, std::string>> met;
      float along = 0.0f, turning = 0.0f, turn_at = 0.0f;
      const auto close_turn = [&] {
        const float size = std::abs(turning);
        if (size >= 20.0f)
          met.push_back({turn_at, std::string(turning > 0.0f ? "R" : "L") + (size < 50.0f ? "g" : size <= 110.0f ? "m" : "s")});
        turning = 0.0f;
      };
      for (std::size_t k = 0; k + 1 < line.size(); ++k) {
        const Vec2 leg = line[k + 1] - line[k];
        if (k > 0) {
          const Vec2 before = line[k] - line[k - 1];
          // Clockwise (a right turn) counts positive.
          const float turn = -glm::degrees(std::atan2(before.x * leg.y - before.y * leg.x, glm::dot(before, leg)));
          if (turning != 0.0f && (std::abs(turn) < 2.0f || (turn > 0.0f) != (turning > 0.0f))) close_turn();
          if (std::abs(turn) >= 2.0f) {
            if (turning == 0.0f) turn_at = along;
            turning += turn;
          }
        }
        along += glm::length(leg);
        if (glm::length(leg) > 45.0f) close_turn();
      }
      close_turn();
      static const char* const kNames[] = {"ramp", "checkpoint", "turntable", "mine", "hurdle", "gate", "pipe", "explosion"};
      for (const level::Piece& p : c->pieces) {
        if (p.type == level::PieceType::Prop || p.type == level::PieceType::Lamp) continue;
        float walked = 0.0f, best = 1e9f, best_along = 0.0f;
        for (std::size_t k = 0; k + 1 < line.size(); ++k) {
          const float d = to_segment(p.at, line[k], line[k + 1]);
          if (d < best) {
            best = d;
            best_along = walked + glm::length(p.at - line[k]);
          }
          walked += glm::length(line[k + 1] - line[k]);
        }
        std::string piece = kNames[static_cast<int>(p.type)];
        if (p.type == level::PieceType::Turntable) piece += p.kind == level::TurntableKind::Carry ? "(carry)" : "(swing)";
        met.push_back({best_along, piece});
      }
      std::stable_sort(met.begin(), met.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
      std::string layout;
      for (const auto& [where, what] : met) layout += (layout.empty() ? "" : " ") + what;
      if (std::getenv("AXLE_PRINT_LAYOUTS")) std::printf("%s: %s\n", level.c_str(), layout.c_str());
      for (auto [seen, value] : {std::pair{&titles, c->title}, {&objectives, c->objective}, {&layouts, layout}}) {
        const auto [it, fresh] = seen->emplace(value, level);
        if (!fresh) ADD_FAILURE() << level << " repeats " << it->second << ": " << value;
      }
    }
  }
}

}  // namespace
