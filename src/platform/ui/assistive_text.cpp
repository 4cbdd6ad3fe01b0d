/*
 * Keeps the focused control's label and role as one pair and raises the version only when that
 * pair changes, so setting the same focus again goes unnoticed.
 */
#include "platform/ui/assistive_text.h"

#include "platform/core/engine.h"

#include <utility>

namespace axle {

AssistiveText& AssistiveText::install(Engine& engine) {
  if (auto* here = engine.get<AssistiveText>()) return *here;
  return engine.emplace_system<AssistiveText>();
}

void AssistiveText::set_focus(std::string label, std::string role) {
  // Done before the comparison, so clearing the focus twice counts once, whatever role is passed.
  if (label.empty()) role.clear();
  if (label == label_ && role == role_) return;
  label_ = std::move(label);
  role_ = std::move(role);
  ++version_;
}

std::string AssistiveText::spoken() const {
  if (label_.empty()) return {};
  return role_.empty() ? label_ : label_ + ", " + role_;
}

}  // namespace axle
