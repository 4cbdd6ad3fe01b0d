// Easing curves: every curve starts at 0 and ends at 1 without a jump, and each name maps to
// its own curve (checked by its value halfway).
#include "platform/tween/tweens.h"

#include <gtest/gtest.h>

#include <cmath>

namespace axle {
namespace {

TEST(TweenEasing, EveryCurveRunsFromZeroToOneWithoutAJumpAtEitherEnd) {
  for (int i = static_cast<int>(Ease::Default); i <= static_cast<int>(Ease::InOutBounce); ++i) {
    const auto curve = static_cast<Ease>(i);
    SCOPED_TRACE(i);
    EXPECT_EQ(ease_curve(curve, 0.0f), 0.0f);
    EXPECT_EQ(ease_curve(curve, 1.0f), 1.0f);
    EXPECT_EQ(ease_curve(curve, -0.5f), 0.0f);
    EXPECT_EQ(ease_curve(curve, 1.5f), 1.0f);
    // Circular curves are steep at their ends, hence the tiny step.
    EXPECT_NEAR(ease_curve(curve, 1e-6f), 0.0f, 0.01f);
    EXPECT_NEAR(ease_curve(curve, 1.0f - 1e-6f), 1.0f, 0.01f);
  }
}

TEST(TweenEasing, EachCurveHasItsOwnShape) {
  struct Case {
    Ease curve;
    float halfway;
  };
  const Case cases[] = {
      {Ease::Linear, 0.5f},         {Ease::Default, 0.75f},           {Ease::OutQuad, 0.75f},
      {Ease::InQuad, 0.25f},        {Ease::InOutQuad, 0.5f},          {Ease::InCubic, 0.125f},
      {Ease::OutCubic, 0.875f},     {Ease::OutSine, std::sqrt(0.5f)}, {Ease::OutExpo, 0.96875f},
      {Ease::OutBounce, 0.765625f}, {Ease::InBounce, 0.234375f},      {Ease::OutBack, 1.0876975f},
      {Ease::InBack, -0.0876975f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.curve));
    EXPECT_NEAR(ease_curve(c.curve, 0.5f), c.halfway, 1e-5f);
  }
}

TEST(TweenEasing, OutBackOvershootsAndOutBounceStaysWithinTheRange) {
  float back_peak = 0.0f;
  float bounce_low = 1.0f;
  float bounce_high = 0.0f;
  for (int i = 0; i <= 1000; ++i) {
    const float t = static_cast<float>(i) / 1000.0f;
    back_peak = std::max(back_peak, ease_curve(Ease::OutBack, t));
    bounce_low = std::min(bounce_low, ease_curve(Ease::OutBounce, t));
    bounce_high = std::max(bounce_high, ease_curve(Ease::OutBounce, t));
  }
  EXPECT_GT(back_peak, 1.05f);
  EXPECT_GE(bounce_low, 0.0f);
  EXPECT_LE(bounce_high, 1.0f + 1e-6f);
}

}  // namespace
}  // namespace axle
