// The follow camera: heading and height damped, distance eased, pulled in front of whatever
// lies between it and the vehicle, pitched to put the vehicle where it is asked to on screen.
#include "platform/vehicle/follow_camera.h"

#include "platform/core/engine.h"
#include "platform/fx/camera.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace axle {
namespace {

float wrap_angle(float a) {
  const float two_pi = glm::two_pi<float>();
  a = std::fmod(a + glm::pi<float>(), two_pi);
  if (a < 0.0f) a += two_pi;
  return a - glm::pi<float>();
}

// The vehicle itself is never in the way: the object with the body the target belongs to
// (the target may be a child of the vehicle), else the target itself.
const SceneObject* vehicle_of(const SceneObject& target) {
  for (const SceneObject* o = &target; o; o = o->parent()) {
    if (o->get<RigidBody>()) return o;
  }
  return &target;
}

// Share of the way to close in dt at a damping rate (frame-rate independent).
float catch_up(float rate, float dt) { return 1.0f - std::exp(-rate * dt); }

Vec3 flat(const Vec3& v) { return Vec3(v.x, 0.0f, v.z); }

// Distance on the ground from p to the leg a-b, and how far along it (0..1) the nearest point is.
std::pair<float, float> to_leg(const Vec3& p, const Vec3& a, const Vec3& b) {
  const Vec3 ab = flat(b - a), ap = flat(p - a);
  const float len2 = glm::dot(ab, ab);
  const float s = len2 > 1e-8f ? std::clamp(glm::dot(ap, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return {glm::length(ap - ab * s), s};
}

}  // namespace

void FollowCamera::Ease::set(float value, bool instant) {
  if (instant) {
    from = to = now = value;
    t = 1.0f;
  } else {
    from = now;
    to = value;
    t = 0.0f;
  }
}

void FollowCamera::Ease::advance(float dt, float duration) {
  if (t >= 1.0f) {
    now = to;
    return;
  }
  t = duration > 0.0f ? std::min(1.0f, t + dt / duration) : 1.0f;
  const float s = t * t * (3.0f - 2.0f * t);
  now = from + (to - from) * s;
}

void FollowCamera::set_target(Ref<Transform> target) {
  target_ = target;
  placed_ = false;
  path_leg_ = 0;
  snap();
}

void FollowCamera::set_distance(float units) { distance_.set(units, !placed_); }
void FollowCamera::set_height(float units) { height_.set(units, !placed_); }

void FollowCamera::set_path(std::vector<Vec3> points) {
  path_ = std::move(points);
  path_length_.assign(path_.size(), 0.0f);
  for (std::size_t i = 1; i < path_.size(); ++i)
    path_length_[i] = path_length_[i - 1] + glm::length(flat(path_[i] - path_[i - 1]));
  path_leg_ = 0;
  path_along_ = 0.0f;
  path_off_ = std::numeric_limits<float>::max();
  if (const Transform* t = target_.get()) follow_path(t->position());
}

void FollowCamera::follow_path(const Vec3& at) {
  path_off_ = std::numeric_limits<float>::max();
  if (path_.size() < 2) return;
  const std::size_t legs = path_.size() - 1;
  std::size_t best = path_leg_;
  float best_off = std::numeric_limits<float>::max(), best_s = 0.0f;
  const auto search = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      const auto [off, s] = to_leg(at, path_[i], path_[i + 1]);
      if (off < best_off) {
        best_off = off;
        best_s = s;
        best = i;
      }
    }
  };
  // Near the leg it was on last, so that a path that comes back past itself (a hairpin, a
  // loop) is followed in order; anywhere, when the vehicle has gone far from there.
  search(path_leg_ > 2 ? path_leg_ - 2 : 0, std::min(legs, path_leg_ + 6));
  if (best_off > path_reach) search(0, legs);
  path_leg_ = best;
  path_off_ = best_off;
  path_along_ = path_length_[best] + (path_length_[best + 1] - path_length_[best]) * best_s;
}

Vec3 FollowCamera::point_ahead_on_path(float ahead) const {
  if (path_.size() < 2) {
    const Transform* t = target_.get();
    return t ? t->position() : Vec3(0.0f);
  }
  const float s = path_along_ + ahead;
  const auto it = std::upper_bound(path_length_.begin(), path_length_.end(), s);
  std::size_t i = static_cast<std::size_t>(it - path_length_.begin());
  i = std::clamp<std::size_t>(i, 1, path_.size() - 1);  // the leg from i - 1 to i
  // Past the end the last leg goes on; the first leg reaches back before the start.
  for (std::size_t back = i; back > 0; --back) {
    const float len = path_length_[back] - path_length_[back - 1];
    if (len < 1e-4f) continue;
    const Vec3 a = path_[back - 1], b = path_[back];
    return a + (b - a) * ((s - path_length_[back - 1]) / len);
  }
  return path_.back();
}

void FollowCamera::shake(float metres, float seconds) {
  if (metres <= 0.0f || seconds <= 0.0f || metres < shake_now()) return;
  shake_size_ = metres;
  shake_time_ = shake_left_ = seconds;
}

float FollowCamera::shake_now() const {
  if (shake_left_ <= 0.0f || shake_time_ <= 0.0f) return 0.0f;
  const float f = shake_left_ / shake_time_;
  return shake_size_ * f * f;
}

void FollowCamera::snap() {
  distance_.set(distance_.to, true);
  height_.set(height_.to, true);
  place(0.0f, true);
}

void FollowCamera::stay_put() {
  if (staying_) return;
  // Where it was placed last, without the shake of that frame: a shake still going goes on
  // around this point.
  stay_at_ = placed_ && target_ ? last_at_ : transform().position();
  staying_ = true;
}

void FollowCamera::late_update() {
  const float dt = static_cast<float>(engine().time().real_delta());
  distance_.advance(dt, change_time);
  height_.advance(dt, change_time);
  shake_clock_ += dt;
  shake_left_ = std::max(0.0f, shake_left_ - dt);
  place(dt, !placed_);
  placed_ = true;
}

// The view's height as the screen shows it: taller than the camera's field of view on a
// screen narrower than the shape whose sides it keeps (a tablet, an upright phone).
float FollowCamera::vertical_fov_radians() const {
  const Camera* camera = object().get<Camera>();
  if (!camera || camera->projection != Projection::Perspective) return glm::radians(60.0f);
  const float tan_half = std::tan(glm::radians(camera->field_of_view) * 0.5f) * camera->height_gain(camera->screen_size());
  return 2.0f * std::atan(tan_half);
}

Vec3 FollowCamera::wanted_heading(const Transform& t) {
  const Vec3 current(std::sin(yaw_), 0.0f, std::cos(yaw_));
  Vec3 fwd = flat(t.forward());
  // A car pointing straight up or down has no heading; keep the last one.
  if (glm::dot(fwd, fwd) < 0.01f) return current;
  Vec3 travel = glm::normalize(fwd);
  // Going somewhere: where it goes, which in a slide is not where it points. Backing up or
  // standing, where it points.
  if (const auto* body = vehicle_of(t.object())->get<RigidBody>()) {
    const Vec3 v = flat(body->velocity());
    const float speed = glm::length(v);
    if (speed > travel_speed && glm::dot(v, travel) > 0.0f) travel = v / speed;
  }
  if (path_.size() < 2) return travel;
  const Vec3 at = t.position();
  follow_path(at);
  if (path_off_ >= path_reach) return travel;
  const Vec3 ahead = flat(point_ahead_on_path(path_ahead) - at);
  if (glm::dot(ahead, ahead) < 1.0f) return travel;
  const Vec3 along = glm::normalize(ahead);
  // The path counts as far as the vehicle is on it and going its way: a vehicle turned round
  // or far off on the grass is followed as it goes.
  const float agree = std::clamp(glm::dot(along, travel) * 2.0f, 0.0f, 1.0f);
  const float w = path_weight * (1.0f - path_off_ / path_reach) * agree * agree * (3.0f - 2.0f * agree);
  const Vec3 mixed = travel * (1.0f - w) + along * w;
  return glm::dot(mixed, mixed) > 1e-6f ? glm::normalize(mixed) : travel;
}

void FollowCamera::place(float dt, bool instant) {
  const Transform* t = target_.get();
  if (!t) return;
  const Vec3 target_pos = t->position();
  const Vec3 want = wanted_heading(*t);
  const float wanted = std::atan2(want.x, want.z);
  yaw_ = instant ? wanted : wrap_angle(yaw_ + wrap_angle(wanted - yaw_) * catch_up(turn_damping, dt));
  // The car's ups and downs are smoothed; the set height rides on top, as eased.
  target_y_ = instant ? target_pos.y : target_y_ + (target_pos.y - target_y_) * catch_up(height_damping, dt);

  const Vec3 heading(std::sin(yaw_), 0.0f, std::cos(yaw_));
  Vec3 at = target_pos - heading * (distance_offset + distance_.now * distance_unit);
  at.y = target_y_ + height_offset + height_.now * height_unit;
  const Vec3 pivot = target_pos + Vec3(0.0f, look_height, 0.0f);

  // Nothing solid between the vehicle and the camera: the ground, a ramp, a wall. A camera
  // staying put keeps the place it had, which was clear.
  if (staying_) {
    at = stay_at_;
  } else if (PhysicsWorld* world = engine().get<PhysicsWorld>()) {
    const Vec3 span = at - pivot;
    const float length = glm::length(span);
    if (length > 1e-4f) {
      RaycastOptions options;
      options.max_distance = length + ground_clearance;
      options.ignore = vehicle_of(t->object());
      if (auto hit = world->raycast({pivot, span / length}, options))
        at = hit->point + hit->normal * ground_clearance;
    }
  }

  // Pitched down so that the aim point, at the damped height (a jump rises on the screen and
  // the horizon holds still), sits target_on_screen down the screen.
  const Vec3 aim(target_pos.x, target_y_ + look_height, target_pos.z);
  const Vec3 to_aim = aim - at;
  const float across = glm::length(flat(to_aim));
  Quat look = transform().rotation();
  if (across > 1e-4f || std::abs(to_aim.y) > 1e-4f) {
    const float below = std::atan2(-to_aim.y, across);  // the aim point's angle under the level
    const float off = std::atan(std::tan(vertical_fov_radians() * 0.5f) * (2.0f * target_on_screen - 1.0f));
    const float pitch = std::clamp(below - off, -1.5f, 1.5f);
    // Looking along the heading where the aim point is straight ahead, else at the aim point.
    const Vec3 dir = across > 1e-4f ? glm::normalize(flat(to_aim)) : heading;
    const Vec3 view = dir * std::cos(pitch) + Vec3(0.0f, -std::sin(pitch), 0.0f);
    look = glm::quatLookAtLH(glm::normalize(view), Vec3(0.0f, 1.0f, 0.0f));
  }

  last_at_ = at;

  // A shake moves the view across and up and rolls it a little, dying away.
  if (const float s = shake_now(); s > 0.0f) {
    const float c = shake_clock_;
    const Vec3 right = look * Vec3(1.0f, 0.0f, 0.0f), up = look * Vec3(0.0f, 1.0f, 0.0f);
    at += right * (s * (0.7f * std::sin(c * 41.0f) + 0.3f * std::sin(c * 67.0f + 1.3f))) +
          up * (s * (0.6f * std::sin(c * 53.0f + 0.7f) + 0.4f * std::sin(c * 29.0f + 2.1f)));
    look = look * glm::angleAxis(0.04f * s * std::sin(c * 47.0f + 0.4f), Vec3(0.0f, 0.0f, 1.0f));
  }
  transform().set_position_and_rotation(at, look);
}

}  // namespace axle
