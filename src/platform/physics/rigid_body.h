// A rigid body: makes its object (and the colliders on it and on its children) move under
// gravity, forces and contacts. Without one, colliders are static scenery.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

#include <cstdint>
#include <optional>

namespace axle {

class PhysicsWorld;
namespace physics_detail {
struct Entity;
class WorldImpl;
}  // namespace physics_detail

/// Axes a body may not move along or turn about, in world axes.
enum class Freeze : std::uint8_t {
  None = 0,
  PositionX = 1 << 0,
  PositionY = 1 << 1,
  PositionZ = 1 << 2,
  RotationX = 1 << 3,
  RotationY = 1 << 4,
  RotationZ = 1 << 5,
  Position = PositionX | PositionY | PositionZ,
  Rotation = RotationX | RotationY | RotationZ,
  All = Position | Rotation,
};
constexpr Freeze operator|(Freeze a, Freeze b) {
  return static_cast<Freeze>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr Freeze operator&(Freeze a, Freeze b) {
  return static_cast<Freeze>(static_cast<std::uint8_t>(a) & static_cast<std::uint8_t>(b));
}
/// True when every axis of `axes` is frozen in `set`.
constexpr bool frozen(Freeze set, Freeze axes) { return (set & axes) == axes; }

class RigidBody final : public Component {
 public:
  RigidBody() = default;
  ~RigidBody() override;

  /// Kilograms; values at or below zero read as 0.001.
  float mass() const { return mass_; }
  void set_mass(float kg);

  /// A kinematic body is not moved by physics: it stops where it is and follows its transform
  /// (game code, tweens, a parent). Switching back lets physics move it again from where it
  /// stands, at rest. Velocities read zero while kinematic.
  bool is_kinematic() const { return kinematic_; }
  void set_kinematic(bool kinematic);

  bool use_gravity() const { return use_gravity_; }
  void set_use_gravity(bool on);

  /// Velocity in m/s, world axes.
  Vec3 velocity() const;
  void set_velocity(const Vec3& v);
  /// Angular velocity in rad/s about the world axes.
  Vec3 angular_velocity() const;
  void set_angular_velocity(const Vec3& w);

  /// A force in newtons acting through the centre of mass during the next physics step.
  void add_force(const Vec3& force);
  /// A force acting at a world point during the next step (it also turns the body).
  void add_force_at(const Vec3& force, const Vec3& world_point);
  void add_torque(const Vec3& torque);
  /// An impulse in N·s, applied at once: the velocity changes by impulse / mass.
  void add_impulse(const Vec3& impulse);
  void add_impulse_at(const Vec3& impulse, const Vec3& world_point);

  /// Velocity decays as exp(-drag * t) (0: none). Angular drag the same for turning.
  float drag() const { return drag_; }
  void set_drag(float drag);
  float angular_drag() const { return angular_drag_; }
  void set_angular_drag(float drag);

  Freeze constraints() const { return constraints_; }
  void set_constraints(Freeze axes);
  void clear_constraints() { set_constraints(Freeze::None); }

  /// Centre of mass in the object's local space. By default it is the volume-weighted centre
  /// of the body's solid colliders; set it to sit a vehicle low.
  Vec3 center_of_mass() const;
  void set_center_of_mass(const Vec3& local);
  void reset_center_of_mass();
  /// The centre of mass in world space, where the body turns about.
  Vec3 world_center_of_mass() const;

  /// Where physics has the body: its object's world position and rotation after the latest
  /// step, or where game code has put it since. While the body interpolates, its transform
  /// shows a pose a little behind this one (see PhysicsWorld).
  Vec3 position() const;
  Quat rotation() const;

  /// Show the body between physics steps: every frame its transform is set to the pose
  /// between the latest two steps, so that it moves smoothly whatever the frame rate. On by
  /// default for a body a VehicleController drives, off otherwise.
  bool interpolate() const { return interpolate_.value_or(drivers_ > 0); }
  void set_interpolate(bool on);

  /// A body at rest for a while goes to sleep and costs nothing until something wakes it
  /// (a contact, a force, a change of velocity, a move of its transform).
  bool is_sleeping() const;
  void sleep();
  void wake_up();

 protected:
  void on_enable() override;
  void on_disable() override;

 private:
  friend class physics_detail::WorldImpl;
  void changed();

  float mass_ = 1.0f;
  bool kinematic_ = false;
  bool use_gravity_ = true;
  float drag_ = 0.0f;
  float angular_drag_ = 0.05f;
  Freeze constraints_ = Freeze::None;
  std::optional<Vec3> center_of_mass_;
  // Until the body exists in the simulation, its velocities wait here.
  Vec3 velocity_{0.0f};
  Vec3 angular_velocity_{0.0f};
  bool wants_sleep_ = false;
  std::optional<bool> interpolate_;  // unset: the default, by whether a vehicle drives it
  int drivers_ = 0;

  PhysicsWorld* world_ = nullptr;
  physics_detail::Entity* entity_ = nullptr;
  std::uint64_t serial_ = 0;
};

}  // namespace axle
