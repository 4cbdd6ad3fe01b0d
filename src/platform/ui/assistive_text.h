// What the UI says to assistive technology: the words for the control the keyboard or a
// controller has reached (its label and what kind of control it is), which the browser build
// puts in an ARIA live region for a screen reader to read out. The game says what its controls
// are called; the engine only carries the words to the page, and notes each change.
#pragma once

#include "platform/core/system.h"

#include <cstdint>
#include <string>

namespace axle {

class Engine;

class AssistiveText final : public System {
 public:
  /// The assistive text of engine, adding it when missing.
  static AssistiveText& install(Engine& engine);

  /// The focused control in words: its label ("Settings") and its role ("button"); an empty
  /// label says that nothing has the focus.
  void set_focus(std::string label, std::string role);
  const std::string& label() const { return label_; }
  const std::string& role() const { return role_; }
  /// "label, role" as a screen reader should read it, or empty.
  std::string spoken() const;
  /// Counts the changes, so a page knows when to update its live region.
  std::uint64_t version() const { return version_; }

 private:
  std::string label_;
  std::string role_;
  std::uint64_t version_ = 0;
};

}  // namespace axle
