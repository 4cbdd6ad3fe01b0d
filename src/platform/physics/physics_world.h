// The physics world: rigid bodies, colliders, trigger and collision events and ray casts, on
// a fixed step of game time (so nothing moves while the time scale is 0).
//
// Each fixed step, in order:
//   1. the scene is brought in: new, changed and removed bodies and colliders are rebuilt, and
//      every transform that game code (or a tween, or a turning parent) moved since the last
//      step moves its body there (a teleport: the body keeps its own velocity);
//   2. the pre-step hooks run (a vehicle applies its inputs there);
//   3. the simulation advances by the step;
//   4. the pose of every moving body is written to its transform;
//   5. the post-step hooks run;
//   6. the events: trigger exits, then trigger enters and collision enters;
//   7. bodies that interpolate are shown between their last two poses, and the show hooks
//      run (below).
//
// Interpolation. Steps come every 0.02 s of game time and frames at their own pace (at 60 Hz,
// five steps in six frames), so a body's transform would change on some frames and not on
// others, and a fast car judders under a smoothly following camera. A body that interpolates
// (RigidBody::set_interpolate) is shown every frame between its poses before and after the
// latest step:
//     fraction = (t_frame - t_stepped) / 0.02, clamped to 0..1
//     shown    = lerp(centre of mass before, after, fraction), slerp of the rotations,
//                with the object's origin placed from those as the body's own is
// where t_frame = Time::time() + Time::delta() is the game time the frame runs to (what the
// engine adds to its fixed-step accumulator) and t_stepped the game time of the latest step,
// so t_frame - t_stepped is what the engine's accumulator holds after the frame's steps. The
// shown pose is up to a step (20 ms) behind the body's own. The fraction counts as 1 while
// a step is due.
//
// Where: the pose is written after every step, behind its events, and at the start of a
// frame that has no step (nothing changes the poses before its update then). So from the
// frame's updates to its render every reader of the transform sees the frame's pose, a follow
// camera included, while fixed updates, step hooks and events meet the body's own pose.
//
// The body's own pose is not disturbed: the world remembers the transform's version after it
// writes, so the next step does not take the shown pose for a move. A move by game code
// (set_position, a new parent with a new place, a moving parent) stands, and the step after
// it takes it as a teleport, as always; a change that leaves the object where it was shown (a
// reparent that keeps the world pose, game code writing back what it read) moves nothing.
// Only bodies at the root of the scene, dynamic and enabled, interpolate. One that stops (made
// kinematic, switched off, disabled) gets its own pose back in its transform at once; one
// given a parent, with the next step. A body's own pose is RigidBody::position() and
// rotation(). At time scale 0 nothing moves, the shown pose included.
//
// Events. A pair of colliders touches once some contact between them is closer than a
// centimetre, and stops touching once the simulation drops the last contact. When a pair
// starts touching, the behaviours of the object that has each collider hear of it, and so do
// the behaviours of the object with the rigid body that collider belongs to, if that is
// another object (a child collider of a vehicle reports to the vehicle root too). Each hears
// the other collider's object. Trigger pairs also report when they part. Two triggers, or two
// static colliders, never report to each other. Several colliders of one body touching one
// trigger report once per collider.
//
// An object that is deactivated or destroyed, or a collider or body that is disabled, leaves
// at once: its pairs are forgotten without an exit on either side, and it hears nothing more.
// An event found in the same step is dropped if either side has left before its turn; once
// under way, a side that is still there hears it even if the other side left meanwhile.
// Should the object come back inside a trigger, that is a fresh enter.
#pragma once

#include "platform/core/math.h"
#include "platform/core/system.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

namespace axle {

class Collider;
class RigidBody;
class SceneObject;
namespace physics_detail {
class WorldImpl;
}

struct RaycastHit {
  SceneObject* object = nullptr;  // the collider's object (its tag is what the game reads)
  Collider* collider = nullptr;
  RigidBody* body = nullptr;  // the body the collider belongs to, or null when static
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  float distance = 0.0f;  // from the ray's origin
};

struct RaycastOptions {
  /// Metres; an unlimited ray is cut at kMaxRayDistance.
  float max_distance = std::numeric_limits<float>::infinity();
  bool hit_triggers = false;
  /// Colliders on this object or its descendants are passed through (a camera's own vehicle).
  const SceneObject* ignore = nullptr;
};

class PhysicsWorld final : public System {
 public:
  static constexpr float kMaxRayDistance = 100000.0f;

  explicit PhysicsWorld(const Vec3& gravity = Vec3(0.0f, -9.81f, 0.0f));
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  Vec3 gravity() const;
  void set_gravity(const Vec3& gravity);

  /// The first collider along the ray (its direction need not be unit length). A ray that
  /// starts inside a collider does not hit that collider.
  std::optional<RaycastHit> raycast(const Ray& ray, const RaycastOptions& options = {});

  /// Bring the simulation in line with the scene now (the step and ray casts do this).
  void sync();

  /// Fixed steps taken so far.
  std::uint64_t steps() const;

  /// Hooks around every step, run in the order added; dt is the step in seconds. Returns an
  /// id for remove_step_hook. Engine libraries use these (the vehicle applies its inputs).
  using StepHook = std::function<void(float dt)>;
  std::uint64_t add_pre_step_hook(StepHook hook);
  std::uint64_t add_post_step_hook(StepHook hook);
  /// Hooks run once the interpolating bodies have been shown at a new fraction between the
  /// latest two steps (see Interpolation); fraction is 0..1. Engine libraries use these to
  /// show what they draw on a body at the same moment (the vehicle its wheels). Removed with
  /// remove_step_hook.
  using ShowHook = std::function<void(float fraction)>;
  std::uint64_t add_show_hook(ShowHook hook);
  void remove_step_hook(std::uint64_t id);

  void on_services(Engine& engine) override;
  void on_fixed_step(Engine& engine, double dt) override;

  /// For the engine's own libraries (physics_detail); game code has no use for it.
  physics_detail::WorldImpl& impl() { return *impl_; }

 private:
  std::unique_ptr<physics_detail::WorldImpl> impl_;
};

}  // namespace axle
