// The country each mode's courses are driven through: the road's bands meet at every join,
// the four modes are told apart at a glance, and what stands beside the road stays off it.
#include "content/game.h"
#include "level/course_builder.h"
#include "level/courses.h"
#include "level/mode_look.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/fx/camera.h"
#include "platform/render/render_system.h"
#include "platform/render/screenshot.h"
#include "state/LevelModes.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <chrono>
#include <cmath>
#include <memory>
#include <set>
#include <thread>
#include <string>
#include <vector>

namespace {

using axle::Vec2;

float distance_to_line(const Vec2& p, const Vec2& a, const Vec2& b) {
  const Vec2 d = glm::normalize(b - a);
  const Vec2 r = p - a;
  return std::abs(r.x * d.y - r.y * d.x);
}

// An edge line is one band: each piece starts where the one before ends, on both sides, and
// keeps its width across every piece, through gentle bends, an arc's many small ones, a square
// corner and a long straight that is cut into pieces.
TEST(RoadBand, PiecesMeetAtEveryJoinAndKeepTheirWidth) {
  std::vector<Vec2> arc;
  for (int k = 0; k <= 12; ++k) {
    const float a = glm::radians(-90.0f + 40.0f * static_cast<float>(k) / 12.0f);
    arc.push_back(Vec2(120.0f, -172.0f) + Vec2(std::sin(a), std::cos(a)) * 120.0f);
  }
  const std::vector<std::vector<Vec2>> lines = {
      {{0, 0}, {0, 50}, {20, 90}, {20, 140}},  // two bends of about 27 degrees
      arc,
      {{0, 0}, {0, 30}, {30, 30}},  // a square corner
      {{0, 0}, {0, 95}},            // one straight of five pieces
  };
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const auto quads = level::road_band(lines[n], 3.5f, 0.18f);
    ASSERT_FALSE(quads.empty());
    for (std::size_t i = 0; i + 1 < quads.size(); ++i) {
      EXPECT_LT(glm::length(quads[i][1] - quads[i + 1][0]), 1e-4f) << "line " << n << ", join " << i << ": near side";
      EXPECT_LT(glm::length(quads[i][2] - quads[i + 1][3]), 1e-4f) << "line " << n << ", join " << i << ": far side";
    }
    for (std::size_t i = 0; i < quads.size(); ++i) {
      const auto& q = quads[i];
      // The far side's corners lie the band's width from the near side's line.
      EXPECT_NEAR(distance_to_line(q[2], q[0], q[1]), 0.18f, 1e-3f) << "line " << n << ", piece " << i;
      EXPECT_NEAR(distance_to_line(q[3], q[0], q[1]), 0.18f, 1e-3f) << "line " << n << ", piece " << i;
      EXPECT_LE(glm::length(q[1] - q[0]), 20.0f + 1e-3f);
    }
  }
  EXPECT_TRUE(level::road_band({{0, 0}}, 0.0f, 8.0f).empty());
  EXPECT_TRUE(level::road_band({{0, 0}, {0, 0.001f}}, 0.0f, 8.0f).empty());
}

// The road's lines seen from above at the game's look, a slanted road on a 640 x 360 window:
// where a row of pixels crosses from asphalt onto an edge line or a dash, it passes through
// colours in between (the fringe), rather than stepping straight from one to the other.
TEST(RoadBand, LinesHaveSoftEdgesAtMedium) {
  axle::log::set_console(false);
  axle::Engine engine;
  axle::WindowOptions window;
  window.width = 640;
  window.height = 360;
  window.hidden = true;
  window.vsync = false;
  axle::RenderSystem* render = nullptr;
  // A busy virtual display sometimes turns a connection away.
  for (int attempt = 1; !render; ++attempt) {
    try {
      render = &engine.add_system(std::make_unique<axle::RenderSystem>(window));
    } catch (const std::exception& e) {
      if (attempt == 5) FAIL() << "needs a display (run under xvfb-run): " << e.what();
      std::this_thread::sleep_for(std::chrono::milliseconds(200 * attempt));
    }
  }
  content::install_game(engine, {});
  level::Course course;
  course.roads.push_back({8.0f, {Vec2(-3.0f, -30.0f), Vec2(3.0f, 30.0f)}});
  course.finish = Vec2(200.0f, 200.0f);
  axle::SceneObject& root = engine.create_object("Level");
  level::build_course(root, course, nullptr);
  axle::SceneObject& eye = engine.create_object("Eye");
  eye.transform().set_position_and_rotation(axle::Vec3(0.0f, 9.0f, 0.0f),
                                            glm::quatLookAtLH(axle::Vec3(0.0f, -1.0f, 0.0f), axle::Vec3(0.0f, 0.0f, 1.0f)));
  eye.add<axle::Camera>().set_main(true);
  axle::Picture picture;
  for (int i = 0; i < 3; ++i) picture = render->capture(engine);
  const auto rgb = [&](int x, int y) {
    const axle::Color c = picture.pixel(x, y);
    return glm::vec3(c.r, c.g, c.b);
  };
  // The darkest and the brightest of the middle row: asphalt and paint as lit.
  glm::vec3 asphalt(1.0f), paint(0.0f);
  for (int x = 0; x < picture.width; ++x) {
    const glm::vec3 c = rgb(x, picture.height / 2);
    if (c.r + c.g + c.b < asphalt.r + asphalt.g + asphalt.b) asphalt = c;
    if (c.r + c.g + c.b > paint.r + paint.g + paint.b) paint = c;
  }
  ASSERT_GT(glm::length(paint - asphalt), 0.2f) << "no line to be seen";
  // How far a pixel is from asphalt toward paint (0 to 1), when it is a mix of the two (the
  // grass beside the road is not).
  const auto toward_paint = [&](int x, int y) {
    const glm::vec3 span = paint - asphalt, c = rgb(x, y) - asphalt;
    const float t = glm::dot(c, span) / glm::dot(span, span);
    return glm::length(c - span * t) < 0.03f ? t : -1.0f;
  };
  int crossings = 0, between = 0;
  for (int y = 20; y < picture.height - 20; y += 7) {
    for (int x = 1; x < picture.width; ++x) {
      const float t = toward_paint(x, y), before = toward_paint(x - 1, y);
      if (t > 0.15f && t < 0.85f) ++between;
      if (before >= 0.0f && before < 0.15f && t >= 0.15f) ++crossings;
    }
  }
  ASSERT_GT(crossings, 50);
  // At least one pixel in between on every way in and out of a line, on average.
  EXPECT_GT(between, 2 * crossings) << between << " pixels in between over " << crossings << " crossings";
  engine.shut_down();
}

// Each mode its own country: ground, road, fog by day and after dark, and what stands by the
// road differ from every other mode's; only the rain's road is wet.
TEST(ModeLook, EveryModeLooksApart) {
  std::set<std::string> grounds, backdrops, fogs;
  const auto hex = [](const axle::Color& c) {
    return std::to_string(std::lround(c.r * 255)) + "," + std::to_string(std::lround(c.g * 255)) + "," +
           std::to_string(std::lround(c.b * 255));
  };
  for (const LevelModes::LevelMode& m : LevelModes::kModes) {
    const level::ModeLook& look = level::look_of(m.selected_mode);
    EXPECT_EQ(look.name, m.scenery) << m.word << " names a look there is none of";
    grounds.insert(hex(look.ground));
    backdrops.insert(std::to_string(static_cast<int>(look.backdrop)));
    fogs.insert(hex(look.fog_day) + "/" + hex(look.fog_night));
    EXPECT_EQ(look.wet, m.game_mode == GameConstants::GameMode::RainMode) << m.word;
  }
  EXPECT_EQ(grounds.size(), 4u);
  EXPECT_EQ(backdrops.size(), 4u);
  EXPECT_EQ(fogs.size(), 4u);
  EXPECT_EQ(level::look_named("no such country").name, "plain");
  EXPECT_EQ(&level::look_of(-1), &level::look_named("plain"));
}

// Houses, trees, pines and cacti stand clear of every shipped course's roads, in the country
// of its mode, and the town has its houses.
TEST(ModeLook, SceneryStandsOffTheRoad) {
  axle::log::set_console(false);
  for (const LevelModes::LevelMode& m : LevelModes::kModes) {
    int houses = 0;
    for (int i = 0; i < m.level_count; ++i) {
      const auto c = level::course_of(m.selected_mode, i);
      if (!c) continue;
      axle::Engine engine;
      content::install_game(engine, {});
      axle::SceneObject& root = engine.create_object("Level");
      level::build_course(root, *c, nullptr, level::look_of(m.selected_mode));
      for (std::size_t k = 0; k < root.child_count(); ++k) {
        const axle::SceneObject& o = root.child(k);
        if (o.name() != "Tree" && o.name() != "Building") continue;
        houses += o.name() == "Building";
        const axle::Vec3 at = o.transform().position();
        EXPECT_GE(level::off_the_roads(*c, Vec2(at.x, at.z)), 4.0f)
            << m.word << " " << i + 1 << ": a " << o.name() << " at " << at.x << ", " << at.z << " by the road";
      }
      engine.shut_down();
    }
    if (m.game_mode == GameConstants::GameMode::NightMode) EXPECT_GT(houses, 10 * m.level_count) << "a town of few houses";
    else EXPECT_EQ(houses, 0) << m.word;
  }
}

}  // namespace
