// The autopilot: pure pursuit along the route for steering, a braking-distance plan over the
// waypoints ahead for speed, and a passage timed under each obstacle that comes and goes.
#include "platform/vehicle/autopilot.h"

#include "platform/core/scene_object.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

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
  // Each waypoint's bend: the circle that turns from the leg before onto the leg after within
  // the shorter of them (a route written as points along an arc gives that arc's radius). A
  // corner between long legs is cut on a wider line, up to the lookahead's reach.
  bend_radius_.assign(route_.size(), 1e6f);
  for (std::size_t k = 0; k + 1 < route_.size(); ++k) {
    const Vec3 in = flat(route_[k].position - (k == 0 ? start_ : route_[k - 1].position));
    const Vec3 out = flat(route_[k + 1].position - route_[k].position);
    const float a = glm::length(in), b = glm::length(out);
    if (a < 1e-3f || b < 1e-3f) continue;
    const float turn = std::acos(std::clamp(glm::dot(in, out) / (a * b), -1.0f, 1.0f));
    if (turn < 1e-3f) continue;
    bend_radius_[k] = std::min({a, b, lookahead_max}) / (2.0f * std::sin(turn * 0.5f));
  }
  leg_start_.assign(route_.size(), 0.0f);
  waypoint_along_.assign(route_.size(), 0.0f);
  for (std::size_t k = 0; k < route_.size(); ++k) {
    if (k > 0) leg_start_[k] = waypoint_along_[k - 1];
    waypoint_along_[k] = leg_start_[k] + glm::length(flat(route_[k].position - (k == 0 ? start_ : route_[k - 1].position)));
  }
  obstacles_.clear();
  input_ = {};
  reported_ = false;
}

// Each obstacle goes where the route first passes it (a route may come back the same way).
void Autopilot::set_obstacles(std::vector<TimedObstacle> obstacles) {
  obstacles_.clear();
  for (TimedObstacle& o : obstacles) {
    for (std::size_t k = 0; k < route_.size(); ++k) {
      const Vec3 from = flat(k == 0 ? start_ : route_[k - 1].position);
      const Vec3 leg = flat(route_[k].position) - from;
      const float len2 = glm::dot(leg, leg);
      const float f = len2 > 1e-6f ? std::clamp(glm::dot(flat(o.position) - from, leg) / len2, 0.0f, 1.0f) : 0.0f;
      if (glm::length(flat(o.position) - (from + leg * f)) > road_reach) continue;
      obstacles_.push_back({std::move(o), leg_start_[k] + std::sqrt(len2) * f});
      break;
    }
  }
  std::stable_sort(obstacles_.begin(), obstacles_.end(),
                   [](const Placed& a, const Placed& b) { return a.along < b.along; });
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
    // A waypoint where the one before it was (a new speed from there on) is reached with it.
    if (len2 <= 1e-6f || glm::dot(here - from, leg) / len2 >= 1.0f) {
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

// The steering narrows with speed to hold the car's cornering pull, so a bend of radius r
// takes no more than the speed that pulls that much there. A bend tighter than the full lock
// turns at all is not one the car is meant to steer round (a turntable carries it round, a
// route doubles back to wait): the waypoint's own speed rules there.
float Autopilot::waypoint_speed(std::size_t k, const VehicleController& car) const {
  const float wanted = route_[k].speed_kmh * kKmh;
  const float radius = k < bend_radius_.size() ? bend_radius_[k] : 1e6f;
  if (radius * std::tan(glm::radians(car.tuning().steering_angle_deg)) < car.wheelbase()) return wanted;
  return std::min(wanted, std::sqrt(cornering_share * car.cornering_accel() * radius));
}

float Autopilot::target_speed(const Vec3& at, const VehicleController& car) const {
  const float braking = braking_share * car.braking_accel();
  float target = waypoint_speed(next_, car);
  float along = glm::length(route_[next_].position - at);
  for (std::size_t k = next_; k < route_.size(); ++k) {
    if (k > next_) along += glm::length(route_[k].position - route_[k - 1].position);
    const float v = waypoint_speed(k, car);
    target = std::min(target, std::sqrt(v * v + 2.0f * braking * along));
  }
  return target;
}

// How far along the route the car is: along the leg it is driving, from where the leg begins.
float Autopilot::along_route(const Vec3& at) const {
  const std::size_t k = std::min(next_, route_.size() - 1);
  const Vec3 from = flat(k == 0 ? start_ : route_[k - 1].position);
  const Vec3 leg = flat(route_[k].position) - from;
  const float len2 = glm::dot(leg, leg);
  const float f = len2 > 1e-6f ? std::clamp(glm::dot(flat(at) - from, leg) / len2, 0.0f, 1.0f) : 0.0f;
  return leg_start_[k] + std::sqrt(len2) * f;
}

// The fastest speed, up to planned, at which the car passes every obstacle ahead while it is
// clear (a later one it may instead wait short of, where there is room), or the speed that
// stops it short of the first when none does. Each speed is tried by playing the car's own
// speed control forward, as fixed_update drives it, with that speed as the target.
float Autopilot::obstacle_speed(float along, float speed, float planned, const VehicleController& car) const {
  const VehicleTuning& t = car.tuning();
  const float mass = std::max(t.mass, 1.0f);
  const float half_car = t.size.z * 0.5f + 0.3f;
  const float pull = 0.85f * t.engine_force / mass;  // what is left after rolling and downforce
  const float brakes = car.braking_accel(), coast = 0.03f * t.brake_force / mass;
  const float down = braking_share * brakes;
  // Where along the route the car's middle is as its front reaches an obstacle, and as its
  // back leaves it.
  const auto entry = [&](const Placed& p) { return p.along - p.obstacle.depth * 0.5f - half_car; };
  const auto exit = [&](const Placed& p) { return p.along + p.obstacle.depth * 0.5f + half_car; };
  std::size_t first = 0;
  while (first < obstacles_.size() && exit(obstacles_[first]) < along) ++first;
  if (first == obstacles_.size()) return planned;
  const float in = entry(obstacles_[first]) - along;
  if (in <= 0.0f || in > obstacle_horizon) return planned;  // under it already, or far off

  // The route's own plan ahead, a metre at a time (what target_speed gives there), so that a
  // trial speed is held only where the route allows it.
  std::vector<float>& plan = plan_scratch_;
  plan.assign(static_cast<std::size_t>(obstacle_horizon + 40.0f), 0.0f);
  std::size_t from = next_;
  for (std::size_t j = 0; j < plan.size(); ++j) {
    const float x = along + static_cast<float>(j);
    while (from < route_.size() && waypoint_along_[from] < x) ++from;
    float best = from < route_.size() ? 1e6f : 0.0f;
    for (std::size_t k = from; k < route_.size() && waypoint_along_[k] - x < 2.0f * obstacle_horizon; ++k) {
      const float w = waypoint_speed(k, car);
      best = std::min(best, std::sqrt(w * w + 2.0f * down * (waypoint_along_[k] - x)));
    }
    plan[j] = best;
  }
  const auto plan_at = [&](float x) {
    const float j = std::clamp(x - along, 0.0f, static_cast<float>(plan.size() - 1));
    return plan[static_cast<std::size_t>(j)];
  };

  const auto passes = [&](float v) {
    constexpr float kStep = 0.05f;  // s
    float x = along, u = std::max(speed, 0.0f), time = 0.0f;
    float free_from = along;  // where the car could wait, out of the way of the one before
    for (std::size_t i = first; i < obstacles_.size(); ++i) {
      const Placed& p = obstacles_[i];
      if (entry(p) - along > obstacle_horizon) break;
      float t_in = -1.0f;
      while (x < exit(p) && time < 60.0f) {
        const float error = std::min(v, plan_at(x)) - u;
        const float a = error > 0.0f   ? std::min(error * speed_gain, 1.0f) * pull
                        : error < -1.0f ? -std::min(-error * speed_gain, 1.0f) * brakes
                                        : -coast;
        u = std::max(u + a * kStep, 0.0f);
        x += u * kStep;
        time += kStep;
        if (t_in < 0.0f && x >= entry(p)) t_in = time;
      }
      bool clear = p.obstacle.clear != nullptr && t_in >= 0.0f;
      for (float s = std::max(t_in - obstacle_margin, 0.0f); clear && s <= time + obstacle_margin; s += kStep)
        clear = p.obstacle.clear(s);
      if (clear) {
        free_from = exit(p);
        continue;
      }
      // Not clear at this speed: fine only for a later one the car has room to wait short of.
      return i > first && entry(p) - obstacle_run_up - free_from > v * v / (2.0f * down);
    }
    return true;
  };
  constexpr int kTries = 40;
  for (int i = 0; i < kTries; ++i) {
    const float v = std::max(planned * (1.0f - static_cast<float>(i) / kTries), 1.5f);
    if (passes(v)) return v;
  }
  // Wait short of it, with room to get going when the way clears.
  return std::sqrt(2.0f * down * std::max(in - obstacle_run_up, 0.0f));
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
  const float wheelbase = car->wheelbase();
  const float d2 = std::max(aim.x * aim.x + aim.z * aim.z, 1e-4f);
  const float angle = std::atan(wheelbase * 2.0f * aim.x / d2);
  const float limit = std::max(glm::radians(car->max_steering_angle_deg()), 1e-3f);
  float steer = std::clamp(angle / limit, -1.0f, 1.0f);
  if (aim.z < 0.0f) steer = aim.x >= 0.0f ? 1.0f : -1.0f;  // the aim is behind: full lock round

  float target = target_speed(at, *car);
  if (!obstacles_.empty()) target = std::min(target, obstacle_speed(along_route(at), speed, target, *car));
  const float error = target - speed;
  input_.steer = steer;
  input_.reverse = false;
  input_.throttle = std::clamp(error * speed_gain, 0.0f, 1.0f);
  input_.brake = error < -1.0f ? std::clamp(-error * speed_gain, 0.0f, 1.0f) : 0.0f;
  if (target < 0.3f) input_.brake = 1.0f;  // a stop is asked for: hold the car there
  car->set_input(input_);
}

}  // namespace axle
