// A prop that turns a little every frame about its own axes: z, then x, then y degrees. Per
// frame and on no clock, so it keeps turning while the game is paused.
#pragma once

#include "platform/core/behaviour.h"

class Rotation : public axle::Behaviour {
 public:
  float x = 0.0f, y = 0.0f, z = 0.0f;

 protected:
  void update() override;
};
