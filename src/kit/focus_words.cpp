#include "kit/focus_words.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/system.h"
#include "platform/ui/assistive_text.h"
#include "platform/ui/button.h"
#include "platform/ui/graphics.h"
#include "platform/ui/input_field.h"
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cctype>

namespace kit {
namespace {

// "CloseWindow" read as "Close window", "Level12" as "Level 12".
std::string words_of(const std::string& name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    const auto before = i ? static_cast<unsigned char>(name[i - 1]) : 0;
    const bool starts_word = i > 0 && ((std::isupper(c) && std::islower(before)) ||
                                       (std::isdigit(c) && std::isalpha(before)));
    if (starts_word) out += ' ';
    out += static_cast<char>(i > 0 && starts_word && std::isupper(c) ? std::tolower(c) : c);
  }
  return out;
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The texts shown on the control, in the order they are drawn, joined.
std::string shown_texts(const axle::SceneObject& control) {
  std::string out;
  for (const axle::Text* t : control.get_in_children<axle::Text>()) {
    if (!t->enabled() || t->text.empty()) continue;
    if (!out.empty()) out += ", ";
    out += t->text;
  }
  return out;
}

class FocusWords final : public axle::System {
 public:
  void on_late(axle::Engine& engine) override {
    auto* ui = engine.get<axle::UiSystem>();
    auto* words = engine.get<axle::AssistiveText>();
    if (!ui || !words) return;
    const axle::Selectable* focus = ui->focus();
    if (!focus) {
      words->set_focus({}, {});
      return;
    }
    words->set_focus(spoken_label(*focus), spoken_role(*focus));
  }
};

}  // namespace

std::string spoken_label(const axle::Selectable& control) {
  const std::string name = words_of(control.object().name());
  if (const auto* field = dynamic_cast<const axle::InputField*>(&control)) {
    // A field is called what its placeholder asks for ("Your name").
    const axle::Text* asks = field->placeholder.get();
    const std::string called = asks && !asks->text.empty() ? asks->text : name;
    return field->text().empty() ? called : called + ": " + field->text();
  }
  const std::string texts = shown_texts(control.object());
  if (texts.empty()) return name;
  // "ON" says nothing of what is on; "PLAY" says all that "Play" would. A row of the
  // settings names its control by the caption beside it ("TEXT SIZE: LARGE").
  const std::string first_word = lower(name.substr(0, name.find(' ')));
  if (lower(texts).find(first_word) != std::string::npos) return texts;
  if (const axle::SceneObject* row = control.object().parent()) {
    const axle::SceneObject* caption = row->find("Caption");
    const axle::Text* said = caption ? caption->get<axle::Text>() : nullptr;
    if (said && !said->text.empty()) return said->text + ": " + texts;
  }
  return name + ": " + texts;
}

std::string spoken_role(const axle::Selectable& control) {
  return dynamic_cast<const axle::InputField*>(&control) ? "text field" : "button";
}

void install_focus_words(axle::Engine& engine) {
  axle::AssistiveText::install(engine);
  if (!engine.get<FocusWords>()) engine.emplace_system<FocusWords>();
}

}  // namespace kit
