// Driving the UI from tests and scripts the way a player would: every action goes through the
// real input path (pointer or key events fed to Input, then frames run), so a control that a
// player could not reach cannot be reached here either. Objects are named by their path from
// a root ("MainMenu/ModePanel/Career").
//
// An action returns nothing when it was done, or the text of what stopped it: the path names
// no object, the object has no control, it is inactive, not interactable, off screen, or
// covered by another object at its centre. Readers return the value or that text.
#pragma once

#include "platform/core/math.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace axle {

class Engine;
class Text;
struct UiDrawItem;

/// A value read from the UI, or why there is none.
template <class T>
struct UiReading {
  std::optional<T> value;
  std::string error;
  explicit operator bool() const { return value.has_value(); }
  const T& operator*() const { return *value; }
};

struct UiDriver {
  /// Nothing when done, else what went wrong.
  using Result = std::optional<std::string>;

  /// Pointer down and up at the control's centre, one frame each.
  static Result click(Engine& engine, std::string_view path);
  /// Pointer down at the control's centre, then one frame (the control is held).
  static Result press(Engine& engine, std::string_view path);
  /// Pointer moved to the control's centre and up there, then one frame.
  static Result release(Engine& engine, std::string_view path);

  /// A key (or a controller button: "pad:a", "pad:dpad_left") down or up, then one frame.
  static Result key_down(Engine& engine, std::string_view key);
  static Result key_up(Engine& engine, std::string_view key);
  /// Down, a frame, up, a frame.
  static Result key_tap(Engine& engine, std::string_view key);

  /// The primary pointer at a screen point (pixels), then one frame.
  static Result pointer_down(Engine& engine, const Vec2& point);
  static Result pointer_move(Engine& engine, const Vec2& point);
  static Result pointer_up(Engine& engine, const Vec2& point);

  /// Drag the scroll view that holds the object, the way a finger would (pointer down inside
  /// the view, moved, up), until the object's centre is inside the view and a click would
  /// reach it. Nothing is clicked on the way. A control in no scroll view is only checked.
  static Result scroll_to(Engine& engine, std::string_view path);

  /// Click the input field, type text (a '\b' is a backspace), then one frame. The field is
  /// left editing; tap "return" to end the edit.
  static Result type(Engine& engine, std::string_view path, std::string_view text);

  static UiReading<bool> is_active(Engine& engine, std::string_view path);
  /// The text of a Text, or the typed text of an InputField, on the object.
  static UiReading<std::string> text_of(Engine& engine, std::string_view path);
  static UiReading<bool> is_interactable(Engine& engine, std::string_view path);
  /// The centre of the object's rect in screen pixels.
  static UiReading<Vec2> centre_of(Engine& engine, std::string_view path);
  /// Why the pointer at the object's centre would not reach its control (empty when it would).
  static Result check_reachable(Engine& engine, std::string_view path);
  /// Every active control of the scene as an indented tree of object names (so each line's
  /// path is its ancestors' names joined by '/'), with its kind and why a click would not
  /// reach it, when it would not.
  static std::string controls(Engine& engine);
  /// The paths of the active controls a click would reach now, in scene order.
  static std::vector<std::string> reachable_controls(Engine& engine);

  /// What a screen must hold to, on any screen: the shortest side of a control in canvas
  /// units, and how a text is shown in its box (the text as drawn when it had to be cut,
  /// nothing when it shows whole; empty: texts are not looked at).
  struct LayoutRules {
    float smallest_side = 96.0f;
    std::function<std::optional<std::string>(const Text&, const UiDrawItem&)> text_cut;
  };
  /// Every fault of the screen as it is now, one line each: an active control (button, input
  /// field, scrollbar) that runs off the screen, reaches into the safe-area inset, is smaller
  /// than the rules allow, or is covered, in part or at its centre, by something that is not
  /// a panel over the whole screen; and a text that does not fit its box. Controls behind a
  /// panel over the whole screen are checked for all but being covered; controls scrolled out
  /// of their list's view are left alone.
  static std::vector<std::string> layout_faults(Engine& engine, const LayoutRules& rules);
};

}  // namespace axle
