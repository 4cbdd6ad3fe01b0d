// Steering schemes: the two global switches choose buttons, the on-screen wheel or tilt.
#include "platform/vehicle/steering_input.h"

#include <gtest/gtest.h>

namespace axle {
namespace {

TEST(VehicleSteering, SwitchesChooseTheSchemeAndStartWithButtons) {
  EXPECT_EQ(steering_scheme(SteeringSwitches{}), SteeringScheme::Buttons);
  EXPECT_EQ(steering_scheme(steering_switches()), SteeringScheme::Buttons);
  EXPECT_EQ(steering_scheme({true, false}), SteeringScheme::Wheel);
  EXPECT_EQ(steering_scheme({false, true}), SteeringScheme::Tilt);
  EXPECT_EQ(steering_scheme({true, true}), SteeringScheme::Wheel);
}

TEST(VehicleSteering, WheelAndTiltMapOntoTheSteerRange) {
  struct Case {
    SteeringSwitches switches;
    float wheel_degrees, tilt_degrees, steer;
  };
  const Case cases[] = {
      {{true, false}, 90.0f, 0.0f, 0.5f}, {{true, false}, -360.0f, 0.0f, -1.0f},
      {{true, false}, 0.0f, 25.0f, 0.0f},  // tilt means nothing to the wheel scheme
      {{false, true}, 0.0f, 2.5f, 0.0f},   // inside the dead zone
      {{false, true}, 0.0f, 16.5f, 0.5f}, {{false, true}, 0.0f, -40.0f, -1.0f},
      {{false, true}, 90.0f, 0.0f, 0.0f}, {{true, true}, 45.0f, -30.0f, 0.25f},
  };
  for (const Case& c : cases) {
    SteeringInput input;
    SteeringControls controls;
    controls.wheel_degrees = c.wheel_degrees;
    controls.tilt_degrees = c.tilt_degrees;
    controls.right = true;  // buttons are ignored by the other schemes
    EXPECT_FLOAT_EQ(input.update(controls, 0.02f, c.switches), c.steer)
        << c.wheel_degrees << " " << c.tilt_degrees;
  }
}

TEST(VehicleSteering, ButtonsRampInAndBackThroughTheCentre) {
  SteeringInput input;
  const SteeringSwitches buttons;
  SteeringControls right;
  right.right = true;
  EXPECT_NEAR(input.update(right, 0.1f, buttons), 0.3f, 1e-6f);
  input.update(right, 0.2f, buttons);
  EXPECT_FLOAT_EQ(input.update(right, 0.1f, buttons), 1.0f);  // a third of a second to full
  EXPECT_NEAR(input.update({}, 0.1f, buttons), 0.4f, 1e-6f);  // released: back at the faster rate
  SteeringControls left;
  left.left = true;
  EXPECT_FLOAT_EQ(input.update(left, 0.1f, buttons), 0.0f);      // to the centre first...
  EXPECT_NEAR(input.update(left, 0.1f, buttons), -0.3f, 1e-6f);  // ...then out the other way
  SteeringControls both = left;
  both.right = true;
  input.update(both, 1.0f, buttons);
  EXPECT_FLOAT_EQ(input.steer(), 0.0f);  // both held cancel out
}

TEST(VehicleSteering, SensitivityScalesEverySchemeOutButNeverTheWayBack) {
  struct Case {
    SteeringSwitches switches;
    float wheel_degrees, tilt_degrees, sensitivity, steer;
  };
  const Case cases[] = {
      {{true, false}, 90.0f, 0.0f, 1.5f, 0.75f},  {{true, false}, 90.0f, 0.0f, 0.5f, 0.25f},
      {{true, false}, 150.0f, 0.0f, 1.5f, 1.0f},  // still no more than full lock
      {{false, true}, 0.0f, 16.5f, 1.5f, 0.75f},  {{false, true}, 0.0f, 2.5f, 1.5f, 0.0f},  // the dead zone stays
  };
  for (const Case& c : cases) {
    SteeringInput input;
    input.sensitivity = c.sensitivity;
    SteeringControls controls;
    controls.wheel_degrees = c.wheel_degrees;
    controls.tilt_degrees = c.tilt_degrees;
    EXPECT_FLOAT_EQ(input.update(controls, 0.02f, c.switches), c.steer) << c.sensitivity;
  }
  // Buttons: out twice as fast, back to the centre at the usual rate.
  SteeringInput input;
  input.sensitivity = 2.0f;
  SteeringControls right;
  right.right = true;
  EXPECT_FLOAT_EQ(input.update(right, 0.1f, {}), 0.6f);
  EXPECT_FLOAT_EQ(input.update({}, 0.05f, {}), 0.3f);
}

TEST(VehicleSteering, GlobalSwitchesAreSharedByEveryInput) {
  SteeringSwitches saved = steering_switches();
  steering_switches().steering_wheel_enabled = true;
  SteeringInput input;
  SteeringControls controls;
  controls.wheel_degrees = -180.0f;
  EXPECT_FLOAT_EQ(input.update(controls, 0.02f), -1.0f);
  steering_switches() = saved;
  EXPECT_NEAR(input.update(controls, 0.02f), -1.0f + 6.0f * 0.02f, 1e-6f);  // buttons, none held
}

}  // namespace
}  // namespace axle
