// The autopilot: drives a vehicle along a route of waypoints by filling the same VehicleInput
// a player's controls would. Pure-pursuit steering towards a point a little way along the
// route, and a speed target per waypoint, braking early for a slower one ahead. It sits on
// the vehicle's object next to its VehicleController and decides at every fixed update, so a
// route driven twice on the virtual clock gives the same run.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/vehicle/vehicle_controller.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace axle {

struct Waypoint {
  Vec3 position{0.0f};
  float speed_kmh = 40.0f;  // the speed to be doing when passing it
};

class Autopilot : public Behaviour {
 public:
  /// Starts the route from its first waypoint, from wherever the vehicle is.
  void set_route(std::vector<Waypoint> route);
  const std::vector<Waypoint>& route() const { return route_; }
  /// The waypoint being driven to; route().size() once finished.
  std::size_t next_waypoint() const { return next_; }
  /// True once the last waypoint has been reached; the vehicle then brakes to a stop.
  bool finished() const { return !route_.empty() && next_ >= route_.size(); }
  /// Called once, when the last waypoint is reached.
  std::function<void()> on_finished;

  /// Drive (true) or leave the inputs alone (false; the player has the wheel).
  bool driving = true;
  const VehicleInput& input() const { return input_; }

  float arrive_radius = 3.0f;    // m: a waypoint this close counts as reached
  float lookahead_time = 0.6f;   // s of travel ahead the steering aims at...
  float lookahead_min = 5.0f;    // ...but never nearer than this (m)
  float lookahead_max = 25.0f;   // ...nor farther
  float planned_braking = 5.0f;  // m/s² it counts on when slowing for a waypoint ahead
  float speed_gain = 0.4f;       // throttle or brake per m/s off the target

 protected:
  void fixed_update() override;

 private:
  void advance(const Vec3& at);
  Vec3 lookahead_point(const Vec3& at, float distance) const;
  float target_speed(const Vec3& at) const;
  Vec3 car_position() const;
  Quat car_rotation() const;

  Ref<VehicleController> car_;
  std::vector<Waypoint> route_;
  std::size_t next_ = 0;
  Vec3 start_{0.0f};  // where the first leg begins
  VehicleInput input_;
  bool reported_ = false;
};

}  // namespace axle
