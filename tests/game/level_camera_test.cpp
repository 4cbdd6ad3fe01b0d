// The chase camera as the player sees it at 1280 x 720: at the start of every career level,
// and at 60 km/h on a straight in the start view and each of the camera button's three, the
// road 40 m ahead of the car along the course's route is on the screen, above the car and
// below the display's top row and the objective's strip; the car sits in the lower third. The
// starts again on a wide phone, a tablet and an upright phone, whose views are taller.
#include "level_fixture.h"

#include "level/CourseRoot.h"
#include "level/courses.h"
#include "platform/fx/camera.h"
#include "platform/fx/fx.h"
#include "platform/input/input.h"
#include "platform/ui/rect.h"
#include "platform/vehicle/autopilot.h"
#include "platform/vehicle/vehicle_controller.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

namespace {

using axle::Vec2;
using axle::Vec3;

constexpr int kCareer = 1;
constexpr float kAhead = 40.0f;

// The route as the autopilot drives it: from the spawn point through each waypoint.
std::vector<Vec3> route_of(const level::Course& c) {
  std::vector<Vec3> points{level::ground(c.spawn)};
  for (const axle::Waypoint& w : c.route) points.push_back(w.position);
  return points;
}

// The point `ahead` metres along the route from the route's point nearest `at` (on the ground).
Vec3 along_route(const std::vector<Vec3>& route, const Vec3& at, float ahead) {
  const auto flat = [](const Vec3& v) { return Vec2(v.x, v.z); };
  std::size_t leg = 0;
  float best = std::numeric_limits<float>::max(), s_best = 0.0f;
  for (std::size_t i = 0; i + 1 < route.size(); ++i) {
    const Vec2 a = flat(route[i]), ab = flat(route[i + 1]) - a;
    const float s = std::clamp(glm::dot(flat(at) - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
    const float d = glm::length(flat(at) - (a + ab * s));
    if (d < best) {
      best = d;
      leg = i;
      s_best = s;
    }
  }
  float left = ahead + s_best * glm::length(flat(route[leg + 1]) - flat(route[leg]));
  for (std::size_t i = leg; i + 1 < route.size(); ++i) {
    const float len = glm::length(flat(route[i + 1]) - flat(route[i]));
    if (left <= len || i + 2 == route.size()) return route[i] + (route[i + 1] - route[i]) * (left / len);
    left -= len;
  }
  return route.back();
}

class ChaseCamera : public LevelTest {
 protected:
  void TearDown() override {
    level::forget_course_file(kCareer, 0);
    LevelTest::TearDown();
  }

  const level::Course& course() const {
    const axle::SceneObject* root = find("Levels/Career/Level0" + std::to_string(level_ + 1));
    return *root->get<level::CourseRoot>()->course();
  }

  // The lowest screen edge of the display's top row and of the objective's strip.
  float top_of_the_view() const {
    float bottom = 0.0f;
    for (const char* part : {"Pause", "Level", "Speed", "Timer", "Steering", "Camera", "ObjectiveBanner"}) {
      const axle::SceneObject* o = find(std::string("GameplayHud/") + part);
      if (!o || !o->active_in_hierarchy()) continue;
      if (const auto* rect = o->get<axle::UiRect>()) bottom = std::max(bottom, rect->screen_rect().max.y);
    }
    return bottom;
  }

  // The road 40 m ahead on the route is on the screen, above the car and below the top of the
  // view; the car is in the lower third.
  void expect_road_ahead_in_view(const std::string& when) {
    const axle::Camera* camera = axle::Camera::main(engine);
    ASSERT_NE(camera, nullptr);
    const Vec2 screen = camera->screen_size();
    ASSERT_EQ(screen, screen_) << when;
    const Vec3 at = car().transform().position();
    const Vec3 ahead = along_route(route_of(course()), at, kAhead);
    const Vec3 p = camera->world_to_screen(ahead, screen);
    const Vec3 c = camera->world_to_screen(at + Vec3(0.0f, 0.8f, 0.0f), screen);
    const float top = top_of_the_view();
    EXPECT_GT(top, 0.0f) << when;
    EXPECT_GT(p.z, 0.0f) << when << ": 40 m ahead is behind the camera";
    EXPECT_GE(p.x, 0.0f) << when;
    EXPECT_LE(p.x, screen.x) << when;
    EXPECT_GT(p.y, top) << when << ": 40 m ahead is under the display at the top (" << top << " px)";
    EXPECT_LT(p.y, c.y) << when << ": 40 m ahead is not above the car";
    EXPECT_GT(c.y, screen.y * 2.0f / 3.0f) << when << ": the car is not in the lower third";
    EXPECT_LT(c.y, screen.y) << when;
  }

  // The screen the level is laid out on and drawn for, from the next start on.
  void use_screen(const Vec2& size) {
    screen_ = size;
    engine.get<axle::Input>()->set_screen_size(size);
    engine.get<axle::Fx>()->set_screen_size(size);
  }

  int level_ = 0;
  Vec2 screen_{1280.0f, 720.0f};
};

TEST_F(ChaseCamera, ShowsTheRoadFortyMetresAheadAtTheStartOfEveryCareerLevel) {
  for (const Vec2 size : {Vec2(1280, 720), Vec2(2400, 1080), Vec2(1024, 768), Vec2(720, 1280)}) {
    use_screen(size);
    for (level_ = 0; level_ < 5; ++level_) {
      SCOPED_TRACE("career " + std::to_string(level_ + 1) + " at " + std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)));
      start(kCareer, level_);
      run(0.5);
      expect_road_ahead_in_view("at the start");
    }
  }
}

TEST_F(ChaseCamera, ShowsTheRoadFortyMetresAheadAtSixtyOnAStraightInEveryView) {
  // A straight of 700 m, its route at 60 km/h to the end.
  const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "straight.json";
  {
    std::ostringstream route;
    for (int z = -280; z <= 380; z += 20) route << (z > -280 ? ", " : "") << "{\"at\": [0, " << z << "], \"kmh\": 60}";
    std::ofstream out(file);
    out << R"({"title": "Straight", "objective": "Drive.", "spawn": {"at": [0, -300], "heading": 0},
              "roads": [{"width": 10, "points": [[0, -312], [0, 400]]}],
              "finish": {"at": [0, 370], "heading": 0}, "route": [)"
        << route.str() << "]}";
  }
  std::string error;
  ASSERT_TRUE(level::use_course_file(kCareer, 0, file, &error)) << error;
  level_ = 0;
  start(kCareer, 0);
  car().get<axle::Autopilot>()->driving = true;
  const auto& controller = *car().get<axle::VehicleController>();
  for (int frame = 0; frame < 60 * 20 && controller.speed_kmh() < 59.0f; ++frame) engine.run_frames(1);
  ASSERT_GE(controller.speed_kmh(), 59.0f);
  run(1.0);  // the camera settles behind the car at speed
  const char* views[] = {"the start view", "high", "far", "near"};
  for (int v = 0; v < 4; ++v) {
    if (v > 0) {
      click("GameplayHud/Camera");
      run(1.0);  // the camera eases into the view in 0.6 s
    }
    EXPECT_NEAR(controller.speed_kmh(), 60.0f, 3.0f) << views[v];
    expect_road_ahead_in_view(views[v]);
  }
}

}  // namespace
