// Steering schemes: buttons, the on-screen wheel and tilt, chosen by the global switches.
#include "platform/vehicle/steering_input.h"

#include <algorithm>
#include <cmath>

namespace axle {
namespace {
float approach(float value, float target, float step) {
  return value < target ? std::min(value + step, target) : std::max(value - step, target);
}
}  // namespace

SteeringSwitches& steering_switches() {
  static SteeringSwitches switches;
  return switches;
}

SteeringScheme steering_scheme(const SteeringSwitches& switches) {
  if (switches.steering_wheel_enabled) return SteeringScheme::Wheel;
  if (switches.tilt_enabled) return SteeringScheme::Tilt;
  return SteeringScheme::Buttons;
}

float SteeringInput::update(const SteeringControls& controls, float dt, const SteeringSwitches& switches) {
  switch (steering_scheme(switches)) {
    case SteeringScheme::Wheel:
      steer_ = wheel_lock_degrees > 0.0f
                   ? std::clamp(controls.wheel_degrees * sensitivity / wheel_lock_degrees, -1.0f, 1.0f)
                   : 0.0f;
      break;
    case SteeringScheme::Tilt: {
      const float past = std::max(std::abs(controls.tilt_degrees) - tilt_dead_zone_degrees, 0.0f);
      const float span = std::max(tilt_lock_degrees - tilt_dead_zone_degrees, 1e-3f);
      steer_ = std::copysign(std::min(past * sensitivity / span, 1.0f), controls.tilt_degrees);
      break;
    }
    case SteeringScheme::Buttons: {
      const float target = (controls.right ? 1.0f : 0.0f) - (controls.left ? 1.0f : 0.0f);
      const float step = std::max(dt, 0.0f);
      // Back to the centre at the faster rate (also on the way to the other side), then out.
      if (target == 0.0f || target * steer_ < 0.0f)
        steer_ = approach(steer_, 0.0f, button_fall * step);
      else
        steer_ = approach(steer_, target, button_rise * sensitivity * step);
      break;
    }
  }
  return steer_;
}

}  // namespace axle
