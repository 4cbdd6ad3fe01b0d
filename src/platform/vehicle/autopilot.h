// The autopilot: drives a vehicle along a route of waypoints by filling the same VehicleInput
// a player's controls would. Pure-pursuit steering towards a point a little way along the
// route, and a speed target per waypoint, braking early for a slower one ahead. Its plan is
// the vehicle's own: no faster through a bend than that vehicle's steering holds, braking as
// hard as its brakes and tyres allow, so one route suits every vehicle. It sits on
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

/// Something across the route that is in the way at some moments only (a bar that rises and
/// falls): the vehicle may be under it while clear(t) holds, t seconds from now.
struct TimedObstacle {
  Vec3 position{0.0f};
  float depth = 1.0f;  // m along the route it takes up
  std::function<bool(float seconds_from_now)> clear;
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
  /// The timed obstacles on the route (set after the route, which clears them; one farther
  /// than road_reach from the route is left out). The autopilot picks the fastest speed at
  /// which the vehicle passes each while it is clear, and waits short of one when none does.
  void set_obstacles(std::vector<TimedObstacle> obstacles);
  std::size_t obstacle_count() const { return obstacles_.size(); }

  /// Drive (true) or leave the inputs alone (false; the player has the wheel).
  bool driving = true;
  const VehicleInput& input() const { return input_; }

  float arrive_radius = 3.0f;    // m: a waypoint this close counts as reached
  float lookahead_time = 0.6f;   // s of travel ahead the steering aims at...
  float lookahead_min = 5.0f;    // ...but never nearer than this (m)
  float lookahead_max = 25.0f;   // ...nor farther
  float braking_share = 0.55f;     // of the vehicle's braking, counted on when slowing for a waypoint ahead
  float cornering_share = 0.8f;    // of the vehicle's cornering, asked of it in a bend
  float speed_gain = 0.4f;         // throttle or brake per m/s off the target
  float obstacle_horizon = 70.0f;  // m: a timed obstacle nearer than this is planned for
  float obstacle_margin = 0.25f;   // s: clear this long before the vehicle reaches it and after it leaves
  float obstacle_run_up = 6.0f;    // m short of an obstacle the vehicle waits, to get going when it clears
  float road_reach = 6.0f;         // m: how far from the route an obstacle may lie and still be on it
  /// How fast the route lets the vehicle pass waypoint k (m/s): its speed, or slower where
  /// the bend there is tighter than the vehicle takes at that speed.
  float waypoint_speed(std::size_t k, const VehicleController& car) const;

 protected:
  void fixed_update() override;

 private:
  void advance(const Vec3& at);
  Vec3 lookahead_point(const Vec3& at, float distance) const;
  float target_speed(const Vec3& at, const VehicleController& car) const;
  float along_route(const Vec3& at) const;
  float obstacle_speed(float along, float speed, float planned, const VehicleController& car) const;
  Vec3 car_position() const;
  Quat car_rotation() const;

  Ref<VehicleController> car_;
  std::vector<Waypoint> route_;
  std::vector<float> bend_radius_;      // m, of the route's turn at each waypoint (huge on a straight)
  std::vector<float> leg_start_;        // m along the route where the leg to each waypoint begins
  std::vector<float> waypoint_along_;   // m along the route at each waypoint
  mutable std::vector<float> plan_scratch_;  // obstacle_speed's plan ahead, kept to spare a new one a step
  struct Placed {
    TimedObstacle obstacle;
    float along;  // m along the route, its middle
  };
  std::vector<Placed> obstacles_;  // in route order
  std::size_t next_ = 0;
  Vec3 start_{0.0f};  // where the first leg begins
  VehicleInput input_;
  bool reported_ = false;
};

}  // namespace axle
