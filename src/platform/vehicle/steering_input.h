// Steering from the on-screen controls: left and right buttons, a steering wheel the player
// drags round, or tilting the device. Two global switches choose the scheme (the game sets
// them at every level start); with both off the buttons steer.
#pragma once

namespace axle {

struct SteeringSwitches {
  bool steering_wheel_enabled = false;
  bool tilt_enabled = false;
};

/// The two global switches. Main thread only.
SteeringSwitches& steering_switches();

enum class SteeringScheme { Buttons, Wheel, Tilt };
/// The wheel wins when both switches are on.
SteeringScheme steering_scheme(const SteeringSwitches& switches);

/// What the controls report this frame.
struct SteeringControls {
  bool left = false;           // left button held
  bool right = false;          // right button held
  float wheel_degrees = 0.0f;  // the on-screen wheel's turn, + clockwise (right)
  float tilt_degrees = 0.0f;   // the device's roll, + right side down
};

/// Turns the controls of the chosen scheme into a steer value in -1..1. Buttons ramp in and
/// out rather than snapping, so a tap is a small correction.
class SteeringInput {
 public:
  float wheel_lock_degrees = 180.0f;    // the wheel turned this far is full lock
  float tilt_lock_degrees = 30.0f;      // the device tilted this far is full lock
  float tilt_dead_zone_degrees = 3.0f;  // a hand is never quite level
  float button_rise = 3.0f;             // steer per second while a button is held
  float button_fall = 6.0f;             // steer per second back to centre
  /// How strongly the steering answers: the wheel and tilt reach full lock this many times
  /// sooner, buttons steer out this many times faster (never faster back to the centre).
  float sensitivity = 1.0f;

  /// The steer for this frame, dt seconds after the last one.
  float update(const SteeringControls& controls, float dt,
               const SteeringSwitches& switches = steering_switches());
  float steer() const { return steer_; }
  void reset() { steer_ = 0.0f; }

 private:
  float steer_ = 0.0f;
};

}  // namespace axle
