// Tween animations set up in the scene: a component that moves, turns or scales its own
// object, played when enabled or on request, and found by id from anywhere (a panel's "out"
// animation is restarted by id when the panel opens).
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/tween/tweens.h"

#include <functional>
#include <string>
#include <string_view>

namespace axle {

class Engine;
class SceneObject;

enum class TweenAnimationKind {
  Move,    // local position to end_value (with relative: start + end_value)
  Rotate,  // local rotation to the Euler angles end_value (with relative: added to the start)
  Scale,   // uniform local scale to end_scale
};

struct TweenAnimationSettings {
  std::string id;
  TweenAnimationKind kind = TweenAnimationKind::Move;
  Vec3 end_value{0.0f};
  float end_scale = 1.0f;
  bool relative = false;
  double duration = 1.0;
  double delay = 0.0;
  Ease ease = Ease::Default;
  int loops = 1;  // -1: for ever
  LoopType loop_type = LoopType::Restart;
  bool auto_play = true;  // play the first time the component is enabled
  bool real_time = false;
  std::function<void()> on_complete;
};

/// The animation's start values are the object's own when it first plays, so every restart
/// replays the same motion from the same place. It runs only while its object is active: it
/// pauses when the object goes inactive and goes on when it is active again.
class TweenAnimation final : public Component {
 public:
  TweenAnimation() = default;
  explicit TweenAnimation(TweenAnimationSettings settings) : settings(std::move(settings)) {}

  /// Set in the scene; read each time the animation (re)starts.
  TweenAnimationSettings settings;

  /// Start if it never ran, or go on if paused; a running or finished animation is left as it
  /// is. Ignored while the object is inactive.
  void play();
  /// Put the object back on the start values and play from the beginning, delay included.
  void restart();
  void pause();
  /// Stop and put the object back on the start values.
  void rewind();

  bool is_playing() const { return tween_.is_playing(); }
  bool is_complete() const { return complete_; }

  /// Restart or play every animation with this id on an active object: anywhere in the
  /// scene, or on an object and its descendants. Returns how many were found.
  static int restart_by_id(Engine& engine, std::string_view id);
  static int restart_by_id(SceneObject& object, std::string_view id);
  static int play_by_id(Engine& engine, std::string_view id);
  static int play_by_id(SceneObject& object, std::string_view id);

 protected:
  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

 private:
  void begin();
  void put_back();

  Tween tween_;
  bool captured_ = false;
  bool complete_ = false;
  bool paused_by_disable_ = false;
  Vec3 start_position_{0.0f};
  Quat start_rotation_ = kIdentity;
  Vec3 start_scale_{1.0f};
};

}  // namespace axle
