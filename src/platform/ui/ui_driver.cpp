// The UI driver: find, check, then feed Input and run frames like a player's hand would.
#include "platform/ui/ui_driver.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/graphics.h"
#include "platform/ui/input_field.h"
#include "platform/ui/scroll.h"
#include "platform/ui/ui_system.h"

#include <cstdio>

namespace axle {
namespace {

std::string quoted(std::string_view path) { return "\"" + std::string(path) + "\""; }

std::string point_text(const Vec2& p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.0f, %.0f)", static_cast<double>(p.x), static_cast<double>(p.y));
  return buf;
}

Selectable* control_on(const SceneObject& object) {
  for (const auto& c : object.components()) {
    if (auto* s = dynamic_cast<Selectable*>(c.get())) return s;
  }
  return nullptr;
}

struct Target {
  SceneObject* object = nullptr;
  Vec2 centre{0.0f};
};

// Finds the object and, unless it is fine for the object to be unusable, checks that a
// pointer at its centre would land on its control.
UiDriver::Result locate(Engine& engine, std::string_view path, bool need_reach, Target& out) {
  UiSystem* ui = engine.get<UiSystem>();
  if (!ui || !engine.get<Input>()) return "no UI system in this engine";
  SceneObject* object = engine.find(path);
  if (!object) return "no object at " + quoted(path);
  ui->layout();
  out.object = object;
  out.centre = ui_placement(*object).screen().centre();
  if (!need_reach) return std::nullopt;

  Selectable* control = control_on(*object);
  if (!control) return quoted(path) + " has no control (button, input field or scrollbar)";
  if (!object->active_in_hierarchy()) return quoted(path) + " is inactive";
  if (!control->enabled()) return quoted(path) + " has its control disabled";
  if (!control->interactable()) return quoted(path) + " is not interactable";
  const Input& input = *engine.get<Input>();
  const ScreenRect screen{Vec2(0.0f), input.screen_size()};
  if (!screen.contains(out.centre)) return quoted(path) + " is off screen at " + point_text(out.centre);
  if (!ui->reachable(*control)) {
    const UiHit hit = ui->hit_test(out.centre);
    if (!hit.object)
      return quoted(path) + " is not under the pointer at " + point_text(out.centre) + " (clipped)";
    return quoted(path) + " is covered by \"" + hit.object->path() + "\" at " + point_text(out.centre);
  }
  return std::nullopt;
}

Input& input_of(Engine& engine) { return *engine.get<Input>(); }

UiDriver::Result key_event(Engine& engine, std::string_view key, bool down) {
  if (!engine.get<Input>()) return "no Input system in this engine";
  Input& input = input_of(engine);
  constexpr std::string_view pad = "pad:";
  if (key.substr(0, pad.size()) == pad) {
    const std::string_view name = key.substr(pad.size());
    down ? input.button_down(name) : input.button_up(name);
  } else {
    down ? input.key_down(key) : input.key_up(key);
  }
  engine.run_frames(1);
  return std::nullopt;
}

}  // namespace

UiDriver::Result UiDriver::click(Engine& engine, std::string_view path) {
  Target t;
  if (auto err = locate(engine, path, true, t)) return err;
  Input& input = input_of(engine);
  input.pointer_down(t.centre.x, t.centre.y);
  engine.run_frames(1);
  input.pointer_up(t.centre.x, t.centre.y);
  engine.run_frames(1);
  return std::nullopt;
}

UiDriver::Result UiDriver::press(Engine& engine, std::string_view path) {
  Target t;
  if (auto err = locate(engine, path, true, t)) return err;
  input_of(engine).pointer_down(t.centre.x, t.centre.y);
  engine.run_frames(1);
  return std::nullopt;
}

UiDriver::Result UiDriver::release(Engine& engine, std::string_view path) {
  Target t;
  if (auto err = locate(engine, path, false, t)) return err;
  Input& input = input_of(engine);
  input.pointer_move(t.centre.x, t.centre.y);
  input.pointer_up(t.centre.x, t.centre.y);
  engine.run_frames(1);
  return std::nullopt;
}

UiDriver::Result UiDriver::key_down(Engine& engine, std::string_view key) {
  return key_event(engine, key, true);
}
UiDriver::Result UiDriver::key_up(Engine& engine, std::string_view key) {
  return key_event(engine, key, false);
}
UiDriver::Result UiDriver::key_tap(Engine& engine, std::string_view key) {
  if (auto err = key_event(engine, key, true)) return err;
  return key_event(engine, key, false);
}

UiDriver::Result UiDriver::pointer_down(Engine& engine, const Vec2& point) {
  if (!engine.get<Input>()) return "no Input system in this engine";
  input_of(engine).pointer_down(point.x, point.y);
  engine.run_frames(1);
  return std::nullopt;
}

UiDriver::Result UiDriver::pointer_move(Engine& engine, const Vec2& point) {
  if (!engine.get<Input>()) return "no Input system in this engine";
  input_of(engine).pointer_move(point.x, point.y);
  engine.run_frames(1);
  return std::nullopt;
}

UiDriver::Result UiDriver::pointer_up(Engine& engine, const Vec2& point) {
  if (!engine.get<Input>()) return "no Input system in this engine";
  input_of(engine).pointer_up(point.x, point.y);
  engine.run_frames(1);
  return std::nullopt;
}

UiDriver::Result UiDriver::type(Engine& engine, std::string_view path, std::string_view text) {
  Target t;
  if (auto err = locate(engine, path, true, t)) return err;
  auto* field = t.object->get<InputField>();
  if (!field) return quoted(path) + " is not an input field";
  if (auto err = click(engine, path)) return err;
  if (!field->editing()) return quoted(path) + " did not start editing when clicked";
  Input& input = input_of(engine);
  std::string run;
  for (char c : text) {
    if (c != '\b') {
      run.push_back(c);
      continue;
    }
    input.type_text(run);
    run.clear();
    input.key_down("backspace");
    input.key_up("backspace");
  }
  input.type_text(run);
  engine.run_frames(1);
  return std::nullopt;
}

UiReading<bool> UiDriver::is_active(Engine& engine, std::string_view path) {
  SceneObject* object = engine.find(path);
  if (!object) return {std::nullopt, "no object at " + quoted(path)};
  return {object->active_in_hierarchy(), {}};
}

UiReading<std::string> UiDriver::text_of(Engine& engine, std::string_view path) {
  SceneObject* object = engine.find(path);
  if (!object) return {std::nullopt, "no object at " + quoted(path)};
  if (const auto* field = object->get<InputField>()) return {field->text(), {}};
  if (const auto* text = object->get<Text>()) return {text->text, {}};
  return {std::nullopt, quoted(path) + " has no text or input field"};
}

UiReading<bool> UiDriver::is_interactable(Engine& engine, std::string_view path) {
  SceneObject* object = engine.find(path);
  if (!object) return {std::nullopt, "no object at " + quoted(path)};
  const Selectable* control = control_on(*object);
  if (!control) return {std::nullopt, quoted(path) + " has no control (button, input field or scrollbar)"};
  return {control->interactable(), {}};
}

UiReading<Vec2> UiDriver::centre_of(Engine& engine, std::string_view path) {
  Target t;
  if (auto err = locate(engine, path, false, t)) return {std::nullopt, *err};
  return {t.centre, {}};
}

UiDriver::Result UiDriver::check_reachable(Engine& engine, std::string_view path) {
  Target t;
  return locate(engine, path, true, t);
}

}  // namespace axle
