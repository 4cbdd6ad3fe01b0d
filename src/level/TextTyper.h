// Types a text out letter by letter with a tick for each, after showing the panels that frame
// it. It takes the text its control holds when it is created, empties the control and types
// the text back in, on game time (it stands still while the game is held).
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

#include <string>

namespace axle {
class SceneObject;
class Text;
}  // namespace axle

class TextTyper : public axle::Behaviour {
 public:
  static constexpr double kPanelDelay = 0.1;   // before each of the two panels shows
  static constexpr double kLetterDelay = 0.05;  // after each letter

  axle::Ref<axle::Text> txt;
  axle::Ref<axle::SceneObject> Panel;

  /// The outer panel (set in the scene; the field itself is the class's own).
  void SetTextPannel(axle::Ref<axle::SceneObject> panel) { TextPannel = panel; }
  void DisableBtn();

 protected:
  void awake() override;

 private:
  axle::Routine Type();

  axle::Ref<axle::SceneObject> TextPannel;
  std::string story;
};
