// Script commands for the player's vehicle (the first active object with the tag the game
// gives it): switch its autopilot, hold a control for a while, and check where the vehicle
// is, how fast it goes and whether the autopilot has come to the end of its route.
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/script/script.h"
#include "platform/ui/ui_driver.h"
#include "platform/device/vibration.h"
#include "platform/fx/material.h"
#include "platform/fx/renderers.h"
#include "platform/vehicle/autopilot.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/vehicle_controller.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <cstdio>

namespace axle {
namespace {

using Failure = std::optional<std::string>;

// Takes its values as doubles whatever the caller holds, so fmt may use only floating conversions
// such as %.2f or %g; an integer conversion like %d would be undefined behaviour. Values that fmt
// does not mention are ignored by snprintf. The text is cut at 159 characters, which leaves room
// for the terminator.
std::string format(const char* fmt, double a, double b = 0.0, double c = 0.0, double d = 0.0) {
  char buf[160];
  std::snprintf(buf, sizeof buf, fmt, a, b, c, d);
  return buf;
}

// Looks the vehicle up afresh on each call, so a command sees whichever object carries the tag at
// that moment. Returns null when the list is empty, which callers report through no_player.
SceneObject* player(Engine& engine, const std::string& tag) {
  const auto tagged = engine.find_with_tag(tag);
  return tagged.empty() ? nullptr : tagged.front();
}

std::string no_player(const std::string& tag) { return "no active object is tagged \"" + tag + "\""; }

// A speed as a failure shows it: a vehicle at rest creeps a hair backwards or forwards, which
// must not read as "-0.0".
double shown_kmh(double kmh) { return std::abs(kmh) < 0.05 ? 0.0 : kmh; }

// Builds a fragment without closing punctuation, because callers add to it: expect near appends
// the distance and wait until finished appends on_screen. The speed is left out when the object
// has no vehicle controller.
std::string where(const SceneObject& p) {
  const Vec3 at = p.transform().position();
  std::string s = format("the player is at (%.2f, %.2f, %.2f)", at.x, at.y, at.z);
  if (const auto* car = p.get<VehicleController>()) s += format(" doing %.1f km/h", shown_kmh(car->speed_kmh()));
  return s;
}

// The player's autopilot, or why there is none.
Failure find_pilot(Engine& engine, const std::string& tag, SceneObject*& object, Autopilot*& pilot) {
  // object is written even when the lookup fails, while pilot is written only once an object is
  // found. Callers start both at null and use them only when nothing is returned, and then neither
  // is null.
  object = player(engine, tag);
  if (!object) return no_player(tag);
  pilot = object->get<Autopilot>();
  if (!pilot) return "\"" + object->path() + "\" has no autopilot";
  return std::nullopt;
}

// next_waypoint() is used as an index from zero, so one is added for the reader: index 0 on a
// route of 12 reads "waypoint 1 of 12". With driving switched off, the waypoint is not mentioned
// at all.
std::string progress(const Autopilot& pilot) {
  if (!pilot.driving) return "the autopilot is off";
  return "the autopilot is at waypoint " + std::to_string(pilot.next_waypoint() + 1) + " of " +
         std::to_string(pilot.route().size());
}

// How many times the device has vibrated since the start (none without a vibration service).
double vibrations(Engine& engine) {
  const auto* v = engine.get<Vibration>();
  // The count becomes a double so that it compares directly with what parse_number returns and can
  // be passed to format.
  return v ? static_cast<double>(v->count()) : 0.0;
}

}  // namespace

// A colour as a script writes it, #RRGGBB.
std::string hex_of(const Color& c) {
  // Exactly the size needed: the hash sign, six digits and the terminator. It holds only because
  // byte never yields more than two digits.
  char b[8];
  // Clamping comes before scaling, since a channel of 1.2 would otherwise become 306, three hex
  // digits, and push the rest out of the buffer. A channel of 0.5 gives 127.5, which lround takes
  // up to 128, written 80.
  const auto byte = [](float v) { return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  std::snprintf(b, sizeof b, "#%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
  return b;
}

// The handlers run long after this function returns, so those that need the tag keep their own
// copy of it instead of a reference to player_tag. Commands that last many frames do their checks
// in the starter and leave the rest in then.
void add_drive_commands(ScriptRunner& runner, const std::string& player_tag) {
  runner.add_command(
      "expect colour",
      [](Engine& engine, const ScriptArgs& a) -> Failure {
        if (a.words.size() < 2 || a.words.size() > 3 || (a.words.size() == 3 && a.words[2] != "unlit" && a.words[2] != "lit"))
          return std::string("expected: expect colour PATH #RRGGBB [lit|unlit]");
        SceneObject* object = engine.find(a.words[0]);
        if (!object) return "no object at \"" + a.words[0] + "\"";
        const auto* mesh = object->get<MeshRenderer>();
        if (!mesh || !mesh->material()) return "\"" + a.words[0] + "\" draws no mesh";
        const Material& m = *mesh->material();
        // The layout matters to the comparison below: seven characters of colour, a blank at index
        // 7 and the shading word from index 8, as in "#FF8000 lit".
        const std::string found = hex_of(m.color) + (m.unlit ? " unlit" : " lit");
        std::string wanted = a.words[1];
        // hex_of writes capitals, so a script may say #ff8000 and still match. The cast to
        // unsigned char is needed because toupper is undefined for negative values, which a plain
        // char can hold.
        for (char& ch : wanted) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        // The first seven characters of found are compared with the whole of wanted, so a colour
        // that is too short or too long never matches. The shading is compared only when the
        // script gave a third word.
        if (found.compare(0, 7, wanted) != 0 || (a.words.size() == 3 && found.substr(8) != a.words[2]))
          return "it is drawn " + found;
        return std::nullopt;
      },
      "PATH #RRGGBB [lit|unlit]  (the colour of the object's mesh, and whether light shades it)");
  runner.add_command(
      "autopilot",
      [tag = player_tag](Engine& engine, const ScriptArgs& a) -> Failure {
        if (a.words.size() != 1 || (a.words[0] != "on" && a.words[0] != "off"))
          return std::string("expected: autopilot on|off");
        SceneObject* object = nullptr;
        Autopilot* pilot = nullptr;
        if (auto f = find_pilot(engine, tag, object, pilot)) return f;
        // Only the flag changes here and no frame is run, so the effect shows in the frames that
        // later commands run.
        pilot->driving = a.words[0] == "on";
        return std::nullopt;
      },
      "on|off  (the player's autopilot drives its route, through the on-screen controls)");
  runner.add_waiting_command(
      "hold",
      [](Engine& engine, const ScriptArgs& a, ScriptRunner::Continuation& then) -> Failure {
        if (a.words.size() != 2) return std::string("expected: hold PATH SECONDS");
        const auto seconds = parse_number(a.words[1]);
        // Zero is accepted.
        if (!seconds || *seconds < 0) return "not a number of seconds: " + a.words[1];
        // The press runs the first frame of the hold; the release is seen the frame after
        // the last one, so the control is down for exactly SECONDS of frames.
        if (auto f = UiDriver::press(engine, a.words[0])) return f;
        // The clock is read after the press, whose frame already belongs to the hold, so one frame
        // is taken off the wait. If a frame were 0.02 s, a hold of 0.1 would leave 0.08 s to wait
        // from here.
        const auto held = frames_until(engine.time().real_time() + *seconds - kHeadlessFrame);
        // The path is copied because this continuation is called after the handler has returned,
        // when the arguments may be gone.
        then = [held, path = a.words[0]](Engine& e) {
          // The end of the inner wait is not passed on as the end of the command: it means that
          // the time is up and the release is due.
          if (held(e).kind == ScriptRunner::Turn::Frame) return ScriptRunner::Turn::frame();
          if (auto f = UiDriver::release(e, path)) return ScriptRunner::Turn::failed(*f);
          return ScriptRunner::Turn::done();
        };
        return std::nullopt;
      },
      "PATH SECONDS  (pointer down on the control, held for SECONDS of real time, then up)");
  runner.add_command(
      "expect near",
      [tag = player_tag](Engine& engine, const ScriptArgs& a) -> Failure {
        if (a.words.size() != 4) return std::string("expected: expect near X Y Z RADIUS");
        double v[4];
        // All four words are read before the vehicle is looked up, so a mistyped number is
        // reported as such even when there is no player. The first three make the point and the
        // last is the radius.
        for (int i = 0; i < 4; ++i) {
          const auto n = parse_number(a.words[static_cast<std::size_t>(i)]);
          if (!n) return "not a number: " + a.words[static_cast<std::size_t>(i)];
          v[i] = *n;
        }
        const SceneObject* p = player(engine, tag);
        if (!p) return no_player(tag);
        const Vec3 point(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
        // The distance is taken in all three dimensions, so height counts too. A vehicle at (3, 0,
        // 4) is 5 m from the origin and passes with a radius of 5, since only a greater distance
        // fails.
        const double distance = glm::length(p->transform().position() - point);
        if (distance > v[3]) return where(*p) + format(", %.2f m from the point", distance);
        return std::nullopt;
      },
      "X Y Z RADIUS  (the player's vehicle is within RADIUS metres of the point)");
  runner.add_command(
      "expect speed",
      [tag = player_tag](Engine& engine, const ScriptArgs& a) -> Failure {
        if (a.words.size() != 2 || (a.words[0] != "above" && a.words[0] != "below"))
          return std::string("expected: expect speed above|below KMH");
        const auto v = parse_number(a.words[1]);
        if (!v) return "not a speed: " + a.words[1];
        const SceneObject* p = player(engine, tag);
        if (!p) return no_player(tag);
        const auto* car = p->get<VehicleController>();
        if (!car) return "\"" + p->path() + "\" has no vehicle controller";
        const double speed = car->speed_kmh();
        // Both comparisons are strict, so a speed equal to KMH fails either way. The raw speed is
        // compared, not the shown one: at -0.03 km/h "above 0" fails, and the message reads 0.0.
        const bool ok = a.words[0] == "above" ? speed > *v : speed < *v;
        if (!ok) return format("the player is doing %.1f km/h", shown_kmh(speed));
        return std::nullopt;
      },
      "above|below KMH  (the player's speed along its heading; negative backwards)");
  runner.add_command(
      "expect finished",
      [tag = player_tag](Engine& engine, const ScriptArgs& a) -> Failure {
        if (!a.words.empty()) return std::string("expected: expect finished");
        SceneObject* object = nullptr;
        Autopilot* pilot = nullptr;
        if (auto f = find_pilot(engine, tag, object, pilot)) return f;
        // Looks once, at the present state; wait until finished makes the same check over many
        // frames.
        if (!pilot->finished()) return progress(*pilot) + "; " + where(*object);
        return std::nullopt;
      },
      " (the player's autopilot has reached the last waypoint of its route)");
  // A quit ends any of these waits, and the script with it (the runner sees to that).
  runner.add_waiting_command(
      "wait until finished",
      [tag = player_tag](Engine& engine, const ScriptArgs& a, ScriptRunner::Continuation& then) -> Failure {
        if (a.words.size() != 1) return std::string("expected: wait until finished SECONDS");
        const auto seconds = parse_number(a.words[0]);
        if (!seconds || *seconds < 0) return "not a number of seconds: " + a.words[0];
        SceneObject* object = nullptr;
        Autopilot* pilot = nullptr;
        if (auto f = find_pilot(engine, tag, object, pilot)) return f;
        const double until = engine.time().real_time() + *seconds;
        // Frames pass between turns and the autopilot may be destroyed in one of them, so a Ref is
        // kept and tested each turn instead of the raw pointer. The wait stays with the autopilot
        // found at the start, even if another object takes the tag later.
        then = [ref = Ref<Autopilot>(pilot), until, seconds = *seconds](Engine& e) {
          if (!ref) return ScriptRunner::Turn::failed("the player's autopilot was destroyed on the way");
          // Tested before the deadline, so an arrival on the last frame still passes, and SECONDS
          // of 0 still gets one look.
          if (ref->finished()) return ScriptRunner::Turn::done();
          // A clock within kTimeEpsilon of the deadline counts as having reached it, so a rounding
          // error in the time does not cost one more frame.
          if (e.time().real_time() + kTimeEpsilon < until) return ScriptRunner::Turn::frame();
          // Reads, for example, "the autopilot is at waypoint 3 of 12 after 60.0 s; the player is
          // at ...". on_screen brings its own leading semicolon, so none is added before it.
          return ScriptRunner::Turn::failed(progress(*ref) + format(" after %.1f s; ", seconds) + where(ref->object()) +
                                            on_screen(e));
        };
        return std::nullopt;
      },
      "SECONDS  (frames until the autopilot reaches the end of its route, failing after SECONDS of real time)");
  // Frames until want() holds, at most SECONDS of real time (the first word after the others).
  const auto wait_until = [](Engine& engine, const std::string& seconds_word, std::function<bool(Engine&)> want,
                             std::function<std::string(Engine&)> why, ScriptRunner::Continuation& then) -> Failure {
    const auto seconds = parse_number(seconds_word);
    if (!seconds || *seconds < 0) return "not a number of seconds: " + seconds_word;
    const double until = engine.time().real_time() + *seconds;
    // want is asked on every turn and before the deadline, so a condition met on the last frame
    // passes. why is called only when time runs out, so its text describes that moment and not the
    // start of the wait.
    then = [want = std::move(want), why = std::move(why), until, seconds = *seconds](Engine& e) {
      if (want(e)) return ScriptRunner::Turn::done();
      if (e.time().real_time() + kTimeEpsilon < until) return ScriptRunner::Turn::frame();
      return ScriptRunner::Turn::failed(why(e) + format(" after %.1f s", seconds) + on_screen(e));
    };
    return std::nullopt;
  };
  // One body registers both commands. The handler copies wanted, and wait_until as well, because
  // neither local exists any more when a script runs.
  for (const bool wanted : {true, false}) {
    runner.add_waiting_command(
        wanted ? "wait until active" : "wait until inactive",
        [wait_until, wanted](Engine& engine, const ScriptArgs& a, ScriptRunner::Continuation& then) -> Failure {
          if (a.words.size() != 2) return std::string("expected: wait until ") + (wanted ? "" : "in") + "active PATH SECONDS";
          // The path is looked up anew each turn, so the object may be created while the command
          // waits. A path with no object counts as neither active nor inactive: both waits go on
          // until one is found in the wanted state or time runs out.
          const auto active = [path = a.words[0], wanted](Engine& e) {
            const SceneObject* o = e.find(path);
            return o && o->active_in_hierarchy() == wanted;
          };
          return wait_until(engine, a.words[1], active,
                            [wanted](Engine&) { return std::string(wanted ? "still not active" : "still active"); }, then);
        },
        wanted ? "PATH SECONDS  (frames until the object is active, failing after SECONDS of real time)"
               : "PATH SECONDS  (frames until the object is not active, failing after SECONDS of real time)");
  }
  runner.add_waiting_command(
      "wait until vibrations",
      [wait_until](Engine& engine, const ScriptArgs& a, ScriptRunner::Continuation& then) -> Failure {
        // A wrong number of words is turned into an empty value, so the one check below covers it
        // together with a COUNT that is no number.
        const auto n = a.words.size() == 2 ? parse_number(a.words[0]) : std::nullopt;
        if (!n) return std::string("expected: wait until vibrations COUNT SECONDS");
        // COUNT is a total since the start, not since this command: after two vibrations, waiting
        // for 3 needs one more. Going past COUNT also passes, as several may come in one frame.
        return wait_until(engine, a.words[1], [n = *n](Engine& e) { return vibrations(e) >= n; },
                          [](Engine& e) { return format("the device has vibrated %g times", vibrations(e)); }, then);
      },
      "COUNT SECONDS  (frames until the device has vibrated COUNT times in all)");
  runner.add_command(
      "expect camera",
      [](Engine& engine, const ScriptArgs& a) -> Failure {
        if (a.words.size() != 2) return std::string("expected: expect camera DISTANCE HEIGHT");
        const auto d = parse_number(a.words[0]), h = parse_number(a.words[1]);
        if (!d || !h) return std::string("expected two numbers: expect camera DISTANCE HEIGHT");
        const FollowCamera* follow = nullptr;
        // Tagged objects without a follow camera are skipped and the first one that has it ends
        // the loop. When none has it, the last assignment leaves follow null for the check below.
        for (SceneObject* o : engine.find_with_tag("MainCamera"))
          if ((follow = o->get<FollowCamera>())) break;
        if (!follow) return std::string("no active camera tagged \"MainCamera\" has a follow camera");
        // Both values must lie within a thousandth of what the script says: for 6.5, a distance of
        // 6.5004 passes and 6.502 fails.
        if (std::abs(follow->distance() - *d) > 1e-3 || std::abs(follow->height() - *h) > 1e-3)
          return format("the follow camera is set to distance %.2f, height %.2f", follow->distance(), follow->height());
        return std::nullopt;
      },
      "DISTANCE HEIGHT  (the follow camera's distance and height, as last set)");
  runner.add_command(
      "expect time scale",
      [](Engine& engine, const ScriptArgs& a) -> Failure {
        const auto v = a.words.size() == 1 ? parse_number(a.words[0]) : std::nullopt;
        if (!v) return std::string("expected: expect time scale VALUE");
        // The tolerance lets a decimal in the script match a value kept in single precision: 0.3
        // differs there by about 0.00000001.
        if (std::abs(engine.time().scale() - *v) > 1e-6) return format("the time scale is %g", engine.time().scale());
        return std::nullopt;
      },
      "VALUE  (the global time scale: 0 while the game is held, 1 while it runs)");
  runner.add_command(
      "expect vibrations",
      [](Engine& engine, const ScriptArgs& a) -> Failure {
        const auto v = a.words.size() == 1 ? parse_number(a.words[0]) : std::nullopt;
        if (!v) return std::string("expected: expect vibrations COUNT");
        const double count = vibrations(engine);
        // Whole counts are exact in a double, so plain inequality will do. Unlike wait until
        // vibrations, a higher count fails too; without a vibration service the count is 0.
        if (count != *v) return format("the device has vibrated %g times", count);
        return std::nullopt;
      },
      "COUNT  (the device has vibrated COUNT times since the start)");
}

}  // namespace axle
