// The UI system: each frame it lays the canvases out, gives each pointer to the topmost usable
// control under it, runs presses, releases and clicks, moves the keyboard and controller
// focus, and drives buttons bound to keys, controller buttons and sticks.
//
// Draw order: canvases by sort order, then scene order; inside a canvas, parents before their
// children and earlier siblings before later ones. What is drawn later is on top and is hit
// first. The pointer is caught by the topmost object under it that is a control or has a
// raycast-target Image (or Text); the control it lands on is that object's nearest control
// (Button, InputField, Scrollbar), itself or an ancestor. A catcher with no control above it
// (a panel background) blocks everything under it; so does a control that is not interactable.
//
// Focus navigation: the focusable controls are the active, interactable buttons and fields
// that a pointer at their centre would reach, so a full-screen panel (or an ad overlay) hides
// the controls under it and only the top panel's can be reached. Tab and Shift+Tab go
// through them in reading order (rows top to bottom, then left to right, wrapping); the arrow
// keys and the d-pad go to the nearest one in their direction, or else on in reading order.
// Return (or the controller's "a") presses the focused one and lets it go on release. The
// first navigation key focuses the first control; a pointer press drops the focus.
//
// Key bindings: a key, controller button or stick direction bound to a button holds it the
// way a pointer does (on_press when it goes down, on_release and on_click when it comes up,
// the click only if the button is still active and interactable). A binding presses its
// button only while the button is active, interactable and not covered by another control
// or panel, so a key never reaches under a panel; a key that pressed a binding does not
// navigate. Bindings hold their buttons by Ref; dead ones are dropped at the next scene load.
// Keys do not reach bindings while a text field is being edited.
#pragma once

#include "platform/core/object.h"
#include "platform/core/system.h"
#include "platform/ui/rect.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace axle {

class Button;
class Canvas;
class Engine;
class Input;
class InputField;
class Scrollbar;
class ScrollView;
class Selectable;
struct InputEvent;

/// One object of the draw list, bottom to top.
struct UiDrawItem {
  SceneObject* object = nullptr;
  Canvas* canvas = nullptr;
  /// Screen pixels.
  ScreenRect rect;
  /// Screen pixels per canvas unit here (text is drawn at font size times this).
  Vec2 scale{1.0f};
  /// The part of the screen it may draw in (scroll views clip their content).
  ScreenRect clip;
  /// It is, or is inside, a control that cannot be used now: drawn greyed.
  bool disabled = false;
};

/// What a screen point lands on.
struct UiHit {
  /// The topmost object catching the pointer there, or null.
  SceneObject* object = nullptr;
  /// Its usable control, or null (nothing, a panel background, or a control not interactable).
  Selectable* control = nullptr;
  /// The scroll view it sits in (or is), which a drag from there scrolls; may be null.
  ScrollView* scroll_view = nullptr;
};

class UiSystem final : public System {
 public:
  explicit UiSystem(Engine& engine);
  ~UiSystem() override;

  /// The UI system of engine, adding it (and the Input system it reads) when missing.
  static UiSystem& install(Engine& engine);

  /// A pointer that moves this far (pixels) while pressing a button inside a scroll view
  /// starts scrolling it instead: the button lets go without a click.
  float drag_threshold = 12.0f;
  /// Every text is drawn at its size times this (larger text for a player who wants it); a
  /// text that then no longer fits its rect shrinks back (Text::shrink_to) before it is cut.
  float text_scale = 1.0f;
  /// Draws the UI for a player who needs more contrast: texts in white or black (coloured
  /// ones pushed toward white), dark panels darker and nearly opaque, every control that can
  /// be used outlined, and a wider focus ring.
  bool high_contrast = false;

  // --- Layout and hit testing ------------------------------------------------------------
  /// Brings every canvas's grids and scroll views up to date.
  void layout();
  std::vector<UiDrawItem> draw_list() const;
  UiHit hit_test(const Vec2& screen_point) const;
  /// Whether a pointer at the control's centre would reach it.
  bool reachable(const Selectable& control) const;

  // --- Focus -----------------------------------------------------------------------------
  Selectable* focus() const;
  /// Move the focus (null clears it); a field being edited stops.
  void set_focus(Selectable* control);
  /// The focusable controls now, in reading order.
  std::vector<Selectable*> focusable() const;
  /// The field taking typed text, or null.
  InputField* editing() const;

  // --- Bindings --------------------------------------------------------------------------
  void bind_key(std::string_view key, Button& button);
  void bind_controller_button(std::string_view name, Button& button);
  /// A stick or trigger pressing negative while below -threshold and positive while above
  /// threshold (either may be null).
  void bind_axis(std::string_view axis, float threshold, Button* negative, Button* positive);
  /// Drop every binding of button.
  void unbind(const Button& button);
  void clear_bindings();

  // --- System hooks ----------------------------------------------------------------------
  void on_ui(Engine& engine) override;
  void on_late(Engine& engine) override;
  void on_scene_unloading(Engine& engine, int next_build_index) override;
  void on_scene_loaded(Engine& engine, int build_index) override;

  // --- For canvases ----------------------------------------------------------------------
  void enlist(Canvas& canvas);
  void delist(Canvas& canvas);

 private:
  using Source = std::uint64_t;
  enum class SourceKind : std::uint64_t { Pointer = 1, Binding = 2, Axis = 3, Activate = 4 };
  static Source source(SourceKind kind, std::uint64_t id) {
    return (static_cast<std::uint64_t>(kind) << 40) | (id & 0xFFFFFFFFFFull);
  }

  struct Hold {
    Source source;
    Ref<Selectable> control;
  };
  struct PointerState {
    Vec2 press_position{0.0f};
    Vec2 last_position{0.0f};
    Ref<Button> pressed;
    Ref<Scrollbar> bar;
    Ref<ScrollView> view;
    bool dragging = false;
  };
  struct Binding {
    std::uint64_t id;
    bool controller;
    std::string name;
    Ref<Button> button;
    bool holding = false;
  };
  struct AxisBinding {
    std::uint64_t id;
    std::string axis;
    float threshold;
    Ref<Button> negative;
    Ref<Button> positive;
    bool negative_holding = false;
    bool positive_holding = false;
  };

  std::vector<Canvas*> sorted_canvases() const;
  UiHit hit_in(const std::vector<UiDrawItem>& items, const Vec2& point) const;
  bool reachable_in(const std::vector<UiDrawItem>& items, const Selectable& control) const;
  std::vector<Selectable*> focusable_in(const std::vector<UiDrawItem>& items) const;

  void handle(const InputEvent& event);
  void pointer_down(int id, const Vec2& position);
  void pointer_move(int id, const Vec2& position);
  void pointer_up(int id, const Vec2& position);
  void key_down(bool controller, const std::string& name, bool repeat);
  void key_up(bool controller, const std::string& name);
  void edit_key(const std::string& name);
  void update_axis_bindings(const Input& input);

  bool usable(const Selectable& control) const;
  bool press_bindable(Button& button) const;
  void hold(Selectable& control, Source source);
  /// Ends the hold; on_release when it was the last one, then on_click when asked and usable.
  void release(Source source, bool click);
  void release_stale_holds();
  void forget_source(Source source);

  void navigate(const Vec2& direction, int reading_step);
  void activate_down();
  void activate_up();
  void end_editing();
  void check_focus();
  void check_buttons_bound();

  Engine& engine_;
  std::vector<Ref<Canvas>> canvases_;
  std::vector<Hold> holds_;
  std::map<int, PointerState> pointers_;
  std::vector<Binding> bindings_;
  std::vector<AxisBinding> axis_bindings_;
  std::uint64_t next_binding_ = 1;
  Ref<Selectable> focus_;
  Ref<InputField> editing_;
  Ref<Button> activated_;
  bool navigating_ = false;
  bool check_buttons_ = false;  // a scene has loaded: its buttons are checked once it has started
};

}  // namespace axle
