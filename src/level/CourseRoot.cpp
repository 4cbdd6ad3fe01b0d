#include "level/CourseRoot.h"

#include "level/GamePlay.h"
#include "level/RunOutcome.h"
#include "level/TimerGameOverLogic.h"
#include "level/course_builder.h"
#include "level/courses.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/wiring.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/graphics.h"
#include "platform/vehicle/autopilot.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/vehicle_controller.h"
#include "state/GameConstants.h"
#include "state/LevelModes.h"
#include "state/Options.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace level {

using axle::SceneObject;
using axle::Vec3;

void CourseRoot::awake() {
  axle::expect_wired(object(), "CourseRoot",
                     {{spawn_point, "spawn_point"}, {timer, "timer"}, {objective_banner, "objective_banner"},
                      {objective_text, "objective_text"}, {objective_goal, "objective_goal"}, {hint_text, "hint_text"}});
  std::string error;
  course_ = course_of(content_index, level_index, &error);
  if (!course_) course_ = std::make_shared<const Course>(stand_in_course(error));
  const Course& c = *course_;
  build_course(object(), c, spawn_point.get(), look_of(content_index),
               course_look(Options::HighContrast(), Options::ColourSafe()));
  ++built;
  if (TimerGameOverLogic* t = timer.get()) {
    auto& limits = t->countDownTimerStartValue;
    if (level_index >= 0 && level_index < static_cast<int>(limits.size()))
      limits[static_cast<std::size_t>(level_index)] = c.time_limit;
  }
  if (axle::Text* t = hint_text.get()) t->text = c.objective;
  if (axle::Text* t = objective_text.get()) t->text = c.objective;
  if (axle::Text* t = objective_goal.get()) t->text = c.objective;
  // The banner shows the whole text at once and types it out from the moment it is first
  // active.
  if (SceneObject* b = objective_banner.get()) b->set_active(true);
}

// By now the loader has put the vehicle on the spawn point.
void CourseRoot::start() {
  const Course& c = *course_;
  started_at_ = engine().time().time();
  reported_ = false;
  SceneObject* car = GamePlay::DrivenCar();
  auto* controller = car ? car->get<axle::VehicleController>() : nullptr;
  if (auto* pilot = car ? car->get<axle::Autopilot>() : nullptr) {
    pilot->set_route(c.route);
    if (controller) {
      const axle::VehicleTuning& t = controller->tuning();
      pilot->set_obstacles(crusher_obstacles(object(), c, t.chassis_center.y + t.size.y * 0.5f));
    }
    // Switched on already (a script's "autopilot on" on the level's first frame) it stays on.
    if (autopilot) pilot->driving = true;
  }
  // The camera looks along the way to the finish, from the spawn point on.
  if (GamePlay* gp = GamePlay::Instance.get(); gp && gp->cam)
    if (auto* follow = gp->cam->get<axle::FollowCamera>()) {
      std::vector<Vec3> path{ground(c.spawn)};
      for (const axle::Waypoint& w : c.route) path.push_back(w.position);
      follow->set_path(std::move(path));
    }
  // A wet road: the tyres hold a little less in the rain, so bends want a gentler speed.
  if (controller && content_index == LevelModes::ByGameMode(GameConstants::GameMode::RainMode)->selected_mode) {
    axle::VehicleTuning wet = controller->tuning();
    wet.grip *= kRainGrip;
    controller->set_tuning(wet);
  }
}

// The grass is rough: a vehicle with its middle off the road slows to a crawl, with the pedal
// down as well as coasting (the engine drives it no faster than the crawl there).
void CourseRoot::fixed_update() {
  SceneObject* car = GamePlay::DrivenCar();
  auto* controller = car ? car->get<axle::VehicleController>() : nullptr;
  axle::RigidBody* body = controller ? controller->body() : nullptr;
  if (!body) return;
  const Vec3 at = body->position();
  const bool on_grass = off_road(*course_, axle::Vec2(at.x, at.z)) >= 0.3f;
  controller->set_speed_cap_kmh(on_grass ? kGrassKmh : 0.0f);
  if (!on_grass || body->is_kinematic() || !controller->grounded()) return;
  Vec3 v = body->velocity();
  const Vec3 flat(v.x, 0.0f, v.z);
  const float speed = glm::length(flat), slow = kGrassKmh / 3.6f;
  if (speed <= slow) return;
  const float dt = static_cast<float>(axle::kFixedStep);
  v -= flat * (std::min(speed - slow, kGrassDrag * dt) / speed);
  body->set_velocity(v);
}

void CourseRoot::update() {
  if (reported_ || !RunOutcome::Won()) return;
  reported_ = true;
  char line[64];
  std::snprintf(line, sizeof line, ": finish reached at %.1f s", engine().time().time() - started_at_);
  axle::log::notice("Course " + course_->origin + line);
}

}  // namespace level
