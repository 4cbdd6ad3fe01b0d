// A pipe hurdle's two looks: red while a hurdle is inside its trigger, green once it has left.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/object.h"

class RedPipeHurdles : public axle::Behaviour {
 public:
  axle::Ref<axle::SceneObject> RedPipeLineHurdles;
  axle::Ref<axle::SceneObject> GreenPipeLineHurdles;

  void on_trigger_enter(axle::SceneObject& other) override;
  void on_trigger_exit(axle::SceneObject& other) override;
};
