// The autopilot: pure pursuit along the route for steering, a braking-distance plan over the
// waypoints ahead for speed.
#include "platform/vehicle/autopilot.h"

#include "platform/core/scene_object.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace axle {
namespace {

constexpr float kKmh = 1.0f / 3.6f;

Vec3 flat(const Vec3& v) { return {v.x, 0.0f, v.z}; }

}  // namespace

// Where physics has the car, not the pose shown a few milliseconds behind it.
Vec3 Autopilot::car_position() const {
  const VehicleController* car = car_ ? car_.get() : object().get<VehicleController>();
  const RigidBody* body = car ? car->body() : nullptr;
  return body ? body->position() : transform().position();
}

Quat Autopilot::car_rotation() const {
  const VehicleController* car = car_ ? car_.get() : object().get<VehicleController>();
  const RigidBody* body = car ? car->body() : nullptr;
  return body ? body->rotation() : transform().rotation();
}

void Autopilot::set_route(std::vector<Waypoint> route) {
  route_ = std::move(route);
  next_ = 0;
  start_ = car_position();
  input_ = {};
  reported_ = false;
}

// Waypoints count as reached when the car is near them or has gone past them along the leg;
// heights are left out, so a car in the air over a waypoint has reached it.
void Autopilot::advance(const Vec3& at) {
  while (next_ < route_.size()) {
    const Vec3 to = flat(route_[next_].position);
    const Vec3 from = flat(next_ == 0 ? start_ : route_[next_ - 1].position);
    const Vec3 here = flat(at);
    if (glm::length(to - here) < arrive_radius) {
      ++next_;
      continue;
    }
    const Vec3 leg = to - from;
    const float len2 = glm::dot(leg, leg);
    if (len2 > 1e-6f && glm::dot(here - from, leg) / len2 >= 1.0f) {
      ++next_;
      continue;
    }
    break;
  }
}

Vec3 Autopilot::lookahead_point(const Vec3& at, float distance) const {
  Vec3 from = next_ == 0 ? start_ : route_[next_ - 1].position;
  // Start from the car's place along the current leg.
  const Vec3 leg = route_[next_].position - from;
  const float len2 = glm::dot(leg, leg);
  if (len2 > 1e-6f) from += leg * std::clamp(glm::dot(at - from, leg) / len2, 0.0f, 1.0f);
  float left = distance;
  for (std::size_t k = next_; k < route_.size(); ++k) {
    const Vec3 to = route_[k].position;
    const float len = glm::length(to - from);
    if (left <= len && len > 1e-6f) return from + (to - from) * (left / len);
    left -= len;
    from = to;
  }
  // Past the end: straight on along the last leg.
  const Vec3 last = route_.back().position;
  const Vec3 before = route_.size() > 1 ? route_[route_.size() - 2].position : start_;
  const Vec3 dir =
      glm::length(last - before) > 1e-6f ? glm::normalize(last - before) : Vec3(0.0f, 0.0f, 1.0f);
  return last + dir * std::max(left, 0.0f);
}

float Autopilot::target_speed(const Vec3& at) const {
  float target = route_[next_].speed_kmh * kKmh;
  float along = glm::length(route_[next_].position - at);
  for (std::size_t k = next_; k < route_.size(); ++k) {
    if (k > next_) along += glm::length(route_[k].position - route_[k - 1].position);
    const float v = route_[k].speed_kmh * kKmh;
    target = std::min(target, std::sqrt(v * v + 2.0f * planned_braking * along));
  }
  return target;
}

void Autopilot::fixed_update() {
  if (!driving || route_.empty()) return;
  if (!car_) car_ = object().get<VehicleController>();
  VehicleController* car = car_.get();
  if (!car) return;
  const Vec3 at = car_position();
  advance(at);
  if (finished()) {
    input_ = VehicleInput{0.0f, 0.0f, 1.0f, false};
    car->set_input(input_);
    if (!reported_) {
      reported_ = true;
      if (on_finished) on_finished();
    }
    return;
  }

  const float speed = car->speed_ms();
  const float reach = std::clamp(std::abs(speed) * lookahead_time, lookahead_min, lookahead_max);
  const Vec3 aim = glm::inverse(car_rotation()) * (lookahead_point(at, reach) - at);
  // Pure pursuit: the arc through the aim point from the car's heading has curvature
  // 2x / d^2; a bicycle with this wheelbase needs atan(wheelbase * curvature) to follow it.
  const auto& wheels = car->tuning().wheel_positions;
  const float wheelbase = std::max(std::abs(wheels[0].z - wheels[2].z), 0.5f);
  const float d2 = std::max(aim.x * aim.x + aim.z * aim.z, 1e-4f);
  const float angle = std::atan(wheelbase * 2.0f * aim.x / d2);
  const float limit = std::max(glm::radians(car->max_steering_angle_deg()), 1e-3f);
  float steer = std::clamp(angle / limit, -1.0f, 1.0f);
  if (aim.z < 0.0f) steer = aim.x >= 0.0f ? 1.0f : -1.0f;  // the aim is behind: full lock round

  const float error = target_speed(at) - speed;
  input_.steer = steer;
  input_.reverse = false;
  input_.throttle = std::clamp(error * speed_gain, 0.0f, 1.0f);
  input_.brake = error < -1.0f ? std::clamp(-error * speed_gain, 0.0f, 1.0f) : 0.0f;
  car->set_input(input_);
}

}  // namespace axle
