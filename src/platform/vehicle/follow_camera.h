// The follow camera: sits on the camera object and keeps behind the vehicle it is given, at
// the distance and height it is set to, looking at the vehicle. It swings round behind a
// turning vehicle and rises and falls smoothly; a new distance or height eases in over a
// short time; and it never goes through the ground or a wall between it and the vehicle.
//
// It runs in the late update on real (unscaled) time, so it still settles while the game is
// held at time scale 0. It follows the target's transform, which for a driven car is the pose
// interpolated between physics steps (in place before the frame's updates): following the
// body's own pose instead would step 50 times a second under a 60 Hz camera and judder.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace axle {

class Transform;

class FollowCamera : public Behaviour {
 public:
  /// The vehicle to follow (its transform). The camera jumps into place behind it.
  void set_target(Ref<Transform> target);
  Transform* target() const { return target_.get(); }

  /// Metres behind the vehicle and above it. The camera eases to new values.
  void set_distance(float metres);
  void set_height(float metres);
  float distance() const { return distance_.to; }
  float height() const { return height_.to; }
  /// The values in use this frame, part way through an ease.
  float current_distance() const { return distance_.now; }
  float current_height() const { return height_.now; }

  /// Jump to where the camera wants to be, with no easing or damping.
  void snap();

  float change_time = 0.6f;       // s for a change of distance or height
  float turn_damping = 3.0f;      // 1/s: how fast it swings round behind the vehicle
  float height_damping = 4.0f;    // 1/s: how fast it follows the vehicle up and down
  float look_height = 1.0f;       // m above the vehicle's origin it looks at and casts from
  float ground_clearance = 0.3f;  // m it keeps off a surface it is pulled in front of
  /// Metres per unit of distance and height: a scene tuned in its own units sets it once.
  float unit = 1.0f;
  /// m ahead of the vehicle the camera looks, so that more of the road ahead is in view.
  float look_ahead = 0.0f;

 protected:
  void late_update() override;

 private:
  struct Ease {
    float from = 0.0f, to = 0.0f, now = 0.0f, t = 1.0f;
    void set(float value, bool instant);
    void advance(float dt, float duration);
  };
  void place(float dt, bool instant);

  Ref<Transform> target_;
  Ease distance_{5.0f, 5.0f, 5.0f, 1.0f};
  Ease height_{2.0f, 2.0f, 2.0f, 1.0f};
  float yaw_ = 0.0f;       // radians: the heading the camera looks along
  float target_y_ = 0.0f;  // the vehicle's height, damped
  bool placed_ = false;
};

}  // namespace axle
