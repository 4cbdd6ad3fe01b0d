// A procedural animation on an object's local transform, run while the animator is enabled:
// a turntable's spin, a pickup's bob, a glow's pulse, a gate's swing, a hurdle tipping over.
// It moves the transform by how much the motion changed since the last frame, so other
// movers (a parent, a tween) add up with it, and turning it off leaves the pose where it is.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

#include <string>
#include <string_view>

namespace axle {

/// spin:  turn about axis (own axes), speed degrees per second.
/// bob:   move along axis (parent's axes) amplitude units either way, speed cycles per second.
/// pulse: scale by 1 +- amplitude (below 1), speed cycles per second.
/// swing: turn about axis (own axes) amplitude degrees either way, speed cycles per second.
/// tip:   turn about axis (own axes) to amplitude degrees in 1 / speed seconds, then hold.
enum class Motion { Spin, Bob, Pulse, Swing, Tip };

/// The motion called name ("spin", "bob", "pulse", "swing", "tip"), or false.
bool motion_from_name(std::string_view name, Motion& out);

class Animator final : public Component {
 public:
  explicit Animator(Motion motion = Motion::Spin, float speed = 90.0f, float amplitude = 1.0f,
                    const Vec3& axis = Vec3(0.0f, 1.0f, 0.0f));
  /// By name; an unknown name is logged and makes an animator that does nothing.
  Animator(std::string_view name, float speed, float amplitude = 1.0f,
           const Vec3& axis = Vec3(0.0f, 1.0f, 0.0f));

  Motion motion() const { return motion_; }
  bool valid() const { return valid_; }
  float speed = 90.0f;
  float amplitude = 1.0f;
  Vec3 axis{0.0f, 1.0f, 0.0f};

  /// Game seconds it has run while enabled (it carries on from here when re-enabled).
  double elapsed() const { return elapsed_; }
  /// Back to the start of the motion (the pose stays as it is).
  void rewind() { elapsed_ = 0.0; }

  /// Advance by dt game seconds (the Fx system calls it every frame while enabled).
  void advance(float dt);

 protected:
  void on_enable() override;
  void on_disable() override;

 private:
  Motion motion_;
  bool valid_ = true;
  double elapsed_ = 0.0;
  bool reported_missing_ = false;
};

}  // namespace axle
