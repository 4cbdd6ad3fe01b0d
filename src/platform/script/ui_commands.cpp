// Script commands that use the controls the way a player would: every click, press and key
// goes through the real input path (see UiDriver).
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/fx/camera.h"
#include "platform/script/script.h"
#include "platform/ui/assistive_text.h"
#include "platform/ui/graphics.h"
#include "platform/ui/ui_driver.h"

namespace axle {
namespace {

using Failure = std::optional<std::string>;

// Only the two exact lower-case words are read; "True" or "1" gives nothing, which expect_flag
// answers with its usage text.
std::optional<bool> to_bool(const std::string& s) {
  if (s == "true") return true;
  if (s == "false") return false;
  return std::nullopt;
}

// Gives back the same words that to_bool reads, so a failure shows the value as a script would
// write it.
const char* yes_no(bool b) { return b ? "true" : "false"; }

// "click PATH", "press PATH", "release PATH"
ScriptRunner::Handler path_action(UiDriver::Result (*act)(Engine&, std::string_view), const char* usage) {
  // The handler keeps the usage pointer and not a copy of the text, so callers must pass a string
  // that lasts as long as the runner, such as a literal.
  return [act, usage](Engine& engine, const ScriptArgs& a) -> Failure {
    // Exactly one word is taken, so a path with blanks in it has to be quoted in the script.
    if (a.words.size() != 1) return std::string("expected: ") + usage;
    return act(engine, a.words[0]);
  };
}

// "key down NAME", "pointer down X Y", ...
ScriptRunner::Handler key_action(UiDriver::Result (*act)(Engine&, std::string_view), const char* usage) {
  return [act, usage](Engine& engine, const ScriptArgs& a) -> Failure {
    if (a.words.size() != 1) return std::string("expected: ") + usage;
    // The name goes to the driver unchecked, and whatever act reports becomes the result of the
    // command.
    return act(engine, a.words[0]);
  };
}

ScriptRunner::Handler pointer_action(UiDriver::Result (*act)(Engine&, const Vec2&), const char* usage) {
  return [act, usage](Engine& engine, const ScriptArgs& a) -> Failure {
    if (a.words.size() != 2) return std::string("expected: ") + usage;
    auto x = parse_number(a.words[0]);
    auto y = parse_number(a.words[1]);
    // Both numbers must parse before act is called, so a bad line never moves the pointer.
    if (!x || !y) return std::string("expected: ") + usage;
    return act(engine, Vec2(static_cast<float>(*x), static_cast<float>(*y)));
  };
}

// "pointer down world X Y Z": the pointer where the main camera shows that world point.
ScriptRunner::Handler world_pointer_action(UiDriver::Result (*act)(Engine&, const Vec2&), const char* usage) {
  // The point is projected each time the command runs. If the camera moves between "pointer down
  // world" and "pointer up world", the same X Y Z can land on a different pixel.
  return [act, usage](Engine& engine, const ScriptArgs& a) -> Failure {
    if (a.words.size() != 3) return std::string("expected: ") + usage;
    auto x = parse_number(a.words[0]);
    auto y = parse_number(a.words[1]);
    auto z = parse_number(a.words[2]);
    if (!x || !y || !z) return std::string("expected: ") + usage;
    Vec2 point;
    // point is filled in only when no error comes back, so the early return must stay ahead of its
    // use.
    if (auto err = screen_point_of(engine, Vec3(static_cast<float>(*x), static_cast<float>(*y), static_cast<float>(*z)), point))
      return err;
    return act(engine, point);
  };
}

ScriptRunner::Handler expect_flag(UiReading<bool> (*read)(Engine&, std::string_view), const char* usage) {
  return [read, usage](Engine& engine, const ScriptArgs& a) -> Failure {
    // The second word is proved to be a flag here, which is what allows to_bool to be dereferenced
    // further down without another check.
    if (a.words.size() != 2 || !to_bool(a.words[1])) return std::string("expected: ") + usage;
    const auto reading = read(engine, a.words[0]);
    // A control that cannot be read fails with the driver's own reason, apart from one that was
    // read and has the other value.
    if (!reading) return reading.error;
    if (*reading != *to_bool(a.words[1])) return std::string("found ") + yes_no(*reading);
    return std::nullopt;
  };
}

}  // namespace

// Writes point only on success and leaves the caller's value alone on every failure.
std::optional<std::string> screen_point_of(Engine& engine, const Vec3& world, Vec2& point) {
  const Camera* camera = Camera::main(engine);
  if (!camera) return std::string("no main camera in this scene");
  const Vec3 at = camera->world_to_screen(world);
  const Vec2 screen = camera->screen_size();
  // A depth of zero or less is refused first, as a point behind the camera can still give x and y
  // that look valid. The far edges are excluded: on a screen 1920 wide, x of 1919.5 passes and
  // 1920 does not.
  if (at.z <= 0.0f || at.x < 0.0f || at.y < 0.0f || at.x >= screen.x || at.y >= screen.y)
    return "the camera does not show that point on the screen (it lands at " + std::to_string(at.x) + ", " +
           std::to_string(at.y) + ")";
  point = Vec2(at.x, at.y);
  return std::nullopt;
}

// Each part starts with a semicolon, so callers put the result straight after their own message
// without a separator.
std::string on_screen(Engine& engine) {
  std::string out;
  // Only a scale of exactly 0 counts as held; a game that is merely slowed is not mentioned.
  if (engine.time().scale() == 0.0f) out += "; the game is held (time scale 0)";
  const std::vector<std::string> reached = UiDriver::reachable_controls(engine);
  if (reached.empty()) return out + "; no control on screen can be clicked";
  constexpr std::size_t kShown = 6;
  out += reached.size() == 1 ? "; a click reaches only " : "; a click reaches ";
  // Stops at kShown names to keep the failure readable. With nine reachable controls it lists six,
  // and the line below adds " and 3 more".
  for (std::size_t i = 0; i < reached.size() && i < kShown; ++i) out += (i ? ", " : "") + reached[i];
  if (reached.size() > kShown) out += " and " + std::to_string(reached.size() - kShown) + " more";
  return out;
}

void add_ui_commands(ScriptRunner& runner) {
  runner.add_command("click", path_action(UiDriver::click, "click PATH"), "PATH  (pointer down and up at its centre)");
  runner.add_command("press", path_action(UiDriver::press, "press PATH"), "PATH  (pointer down on it, held)");
  runner.add_command("release", path_action(UiDriver::release, "release PATH"), "PATH  (pointer up over it)");
  runner.add_command("key down", key_action(UiDriver::key_down, "key down NAME"), "NAME");
  runner.add_command("key up", key_action(UiDriver::key_up, "key up NAME"), "NAME");
  runner.add_command("key tap", key_action(UiDriver::key_tap, "key tap NAME"), "NAME  (down, a frame, up, a frame)");
  runner.add_command("pointer down", pointer_action(UiDriver::pointer_down, "pointer down X Y"), "X Y  (screen pixels)");
  runner.add_command("pointer move", pointer_action(UiDriver::pointer_move, "pointer move X Y"), "X Y");
  runner.add_command("pointer up", pointer_action(UiDriver::pointer_up, "pointer up X Y"), "X Y");
  // The longest matching name wins in the runner, so a line starting "pointer down world" comes
  // here and not to "pointer down", which would refuse its extra words.
  runner.add_command("pointer down world", world_pointer_action(UiDriver::pointer_down, "pointer down world X Y Z"),
                     "X Y Z  (where the main camera shows that world point)");
  runner.add_command("pointer move world", world_pointer_action(UiDriver::pointer_move, "pointer move world X Y Z"),
                     "X Y Z");
  runner.add_command("pointer up world", world_pointer_action(UiDriver::pointer_up, "pointer up world X Y Z"),
                     "X Y Z");
  runner.add_command(
      "type",
      [](Engine& engine, const ScriptArgs& a) -> Failure {
        // TEXT must arrive as a single word; unquoted text with blanks splits into several and is
        // refused here, before anything is typed.
        if (a.words.size() != 2) return std::string("expected: type PATH TEXT  (quote TEXT with blanks)");
        return UiDriver::type(engine, a.words[0], a.words[1]);
      },
      "PATH TEXT  (into an input field)");
  runner.add_command("expect active", expect_flag(UiDriver::is_active, "expect active PATH true|false"),
                     "PATH true|false  (active in the hierarchy)");
  runner.add_command("expect interactable",
                     expect_flag(UiDriver::is_interactable, "expect interactable PATH true|false"),
                     "PATH true|false");
  // Shares path_action with click, since it too needs one path and a driver call that reports its
  // own failure.
  runner.add_command("scroll to", path_action(UiDriver::scroll_to, "scroll to PATH"),
                     "PATH  (drag the list that holds it until it is in view)");
  runner.add_command(
      "list controls",
      [](Engine& engine, const ScriptArgs& a) -> Failure {
        if (!a.words.empty()) return std::string("expected: list controls");
        // The whole tree goes out as one notice. The command checks nothing on the screen, so it
        // fails only when given arguments.
        log::notice("Controls on screen:\n" + UiDriver::controls(engine));
        return std::nullopt;
      },
      " (logs every active control as a tree of paths, and why a click would not reach it)");
  runner.add_command(
      "expect text",
      [](Engine& engine, const ScriptArgs& a) -> Failure {
        if (a.words.size() != 2) return std::string("expected: expect text PATH TEXT  (quote TEXT with blanks)");
        const auto reading = UiDriver::text_of(engine, a.words[0]);
        if (!reading) return reading.error;
        // The comparison is exact, so capitals, blanks and punctuation all count.
        if (*reading != a.words[1]) return "found \"" + *reading + "\"";
        return std::nullopt;
      },
      "PATH TEXT");
  runner.add_command(
      "expect picture",
      [](Engine& engine, const ScriptArgs& a) -> Failure {
        if (a.words.size() != 2) return std::string("expected: expect picture PATH NAME");
        const SceneObject* object = engine.find(a.words[0]);
        if (!object) return "no object at \"" + a.words[0] + "\"";
        const auto* image = object->get<Image>();
        if (!image) return "\"" + a.words[0] + "\" has no image";
        // Compares the name of the sprite, not its pixels, so a different picture registered under
        // the same name would still pass.
        if (image->sprite != a.words[1]) return "it shows \"" + image->sprite + "\"";
        return std::nullopt;
      },
      "PATH NAME  (the image shows the registered picture NAME)");
  runner.add_command(
      "expect spoken",
      [](Engine& engine, const ScriptArgs& a) -> Failure {
        if (a.words.size() != 1) return std::string("expected: expect spoken TEXT  (quote TEXT with blanks)");
        const auto* words = engine.get<AssistiveText>();
        // Without an AssistiveText service the text is empty, so a script that expects words fails
        // with the ordinary message and needs no separate case.
        const std::string said = words ? words->spoken() : std::string();
        if (said != a.words[0]) return "a screen reader is told \"" + said + "\"";
        return std::nullopt;
      },
      "TEXT  (what a screen reader is told of the focused control: \"Settings, button\")");
}

}  // namespace axle
