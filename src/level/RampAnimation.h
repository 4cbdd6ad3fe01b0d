// A ramp that starts its scene-made tween animation when the vehicle reaches its trigger.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/object.h"

class RampAnimation : public axle::Behaviour {
 public:
  axle::Ref<axle::SceneObject> rampAnimation;  // carries the tween animation

  void on_trigger_enter(axle::SceneObject& other) override;
};
