// Script commands for the player's vehicle (the object tagged "Player"): switch its autopilot,
// hold a control for a while, and check where the vehicle is, how fast it goes and whether
// the autopilot has come to the end of its route.
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/script/script.h"
#include "platform/ui/ui_driver.h"
#include "platform/vehicle/autopilot.h"
#include "platform/vehicle/vehicle_controller.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <cstdio>

namespace axle {
namespace {

using Failure = std::optional<std::string>;

std::string format(const char* fmt, double a, double b = 0.0, double c = 0.0, double d = 0.0) {
  char buf[160];
  std::snprintf(buf, sizeof buf, fmt, a, b, c, d);
  return buf;
}

SceneObject* player(Engine& engine) {
  const auto tagged = engine.find_with_tag("Player");
  return tagged.empty() ? nullptr : tagged.front();
}

std::string where(const SceneObject& p) {
  const Vec3 at = p.transform().position();
  std::string s = format("the player is at (%.2f, %.2f, %.2f)", at.x, at.y, at.z);
  if (const auto* car = p.get<VehicleController>()) s += format(" doing %.1f km/h", car->speed_kmh());
  return s;
}

// The player's autopilot, or why there is none.
Failure find_pilot(Engine& engine, SceneObject*& object, Autopilot*& pilot) {
  object = player(engine);
  if (!object) return std::string("no active object is tagged \"Player\"");
  pilot = object->get<Autopilot>();
  if (!pilot) return "\"" + object->path() + "\" has no autopilot";
  return std::nullopt;
}

std::string progress(const Autopilot& pilot) {
  if (!pilot.driving) return "the autopilot is off";
  return "the autopilot is at waypoint " + std::to_string(pilot.next_waypoint() + 1) + " of " +
         std::to_string(pilot.route().size());
}

}  // namespace

void add_drive_commands(ScriptRunner& runner) {
  runner.add_command(
      "autopilot",
      [](Engine& engine, const ScriptArgs& a) -> Failure {
        if (a.words.size() != 1 || (a.words[0] != "on" && a.words[0] != "off"))
          return std::string("expected: autopilot on|off");
        SceneObject* object = nullptr;
        Autopilot* pilot = nullptr;
        if (auto f = find_pilot(engine, object, pilot)) return f;
        pilot->driving = a.words[0] == "on";
        return std::nullopt;
      },
      "on|off  (the player's autopilot drives its route, through the on-screen controls)");
  runner.add_waiting_command(
      "hold",
      [](Engine& engine, const ScriptArgs& a, ScriptRunner::Continuation& then) -> Failure {
        if (a.words.size() != 2) return std::string("expected: hold PATH SECONDS");
        const auto seconds = parse_number(a.words[1]);
        if (!seconds || *seconds < 0) return "not a number of seconds: " + a.words[1];
        // The press runs the first frame of the hold; the release is seen the frame after
        // the last one, so the control is down for exactly SECONDS of frames.
        if (auto f = UiDriver::press(engine, a.words[0])) return f;
        const auto held = frames_until(engine.time().real_time() + *seconds - kHeadlessFrame);
        then = [held, path = a.words[0]](Engine& e) {
          if (held(e).kind == ScriptRunner::Turn::Frame) return ScriptRunner::Turn::frame();
          if (auto f = UiDriver::release(e, path)) return ScriptRunner::Turn::failed(*f);
          return ScriptRunner::Turn::done();
        };
        return std::nullopt;
      },
      "PATH SECONDS  (pointer down on the control, held for SECONDS of real time, then up)");
  runner.add_command(
      "expect near",
      [](Engine& engine, const ScriptArgs& a) -> Failure {
        if (a.words.size() != 4) return std::string("expected: expect near X Y Z RADIUS");
        double v[4];
        for (int i = 0; i < 4; ++i) {
          const auto n = parse_number(a.words[static_cast<std::size_t>(i)]);
          if (!n) return "not a number: " + a.words[static_cast<std::size_t>(i)];
          v[i] = *n;
        }
        const SceneObject* p = player(engine);
        if (!p) return std::string("no active object is tagged \"Player\"");
        const Vec3 point(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
        const double distance = glm::length(p->transform().position() - point);
        if (distance > v[3]) return where(*p) + format(", %.2f m from the point", distance);
        return std::nullopt;
      },
      "X Y Z RADIUS  (the player's vehicle is within RADIUS metres of the point)");
  runner.add_command(
      "expect speed",
      [](Engine& engine, const ScriptArgs& a) -> Failure {
        if (a.words.size() != 2 || (a.words[0] != "above" && a.words[0] != "below"))
          return std::string("expected: expect speed above|below KMH");
        const auto v = parse_number(a.words[1]);
        if (!v) return "not a speed: " + a.words[1];
        const SceneObject* p = player(engine);
        if (!p) return std::string("no active object is tagged \"Player\"");
        const auto* car = p->get<VehicleController>();
        if (!car) return "\"" + p->path() + "\" has no vehicle controller";
        const double speed = car->speed_kmh();
        const bool ok = a.words[0] == "above" ? speed > *v : speed < *v;
        if (!ok) return format("the player is doing %.1f km/h", speed);
        return std::nullopt;
      },
      "above|below KMH  (the player's speed along its heading; negative backwards)");
  runner.add_command(
      "expect finished",
      [](Engine& engine, const ScriptArgs& a) -> Failure {
        if (!a.words.empty()) return std::string("expected: expect finished");
        SceneObject* object = nullptr;
        Autopilot* pilot = nullptr;
        if (auto f = find_pilot(engine, object, pilot)) return f;
        if (!pilot->finished()) return progress(*pilot) + "; " + where(*object);
        return std::nullopt;
      },
      " (the player's autopilot has reached the last waypoint of its route)");
  runner.add_waiting_command(
      "wait until finished",
      [](Engine& engine, const ScriptArgs& a, ScriptRunner::Continuation& then) -> Failure {
        if (a.words.size() != 1) return std::string("expected: wait until finished SECONDS");
        const auto seconds = parse_number(a.words[0]);
        if (!seconds || *seconds < 0) return "not a number of seconds: " + a.words[0];
        SceneObject* object = nullptr;
        Autopilot* pilot = nullptr;
        if (auto f = find_pilot(engine, object, pilot)) return f;
        const double until = engine.time().real_time() + *seconds;
        then = [ref = Ref<Autopilot>(pilot), until, seconds = *seconds](Engine& e) {
          if (!ref) return ScriptRunner::Turn::failed("the player's autopilot was destroyed on the way");
          if (ref->finished()) return ScriptRunner::Turn::done();
          if (e.time().real_time() + kTimeEpsilon < until) return ScriptRunner::Turn::frame();
          return ScriptRunner::Turn::failed(progress(*ref) + format(" after %.1f s; ", seconds) + where(ref->object()));
        };
        return std::nullopt;
      },
      "SECONDS  (frames until the autopilot reaches the end of its route, failing after SECONDS of real time)");
}

}  // namespace axle
