// An explosion where the vehicle passes: every entry into the trigger creates one more copy
// of the effect under its place.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"

namespace axle {
class Transform;
}

class ExplosionPartiales : public axle::Behaviour {
 public:
  axle::Template explosionMaterials;  // the particle effect
  axle::Ref<axle::Transform> explosionPosition;

  void on_trigger_enter(axle::SceneObject& other) override;
};
