// Looks of controls, and the input field's text handling.
#include "platform/ui/selectable.h"

#include "platform/core/scene_object.h"
#include "platform/ui/input_field.h"
#include "platform/ui/utf8.h"

namespace axle {

void Selectable::set_interactable(bool interactable) {
  if (interactable == interactable_) return;
  interactable_ = interactable;
  refresh_look();
}

SelectableLook Selectable::look() const {
  // The order decides which look wins: a control disabled while held shows Disabled, and a focused
  // one that is held shows Pressed.
  if (!interactable_) return SelectableLook::Disabled;
  if (pressed()) return SelectableLook::Pressed;
  if (focused_) return SelectableLook::Focused;
  return SelectableLook::Normal;
}

const Color& Selectable::look_color() const {
  switch (look()) {
    case SelectableLook::Disabled:
      return colors.disabled;
    case SelectableLook::Pressed:
      return colors.pressed;
    case SelectableLook::Focused:
      return colors.focused;
    case SelectableLook::Normal:
      break;
  }
  return colors.normal;
}

Image* Selectable::graphic() const {
  // An explicit target comes first; without one this may still return null, and refresh_look()
  // then does nothing.
  if (Image* g = target_graphic.get()) return g;
  return object().get<Image>();
}

void Selectable::refresh_look() {
  if (Image* g = graphic()) g->set_tint(look_color());
}

// --- InputField ----------------------------------------------------------------------------

void InputField::set_text(std::string_view text) {
  // Cleaning and cutting come before the comparison, so text that ends up the same as the stored
  // text raises no event.
  std::string t = utf8::printable(text);
  if (character_limit > 0) t = std::string(utf8::prefix(t, character_limit));
  if (t == text_) return;
  text_ = std::move(t);
  changed();
}

std::string InputField::shown_text() const {
  if (!text_.empty()) return text_;
  const Text* p = placeholder.get();
  return p ? p->text : std::string();
}

void InputField::type(std::string_view utf8_text) {
  std::string t = utf8::printable(utf8_text);
  if (character_limit > 0) {
    const std::size_t have = utf8::length(text_);
    if (have >= character_limit) return;
    // Only the room left is filled: with a limit of 10 and 8 characters present, typing 5 adds the
    // first 2.
    t = std::string(utf8::prefix(t, character_limit - have));
  }
  if (t.empty()) return;
  text_ += t;
  changed();
}

void InputField::backspace() {
  if (text_.empty()) return;
  // This removes through the UTF-8 helper rather than by byte, as one character may take several
  // bytes.
  utf8::pop_back(text_);
  changed();
}

void InputField::begin_edit() { editing_ = true; }

void InputField::end_edit() {
  if (!editing_) return;
  // The flag is cleared before the event, so a listener that calls end_edit() again does not raise
  // it twice.
  editing_ = false;
  on_end_edit.invoke(text_);
}

void InputField::on_enable() {
  Selectable::on_enable();
  refresh_texts();
}

// Disabling drops the edit without invoking on_end_edit; the text typed so far stays.
void InputField::on_disable() { editing_ = false; }

void InputField::changed() {
  // The labels are updated first, so listeners see them match text_.
  refresh_texts();
  on_value_changed.invoke(text_);
}

void InputField::refresh_texts() {
  if (Text* t = text_component.get()) t->text = text_;
  // The placeholder shows only while the field is empty.
  if (Text* p = placeholder.get()) p->set_enabled(text_.empty());
}

}  // namespace axle
