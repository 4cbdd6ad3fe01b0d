// The vehicle controller: four wheels on raycast suspension under the object's rigid body, an
// engine with a drive and a reverse gear, brakes and steering, tuned to be forgiving on a
// phone: a low centre of mass, anti-roll bars, steering that narrows with speed so that a full
// lock never asks more of the tyres than they hold, a hand that levels the car in the air and
// one that rights it when it ends up on its side or roof.
//
// The object's origin is on the ground under the car's middle when the suspension is at rest;
// +z is forward, +x right. Vehicles are not scaled. The controller gives the object's
// RigidBody the tuning's mass and centre of mass, adding the body, and a box collider for the
// chassis, when the object has none. The wheels feel solid colliders only, never triggers:
// a trigger the car should set off (a finish, a mine) must reach up into the chassis.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/physics/rigid_body.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

namespace axle {

class PhysicsWorld;
class Transform;

/// What the driver asks for this frame.
struct VehicleInput {
  float steer = 0.0f;     // -1 full left .. +1 full right
  float throttle = 0.0f;  // 0..1, in the direction of the gear
  float brake = 0.0f;     // 0..1
  bool reverse = false;   // the reverse gear
};

struct VehicleTuning {
  float mass = 1000.0f;                    // kg
  Vec3 size{1.8f, 0.7f, 4.0f};             // chassis box: width, height, length (m)
  Vec3 chassis_center{0.0f, 0.75f, 0.0f};  // centre of the chassis box, local
  Vec3 center_of_mass{0.0f, 0.3f, 0.0f};   // local; low keeps the car on its wheels
  float wheel_radius = 0.35f;              // m
  /// Wheel centres with the suspension at rest: front left, front right, rear left, rear right.
  std::array<Vec3, 4> wheel_positions{
      {{-0.8f, 0.35f, 1.3f}, {0.8f, 0.35f, 1.3f}, {-0.8f, 0.35f, -1.3f}, {0.8f, 0.35f, -1.3f}}};
  float suspension_length = 0.3f;      // m of travel above the wheel centre
  float suspension_stiffness = 35.0f;  // per unit of mass (1/s²)
  float suspension_compression_damping = 3.0f;
  float suspension_rebound_damping = 4.0f;
  float engine_force = 6000.0f;  // N, all wheels together
  float top_speed_kmh = 110.0f;
  float reverse_top_speed_kmh = 30.0f;
  float grip = 2.5f;                 // tyre friction (1 is road and rubber)
  float brake_force = 9000.0f;       // N, all wheels together
  float steering_angle_deg = 35.0f;  // full lock at walking pace
  /// At speed the lock narrows so that it asks the tyres for at most this share of their grip
  /// sideways (cornering_accel()): the faster the car, the less a press of the same length
  /// turns it, and a full lock at speed is a firm bend rather than a slide.
  float steering_grip = 0.35f;
  float steering_rate_deg = 220.0f;  // how fast the wheels turn, degrees per second
  float anti_roll = 6000.0f;          // N for a full difference of travel on an axle
  float roll_influence = 0.2f;        // how much cornering forces roll the body (0..1)
  float downforce = 1.5f;             // N per (m/s)²
  float air_leveling = 4.0f;          // rad/s² towards level while airborne
  float air_damping = 2.5f;           // 1/s on tumbling while airborne
  float self_right_delay = 1.5f;      // s stuck on its side or roof before righting
  float self_right_rate = 2.5f;       // rad/s while righting
};

class VehicleController : public Behaviour {
 public:
  static constexpr int kWheels = 4;
  enum Wheel { kFrontLeft = 0, kFrontRight = 1, kRearLeft = 2, kRearRight = 3 };

  explicit VehicleController(const VehicleTuning& tuning = {});
  ~VehicleController() override;

  const VehicleTuning& tuning() const { return tuning_; }
  /// Changes take effect from the next physics step.
  void set_tuning(const VehicleTuning& tuning);

  /// Values are clamped to their ranges; the controller applies them at every physics step.
  void set_input(const VehicleInput& input);
  const VehicleInput& input() const { return input_; }

  /// Speed along the car's forward axis: negative while rolling backwards.
  float speed_ms() const;
  float speed_kmh() const { return speed_ms() * 3.6f; }
  int wheels_on_ground() const;
  bool grounded() const { return wheels_on_ground() > 0; }
  /// The front wheels' angle now (+ right), and the most the current speed allows.
  float steering_angle_deg() const;
  float max_steering_angle_deg() const;
  /// The most the lock allows at a speed (m/s, either way).
  float max_steering_angle_deg(float speed_ms) const;
  /// Front to rear axle (m).
  float wheelbase() const;
  /// How hard the car corners at speed with a full lock (m/s² sideways), and how hard it
  /// slows with the brake down (m/s², within what the tyres hold): what a driver plans with.
  float cornering_accel() const;
  float braking_accel() const;

  /// The most the engine drives the car to in either gear (km/h), below the tuning's top
  /// speed: rough ground the car is on. 0 (the default) leaves the top speeds alone.
  void set_speed_cap_kmh(float kmh) { speed_cap_kmh_ = std::max(kmh, 0.0f); }
  float speed_cap_kmh() const { return speed_cap_kmh_; }
  /// True while the self-righting hand is turning the car back onto its wheels.
  bool righting() const { return righting_; }

  /// A child object that shows the wheel: it follows the wheel's suspension, steering and spin
  /// from the pose it has now (its rest pose relative to the car).
  void set_wheel_visual(int wheel, Ref<Transform> visual);

  /// The car's body. It interpolates by default while the controller is enabled, so the
  /// car's transform moves smoothly every frame; body()->position() is where physics has it.
  RigidBody* body() const { return body_.get(); }

 protected:
  void awake() override;
  void on_enable() override;
  void on_disable() override;

 private:
  struct Sim;
  void before_step(float dt);
  void after_step();
  void show_wheels(float fraction);
  void place_wheels(float fraction);
  void build(void* chassis);
  void drive(float dt, float speed);
  void assist(float dt, float speed);

  VehicleTuning tuning_;
  VehicleInput input_;
  std::unique_ptr<Sim> sim_;
  PhysicsWorld* world_ = nullptr;
  Ref<RigidBody> body_;
  Ref<RigidBody> driven_;  // the body marked as driven by this controller, while enabled
  std::uint64_t pre_hook_ = 0, post_hook_ = 0, show_hook_ = 0;
  float steer_ = 0.0f;  // radians, + right
  float speed_cap_kmh_ = 0.0f;
  float stuck_time_ = 0.0f;
  bool righting_ = false;
  bool rebuild_ = false;
  struct Visual {
    Ref<Transform> transform;
    Quat rest = kIdentity;  // relative to the car
  };
  std::array<Visual, kWheels> visuals_;
  struct WheelState {
    float lift = 0.0f;   // m above the rest position
    float spin = 0.0f;   // radians rolled
    float steer = 0.0f;  // radians, + right
  };
  std::array<WheelState, kWheels> wheels_before_{}, wheels_after_{};  // the latest two steps
  bool wheels_stepped_ = false;
  float wheels_shown_ = 1.0f;  // the fraction the visuals show now
};

}  // namespace axle
