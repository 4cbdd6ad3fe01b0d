// The UI driver: find, check, then feed Input and run frames like a player's hand would.
#include "platform/ui/ui_driver.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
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

// "no object at "MainMenu/Vehicles"; "MainMenu" holds: MainPanel, ModePanel, ...": the
// nearest object the path does reach, and what is under it, so a typo shows its fix.
std::string missing(const Engine& engine, std::string_view path) {
  std::string text = "no object at " + quoted(path);
  std::string_view reached_path;
  const SceneObject* reached = nullptr;
  // Tries each shorter path from the root down: for "A/B/C" that is "A", then "A/B". The full path
  // is left out, as the caller has already failed to find it.
  for (std::size_t end = path.find('/'); end != std::string_view::npos; end = path.find('/', end + 1)) {
    const SceneObject* o = engine.find(path.substr(0, end));
    if (!o) break;
    reached = o;
    reached_path = path.substr(0, end);
  }
  std::vector<std::string> names;
  if (reached) {
    for (std::size_t i = 0; i < reached->child_count(); ++i) names.push_back(reached->child(i).name());
    text += "; " + quoted(reached_path) + (names.empty() ? " has no children" : " holds: ");
  } else {
    for (const auto& root : engine.roots()) names.push_back(root->name());
    text += "; the scene's roots are: ";
  }
  constexpr std::size_t kShown = 40;
  // Names past the first 40 are only counted, so a crowded parent does not flood the message.
  for (std::size_t i = 0; i < names.size() && i < kShown; ++i) text += (i ? ", " : "") + names[i];
  if (names.size() > kShown) text += ", and " + std::to_string(names.size() - kShown) + " more";
  return text;
}

Selectable* control_on(const SceneObject& object) {
  // The first control in component order, enabled or not; callers that care check that themselves.
  // The object keeps ownership.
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
  if (!object) return missing(engine, path);
  // Placements and hits depend on where grids and scroll views have put things, so the layout is
  // brought up to date before anything is measured.
  ui->layout();
  // The target is filled in before the reach checks, so it is set even when one of them fails.
  out.object = object;
  out.centre = ui_placement(*object).screen().centre();
  // Callers that pass false need only the place: a release, a scroll or a reading works on an
  // object that is covered or out of view.
  if (!need_reach) return std::nullopt;

  // The checks run from the object's own state outwards to the screen and what lies over it, so
  // the message names the nearest cause.
  Selectable* control = control_on(*object);
  if (!control) return quoted(path) + " has no control (button, input field or scrollbar)";
  if (!object->active_in_hierarchy()) return quoted(path) + " is inactive";
  if (!control->enabled()) return quoted(path) + " has its control disabled";
  if (!control->interactable()) return quoted(path) + " is not interactable";
  const Input& input = *engine.get<Input>();
  const ScreenRect screen{Vec2(0.0f), input.screen_size()};
  if (!screen.contains(out.centre)) return quoted(path) + " is off screen at " + point_text(out.centre);
  if (!ui->reachable(*control)) {
    // The hit test is asked again only to explain the failure: whatever it finds at the centre is
    // what covers the control, and finding nothing is reported as clipping.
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
  // The prefix picks the device and is cut off before the name goes on: "pad:x" becomes controller
  // button "x", while a bare "x" is a key.
  if (key.substr(0, pad.size()) == pad) {
    const std::string_view name = key.substr(pad.size());
    down ? input.button_down(name) : input.button_up(name);
  } else {
    down ? input.key_down(key) : input.key_up(key);
  }
  // A frame runs for each event, so its effects are in place when the caller looks.
  engine.run_frames(1);
  return std::nullopt;
}

}  // namespace

UiDriver::Result UiDriver::click(Engine& engine, std::string_view path) {
  Target t;
  if (auto err = locate(engine, path, true, t)) return err;
  Input& input = input_of(engine);
  // Press and release get a frame each, so the button is seen held in between. Both use the centre
  // found before the press; if the press moves the control, the release still goes to the old
  // point.
  input.pointer_down(t.centre.x, t.centre.y);
  engine.run_frames(1);
  input.pointer_up(t.centre.x, t.centre.y);
  engine.run_frames(1);
  return std::nullopt;
}

UiDriver::Result UiDriver::press(Engine& engine, std::string_view path) {
  Target t;
  if (auto err = locate(engine, path, true, t)) return err;
  // The pointer stays down after this returns; release() or pointer_up() ends the hold.
  input_of(engine).pointer_down(t.centre.x, t.centre.y);
  engine.run_frames(1);
  return std::nullopt;
}

UiDriver::Result UiDriver::release(Engine& engine, std::string_view path) {
  Target t;
  // No reach check: the press may have made the control inactive, disabled or covered, and the
  // pointer must still be let go.
  if (auto err = locate(engine, path, false, t)) return err;
  Input& input = input_of(engine);
  // The move comes first so that the pointer is over the named object when it goes up, even if it
  // went down on another.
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
  // If the key could not go down, it is not let go either, and the one error is returned.
  if (auto err = key_event(engine, key, true)) return err;
  return key_event(engine, key, false);
}

UiDriver::Result UiDriver::pointer_down(Engine& engine, const Vec2& point) {
  if (!engine.get<Input>()) return "no Input system in this engine";
  // A raw point is used as given, with no check of what lies there, so a caller can press on empty
  // space or on a blocked control.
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

UiDriver::Result UiDriver::scroll_to(Engine& engine, std::string_view path) {
  Target t;
  if (auto err = locate(engine, path, false, t)) return err;
  ScrollView* view = nullptr;
  // The nearest scroll view above the target; one on the target itself does not count, since it
  // moves its content and not itself.
  for (SceneObject* p = t.object->parent(); p && !view; p = p->parent()) view = p->get<ScrollView>();
  if (!view) return check_reachable(engine, path);  // no list holds it: it is where it is
  UiSystem& ui = *engine.get<UiSystem>();
  // A few strokes of at most a third of the view each, so the finger stays inside it.
  for (int stroke = 0; stroke < 24; ++stroke) {
    // Each stroke measures afresh, because the one before it has moved the target.
    ui.layout();
    const ScreenRect area = ui_placement(view->object()).screen();
    const ScreenRect target = ui_placement(*t.object).screen();
    const Vec2 centre = area.centre();
    Vec2 delta(0.0f);
    const Vec2 half = target.size() * 0.5f;
    const Vec2 aim = target.centre();
    // An axis is scrolled only while the target sticks out of the view on it, and then aims for
    // the middle, not just the edge. With a view from 0 to 300 and a target 40 wide centred at
    // 500, delta is 150 - 500 = -350.
    if (view->horizontal && (aim.x - half.x < area.min.x || aim.x + half.x > area.max.x)) delta.x = centre.x - aim.x;
    if (view->vertical && (aim.y - half.y < area.min.y || aim.y + half.y > area.max.y)) delta.y = centre.y - aim.y;
    // The target is wholly inside the view, or as central as it can be if it is larger; something
    // may still cover it, so the full check decides.
    if (delta == Vec2(0.0f)) return check_reachable(engine, path);
    const Vec2 most = area.size() / 3.0f;
    // The stroke starts at the view's centre, half its size from each edge, so a third stays
    // inside. The -350 above becomes -100 in a view of 300, and later strokes do the rest.
    delta = glm::clamp(delta, -most, most);
    const Vec2 before = view->normalized_position();
    Input& input = input_of(engine);
    input.pointer_down(centre.x, centre.y);
    engine.run_frames(1);
    for (int step = 1; step <= 4; ++step) {
      // The drag is spread over four frames, like a finger's: a delta of -100 passes -25, -50 and
      // -75 on the way.
      const Vec2 at = centre + delta * (static_cast<float>(step) / 4.0f);
      input.pointer_move(at.x, at.y);
      engine.run_frames(1);
    }
    input.pointer_up(centre.x + delta.x, centre.y + delta.y);
    engine.run_frames(1);
    // A stroke that changed nothing would change nothing the next time either.
    if (view->normalized_position() == before) break;  // at the end of the list already
  }
  // Reached when the list would not move or the strokes ran out. The target may be usable all the
  // same, for instance with its centre in view and an edge cut off, so this is not an error by
  // itself.
  if (auto err = check_reachable(engine, path)) return "could not scroll it into view: " + *err;
  return std::nullopt;
}

UiDriver::Result UiDriver::type(Engine& engine, std::string_view path, std::string_view text) {
  Target t;
  if (auto err = locate(engine, path, true, t)) return err;
  auto* field = t.object->get<InputField>();
  if (!field) return quoted(path) + " is not an input field";
  // The field is given the focus as a player would give it, by a click, so whatever stops a click
  // stops typing too.
  if (auto err = click(engine, path)) return err;
  if (!field->editing()) return quoted(path) + " did not start editing when clicked";
  Input& input = input_of(engine);
  std::string run;
  for (char c : text) {
    // Going byte by byte is fine for UTF-8: a backspace byte never occurs inside a longer
    // character, so runs are cut only between characters.
    if (c != '\b') {
      run.push_back(c);
      continue;
    }
    // The characters before the backspace are handed over first to keep the order: "ab\bc" sends
    // "ab", a backspace, then "c", which leaves "ac".
    input.type_text(run);
    run.clear();
    input.key_down("backspace");
    input.key_up("backspace");
  }
  input.type_text(run);
  // The whole text is fed before this one frame runs, so the field's text is current only after
  // it.
  engine.run_frames(1);
  return std::nullopt;
}

UiReading<bool> UiDriver::is_active(Engine& engine, std::string_view path) {
  SceneObject* object = engine.find(path);
  if (!object) return {std::nullopt, missing(engine, path)};
  return {object->active_in_hierarchy(), {}};
}

UiReading<std::string> UiDriver::text_of(Engine& engine, std::string_view path) {
  SceneObject* object = engine.find(path);
  if (!object) return {std::nullopt, missing(engine, path)};
  // The field comes before a Text on the same object, and gives what was typed, so an empty field
  // reads as empty and not as its placeholder.
  if (const auto* field = object->get<InputField>()) return {field->text(), {}};
  if (const auto* text = object->get<Text>()) return {text->text, {}};
  return {std::nullopt, quoted(path) + " has no text or input field"};
}

UiReading<bool> UiDriver::is_interactable(Engine& engine, std::string_view path) {
  SceneObject* object = engine.find(path);
  if (!object) return {std::nullopt, missing(engine, path)};
  // A control whose component is disabled, or whose object is inactive, still reports its own
  // switch here.
  const Selectable* control = control_on(*object);
  if (!control) return {std::nullopt, quoted(path) + " has no control (button, input field or scrollbar)"};
  return {control->interactable(), {}};
}

UiReading<Vec2> UiDriver::centre_of(Engine& engine, std::string_view path) {
  Target t;
  if (auto err = locate(engine, path, false, t)) return {std::nullopt, *err};
  return {t.centre, {}};
}

std::string UiDriver::controls(Engine& engine) {
  UiSystem* ui = engine.get<UiSystem>();
  if (!ui) return "no UI system in this engine\n";
  ui->layout();
  // The branches of the scene that lead to an active control, drawn as an indented tree; each
  // control says what it is and, when a click would not reach it, why.
  std::string out;
  std::vector<const SceneObject*> printed;  // the open branch, root first
  engine.visit([&](SceneObject& o) {
    if (!o.active_in_hierarchy()) return false;
    Selectable* control = control_on(o);
    if (!control) return true;
    std::vector<const SceneObject*> chain;
    // Inserting at the front turns the walk up from the control into a path that starts at the
    // root.
    for (const SceneObject* p = &o; p; p = p->parent()) chain.insert(chain.begin(), p);
    std::size_t shared = 0;
    while (shared < printed.size() && shared < chain.size() && printed[shared] == chain[shared]) ++shared;
    // Only the levels that differ from the last printed branch are written. After Menu, Panel,
    // Play, the control Quit in the same Panel shares two levels, so just "Quit" is added,
    // indented by four spaces.
    for (std::size_t depth = shared; depth < chain.size(); ++depth) {
      out += std::string(2 * depth, ' ') + chain[depth]->name();
      // Only the last level is the control itself; those above it are written as bare names to
      // show the way.
      if (depth + 1 == chain.size()) {
        const Result why = check_reachable(engine, o.path());
        out += "  [" + std::string(dynamic_cast<InputField*>(control)  ? "input field"
                                   : dynamic_cast<Scrollbar*>(control) ? "scrollbar"
                                                                       : "button") +
               "]" + (why ? "  (" + *why + ")" : std::string());
      }
      out += "\n";
    }
    printed = chain;
    return true;
  });
  return out.empty() ? "no active controls\n" : out;
}

std::vector<std::string> UiDriver::reachable_controls(Engine& engine) {
  std::vector<std::string> paths;
  if (!engine.get<UiSystem>()) return paths;
  engine.visit([&](SceneObject& o) {
    if (!o.active_in_hierarchy()) return false;
    // check_reachable() returns a reason when something is wrong, so no value means a click would
    // land.
    if (control_on(o) && !check_reachable(engine, o.path())) paths.push_back(o.path());
    return true;
  });
  return paths;
}

std::vector<std::string> UiDriver::layout_faults(Engine& engine, const LayoutRules& rules) {
  std::vector<std::string> faults;
  UiSystem* ui = engine.get<UiSystem>();
  // Given as a fault, so that an empty list cannot be mistaken for a layout that passed.
  if (!ui) return {"no UI system in this engine"};
  ui->layout();
  const std::vector<UiDrawItem> items = ui->draw_list();
  constexpr float kSlack = 0.5f;  // pixels: a rect laid out to an edge, give or take rounding
  const auto inside = [&](const ScreenRect& r, const ScreenRect& area) {
    return r.min.x >= area.min.x - kSlack && r.min.y >= area.min.y - kSlack && r.max.x <= area.max.x + kSlack &&
           r.max.y <= area.max.y + kSlack;
  };
  const auto within = [](const SceneObject* o, const SceneObject& root) {
    for (; o; o = o->parent()) {
      if (o == &root) return true;
    }
    return false;
  };
  // The topmost panel over the whole screen: what is drawn before it is behind it.
  std::size_t panel = 0;
  // The last match in draw order wins, being drawn over the earlier ones. With no such panel the
  // index stays 0, and then no item counts as lying behind one.
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Image* image = items[i].object->get<Image>();
    if (image && image->enabled() && image->raycast_target && items[i].canvas &&
        inside(items[i].canvas->safe_area(), items[i].rect))
      panel = i;
  }
  for (std::size_t index = 0; index < items.size(); ++index) {
    const UiDrawItem& item = items[index];
    const SceneObject& o = *item.object;
    const std::string path = quoted(o.path());
    // The measuring of text is supplied by the caller; without it this check is skipped. It
    // returns the text as shown only when that was cut.
    if (rules.text_cut) {
      const Text* text = o.get<Text>();
      if (text && text->enabled() && !text->text.empty() && text->color.a > 0.0f) {
        if (const auto shown = rules.text_cut(*text, item))
          faults.push_back(path + " does not fit its box: \"" + text->text + "\" is shown as \"" + *shown + "\"");
      }
    }
    const Selectable* control = control_on(o);
    if (!control || !control->enabled() || item.rect.width() <= 0.0f || item.rect.height() <= 0.0f) continue;
    if (!item.canvas) continue;
    const ScreenRect screen{Vec2(0.0f), item.canvas->screen_size()};
    // A clip smaller than the screen means that a scroll view cuts this item.
    const bool in_a_list = !inside(screen, item.clip);
    // Even a control partly scrolled out is passed over, as scrolling can bring it in; one wholly
    // in view goes on to the checks below.
    if (in_a_list && !inside(item.rect, item.clip)) continue;  // scrolled out of its list's view
    const ScreenRect safe = item.canvas->safe_area();
    if (!inside(item.rect, screen)) {
      faults.push_back(path + " runs off the screen at " + point_text(item.rect.min) + " to " + point_text(item.rect.max));
      continue;
    }
    if (!inside(item.rect, safe)) faults.push_back(path + " reaches into the safe-area inset");
    // The rect is in pixels and the rule in canvas units: 80 pixels at scale 2 are 40 units. The
    // small allowance in the next test absorbs rounding.
    const float side = std::min(item.rect.width(), item.rect.height()) / item.canvas->scale();
    if (side < rules.smallest_side - 0.05f) {
      char buf[96];
      std::snprintf(buf, sizeof buf, " is %.0f units on its shorter side, under %.0f", static_cast<double>(side),
                    static_cast<double>(rules.smallest_side));
      faults.push_back(path + buf);
    }
    // Its centre and four points towards its corners must land on it (or on what is inside it),
    // unless a panel over the whole screen is on top of it.
    if (index < panel) continue;
    // With q at 0.3 of the size the four points lie a fifth in from the edges: for a control of
    // 100 by 50 at the origin, x is 20 or 80 and y is 10 or 40. An overlap of just the outer rim
    // is therefore not reported.
    const Vec2 c = item.rect.centre(), q = item.rect.size() * 0.3f;
    for (const Vec2& p : {c, c - q, c + q, c + Vec2(q.x, -q.y), c + Vec2(-q.x, q.y)}) {
      const UiHit hit = ui->hit_test(p);
      if (within(hit.object, o)) continue;
      faults.push_back(path + " is covered at " + point_text(p) + " by " +
                       (hit.object ? quoted(hit.object->path()) : std::string("nothing that takes the pointer")));
      // One covered point is enough; the others would repeat the same fault.
      break;
    }
  }
  return faults;
}

UiDriver::Result UiDriver::check_reachable(Engine& engine, std::string_view path) {
  Target t;
  // The target is thrown away; only the reason counts, and none means reachable. No input is fed
  // and no frame runs, though the layout is refreshed on each call.
  return locate(engine, path, true, t);
}

}  // namespace axle
