// Input: the queue that backends feed and the per-frame state the game reads.
#include "platform/input/input.h"

#include "platform/core/engine.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <utility>

namespace axle {
namespace {

// Brings a name to the form the alias tables are written in: "Left Shift" becomes "left_shift".
std::string lower(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == ' ' || c == '-') {
      out.push_back('_');
    } else {
      // std::tolower is undefined for negative values, which a plain char can hold for non-ASCII
      // bytes, hence the cast to unsigned char.
      out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
  }
  return out;
}

// One exact lookup, not repeated on its result, so each entry must lead straight to the final
// spelling. Names not in the table pass through unchanged.
std::string alias(std::string name, std::initializer_list<std::pair<const char*, const char*>> table) {
  for (const auto& [from, to] : table) {
    if (name == from) return to;
  }
  return name;
}

bool contains(const std::unordered_set<std::string>& set, std::string_view name) {
  return set.find(std::string(name)) != set.end();
}

}  // namespace

std::string Input::key_name(std::string_view name) {
  // Feeding and reading both go through this function, so key_down("Enter") and key_held("return")
  // meet at the same entry. A new alias added here works for both sides at once.
  return alias(lower(name), {{"enter", "return"},
                             {"esc", "escape"},
                             {"spacebar", "space"},
                             {"_", "space"},
                             {"keypad_enter", "kp_enter"},
                             {"\b", "backspace"}});
}

std::string Input::button_name(std::string_view name) {
  return alias(lower(name), {{"dpleft", "dpad_left"},
                             {"dpright", "dpad_right"},
                             {"dpup", "dpad_up"},
                             {"dpdown", "dpad_down"},
                             {"leftshoulder", "left_shoulder"},
                             {"rightshoulder", "right_shoulder"},
                             {"leftstick", "left_stick"},
                             {"rightstick", "right_stick"}});
}

std::string Input::axis_name(std::string_view name) {
  return alias(lower(name), {{"leftx", "left_x"},
                             {"lefty", "left_y"},
                             {"rightx", "right_x"},
                             {"righty", "right_y"},
                             {"lefttrigger", "left_trigger"},
                             {"righttrigger", "right_trigger"}});
}

// --- Feeding --------------------------------------------------------------------------------

void Input::push(InputEvent event) {
  // mutex_ guards the queue and the pending tilt, the only state that feeding calls touch; the
  // per-frame state is left to on_input().
  std::lock_guard lock(mutex_);
  queue_.push_back({std::move(event), false});
}

void Input::pointer_down(float x, float y, int pointer) {
  push({InputEvent::Kind::PointerDown, pointer, Vec2(x, y), {}, 0.0f, false});
}
void Input::pointer_move(float x, float y, int pointer) {
  push({InputEvent::Kind::PointerMove, pointer, Vec2(x, y), {}, 0.0f, false});
}
void Input::pointer_up(float x, float y, int pointer) {
  push({InputEvent::Kind::PointerUp, pointer, Vec2(x, y), {}, 0.0f, false});
}
void Input::wheel(float dx, float dy) {
  // The notches travel in the position field, so a Wheel event's position is no screen point.
  push({InputEvent::Kind::Wheel, kPrimary, Vec2(dx, dy), {}, 0.0f, false});
}
void Input::key_down(std::string_view name, bool repeat) {
  push({InputEvent::Kind::KeyDown, kPrimary, Vec2(0.0f), key_name(name), 0.0f, repeat});
}
void Input::key_up(std::string_view name) {
  push({InputEvent::Kind::KeyUp, kPrimary, Vec2(0.0f), key_name(name), 0.0f, false});
}
void Input::button_down(std::string_view name) {
  push({InputEvent::Kind::ButtonDown, kPrimary, Vec2(0.0f), button_name(name), 0.0f, false});
}
void Input::button_up(std::string_view name) {
  push({InputEvent::Kind::ButtonUp, kPrimary, Vec2(0.0f), button_name(name), 0.0f, false});
}
void Input::set_axis(std::string_view name, float value) {
  std::string axis = axis_name(name);
  // Tested on the normalised name, so "lefttrigger" is recognised as "left_trigger". The length
  // check comes first because size() - 8 would wrap round for a short name such as "left_x".
  const bool trigger = axis.size() >= 8 && axis.compare(axis.size() - 8, 8, "_trigger") == 0;
  // A trigger fed -0.2 becomes 0, while a stick keeps it; 1.3 becomes 1 for both.
  value = std::clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
  push({InputEvent::Kind::Axis, kPrimary, Vec2(0.0f), std::move(axis), value, false});
}
void Input::type_text(std::string_view utf8) {
  if (utf8.empty()) return;
  push({InputEvent::Kind::Text, kPrimary, Vec2(0.0f), std::string(utf8), 0.0f, false});
}

void Input::set_tilt(const Vec3& g) {
  std::lock_guard lock(mutex_);
  // Tilt skips the event queue: only the latest value fed before a frame counts, and it leaves no
  // entry in events().
  pending_tilt_ = true;
  queued_tilt_ = g;
}

void Input::release_all() {
  std::lock_guard lock(mutex_);
  // Queued as a marker because what is held is known only when the queue is applied. A key_down
  // still waiting ahead of it is thus released as well, and one fed after it stays held.
  queue_.push_back({InputEvent{}, true});
}

void Input::set_screen_size(const Vec2& pixels) {
  // At least one pixel each way, so dividing by the screen size is never dividing by zero.
  screen_size_ = Vec2(std::max(1.0f, pixels.x), std::max(1.0f, pixels.y));
}

void Input::set_safe_insets(const Insets& pixels) {
  // Never negative, and never so wide that nothing of the screen is left between them.
  const auto side = [](float v) { return std::isfinite(v) ? std::max(0.0f, v) : 0.0f; };
  Insets in{side(pixels.left), side(pixels.top), side(pixels.right), side(pixels.bottom)};
  // Shrinks both sides by the same factor to fit: with room 100, insets of 150 and 50 become 75
  // and 25. Past the first check a + b is above zero, since room is never negative.
  const auto squeeze = [](float& a, float& b, float room) {
    if (a + b <= room) return;
    const float k = room / (a + b);
    a *= k;
    b *= k;
  };
  // The limits come from screen_size_ as it is at this call, so set the screen size first.
  squeeze(in.left, in.right, std::max(0.0f, screen_size_.x - 1.0f));
  squeeze(in.top, in.bottom, std::max(0.0f, screen_size_.y - 1.0f));
  safe_insets_ = in;
}

// --- The frame ------------------------------------------------------------------------------

void Input::on_input(Engine&) {
  events_.clear();
  // Only the edges are cleared; held flags and positions carry over from frame to frame. This must
  // come before the batch is applied, or the new edges would be wiped.
  for (auto& [id, p] : pointers_) p.pressed = p.released = false;
  keys_.pressed.clear();
  keys_.released.clear();
  buttons_.pressed.clear();
  buttons_.released.clear();

  std::vector<Queued> batch;
  {
    std::lock_guard lock(mutex_);
    // Swapping empties the queue in one short lock, and the events are applied after it is
    // released. Anything fed meanwhile waits for the next frame.
    batch.swap(queue_);
    if (pending_tilt_) {
      pending_tilt_ = false;
      // Never set back, so from the first reading on tilt() ignores the stick, and frames without
      // a new reading keep the last one.
      tilt_fed_ = true;
      tilt_ = queued_tilt_;
    }
  }
  for (const Queued& q : batch) {
    if (q.release_all) {
      apply_release_all();
    } else {
      apply(q.event);
    }
  }
}

void Input::apply(const InputEvent& e) {
  using Kind = InputEvent::Kind;
  // A case that breaks reaches the push_back at the end and is listed in events(); one that
  // returns early is not, unless it has added its own entry.
  switch (e.kind) {
    case Kind::PointerDown: {
      Pointer& p = pointers_[e.pointer];
      p.position = e.position;
      if (p.held) return;  // a second down without an up: the device lost the release
      p.held = true;
      p.pressed = true;
      break;
    }
    case Kind::PointerMove:
      pointers_[e.pointer].position = e.position;
      break;
    case Kind::PointerUp: {
      Pointer& p = pointers_[e.pointer];
      p.position = e.position;
      // A release without a press updates the position but makes no edge and no event. This
      // happens when release_all() has already let the pointer go and the device reports the real
      // release later.
      if (!p.held) return;
      p.held = false;
      p.released = true;
      break;
    }
    case Kind::Wheel:
      break;
    case Kind::KeyDown:
    case Kind::ButtonDown: {
      Keys& keys = e.kind == Kind::KeyDown ? keys_ : buttons_;
      if (keys.held.insert(e.name).second) {  // a new press
        keys.pressed.insert(e.name);
        // A repeat can be the first the game hears of a key, for instance when it stayed down
        // through release_all(). It then counts as a fresh press, so the repeat flag is cleared.
        InputEvent first = e;
        first.repeat = false;
        events_.push_back(std::move(first));
      } else if (e.repeat) {  // the keyboard repeating a held key: no edge, but text fields care
        events_.push_back(e);
      }
      return;
    }
    case Kind::KeyUp:
    case Kind::ButtonUp: {
      Keys& keys = e.kind == Kind::KeyUp ? keys_ : buttons_;
      // Only a held key can be released, so a late or doubled key-up leaves no trace.
      if (keys.held.erase(e.name) == 0) return;
      // The pressed entry stays, so a tap within one frame reads as pressed and released, but not
      // held.
      keys.released.insert(e.name);
      break;
    }
    case Kind::Axis:
      // The value lasts until the next event for the same axis; apply_release_all() leaves axes
      // alone.
      axes_[e.name] = e.value;
      break;
    case Kind::Text:
      break;
  }
  events_.push_back(e);
}

void Input::apply_release_all() {
  // Copied because apply() erases from the held set, which would break a loop running over it.
  // Sorted because an unordered set has no dependable order, and the release events should come
  // out the same each time.
  std::vector<std::string> keys(keys_.held.begin(), keys_.held.end());
  std::sort(keys.begin(), keys.end());
  for (auto& k : keys) apply({InputEvent::Kind::KeyUp, kPrimary, Vec2(0.0f), k, 0.0f, false});
  std::vector<std::string> buttons(buttons_.held.begin(), buttons_.held.end());
  std::sort(buttons.begin(), buttons.end());
  for (auto& b : buttons) apply({InputEvent::Kind::ButtonUp, kPrimary, Vec2(0.0f), b, 0.0f, false});
  std::vector<int> ids;
  for (const auto& [id, p] : pointers_) {
    if (p.held) ids.push_back(id);
  }
  std::sort(ids.begin(), ids.end());
  // Each pointer is released at its last known position, as the marker carries none.
  for (int id : ids) apply({InputEvent::Kind::PointerUp, id, pointers_[id].position, {}, 0.0f, false});
}

void Input::on_application_pause(Engine&, bool paused) {
  // Only queues the marker; the releases show once on_input() next runs. Resuming needs nothing.
  if (paused) release_all();
}

// --- Reading --------------------------------------------------------------------------------

const Input::Pointer* Input::find_pointer(int pointer) const {
  // Looked up with find() because operator[] would add an entry for a pointer that was merely
  // asked about.
  auto it = pointers_.find(pointer);
  return it == pointers_.end() ? nullptr : &it->second;
}

bool Input::pointer_pressed(int pointer) const {
  const Pointer* p = find_pointer(pointer);
  return p && p->pressed;
}
bool Input::pointer_released(int pointer) const {
  const Pointer* p = find_pointer(pointer);
  return p && p->released;
}
bool Input::pointer_held(int pointer) const {
  const Pointer* p = find_pointer(pointer);
  return p && p->held;
}
Vec2 Input::pointer_position(int pointer) const {
  const Pointer* p = find_pointer(pointer);
  // A pointer that has sent no event reads as the top-left corner, so check held or pressed before
  // trusting a zero.
  return p ? p->position : Vec2(0.0f);
}

bool Input::key_held(std::string_view name) const { return contains(keys_.held, key_name(name)); }
bool Input::key_pressed(std::string_view name) const { return contains(keys_.pressed, key_name(name)); }
bool Input::key_released(std::string_view name) const { return contains(keys_.released, key_name(name)); }
bool Input::button_held(std::string_view name) const { return contains(buttons_.held, button_name(name)); }
bool Input::button_pressed(std::string_view name) const {
  return contains(buttons_.pressed, button_name(name));
}
bool Input::button_released(std::string_view name) const {
  return contains(buttons_.released, button_name(name));
}

float Input::axis(std::string_view name) const {
  auto it = axes_.find(axis_name(name));
  return it == axes_.end() ? 0.0f : it->second;
}

Vec3 Input::tilt() const {
  if (tilt_fed_) return tilt_;
  // Stick y grows downward, hence the minus: left_x 0.5 and left_y -1 give (0.5, 1, -1). An
  // untouched stick gives a level device.
  return Vec3(axis("left_x"), -axis("left_y"), -1.0f);
}

}  // namespace axle
