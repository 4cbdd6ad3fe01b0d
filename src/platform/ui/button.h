// A button. on_click runs when a press on it ends over it (pointer), or when its bound key or
// the activation key is let go while it is still usable. on_press and on_release follow the
// hold itself, for controls that act while held (pedals, steering buttons, the brake).
#pragma once

#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace axle {

class Button final : public Selectable {
 public:
  UiEvent<> on_click;
  /// The first hold began (a pointer went down on it, or its key went down).
  UiEvent<> on_press;
  /// The last hold ended: the pointer went up anywhere, the key went up, or the button
  /// stopped being usable (inactive, not interactable) while held. Runs before on_click.
  UiEvent<> on_release;
  /// Its owner reads it while it is held (pressed()) instead of listening to its events: a
  /// button without a listener is otherwise a control bound to nothing, which a scene load
  /// reports as a wiring mistake.
  bool read_while_held = false;
};

}  // namespace axle
