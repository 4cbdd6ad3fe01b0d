/*
 * Moves a transform by the change in a motion formula instead of setting an absolute pose.
 * advance() evaluates offset_at() before and after adding dt to elapsed_, then applies the
 * difference as a turn or a shift, or the ratio as a scale. Both evaluations use the current speed
 * and amplitude, so editing these between frames causes no jump. The component is enlisted with
 * the Fx system while enabled, and elapsed_ survives disabling.
 */
#include "platform/fx/animator.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/fx/fx.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace axle {

// The match is exact, including case. On failure out is left untouched, so the constructor by name
// keeps Motion::Spin and relies on valid_ to hold the animator still.
bool motion_from_name(std::string_view name, Motion& out) {
  struct Entry {
    std::string_view name;
    Motion motion;
  };
  static constexpr Entry kNames[] = {{"spin", Motion::Spin},
                                     {"bob", Motion::Bob},
                                     {"pulse", Motion::Pulse},
                                     {"swing", Motion::Swing},
                                     {"tip", Motion::Tip}};
  for (const Entry& e : kNames) {
    if (e.name == name) {
      out = e.motion;
      return true;
    }
  }
  return false;
}

Animator::Animator(Motion motion, float s, float a, const Vec3& ax)
    : speed(s), amplitude(a), axis(ax), motion_(motion) {}

Animator::Animator(std::string_view name, float s, float a, const Vec3& ax)
    : speed(s), amplitude(a), axis(ax), motion_(Motion::Spin) {
  if (!motion_from_name(name, motion_)) {
    valid_ = false;
    log::error("Animator: unknown animation \"" + std::string(name) + "\"");
  }
}

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Where the motion stands at t seconds: degrees for the turns, units for bob, the scale
// factor for pulse.
double offset_at(Motion m, double t, double speed, double amplitude) {
  switch (m) {
    case Motion::Spin:
      return speed * t;
    case Motion::Bob:
    case Motion::Swing:
      // Starts from 0 and swings both ways: amplitude 2 and speed 0.5 reach +2 after half a
      // second.
      return amplitude * std::sin(kTwoPi * speed * t);
    case Motion::Pulse:
      // The cap keeps the factor at 0.05 or more, which matters because advance() divides by it. A
      // negative amplitude counts as 0 and gives no pulse.
      return 1.0 + std::clamp(amplitude, 0.0, 0.95) * std::sin(kTwoPi * speed * t);
    case Motion::Tip: {
      // With amplitude 90 and speed 2, t = 0.25 gives f = 0.5 and an angle of 90 * 0.75 = 67.5
      // degrees. A speed of zero or less is at the full angle from the start, so the difference is
      // zero and nothing turns.
      const double f = speed > 0.0 ? std::clamp(t * speed, 0.0, 1.0) : 1.0;
      return amplitude * (1.0 - (1.0 - f) * (1.0 - f));  // eases out, like a thing falling onto its side
    }
  }
  return 0.0;
}

}  // namespace

void Animator::advance(float dt) {
  if (!valid_ || dt <= 0.0f) return;
  const double before = offset_at(motion_, elapsed_, speed, amplitude);
  elapsed_ += dt;
  const double after = offset_at(motion_, elapsed_, speed, amplitude);
  Transform& t = transform();
  // Normalizing a zero-length axis would give NaN, so it falls back to the Y axis.
  const Vec3 a = glm::length(axis) > 0.0f ? glm::normalize(axis) : Vec3(0, 1, 0);
  switch (motion_) {
    case Motion::Spin:
    case Motion::Swing:
    case Motion::Tip:
      // Once a tip has finished, both values are equal and the rotation is no longer written.
      if (after != before) {
        // Multiplying on the right turns about the object's own axes.
        t.set_local_rotation(t.local_rotation() *
                             glm::angleAxis(static_cast<float>(glm::radians(after - before)), a));
      }
      break;
    case Motion::Bob:
      t.set_local_position(t.local_position() + a * static_cast<float>(after - before));
      break;
    case Motion::Pulse:
      // Scales combine by multiplying, so the step is a ratio: going from 1.2 to 1.5 multiplies
      // the current scale by 1.25.
      t.set_local_scale(t.local_scale() * static_cast<float>(after / before));
      break;
  }
}

void Animator::on_enable() {
  if (Fx* fx = engine().get<Fx>()) {
    fx->enlist(*this);
  } else if (!reported_missing_) {
    reported_missing_ = true;
    log::error("Animator on " + object().name() + " will not move: the engine has no Fx system");
  }
}

void Animator::on_disable() {
  if (Fx* fx = engine().get<Fx>()) fx->delist(*this);
}

}  // namespace axle
