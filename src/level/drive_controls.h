// The on-screen driving controls, where a thumb finds them on a phone held sideways: steering
// at the bottom left (left and right buttons, or a steering wheel to drag round), the pedals
// and the drive/reverse gear at the bottom right. Keys and a game controller hold the same
// controls through the UI's bindings, DriveInput turns what is held into a vehicle's input,
// and AutopilotHands lets the autopilot drive by holding them too, so every way of driving
// takes one path from the controls to the car.
#pragma once

#include "level/Replay.h"
#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/vehicle/steering_input.h"
#include "platform/vehicle/vehicle_controller.h"

#include <string>

namespace axle {
class Autopilot;
class Button;
class FollowCamera;
class Engine;
class Image;
class SceneObject;
class Text;
class UiRect;
class UiSystem;
}  // namespace axle

namespace level {

/// What the controls hold at a moment.
struct DriveHolds {
  bool left = false;
  bool right = false;
  bool gas = false;
  bool brake = false;
  float wheel_degrees = 0.0f;  // + clockwise (right)
  bool reverse = false;        // the gear
};

/// A steering wheel the player drags round with a finger: it turns by as much as the finger
/// goes round its centre, up to its lock either way, and springs back once let go. Two small
/// nudge buttons beside it turn it while held, which is how keys and a stick reach it.
class SteeringWheel : public axle::Behaviour {
 public:
  axle::Ref<axle::Button> grip;         // the wheel itself: a finger goes down on it
  axle::Ref<axle::Button> nudge_left;   // turn left while held
  axle::Ref<axle::Button> nudge_right;  // turn right while held
  axle::Ref<axle::UiRect> knob;         // the mark at the top of the rim, carried round

  float lock_degrees = 180.0f;  // as far as it turns either way
  float return_rate = 540.0f;   // degrees per second back to the centre once let go
  float nudge_rate = 360.0f;    // degrees per second while a nudge button is held

  float degrees() const { return degrees_; }
  /// A finger is on it.
  bool grabbed() const { return pointer_ >= 0; }
  /// Where on screen (pixels) a finger at angle degrees on the rim would be, for hands that
  /// drive it (clockwise from the top, the way the wheel counts).
  axle::Vec2 rim_point(float degrees) const;

 protected:
  void update() override;
  void on_disable() override;

 private:
  axle::Vec2 centre() const;
  float angle_at(const axle::Vec2& point) const;
  void place_knob();

  float degrees_ = 0.0f;
  int pointer_ = -1;
  float last_angle_ = 0.0f;
};

/// The controls' own behaviour on the canvas root: the held state, the gear (which pedal,
/// knob and mark show, and how big each pedal is at rest and held), and which steering
/// controls show (the wheel when the steering-wheel switch is on, nothing when tilt steers,
/// else the buttons), read from the global switches every frame.
class DriveControls : public axle::Behaviour {
 public:
  /// How big a control is at rest and while it is held (the display's press effects). The
  /// pedals are built smaller by their resting scale, so at rest they are the size laid out.
  struct PressScale {
    float resting, held;
  };
  static constexpr PressScale kDrivePedal{1.2f, 1.35f};
  static constexpr PressScale kReversePedal{1.3f, 1.7f};
  static constexpr PressScale kSteerButton{1.0f, 1.3f};
  /// Where the brake and the gear over it stand across the pedals' group.
  static constexpr float kBrakeX = 150.0f;
  /// In the one-handed layout the brake stands this far in from its side's edge: beside the
  /// steering, short of the middle of the screen.
  static constexpr float kOneHandedBrakeInset = 550.0f;

  axle::Ref<axle::Button> left;
  axle::Ref<axle::Button> right;
  axle::Ref<axle::Button> gas;          // the drive pedal, shown in drive
  axle::Ref<axle::Button> reverse_gas;  // the reverse pedal, shown in reverse
  axle::Ref<axle::Button> brake;
  axle::Ref<axle::Button> gear;
  axle::Ref<SteeringWheel> wheel;
  axle::Ref<axle::SceneObject> buttons_group;  // Left and Right
  axle::Ref<axle::SceneObject> wheel_group;    // the wheel and its nudges
  axle::Ref<axle::SceneObject> tilt_hint;
  axle::Ref<axle::SceneObject> pedals_group;  // the brake, the pedals and the gear

  // The player's ways to drive (state/Options.h), set as the controls are built.
  /// The gas is held for the player whenever the brake is not.
  bool auto_gas = false;
  /// A tap on a steering button, a pedal or the brake holds it until the next tap (a tap on
  /// the other side, or on the other pedal, lets it go as well).
  bool hold_to_tap = false;
  /// Every driving control on one side, in reach of one thumb: 0 off, 1 left, 2 right. The
  /// gas is then held for the player and its pedal leaves the screen.
  void set_one_handed(int side);
  int one_handed() const { return one_handed_; }
  // The gear's knob in its drive and reverse places, and its two marks.
  axle::Ref<axle::Image> drive_knob, reverse_knob;
  axle::Ref<axle::SceneObject> drive_mark, reverse_mark;

  DriveHolds holds() const;
  /// In reverse: the game's gear ("DriveOrReverse" of GameConstants is 1).
  bool reverse() const;
  /// Puts the gear in reverse or drive: the game's gear, and the pedal, knob and mark of that
  /// gear shown in place of the other's.
  void set_gear(bool reverse);
  /// The pedal that drives in the current gear.
  axle::Button* pedal() const;
  /// Shows the steering controls of a scheme (done each frame from the global switches).
  void show_scheme(axle::SteeringScheme scheme);

  /// Keys and a game controller onto the controls, as the keymap has them (state/Keymap.h:
  /// arrows or WASD steer and drive, Space brakes, R changes gear, unless the player moved
  /// them); the left stick steers and the triggers drive and brake.
  void bind_keys(axle::UiSystem& ui);

 protected:
  void start() override;
  void update() override;

 private:
  struct Latch {
    bool was = false;  // pressed at the last look
    bool on = false;
  };
  void latch_taps();
  Latch left_, right_, gas_, brake_;
  int one_handed_ = 0;
};

/// Builds the controls on a canvas of their own, a root object called name. Its children:
/// Steering/Left, Steering/Right, Wheel/Grip (with Grip/Knob), Wheel/NudgeLeft,
/// Wheel/NudgeRight, TiltHint, Pedals/Drive and Pedals/Reverse (one of them shows), Pedals/Brake
/// and Pedals/Gear with the knobs Gear/DNob, Gear/RNob and the marks Gear/DriveMark,
/// Gear/ReverseMark. The gear's click and the press effects are the owner's to bind. Keys are
/// bound when the engine has a UI system. Every pad is see-through glass with a white icon.
DriveControls& build_drive_controls(axle::Engine& engine, const std::string& name = "DriveControls");

/// On the vehicle, next to its controller: before every physics step it reads what the
/// controls hold and hands it to the controller, steering through SteeringInput and the global
/// switches, tilt from the Input system's tilt. Added after an Autopilot on the same object,
/// its word is the last one before the step.
class DriveInput : public axle::Behaviour {
 public:
  axle::Ref<DriveControls> controls;
  axle::SteeringInput steering;

  const axle::VehicleInput& input() const { return input_; }
  /// The device's roll in degrees (+ right side down) from the Input system's tilt.
  static float roll_degrees(const axle::Vec3& tilt);
  /// What the controls hold now, as a step of a run is recorded.
  ReplayStep read(const DriveControls& controls) const;

 protected:
  void start() override;
  void fixed_update() override;

 private:
  axle::Ref<axle::VehicleController> car_;
  axle::VehicleInput input_;
  float sensitivity_ = 1.0f;  // the player's, for the run being driven
};

/// Gives a vehicle its driver: an autopilot (off, until asked for), then the reading of the
/// controls (which so has the last word before every physics step), then the autopilot's
/// hands on the controls. Returns the autopilot.
axle::Autopilot& add_driver(axle::SceneObject& car, DriveControls& controls);
/// The main camera, following a vehicle: a camera (60 degrees, 600 m) and a follow camera on
/// an object of its own called "Main Camera".
axle::FollowCamera& add_chase_camera(axle::Engine& engine);

/// Lets the autopilot drive through the on-screen controls instead of writing the vehicle's
/// input: every frame it reads the input the autopilot wants and puts fingers on the controls
/// to match it, with pointer events fed to the Input system as a player's thumbs would be. The
/// pedals pulse, so that a part throttle comes out right on average; steering buttons are held
/// until the steer reaches the wanted value; the wheel is dragged round to its angle; in tilt
/// mode the device is tilted. Switched off (or without an autopilot) it lifts every finger.
class AutopilotHands : public axle::Behaviour {
 public:
  // Pointer ids of its fingers, well away from a mouse (0) and the first touches.
  static constexpr int kSteerFinger = 41;
  static constexpr int kPedalFinger = 42;
  static constexpr int kGearFinger = 43;

  axle::Ref<axle::Autopilot> pilot;
  axle::Ref<DriveControls> controls;
  axle::Ref<DriveInput> drive;

  float steer_tolerance = 0.05f;       // steering buttons let go this close to the wanted steer
  float wheel_turn_per_frame = 60.0f;  // degrees the finger goes round the wheel at most a frame

 protected:
  // After every update: the wheel has read this frame's pointers, the steer its last step.
  void late_update() override;
  void on_disable() override;

 private:
  struct Finger {
    axle::Ref<axle::Button> on;
    axle::Vec2 at{0.0f};
    bool down = false;
  };
  void put(Finger& finger, int id, axle::Button* button);
  void lift(Finger& finger, int id);
  void lift_all();
  void steer_with_buttons(float want);
  void steer_with_wheel(float want);
  void steer_with_tilt(float want);

  Finger steer_, pedal_;
  float wheel_finger_degrees_ = 0.0f;
  float gas_error_ = 0.0f;
  float brake_error_ = 0.0f;
  bool tilting_ = false;
  bool gear_sent_ = false;
};

}  // namespace level
