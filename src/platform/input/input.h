// The state of the player's devices for this frame: pointers (mouse or touches), keys, game
// controller buttons and sticks, device tilt and the screen size. A backend (the SDL window,
// a headless run, a test) feeds events; the frame reads them.
//
// Events are queued and applied at the start of the next frame's input step, so an event fed
// between frames is seen by exactly the next frame, and a press and release fed before one
// frame both count in that frame (a click). The "this frame" edges (pressed, released) are
// cleared when the following frame starts.
//
// Screen points are in pixels with the origin at the top-left corner, x to the right, y down.
// Names of keys, buttons and axes are lower case ("left", "return", "f11", "a", "7";
// controller "a", "dpad_left", "start"; axes "left_x", "right_trigger"). SDL's own names
// ("Left Shift", "Keypad Enter", "dpleft", "lefttrigger") may be fed as they are.
#pragma once

#include "platform/core/math.h"
#include "platform/core/system.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace axle {

/// One event as the frame saw it, in the order it was fed.
struct InputEvent {
  enum class Kind {
    PointerDown,
    PointerMove,
    PointerUp,
    Wheel,
    KeyDown,
    KeyUp,
    ButtonDown,
    ButtonUp,
    Axis,
    Text
  };
  Kind kind = Kind::PointerMove;
  int pointer = 0;      // pointer id (0 is the primary pointer)
  Vec2 position{0.0f};  // pointer position in pixels, or the wheel's (dx, dy) in notches
  std::string name;     // key, controller button or axis name; the typed UTF-8 text for Text
  float value = 0.0f;   // the axis value for Axis
  bool repeat = false;  // a KeyDown that the keyboard repeats while the key is held
};

class Input final : public System {
 public:
  /// The mouse, or the first finger on a touch screen.
  static constexpr int kPrimary = 0;

  // --- Feeding: a backend calls these (safe from any thread) ----------------------------
  void pointer_down(float x, float y, int pointer = kPrimary);
  void pointer_move(float x, float y, int pointer = kPrimary);
  void pointer_up(float x, float y, int pointer = kPrimary);
  /// Mouse wheel notches: dy > 0 scrolls up (away from the player), dx > 0 to the right.
  void wheel(float dx, float dy);
  /// A repeat is the keyboard's auto-repeat of a held key: no new press edge, but a text field
  /// deletes once more for a repeated backspace.
  void key_down(std::string_view name, bool repeat = false);
  void key_up(std::string_view name);
  void button_down(std::string_view name);
  void button_up(std::string_view name);
  /// Sticks read -1..1 (x right, y down, as SDL reports them); triggers ("..._trigger") 0..1.
  void set_axis(std::string_view name, float value);
  /// Characters typed, UTF-8 (SDL's text input); they go to the text field being edited.
  void type_text(std::string_view utf8);
  /// Device tilt from an accelerometer, in g: x leans right, y leans forward (top edge away).
  void set_tilt(const Vec3& g);
  /// Release every held key, button and pointer (the application lost the foreground and
  /// will not hear the releases).
  void release_all();

  /// The drawable size in pixels; the window sets it, headless runs the configured window
  /// size. Main thread; takes effect at once.
  void set_screen_size(const Vec2& pixels);
  Vec2 screen_size() const { return screen_size_; }
  /// How far in from each edge of the screen controls must keep, in pixels (a notch, rounded
  /// corners, a system bar drawn over the picture): the browser's safe-area insets, or a
  /// setting that stands in for them. Each is clamped so the safe area keeps a pixel.
  void set_safe_insets(const Insets& pixels);
  const Insets& safe_insets() const { return safe_insets_; }

  // --- Reading: this frame's state (main thread) ----------------------------------------
  bool pointer_pressed(int pointer = kPrimary) const;
  bool pointer_released(int pointer = kPrimary) const;
  bool pointer_held(int pointer = kPrimary) const;
  /// The last known position of the pointer (where it was released, when it is not held).
  Vec2 pointer_position(int pointer = kPrimary) const;

  bool key_held(std::string_view name) const;
  bool key_pressed(std::string_view name) const;
  bool key_released(std::string_view name) const;
  bool button_held(std::string_view name) const;
  bool button_pressed(std::string_view name) const;
  bool button_released(std::string_view name) const;
  /// 0 for an axis never set.
  float axis(std::string_view name) const;
  /// The accelerometer's tilt once a backend has fed one; until then the left stick stands in
  /// for it: (left_x, -left_y, -1), so pushing the stick right leans right and up leans forward.
  Vec3 tilt() const;
  bool has_tilt_sensor() const { return tilt_fed_; }

  /// Every event of this frame, in the order fed.
  const std::vector<InputEvent>& events() const { return events_; }

  /// Key, button and axis names in their one spelling: lower case, with the usual aliases
  /// ("Enter" is "return", SDL's "dpleft" is "dpad_left", "leftx" is "left_x").
  static std::string key_name(std::string_view name);
  static std::string button_name(std::string_view name);
  static std::string axis_name(std::string_view name);

  /// Applies the queued events for this engine frame.
  void on_input(Engine& engine) override;
  void on_application_pause(Engine& engine, bool paused) override;

 private:
  struct Pointer {
    bool held = false;
    bool pressed = false;
    bool released = false;
    Vec2 position{0.0f};
  };
  struct Keys {
    std::unordered_set<std::string> held, pressed, released;
  };

  struct Queued {
    InputEvent event;
    bool release_all = false;  // stands for the releases of whatever is held when it is applied
  };

  void push(InputEvent event);
  void apply(const InputEvent& event);
  void apply_release_all();
  const Pointer* find_pointer(int pointer) const;

  std::mutex mutex_;
  std::vector<Queued> queue_;
  bool pending_tilt_ = false;
  Vec3 queued_tilt_{0.0f};

  bool tilt_fed_ = false;
  Vec3 tilt_{0.0f, 0.0f, -1.0f};

  std::vector<InputEvent> events_;
  std::unordered_map<int, Pointer> pointers_;
  Keys keys_;
  Keys buttons_;
  std::unordered_map<std::string, float> axes_;
  Vec2 screen_size_{1280.0f, 720.0f};
  Insets safe_insets_;
};

}  // namespace axle
