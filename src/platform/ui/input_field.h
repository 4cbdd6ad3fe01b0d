// A one-line text input. A press on it (or the activation key while it has the focus) starts
// editing; typed characters are appended, backspace removes the last character, and Return,
// Escape, Tab or a press elsewhere ends editing. The typed text is mirrored into a Text
// (what the player sees) and a placeholder Text shows while it is empty.
#pragma once

#include "platform/ui/graphics.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace axle {

class InputField final : public Selectable {
 public:
  /// Receives the typed text (may be empty: then the field keeps its text to itself).
  Ref<Text> text_component;
  /// Enabled exactly while the field is empty (may be empty).
  Ref<Text> placeholder;
  /// The most characters (code points) the field takes; 0 for no limit.
  std::size_t character_limit = 0;

  UiEvent<const std::string&> on_value_changed;
  UiEvent<const std::string&> on_end_edit;

  const std::string& text() const { return text_; }
  /// Replace the text (cut to the limit, control characters dropped); on_value_changed runs
  /// when it changed.
  void set_text(std::string_view text);
  /// What the field shows: the text, or the placeholder's text while empty.
  std::string shown_text() const;

  /// Append typed characters (as far as the limit allows).
  void type(std::string_view utf8);
  /// Remove the last character.
  void backspace();

  bool editing() const { return editing_; }
  /// Start or end editing; ending runs on_end_edit with the text. The UI system calls these.
  void begin_edit();
  void end_edit();

  /// Mirror the text into text_component and show or hide the placeholder (every change
  /// does this; call it after setting the two Refs on a field that already holds text).
  void refresh_texts();

 protected:
  void on_enable() override;
  void on_disable() override;

 private:
  void changed();

  std::string text_;
  bool editing_ = false;
};

}  // namespace axle
