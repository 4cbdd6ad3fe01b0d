// A headless engine with the tween system, and comparisons for vectors and rotations.
#pragma once

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/tween/tweens.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

namespace axle::testing {

// Googletest builds a new fixture for each test, so no tweens or objects carry over. The engine
// must stay declared before tweens, whose initialiser uses it.
class TweenFixture : public ::testing::Test {
 protected:
  TweenFixture() { log::set_console(false); }
  Engine engine;
  Tweens& tweens = engine.emplace_system<Tweens>(engine);
};

inline ::testing::AssertionResult near(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
  // Compares the distance between the points, not each component. A NaN fails, since it is never
  // <= tolerance.
  if (glm::length(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x << ", "
         << expected.y << ", " << expected.z << ")";
}

/// The same rotation (q and -q are one rotation).
inline ::testing::AssertionResult same_rotation(const Quat& actual, const Quat& expected) {
  // For unit quaternions the dot product is the cosine of half the angle between them, so this
  // limit allows about 0.5 degrees of difference.
  if (std::abs(glm::dot(glm::normalize(actual), glm::normalize(expected))) > 1.0f - 1e-5f)
    return ::testing::AssertionSuccess();
  // Euler angles only make the message readable; different triples can describe one rotation, so
  // they are not compared.
  const Vec3 a = euler_from_quat(actual);
  const Vec3 e = euler_from_quat(expected);
  return ::testing::AssertionFailure() << "Euler (" << a.x << ", " << a.y << ", " << a.z << ") is not ("
                                       << e.x << ", " << e.y << ", " << e.z << ")";
}

}  // namespace axle::testing
