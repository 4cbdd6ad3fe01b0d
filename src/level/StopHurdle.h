// A pair of gate wings that swing open, a quarter turn each about their own z axis, when the
// vehicle enters the trigger in front of them (and a further quarter at every later entry).
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/object.h"

class StopHurdle : public axle::Behaviour {
 public:
  static constexpr double kSwingSeconds = 1.0;

  axle::Ref<axle::SceneObject> Gate1, Gate2;

  void on_trigger_enter(axle::SceneObject& other) override;
};
