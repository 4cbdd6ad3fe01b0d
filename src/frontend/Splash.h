// The splash scene's only behaviour: five seconds of game time after the scene starts, the
// main menu loads.
#pragma once

#include "platform/core/behaviour.h"

class Splash : public axle::Behaviour {
 public:
  static constexpr double kDelay = 5.0;

  /// Loads scene 1, the main menu.
  void Splashload();

 protected:
  void start() override;
};
