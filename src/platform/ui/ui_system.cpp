// The UI system's frame: layout, then this frame's input events in the order they came, then
// the sticks, then a check that the focus is still somewhere the player can see.
#include "platform/ui/ui_system.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/wiring.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"
#include "platform/ui/grid_layout.h"
#include "platform/ui/input_field.h"
#include "platform/ui/scroll.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace axle {
namespace {

// The sibling indices from the root down: scene order is the lexicographic order of these.
std::vector<std::size_t> scene_position(const Engine& engine, const SceneObject& object) {
  // Walks from the object up to its root, noting its place among its siblings at each level, then
  // turns the list round. The second child of the first root gives {0, 1}, which sorts after its
  // parent {0} and before the next root {1}.
  std::vector<std::size_t> path;
  for (const SceneObject* o = &object; o; o = o->parent()) {
    std::size_t index = 0;
    if (const SceneObject* p = o->parent()) {
      while (index < p->child_count() && &p->child(index) != o) ++index;
    } else {
      const auto& roots = engine.roots();
      while (index < roots.size() && roots[index].get() != o) ++index;
    }
    path.push_back(index);
  }
  std::reverse(path.begin(), path.end());
  return path;
}

// The control a hit on object means: the nearest Selectable on it or above it.
Selectable* control_above(const SceneObject& object) {
  // A control that is enabled but not interactable still ends the climb. hit_in then reports no
  // control, so a press on a greyed button is not handed to some other control further up.
  for (const SceneObject* o = &object; o; o = o->parent()) {
    for (const auto& c : o->components()) {
      auto* s = dynamic_cast<Selectable*>(c.get());
      if (s && s->enabled()) return s;
    }
  }
  return nullptr;
}

ScrollView* view_above(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->parent()) {
    if (ScrollView* v = o->get<ScrollView>(); v && v->enabled()) return v;
  }
  return nullptr;
}

// Decides whether an object stops the pointer or lets it through to what lies behind. Images and
// texts stop it only when raycast_target is set; an enabled control or scroll view stops it even
// with nothing drawn on it. Disabled components count for nothing.
bool catches_pointer(const SceneObject& object) {
  for (const auto& c : object.components()) {
    if (!c->enabled()) continue;
    if (auto* image = dynamic_cast<const Image*>(c.get())) {
      if (image->raycast_target) return true;
    } else if (auto* text = dynamic_cast<const Text*>(c.get())) {
      if (text->raycast_target) return true;
    } else if (dynamic_cast<const Selectable*>(c.get()) || dynamic_cast<const ScrollView*>(c.get())) {
      return true;
    }
  }
  return false;
}

bool is_key(const std::string& name, std::initializer_list<const char*> names) {
  return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == n; });
}

// The direction a navigation key moves in, or (0, 0).
Vec2 nav_direction(bool controller, const std::string& name) {
  // Screen y grows downwards, so up is -1. The results are unit vectors along one axis, which
  // navigate needs for its projection to come out in pixels.
  if (controller) {
    if (name == "dpad_left") return {-1.0f, 0.0f};
    if (name == "dpad_right") return {1.0f, 0.0f};
    if (name == "dpad_up") return {0.0f, -1.0f};
    if (name == "dpad_down") return {0.0f, 1.0f};
    return Vec2(0.0f);
  }
  if (name == "left") return {-1.0f, 0.0f};
  if (name == "right") return {1.0f, 0.0f};
  if (name == "up") return {0.0f, -1.0f};
  if (name == "down") return {0.0f, 1.0f};
  return Vec2(0.0f);
}

// Repeats of these keys are filtered out by key_down, so a held key activates once.
bool activation_key(bool controller, const std::string& name) {
  return controller ? name == "a" : is_key(name, {"return", "kp_enter"});
}

}  // namespace

UiSystem::UiSystem(Engine& engine) : engine_(engine) {}
UiSystem::~UiSystem() = default;

// Can be called again at no cost: a second call returns the system already there. Input is put in
// first because on_ui does nothing without it.
UiSystem& UiSystem::install(Engine& engine) {
  if (!engine.get<Input>()) engine.emplace_system<Input>();
  if (UiSystem* ui = engine.get<UiSystem>()) return *ui;
  UiSystem& ui = engine.emplace_system<UiSystem>(engine);
  // Canvases that came to life before the system existed.
  engine.visit([&](SceneObject& o) {
    if (Canvas* c = o.get<Canvas>(); c && c->is_active_and_enabled()) ui.enlist(*c);
    return true;
  });
  return ui;
}

// --- Canvases, layout, draw list, hit test -------------------------------------------------

void UiSystem::enlist(Canvas& canvas) {
  for (const auto& c : canvases_) {
    // A canvas may enlist more than once; a second entry would have it laid out and drawn twice.
    if (c.get() == &canvas) return;
  }
  canvases_.emplace_back(canvas);
}

void UiSystem::delist(Canvas& canvas) {
  // Also sweeps out references to canvases that have since been destroyed.
  std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c.get() == &canvas; });
}

std::vector<Canvas*> UiSystem::sorted_canvases() const {
  struct Entry {
    Canvas* canvas;
    std::vector<std::size_t> position;
  };
  // The scene positions are worked out once per canvas here, not inside the comparison, since each
  // one means a climb to the root and a search among siblings at every level.
  std::vector<Entry> entries;
  for (const auto& ref : canvases_) {
    Canvas* c = ref.get();
    if (!c || !c->is_active_and_enabled() || c->object().destroying()) continue;
    // A canvas inside another is a plain rect of the parent's tree, unless it draws at its own order.
    if (canvas_of(c->object()) != c && !c->override_sorting) continue;
    entries.push_back({c, scene_position(engine_, c->object())});
  }
  // Back to front: the lower sort_order first, and scene order between equals. draw_list keeps
  // this order and hit_in reads it from the end, so the canvas sorted last gets the pointer first.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.canvas->sort_order != b.canvas->sort_order) return a.canvas->sort_order < b.canvas->sort_order;
    return a.position < b.position;
  });
  std::vector<Canvas*> out;
  for (const auto& e : entries) out.push_back(e.canvas);
  return out;
}

void UiSystem::layout() {
  // Canvases inside another are laid out with their parent's tree.
  for (Canvas* c : sorted_canvases())
    if (canvas_of(c->object()) == c) rebuild_layout(c->object());
}

// Builds the flat back-to-front list that hit tests, reachability and focus all work from. It is
// made afresh from the tree on each call, so a result goes out of date as soon as a handler
// changes the scene; callers that ask several questions of one state pass the same list along.
std::vector<UiDrawItem> UiSystem::draw_list() const {
  std::vector<UiDrawItem> items;
  // A child that draws at its own order is left out of its parent's walk.
  const auto own_order = [](const SceneObject& o) {
    const Canvas* c = o.get<Canvas>();
    // This has to agree with sorted_canvases, which gives such a canvas an entry of its own. If
    // the parent's walk took it in as well, its objects would be in the list twice, once at the
    // wrong depth.
    return c && c->override_sorting && c->enabled();
  };
  for (Canvas* canvas : sorted_canvases()) {
    const ScreenRect screen{Vec2(0.0f), canvas->screen_size()};
    const ScreenRect safe = canvas->safe_area();
    // A bleeding rect goes on to the screen's edge past each safe edge it reaches.
    const auto bled = [&](ScreenRect r) {
      constexpr float kReach = 0.5f;  // pixels: a rect laid out to the edge, give or take rounding
      for (int a = 0; a < 2; ++a) {
        // With a safe area starting at x = 40 on a screen starting at 0, a rect starting at 40.3
        // is within the half pixel and is stretched to 0, while one starting at 41 stays put. The
        // min and max mean that a rect can only grow here.
        if (r.min[a] <= safe.min[a] + kReach) r.min[a] = std::min(r.min[a], screen.min[a]);
        if (r.max[a] >= safe.max[a] - kReach) r.max[a] = std::max(r.max[a], screen.max[a]);
      }
      return r;
    };
    // Depth first, parents before children; the clip narrows inside each clipping view.
    auto walk = [&](auto& self, SceneObject& o, const UiPlacement& placement, const ScreenRect& clip,
                    bool disabled) -> void {
      const UiRect* own = o.get<UiRect>();
      // Only the item's own rect bleeds. Children are placed from the unchanged placement below,
      // so stretching a background does not shift what stands on it.
      const ScreenRect rect = own && own->bleed ? bled(placement.screen()) : placement.screen();
      for (const auto& c : o.components()) {
        const auto* s = dynamic_cast<const Selectable*>(c.get());
        // The flag is passed down by value, so greying reaches everything under the control but
        // not its siblings.
        if (s && s->enabled() && !s->interactable() && s->grey_when_disabled) disabled = true;
      }
      // Pushed before the children are visited, which puts them later in the list and so on top of
      // their parent.
      items.push_back({&o, canvas, rect, placement.mapping.scale, clip, disabled});
      // The view's own item keeps the outer clip; only its children get the narrower one. Nested
      // views intersect, so an object must lie inside all the clipping views around it.
      ScreenRect inner = clip;
      if (const ScrollView* v = o.get<ScrollView>(); v && v->enabled() && v->clip)
        inner = clip.intersect(rect);
      for (std::size_t i = 0; i < o.child_count(); ++i) {
        SceneObject& child = o.child(i);
        // Skipping a child here leaves out its whole subtree, which is why objects under an
        // inactive parent can be neither hit nor focused.
        if (!child.active_self() || child.destroying() || own_order(child)) continue;
        self(self, child, ui_child_placement(child, placement), inner, disabled);
      }
    };
    // Starting with the whole screen as the clip means that a point off the screen hits nothing.
    walk(walk, canvas->object(), ui_placement(canvas->object()), screen, false);
  }
  return items;
}

UiHit UiSystem::hit_in(const std::vector<UiDrawItem>& items, const Vec2& point) const {
  UiHit hit;
  // Read from the end, so the first match is the topmost one. The search stops there even if that
  // object leads to no control: a plain panel image shields whatever is behind it.
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (!it->rect.contains(point) || !it->clip.contains(point)) continue;
    if (!catches_pointer(*it->object)) continue;
    hit.object = it->object;
    Selectable* control = control_above(*it->object);
    // The object and the scroll view are still reported when the control is null, so a list can be
    // dragged by a greyed button inside it.
    hit.control = control && control->interactable() ? control : nullptr;
    hit.scroll_view = view_above(*it->object);
    return hit;
  }
  return hit;
}

UiHit UiSystem::hit_test(const Vec2& screen_point) const { return hit_in(draw_list(), screen_point); }

// Asks whether a click at the control's centre would arrive at it. An object missing from the
// list, for instance because it is inactive, is not reachable.
bool UiSystem::reachable_in(const std::vector<UiDrawItem>& items, const Selectable& control) const {
  for (const UiDrawItem& item : items) {
    if (item.object != &control.object()) continue;
    const Vec2 centre = item.rect.centre();
    if (!item.clip.contains(centre)) return false;
    // Compares controls, not objects: a label on top of a button is the object hit, but
    // control_above climbs from it to the button, so a button does not count as covered by its own
    // label.
    return hit_in(items, centre).control == &control;
  }
  return false;
}

bool UiSystem::reachable(const Selectable& control) const { return reachable_in(draw_list(), control); }

// --- Focus ---------------------------------------------------------------------------------

Selectable* UiSystem::focus() const { return focus_.get(); }
InputField* UiSystem::editing() const { return editing_.get(); }

void UiSystem::set_focus(Selectable* control) {
  Selectable* old = focus_.get();
  if (old == control) return;
  // Editing ends before the focus moves, except when the field being edited is the one gaining
  // focus. Because of this, clearing the focus is also how a press elsewhere or a closing panel
  // ends an edit.
  if (InputField* field = editing_.get(); field && field != control) end_editing();
  if (old) {
    old->focused_ = false;
    old->refresh_look();
  }
  focus_ = control;
  if (control) {
    control->focused_ = true;
    control->refresh_look();
  }
}

std::vector<Selectable*> UiSystem::focusable_in(const std::vector<UiDrawItem>& items) const {
  struct Entry {
    Selectable* control;
    ScreenRect rect;
  };
  std::vector<Entry> found;
  for (const UiDrawItem& item : items) {
    for (const auto& c : item.object->components()) {
      auto* s = dynamic_cast<Selectable*>(c.get());
      // Scrollbars are left to the pointer; keys and controller buttons pass over them.
      if (!s || dynamic_cast<Scrollbar*>(s) || !s->enabled() || !s->interactable()) continue;
      if (item.rect.width() <= 0.0f || item.rect.height() <= 0.0f) continue;
      if (reachable_in(items, *s)) found.push_back({s, item.rect});
    }
  }
  // Reading order: rows from the top (a control joins a row when its centre is within half
  // the row's first control's height of it), each row left to right.
  std::stable_sort(found.begin(), found.end(),
                   [](const Entry& a, const Entry& b) { return a.rect.centre().y < b.rect.centre().y; });
  std::vector<Selectable*> out;
  for (std::size_t i = 0; i < found.size();) {
    // For a first control centred at y = 100 and 40 high, the reach is 20: a centre at 118 joins
    // the row and one at 125 starts the next. The first control is at distance 0 from itself, so
    // each pass takes at least one and the loop moves on.
    const float row_y = found[i].rect.centre().y;
    const float reach = found[i].rect.height() * 0.5f;
    std::size_t j = i;
    while (j < found.size() && found[j].rect.centre().y - row_y <= reach) ++j;
    std::stable_sort(found.begin() + static_cast<std::ptrdiff_t>(i),
                     found.begin() + static_cast<std::ptrdiff_t>(j),
                     [](const Entry& a, const Entry& b) { return a.rect.centre().x < b.rect.centre().x; });
    for (std::size_t k = i; k < j; ++k) out.push_back(found[k].control);
    i = j;
  }
  return out;
}

std::vector<Selectable*> UiSystem::focusable() const { return focusable_in(draw_list()); }

void UiSystem::navigate(const Vec2& direction, int reading_step) {
  // Records that the player is steering by keys or controller, which makes check_focus keep a
  // focus alive until the next pointer press.
  navigating_ = true;
  const std::vector<UiDrawItem> items = draw_list();
  const std::vector<Selectable*> list = focusable_in(items);
  if (list.empty()) {
    set_focus(nullptr);
    return;
  }
  Selectable* current = focus_.get();
  auto at = std::find(list.begin(), list.end(), current);
  // With no focus yet, or one that can no longer be reached, the first move only lands on the
  // first control in reading order; the direction is not used.
  if (at == list.end()) {
    set_focus(list.front());
    return;
  }
  auto centre_of = [&](const Selectable* s) {
    for (const UiDrawItem& item : items) {
      if (item.object == &s->object()) return item.rect.centre();
    }
    return Vec2(0.0f);
  };
  Selectable* best = nullptr;
  if (direction != Vec2(0.0f)) {
    // The nearest control in that direction, straying sideways counting double.
    const Vec2 from = centre_of(current);
    float best_score = 0.0f;
    for (Selectable* s : list) {
      if (s == current) continue;
      const Vec2 v = centre_of(s) - from;
      // The offset is split into the part along the direction and the part across it. Controls
      // less than about a pixel ahead are ruled out, so neighbours in the same row do not count as
      // below.
      const float along = glm::dot(v, direction);
      if (along <= 1.0f) continue;
      const float across = glm::length(v - along * direction);
      // Moving right, a control at (100, 0) from here scores 100, while one at (60, 30) scores 60
      // + 2 * 30 = 120. The first wins although the second is nearer in a straight line. Equal
      // scores go to the one earlier in reading order.
      const float score = along + 2.0f * across;
      if (!best || score < best_score) {
        best = s;
        best_score = score;
      }
    }
  }
  // Reached by tab, which passes no direction, and by an arrow with nothing ahead of it. The step
  // goes through the reading order and wraps round: from index 0 of 4 with step -1, (0 - 1 + 4) %
  // 4 = 3. Adding n keeps the remainder from being negative.
  if (!best) {
    const auto n = static_cast<std::ptrdiff_t>(list.size());
    const std::ptrdiff_t i = ((at - list.begin()) + reading_step % n + n) % n;
    best = list[static_cast<std::size_t>(i)];
  }
  set_focus(best);
}

void UiSystem::check_focus() {
  Selectable* f = focus_.get();
  // After a pointer press it is normal for nothing to have the focus, so nothing is looked for.
  if (!f && !navigating_) return;
  if (f && usable(*f) && reachable(*f)) return;
  set_focus(nullptr);
  // A controller player keeps a focus: when a panel closes under it, the new top panel's
  // first control takes it.
  if (navigating_) {
    // Asked for only after the old focus is dropped, and from a new draw list, so that it shows
    // the screen as the handlers of this frame left it.
    const std::vector<Selectable*> list = focusable();
    if (!list.empty()) set_focus(list.front());
  }
}

// --- Holds ---------------------------------------------------------------------------------

bool UiSystem::usable(const Selectable& control) const {
  // Says nothing about being covered. A button already held therefore still clicks if something
  // slides over it, while starting a press from a binding also needs press_bindable.
  return control.is_active_and_enabled() && control.interactable() && !control.object().destroying();
}

bool UiSystem::press_bindable(Button& button) const { return usable(button) && reachable(button); }

// One control may be held by several sources at once, such as a finger and a key. The count makes
// on_press fire for the first of them only, and on_release when the last lets go. The hold is
// recorded before the handler runs, so a handler that ends it will find it.
void UiSystem::hold(Selectable& control, Source source) {
  holds_.push_back({source, Ref<Selectable>(control)});
  ++control.holds_;
  if (control.holds_ == 1) {
    control.refresh_look();
    if (auto* b = dynamic_cast<Button*>(&control)) b->on_press.invoke();
  }
}

void UiSystem::release(Source source, bool click) {
  auto it = std::find_if(holds_.begin(), holds_.end(), [&](const Hold& h) { return h.source == source; });
  // A source that holds nothing is ignored, so callers such as pointer_up can release without
  // checking first.
  if (it == holds_.end()) return;
  // The reference is copied out because erasing the entry destroys it. The entry goes before any
  // handler runs, so a handler that releases the same source again does nothing.
  Ref<Selectable> ref = it->control;
  holds_.erase(it);
  Selectable* control = ref.get();
  if (!control) return;
  control->holds_ = std::max(0, control->holds_ - 1);
  auto* button = dynamic_cast<Button*>(control);
  if (control->holds_ == 0) {
    control->refresh_look();
    if (button) button->on_release.invoke();
  }
  // The release handler may have switched the button off; then there is no click.
  if (click && button && ref && usable(*button)) button->on_click.invoke();
}

void UiSystem::forget_source(Source source) {
  // A source packs its kind above bit 40 and an id in the low 40 bits. This clears the state kept
  // by whoever started the hold; the hold itself is left for release, which should follow.
  const auto kind = static_cast<SourceKind>(source >> 40);
  const std::uint64_t id = source & 0xFFFFFFFFFFull;
  switch (kind) {
    case SourceKind::Pointer:
      for (auto& [pid, p] : pointers_) {
        if (static_cast<std::uint64_t>(pid) == id) {
          // The pointer stays known but has nothing to act on, so its later moves and its up
          // neither drag nor click.
          p.pressed.reset();
          p.bar.reset();
        }
      }
      break;
    case SourceKind::Binding:
      for (auto& b : bindings_) {
        if (b.id == id) b.holding = false;
      }
      break;
    case SourceKind::Axis:
      for (auto& a : axis_bindings_) {
        // The lowest bit of an axis id tells the side. Binding 5, positive side, is stored as 5 *
        // 2 + 1 = 11; here 11 >> 1 gives back 5 and 11 & 1 picks the positive flag.
        if (a.id == id >> 1) ((id & 1) ? a.positive_holding : a.negative_holding) = false;
      }
      break;
    case SourceKind::Activate:
      activated_.reset();
      break;
  }
}

// A held control that is gone, switched off or made unusable lets go (without a click), so
// a hold control never stays pressed behind a panel or after a gear change.
void UiSystem::release_stale_holds() {
  // Collected first, because release erases from holds_ and runs handlers that may change it
  // again.
  std::vector<Source> stale;
  for (const Hold& h : holds_) {
    const Selectable* c = h.control.get();
    if (!c || !usable(*c)) stale.push_back(h.source);
  }
  for (Source s : stale) {
    // The source is forgotten first. Otherwise the later key up or pointer up would still believe
    // it was holding the control.
    forget_source(s);
    release(s, false);
  }
}

// --- The frame -----------------------------------------------------------------------------

void UiSystem::on_ui(Engine& engine) {
  Input* input = engine.get<Input>();
  if (!input) return;
  // Layout comes before the events so that hit tests use the rects of the current tree and screen.
  layout();
  release_stale_holds();
  // Copied: a handler may feed new events, which belong to the next frame anyway.
  const std::vector<InputEvent> events = input->events();
  for (const InputEvent& e : events) handle(e);
  update_axis_bindings(*input);
  // Done a second time because the handlers just run may have closed a panel or disabled a held
  // control. The focus check follows, once nothing else in this step can change the screen.
  release_stale_holds();
  check_focus();
}

void UiSystem::on_late(Engine&) {
  // Laid out again to take in what changed in the tree after on_ui.
  layout();
  if (check_buttons_) {
    // Cleared first, so the check runs once for each scene load.
    check_buttons_ = false;
    check_buttons_bound();
  }
}

// Once a new scene has started (its behaviours bind their controls in start too), a button
// that nothing listens to and nobody reads would do nothing when pressed, and say nothing.
void UiSystem::check_buttons_bound() {
  engine_.visit([](SceneObject& o) {
    if (o.destroying()) return false;  // a copy that removed itself is never wired
    if (const auto* b = o.get<Button>();
        b && !b->read_while_held && b->on_click.empty() && b->on_press.empty() && b->on_release.empty())
      wiring_mistake("\"" + o.path() + "\" is a button bound to nothing");
    return true;
  });
}

void UiSystem::on_scene_unloading(Engine&, int) {
  // The old scene's controls are about to go; nothing of theirs stays held or focused.
  for (auto& h : holds_) {
    // The counts are zeroed directly instead of going through release, so no release or click
    // handler runs in a scene that is being taken down.
    if (Selectable* c = h.control.get()) c->holds_ = 0;
  }
  holds_.clear();
  // A finger still down across the change is no longer known; its moves and its up are ignored
  // until it presses again.
  pointers_.clear();
  // The bindings themselves stay, and on_scene_loaded drops those whose buttons are gone. A button
  // that outlives the scene keeps its keys.
  for (auto& b : bindings_) b.holding = false;
  for (auto& a : axis_bindings_) a.negative_holding = a.positive_holding = false;
  activated_.reset();
  editing_.reset();
  // navigating_ is left as it was, so a player using a controller is given the first control of
  // the new scene by check_focus.
  focus_.reset();
}

void UiSystem::on_scene_loaded(Engine&, int) {
  check_buttons_ = true;
  std::erase_if(bindings_, [](const Binding& b) { return !b.button; });
  // An axis binding stays as long as one of its two buttons is alive.
  std::erase_if(axis_bindings_, [](const AxisBinding& a) { return !a.negative && !a.positive; });
  std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
}

void UiSystem::handle(const InputEvent& e) {
  using Kind = InputEvent::Kind;
  switch (e.kind) {
    case Kind::PointerDown:
      pointer_down(e.pointer, e.position);
      break;
    case Kind::PointerMove:
      pointer_move(e.pointer, e.position);
      break;
    case Kind::PointerUp:
      pointer_up(e.pointer, e.position);
      break;
    case Kind::Wheel: {
      const Input* input = engine_.get<Input>();
      // For a wheel event the position field carries the amount scrolled, so where the pointer is
      // has to be asked of Input.
      const UiHit hit = hit_test(input ? input->pointer_position() : Vec2(0.0f));
      if (hit.scroll_view) hit.scroll_view->scroll_wheel(e.position);
      break;
    }
    case Kind::KeyDown:
      key_down(false, e.name, e.repeat);
      break;
    case Kind::KeyUp:
      key_up(false, e.name);
      break;
    case Kind::ButtonDown:
      key_down(true, e.name, e.repeat);
      break;
    case Kind::ButtonUp:
      key_up(true, e.name);
      break;
    case Kind::Text:
      // Typed characters come as Text events, separate from the key events, which only edit or end
      // the field. With no field being edited they are dropped.
      if (InputField* field = editing_.get(); field && usable(*field)) field->type(e.name);
      break;
    case Kind::Axis:
      break;  // sticks are read once the events are done
  }
}

// --- Pointers ------------------------------------------------------------------------------

void UiSystem::pointer_down(int id, const Vec2& position) {
  const Source src = source(SourceKind::Pointer, static_cast<std::uint64_t>(id));
  if (pointers_.count(id)) {  // a down without its up: let the old press go first
    forget_source(src);
    release(src, false);
  }
  PointerState& p = pointers_[id];
  p = PointerState{};
  p.press_position = p.last_position = position;

  const UiHit hit = hit_test(position);
  // Touching the screen leaves navigation mode, so check_focus will not put a focus back on its
  // own.
  navigating_ = false;
  auto* field = dynamic_cast<InputField*>(hit.control);
  if (field) {
    // The focus moves before editing_ is set. That way set_focus still sees the previously edited
    // field and ends its edit before the new one begins.
    set_focus(field);
    field->begin_edit();
    editing_ = field;
  } else {
    set_focus(nullptr);
  }
  // Remembered even when a button is hit, since the press may yet turn into a scroll.
  p.view = hit.scroll_view;
  if (auto* button = dynamic_cast<Button*>(hit.control)) {
    p.pressed = button;
    hold(*button, src);
  } else if (auto* bar = dynamic_cast<Scrollbar*>(hit.control)) {
    p.bar = bar;
    // Without this, a scrollbar inside a scroll view would leave the pointer tied to both.
    p.view.reset();
    hold(*bar, src);
    bar->set_value(bar->value_at(position));
  } else if (!field) {
    // With no button to press, the view follows from the first move, without waiting for the
    // threshold. A press on an input field does not get here, so dragging from a field does not
    // scroll.
    p.dragging = p.view.get() != nullptr;  // on the view itself (or a blocked spot in it)
  }
}

void UiSystem::pointer_move(int id, const Vec2& position) {
  auto it = pointers_.find(id);
  // Moves of a pointer that is not down, such as a hovering mouse, end here.
  if (it == pointers_.end()) return;
  PointerState& p = it->second;
  Vec2 delta = position - p.last_position;
  p.last_position = position;
  if (Scrollbar* bar = p.bar.get()) {
    bar->set_value(bar->value_at(position));
    return;
  }
  if (!p.dragging && p.pressed && p.view && glm::length(position - p.press_position) > drag_threshold) {
    // The finger is scrolling the list, not pressing the button under it.
    const Source src = source(SourceKind::Pointer, static_cast<std::uint64_t>(id));
    // Cleared before the release, and released without a click, so lifting the finger after a
    // scroll presses nothing.
    p.pressed.reset();
    release(src, false);
    p.dragging = true;
    // The view gets the whole distance since the press, not just the last step. If the threshold
    // were 10, moves of 4 and then 8 pixels would cross it at 12, and the view would move by 12
    // and stay under the finger.
    delta = position - p.press_position;
  }
  if (p.dragging) {
    if (ScrollView* view = p.view.get()) view->drag_by(delta);
  }
}

void UiSystem::pointer_up(int id, const Vec2& position) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  // An up at a new place counts as a move first, so a quick flick that arrives as only a down and
  // an up is still judged against the threshold and can scroll instead of click.
  if (it->second.last_position != position) pointer_move(id, position);
  // Looked up again because the move may have run a release handler, and the entry could be gone.
  it = pointers_.find(id);
  if (it == pointers_.end()) return;
  const Source src = source(SourceKind::Pointer, static_cast<std::uint64_t>(id));
  Button* pressed = it->second.pressed.get();
  bool over = false;
  // It is a click only if the same button is still the topmost control under the pointer; sliding
  // off before letting go cancels it.
  if (pressed) over = hit_test(position).control == pressed;
  // The pointer's state goes before the handlers run, so they find it already up.
  pointers_.erase(it);
  release(src, over);
}

// --- Keys and controller buttons -----------------------------------------------------------

void UiSystem::key_down(bool controller, const std::string& name, bool repeat) {
  // While a field is being edited the keyboard belongs to it, repeats included, and bound keys
  // press nothing. A controller button ends the edit instead and then does its usual work.
  if (editing_ && !controller) {
    edit_key(name);
    return;
  }
  if (editing_ && controller) end_editing();
  if (!repeat) {
    bool pressed_binding = false;
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
      Binding& b = bindings_[i];
      // There is no early exit on a match: one key may be bound to several buttons and presses
      // each that is usable and uncovered.
      if (b.controller != controller || b.name != name || b.holding) continue;
      Button* button = b.button.get();
      if (!button || !press_bindable(*button)) continue;
      b.holding = true;
      pressed_binding = true;
      const Source src = source(SourceKind::Binding, b.id);
      hold(*button, src);  // may add bindings: b is not used past this point
    }
    // A key that pressed a bound button does nothing more. If its buttons were all covered or
    // unusable, it falls through and moves the focus or activates as an unbound key would.
    if (pressed_binding) return;
  } else {
    // The keyboard's repeats of a key that holds a bound button are that button's, not moves
    // of the focus (an arrow held to steer would walk the focus over the driving display).
    for (const Binding& b : bindings_) {
      if (b.controller == controller && b.name == name && b.holding) return;
    }
  }
  const Vec2 dir = nav_direction(controller, name);
  if (dir != Vec2(0.0f)) {
    // The step is the fallback for when nothing lies that way: right and down go forward in
    // reading order, left and up go back.
    navigate(dir, dir.x + dir.y > 0.0f ? 1 : -1);
  } else if (!controller && name == "tab") {
    const Input* input = engine_.get<Input>();
    const bool back = input && (input->key_held("left_shift") || input->key_held("right_shift") ||
                                input->key_held("shift"));
    navigate(Vec2(0.0f), back ? -1 : 1);
  } else if (!repeat && activation_key(controller, name)) {
    activate_down();
  }
}

void UiSystem::key_up(bool controller, const std::string& name) {
  std::vector<Source> ending;
  for (Binding& b : bindings_) {
    if (b.controller != controller || b.name != name || !b.holding) continue;
    // The flags are cleared for all matching bindings before any handler runs. Editing is not
    // checked here, so a key held since before an edit began still lets its button go.
    b.holding = false;
    ending.push_back(source(SourceKind::Binding, b.id));
  }
  for (Source s : ending) release(s, true);
  if (activation_key(controller, name)) activate_up();
}

void UiSystem::edit_key(const std::string& name) {
  InputField* field = editing_.get();
  if (!field) return;
  if (name == "backspace") {
    field->backspace();
  } else if (is_key(name, {"return", "kp_enter", "escape"})) {
    end_editing();
  } else if (name == "tab") {
    // The focus is still on the field at this point, so the move starts from it.
    end_editing();
    navigate(Vec2(0.0f), 1);
  }
}

void UiSystem::end_editing() {
  InputField* field = editing_.get();
  // Cleared before end_edit is called, so whatever that sets off finds no field being edited.
  editing_.reset();
  if (field) field->end_edit();
}

void UiSystem::activate_down() {
  Selectable* f = focus_.get();
  if (!f || !usable(*f)) return;
  if (auto* field = dynamic_cast<InputField*>(f)) {
    field->begin_edit();
    editing_ = field;
    return;
  }
  auto* button = dynamic_cast<Button*>(f);
  // While one activation key holds a button, a second one is ignored; there is a single Activate
  // source.
  if (!button || activated_) return;
  activated_ = button;
  hold(*button, source(SourceKind::Activate, 0));
}

void UiSystem::activate_up() {
  if (!activated_) return;
  activated_.reset();
  release(source(SourceKind::Activate, 0), true);
}

// --- Bindings ------------------------------------------------------------------------------

void UiSystem::bind_key(std::string_view key, Button& button) {
  // The name is stored as Input::key_name returns it, and key_down compares it exactly with the
  // event's name. Ids come from one counter shared with the axis bindings.
  bindings_.push_back({next_binding_++, false, Input::key_name(key), Ref<Button>(button), false});
}

void UiSystem::bind_controller_button(std::string_view name, Button& button) {
  bindings_.push_back({next_binding_++, true, Input::button_name(name), Ref<Button>(button), false});
}

void UiSystem::bind_axis(std::string_view axis, float threshold, Button* negative, Button* positive) {
  // The sign of the threshold is dropped, so -0.5 and 0.5 mean the same: the positive side at 0.5
  // and above, the negative at -0.5 and below. Either button may be null.
  axis_bindings_.push_back({next_binding_++, Input::axis_name(axis), std::abs(threshold),
                            Ref<Button>(negative), Ref<Button>(positive)});
}

void UiSystem::unbind(const Button& button) {
  // The sources are noted while the bindings still exist, since their ids are needed, and released
  // last. Each hold keeps its own reference to the button, so the release works without the
  // binding.
  std::vector<Source> ending;
  for (const Binding& b : bindings_) {
    if (b.button.get() == &button && b.holding) ending.push_back(source(SourceKind::Binding, b.id));
  }
  for (const AxisBinding& a : axis_bindings_) {
    if (a.negative.get() == &button && a.negative_holding)
      ending.push_back(source(SourceKind::Axis, a.id << 1));
    if (a.positive.get() == &button && a.positive_holding)
      ending.push_back(source(SourceKind::Axis, (a.id << 1) | 1));
  }
  std::erase_if(bindings_, [&](const Binding& b) { return b.button.get() == &button; });
  for (AxisBinding& a : axis_bindings_) {
    // Only this button's side is taken out; the other side of the axis goes on working.
    if (a.negative.get() == &button) a.negative.reset();
    if (a.positive.get() == &button) a.positive.reset();
  }
  std::erase_if(axis_bindings_, [](const AxisBinding& a) { return !a.negative && !a.positive; });
  for (Source s : ending) release(s, false);
}

void UiSystem::clear_bindings() {
  std::vector<Source> ending;
  for (const Binding& b : bindings_) {
    if (b.holding) ending.push_back(source(SourceKind::Binding, b.id));
  }
  for (const AxisBinding& a : axis_bindings_) {
    if (a.negative_holding) ending.push_back(source(SourceKind::Axis, a.id << 1));
    if (a.positive_holding) ending.push_back(source(SourceKind::Axis, (a.id << 1) | 1));
  }
  bindings_.clear();
  axis_bindings_.clear();
  // Released without clicks, and only after both lists are empty, so handlers can add new bindings
  // that are not wiped.
  for (Source s : ending) release(s, false);
}

void UiSystem::update_axis_bindings(const Input& input) {
  if (editing_) return;
  // Indices, not references: a press handler may add bindings.
  for (std::size_t i = 0; i < axis_bindings_.size(); ++i) {
    const float v = input.axis(axis_bindings_[i].axis);
    for (int side = 0; side < 2; ++side) {
      // Taken anew for each side, because the handler run for the first side may have made the
      // vector grow and move.
      AxisBinding& a = axis_bindings_[i];
      const bool positive = side == 1;
      const bool wanted = positive ? v >= a.threshold : v <= -a.threshold;
      bool& holding = positive ? a.positive_holding : a.negative_holding;
      Button* button = (positive ? a.positive : a.negative).get();
      const Source src = source(SourceKind::Axis, (a.id << 1) | (positive ? 1u : 0u));
      // A stick pushed while its button is covered is tried again each frame, so the press happens
      // once the button can be reached, if the stick is still over.
      if (wanted && !holding && button && press_bindable(*button)) {
        // Set before hold, because the reference may no longer be valid once the press handler has
        // run.
        holding = true;
        hold(*button, src);
      } else if (!wanted && holding) {
        holding = false;
        release(src, true);
      }
    }
  }
}

}  // namespace axle
