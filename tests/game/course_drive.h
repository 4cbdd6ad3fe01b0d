// One drive of a shipped course in a game of its own (so no run leans on the one before), by
// the autopilot through the on-screen controls or by another driver on the same controls,
// watched the way the course tests judge a run: no mine set off, no counted barrier hit, never
// stuck, on the road, in timer mode within the limit, and the level cleared. The first failure
// names the level, the vehicle, where the vehicle was, how fast it went and the waypoint it was
// driving to.
#pragma once

#include "content/game.h"
#include "kit/vehicles.h"
#include "level/CarHandler.h"
#include "level/GamePlay.h"
#include "level/RunOutcome.h"
#include "level/courses.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/autopilot.h"
#include "platform/vehicle/steering_input.h"
#include "platform/vehicle/vehicle_controller.h"
#include "state/LevelModes.h"
#include "state/PrefKeys.h"
#include "state/Prefs.h"

#include <glm/geometric.hpp>

#include <cstdio>
#include <map>
#include <string>

namespace course_drive {

/// Who drives: by default the autopilot, through its hands on the controls.
class Driver {
 public:
  virtual ~Driver() = default;
  /// The level has started (its first two frames have run).
  virtual void begin(axle::Engine&, axle::SceneObject& car) { car.get<axle::Autopilot>()->driving = true; }
  /// Before each frame, t game seconds into the run.
  virtual void frame(double /*t*/) {}
};

struct Run {
  int mode = 1;     // the "SelectedMode" number
  int level = 0;    // 0-based
  int vehicle = 0;  // the store's numbering
  // The run starts out of step with the frames, as a level reached by Next or Restart does
  // (physics steps 50 times a second, frames come 60 times, so a run starts at one of six
  // phases): a course cleared only by a lucky bounce fails one way or the other.
  bool shifted = false;
  bool keep_to_the_road = true;  // fail a run that leaves the road by 0.6 m
};

struct Result {
  std::string failure;  // empty when the vehicle reached the finish and the level was cleared
  double seconds = 0.0;
};

inline std::string level_name(int mode, int level) { return level::course_folder(mode) + " " + std::to_string(level + 1); }
inline bool timed(int mode) { return LevelModes::BySelectedMode(mode)->game_mode == GameConstants::GameMode::TimerMode; }

inline Result drive(const Run& r, const level::Course& c, Driver&& driver = Driver()) {
  const std::string who = level_name(r.mode, r.level) + " with vehicle " + std::to_string(r.vehicle) + " (" +
                          kit::store_vehicles()[static_cast<std::size_t>(r.vehicle)].name + ")";
  axle::log::set_console(false);
  axle::Engine engine;
  content::install_game(engine, {});
  Prefs::SetInt(PrefKeys::Obj, 1);
  Prefs::SetInt(PrefKeys::SpecialCarSelected, r.vehicle);
  Prefs::SetInt(PrefKeys::Unlocked(r.vehicle), r.vehicle);
  if (r.shifted) engine.run_for(4.0 / 300.0, 4.0 / 300.0);  // two thirds of a physics step
  if (!content::boot_level(engine, r.mode, r.level)) return {who + ": the level does not start"};
  engine.run_frames(2);
  const auto active = [&](const char* path) {
    const axle::SceneObject* o = engine.find(path);
    return o && o->active_in_hierarchy();
  };
  axle::SceneObject& car = *GamePlay::Instance->PlayerCar();
  axle::RigidBody& body = *car.get<axle::RigidBody>();
  const auto& controller = *car.get<axle::VehicleController>();
  const axle::Autopilot& pilot = *car.get<axle::Autopilot>();
  char root_path[48];
  std::snprintf(root_path, sizeof root_path, "Levels/%s/Level%02d",
                std::string(LevelModes::BySelectedMode(r.mode)->word).c_str(), r.level + 1);
  axle::SceneObject* root = engine.find(root_path);
  if (!root) return {who + ": no " + root_path};
  // A mine that goes off makes its explosion under itself.
  std::map<axle::SceneObject*, std::size_t> mines;
  root->visit([&](axle::SceneObject& o) {
    if (o.compare_tag("Mine")) mines[&o] = o.child_count();
    return true;
  });
  driver.begin(engine, car);

  constexpr double kFrame = 1.0 / 60.0;
  double t = 2 * kFrame;  // the first two frames have run
  const auto where = [&] {
    const axle::Vec3 p = body.position();
    char at[160];
    std::snprintf(at, sizeof at, " at (%.1f, %.1f) going %.0f km/h, driving to route[%zu] of %zu, %.1f s in", p.x, p.z,
                  controller.speed_kmh(), pilot.next_waypoint(), c.route.size(), t);
    return std::string(at);
  };
  const auto flat = [](const axle::Vec3& v) { return axle::Vec2(v.x, v.z); };
  constexpr double kGiveUp = 240.0;  // game seconds
  axle::Vec2 last_place = flat(body.position());
  double last_moved = t;
  Result out;
  while (!RunOutcome::Won()) {
    driver.frame(t);
    engine.run_frames(1);
    t += kFrame;
    const axle::Vec2 p = flat(body.position());
    for (const auto& [mine, children] : mines)
      if (mine->child_count() != children) out.failure = who + ": set off " + mine->name() + where();
    if (CarHandler::lives != 1) out.failure = who + ": hit a barrier" + where();
    if (active("GameplayHud/Fail")) out.failure = who + ": the level failed" + where();
    if (const float off = level::off_road(c, p); r.keep_to_the_road && off >= 0.6f) {
      char by[48];
      std::snprintf(by, sizeof by, ": left the road by %.2f m", off);
      out.failure = who + by + where();
    }
    if (glm::length(p - last_place) > 2.0f) {
      last_place = p;
      last_moved = t;
    }
    if (t - last_moved >= 6.0) out.failure = who + ": stuck" + where();
    if (t >= kGiveUp) out.failure = who + ": no finish after 240 s," + where();
    if (!out.failure.empty()) break;
  }
  axle::steering_switches() = {};
  if (!out.failure.empty()) return out;
  out.seconds = t;
  if (timed(r.mode) && t >= c.time_limit) {
    char slow[96];
    std::snprintf(slow, sizeof slow, ": reached the finish in %.1f s, over the limit of %d s", t, c.time_limit);
    out.failure = who + slow;
    return out;
  }
  for (int i = 0; i < 3 * 60 && !active("GameplayHud/Complete"); ++i) engine.run_frames(1);
  if (!active("GameplayHud/Complete")) out.failure = who + ": no complete panel after the finish";
  else if (Prefs::GetInt(PrefKeys::TotalScore) != 300) out.failure = who + ": the clear did not pay 300";
  return out;
}

}  // namespace course_drive
