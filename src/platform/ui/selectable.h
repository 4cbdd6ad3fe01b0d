// What every control the player can use has in common: an interactable switch, a pressed
// state, a focus flag for keyboard and controller navigation, and the colours of those looks,
// applied as a tint to the control's image.
#pragma once

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/graphics.h"

namespace axle {

class UiSystem;

/// The tints of a control's looks.
struct ColorBlock {
  Color normal{1.0f, 1.0f, 1.0f, 1.0f};
  Color pressed{0.78f, 0.78f, 0.78f, 1.0f};
  /// On top of the grey look every disabled control and its insides are drawn with.
  Color disabled{1.0f, 1.0f, 1.0f, 1.0f};
  Color focused{0.96f, 0.96f, 0.96f, 1.0f};
};

enum class SelectableLook { Normal, Focused, Pressed, Disabled };

class Selectable : public Component {
 public:
  ColorBlock colors;
  /// While not interactable, it and everything inside it (labels, icons) are drawn greyed,
  /// desaturated and faded (palette::kDisabledMix, kDisabledAlpha). A control with a locked
  /// look of its own may turn it off.
  bool grey_when_disabled = true;
  /// The image the looks tint; empty means the Image on this control's own object.
  Ref<Image> target_graphic;

  /// Whether the player can use it. A control that is not interactable still blocks the
  /// pointer (it keeps its place on screen) but does nothing.
  bool interactable() const { return interactable_; }
  void set_interactable(bool interactable);
  /// Held down by a pointer, a bound key or the activation key.
  bool pressed() const { return holds_ > 0; }
  /// The control that keyboard and controller navigation has reached.
  bool focused() const { return focused_; }
  SelectableLook look() const;
  /// The tint of the current look.
  const Color& look_color() const;

  /// Pushes the current look's tint to the target image (the UI system does this whenever a
  /// look changes; call it after changing colors).
  void refresh_look();

 protected:
  Selectable() = default;
  void on_enable() override { refresh_look(); }

 private:
  friend class UiSystem;
  Image* graphic() const;

  bool interactable_ = true;
  bool focused_ = false;
  int holds_ = 0;
};

}  // namespace axle
