// On the brake control: while it is held, the driven vehicle's brake lights are on.
#pragma once

#include "platform/core/behaviour.h"

class BrakeLight : public axle::Behaviour {
 public:
  bool isPressing = false;

  void Booltrue();
  void Boolfalse();
  void BrakeFun();
};
