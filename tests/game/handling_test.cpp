// Handling in the driving level, through the on-screen controls: a tap at speed is a small
// correction and a full lock at walking pace a tight turn, with every vehicle; the grass slows
// a vehicle to a crawl with the pedal down as well as coasting; and the vehicles differ as
// their data says (the quicker ones quicker on a straight, the grippier ones tighter in a bend).
#include "level_fixture.h"

#include "kit/vehicles.h"
#include "level/CourseRoot.h"
#include "platform/vehicle/vehicle_controller.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr const char* kRight = "DriveControls/Steering/Right";
constexpr const char* kGas = "DriveControls/Pedals/Drive";

class Handling : public LevelTest {
 protected:
  // Career 1: a straight road north along x = 0, from z = -12 to 150.
  void start_with(int vehicle) {
    start(1, 0, [&] {
      Prefs::SetInt(PrefKeys::SpecialCarSelected, vehicle);
      Prefs::SetInt(PrefKeys::Unlocked(vehicle), vehicle);
    });
    run(1.2);  // the vehicle is released
  }
  /// Sets the vehicle going north at kmh, and lets the suspension settle.
  void launch(float kmh, float z = 0.0f) {
    car().transform().set_position(axle::Vec3(0.0f, 0.05f, z));
    body().set_velocity(axle::Vec3(0.0f, 0.0f, kmh / 3.6f));
    run(0.1);
    body().set_velocity(axle::Vec3(0.0f, 0.0f, kmh / 3.6f));
  }
  float heading() const {
    const axle::Vec3 f = car().transform().forward();
    return glm::degrees(std::atan2(f.x, f.z));
  }
  float kmh() const { return controller().speed_kmh(); }
  const axle::VehicleController& controller() const { return *car().get<axle::VehicleController>(); }
};

TEST_F(Handling, ATapAtSpeedTurnsLittleAndFullLockTurnsTightAtWalkingPace) {
  const auto& vehicles = kit::store_vehicles();
  for (int v = 0; v < static_cast<int>(vehicles.size()); ++v) {
    SCOPED_TRACE(vehicles[static_cast<std::size_t>(v)].name);
    start_with(v);
    launch(40.0f);
    const float before = heading();
    press(kRight);
    run(0.25);
    release(kRight);
    run(1.5);
    const float tap = heading() - before;

    launch(8.0f);
    const axle::Vec3 from = car().transform().position();
    const float h0 = heading();
    press(kRight);
    float path = 0.0f;
    axle::Vec3 last = from;
    for (int i = 0; i < 30; ++i) {
      run(1.0 / 30.0);
      path += glm::length(car().transform().position() - last);
      last = car().transform().position();
    }
    release(kRight);
    const float turned = glm::radians(heading() - h0);
    const float radius = path / std::max(turned, 1e-3f);
    std::printf("%-12s tap %.1f deg, walking radius %.1f m (length %.1f)\n",
                vehicles[static_cast<std::size_t>(v)].name.c_str(), tap, radius,
                vehicles[static_cast<std::size_t>(v)].size.z);
    EXPECT_GT(tap, 1.0f);
    EXPECT_LE(tap, 10.0f);
    EXPECT_LT(radius, 2.0f * vehicles[static_cast<std::size_t>(v)].size.z);
  }
}

// Off the road the grass slows a vehicle to a crawl whether the pedal is down or not (and the
// pedal still drives it at a crawl, back to the road); on the road it rolls on.
TEST_F(Handling, TheGrassSlowsAVehicleToACrawlWithThePedalDownAndCoasting) {
  struct Case {
    const char* name;
    float x;  // the road is x = -4.5 .. 4.5
    bool gas;
    float above_kmh, below_kmh;  // 4.4 s after entering at 84 km/h
  };
  const Case cases[] = {
      {.name = "road, pedal down", .x = 0.0f, .gas = true, .above_kmh = 80.0f, .below_kmh = 200.0f},
      {.name = "road, coasting", .x = 0.0f, .gas = false, .above_kmh = 60.0f, .below_kmh = 84.0f},
      {.name = "grass, pedal down", .x = 25.0f, .gas = true, .above_kmh = 10.0f, .below_kmh = 16.0f},
      {.name = "grass, coasting", .x = 25.0f, .gas = false, .above_kmh = -1.0f, .below_kmh = 16.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start_with(0);
    car().transform().set_position(axle::Vec3(c.x, 0.05f, -10.0f));
    body().set_velocity(axle::Vec3(0.0f, 0.0f, 84.0f / 3.6f));
    if (c.gas) press(kGas);
    run(4.4);
    if (c.gas) release(kGas);
    EXPECT_GT(kmh(), c.above_kmh);
    EXPECT_LT(kmh(), c.below_kmh);
  }
}

// Off the line, each vehicle pulls as its engine and mass say, so the quicker ones are ahead on
// a straight; into a turn, the heavy ones come round more slowly than light ones that grip
// no less.
TEST_F(Handling, TheVehiclesDriveAsTheirDataSays) {
  const auto& vehicles = kit::store_vehicles();
  const int n = static_cast<int>(vehicles.size());
  std::vector<float> off_the_line(vehicles.size()), turn_in(vehicles.size());
  for (int v = 0; v < n; ++v) {
    const kit::StoreVehicle& d = vehicles[static_cast<std::size_t>(v)];
    SCOPED_TRACE(d.name);
    start_with(v);
    car().transform().set_position(axle::Vec3(0.0f, 0.05f, -10.0f));
    press(kGas);
    run(2.5);
    release(kGas);
    off_the_line[static_cast<std::size_t>(v)] = kmh();
    const float pull = d.engine_force / d.mass * 2.5f * 3.6f;  // km/h in 2.5 s at the engine's full pull
    EXPECT_GT(kmh(), 0.9f * pull);
    EXPECT_LT(kmh(), 1.02f * pull);

    launch(20.0f, -10.0f);
    const float before = heading();
    press(kRight);
    run(0.6);
    release(kRight);
    turn_in[static_cast<std::size_t>(v)] = heading() - before;
  }
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const kit::StoreVehicle &a = vehicles[static_cast<std::size_t>(i)], &b = vehicles[static_cast<std::size_t>(j)];
      const std::size_t x = static_cast<std::size_t>(i), y = static_cast<std::size_t>(j);
      if (a.engine_force / a.mass > 1.05f * b.engine_force / b.mass) {
        EXPECT_GT(off_the_line[x], off_the_line[y]) << a.name << " and " << b.name;
      }
      if (a.mass >= 1.5f * b.mass && a.grip <= b.grip) {
        EXPECT_LT(turn_in[x], turn_in[y]) << a.name << " and " << b.name;
      }
    }
  }
}

}  // namespace
