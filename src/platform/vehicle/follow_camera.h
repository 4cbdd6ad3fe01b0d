// The follow camera: sits on the camera object and keeps behind the vehicle it is given, at
// the distance and height it is set to. It looks along the way the vehicle is going (its
// travel, and the path ahead when it is given one), pitched so that the vehicle sits where on
// the screen it is asked to, and what lies ahead fills the rest. It swings round behind a
// turning vehicle and rises and falls smoothly; a new distance or height eases in over a
// short time; it never goes through the ground or a wall between it and the vehicle; and it
// can be shaken (a blast, a crash).
//
// It runs in the late update on real (unscaled) time, so it still settles while the game is
// held at time scale 0. It follows the target's transform, which for a driven car is the pose
// interpolated between physics steps (in place before the frame's updates): following the
// body's own pose instead would step 50 times a second under a 60 Hz camera and judder.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

#include <cstddef>
#include <vector>

namespace axle {

class Transform;

class FollowCamera : public Behaviour {
 public:
  /// The vehicle to follow (its transform). The camera jumps into place behind it.
  void set_target(Ref<Transform> target);
  Transform* target() const { return target_.get(); }

  /// Distance behind the vehicle and height above it, in units (see distance_unit and
  /// height_unit). The camera eases to new values, except in the frame it was given its
  /// target, when it takes them at once.
  void set_distance(float units);
  void set_height(float units);
  float distance() const { return distance_.to; }
  float height() const { return height_.to; }
  /// The values in use this frame, part way through an ease.
  float current_distance() const { return distance_.now; }
  float current_height() const { return height_.now; }

  /// The way ahead as points in order (a course's route). While the vehicle is near it and
  /// going its way, the camera turns to look along it, so a bend is seen before the vehicle
  /// gets there. Empty: only the vehicle's own travel counts.
  void set_path(std::vector<Vec3> points);
  const std::vector<Vec3>& path() const { return path_; }
  /// The point of the path `ahead` metres on from the point nearest the vehicle (the path's
  /// last leg carried on past its end), or the vehicle's own position without a path.
  Vec3 point_ahead_on_path(float ahead) const;

  /// Shakes the view by up to `metres`, dying away over `seconds` of real time. A stronger
  /// shake replaces a weaker one still going.
  void shake(float metres, float seconds);
  /// How far the shake moves the view now (0 once it has died away).
  float shake_now() const;

  /// Jump to where the camera wants to be, with no easing or damping.
  void snap();
  /// Stay where it is from now on, only turning to keep the vehicle where it sits on the
  /// screen: a vehicle rolling on through an arch is watched from this side of it.
  void stay_put();
  bool staying_put() const { return staying_; }

  float change_time = 0.6f;       // s for a change of distance or height
  float turn_damping = 3.0f;      // 1/s: how fast it swings round behind the vehicle
  float height_damping = 4.0f;    // 1/s: how fast it follows the vehicle up and down
  float look_height = 1.0f;       // m above the vehicle's origin it aims at and casts from
  float ground_clearance = 0.3f;  // m it keeps off a surface it is pulled in front of
  /// Metres per unit of distance and of height, and the metres behind and above the vehicle
  /// at 0: a scene tuned in its own units sets them once.
  float distance_unit = 1.0f;
  float distance_offset = 0.0f;
  float height_unit = 1.0f;
  float height_offset = 0.0f;
  /// Where the vehicle's aim point (look_height above it) sits on the screen, as a share of
  /// the screen's height from the top: 0.5 looks straight at it, more puts it lower and
  /// shows more of the way ahead, on any shape of screen. Needs the Camera on the same object
  /// for its field of view (60 degrees without one).
  float target_on_screen = 0.5f;
  /// How far along the path it looks (m), how far off the path the vehicle may be for the
  /// path to count (m), and the path's share of the heading when the vehicle is on it.
  float path_ahead = 20.0f;
  float path_reach = 12.0f;
  float path_weight = 0.5f;
  /// Above this speed (m/s) the vehicle's travel is where its velocity goes, below it where
  /// it points (so the view does not spin when it stops or backs up).
  float travel_speed = 3.0f;

 protected:
  void late_update() override;

 private:
  struct Ease {
    float from = 0.0f, to = 0.0f, now = 0.0f, t = 1.0f;
    void set(float value, bool instant);
    void advance(float dt, float duration);
  };
  void place(float dt, bool instant);
  /// The heading (a flat unit vector) the camera wants this frame.
  Vec3 wanted_heading(const Transform& t);
  /// Finds the path's point nearest `at`, from the leg last found on; updates path_leg_.
  void follow_path(const Vec3& at);
  float vertical_fov_radians() const;

  Ref<Transform> target_;
  bool staying_ = false;
  Vec3 stay_at_{0.0f}, last_at_{0.0f};
  Ease distance_{5.0f, 5.0f, 5.0f, 1.0f};
  Ease height_{2.0f, 2.0f, 2.0f, 1.0f};
  float yaw_ = 0.0f;       // radians: the heading the camera looks along
  float target_y_ = 0.0f;  // the vehicle's height, damped
  bool placed_ = false;

  std::vector<Vec3> path_;
  std::vector<float> path_length_;  // metres along the path to each point
  std::size_t path_leg_ = 0;        // the leg (from point i to i + 1) nearest the vehicle
  float path_along_ = 0.0f;         // metres along the path of the point nearest the vehicle
  float path_off_ = 0.0f;           // metres from it to the vehicle, on the ground

  float shake_size_ = 0.0f, shake_time_ = 0.0f, shake_left_ = 0.0f, shake_clock_ = 0.0f;
};

}  // namespace axle
