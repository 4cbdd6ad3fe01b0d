// Tweens and delayed calls: values eased from a start to an end over game or real time, and
// calls run after a delay. The Tweens system advances them once a frame, after the updates,
// routines and timed calls, so what a frame draws is where its tweens have got to.
#pragma once

#include "platform/core/math.h"
#include "platform/core/system.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace axle {

class Object;
class Transform;

/// Easing curves (Penner's set). Default is the curve a tween gets when none is chosen.
enum class Ease {
  Default,  // a gentle ease-out (the out-quad curve)
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InSine,
  OutSine,
  InOutSine,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

/// The curve at progress t: exactly 0 at t <= 0 and exactly 1 at t >= 1; back and elastic
/// curves leave [0, 1] in between.
float ease_curve(Ease curve, float t);

/// Which clock a tween or delayed call counts: game time stands still at time scale 0.
enum class Clock { Game, Real };

/// What a looping tween does at the end of each loop: start over, or play back the other way.
enum class LoopType { Restart, Yoyo };

namespace detail {
struct TweenRecord;
}

/// A handle to a running tween or delayed call. Handles are cheap to copy and never dangle:
/// once the tween is over (finished, killed, or its target or owner destroyed) every setter
/// does nothing and is_active() reads false. Main thread only.
class Tween {
 public:
  Tween() = default;

  Tween& ease(Ease curve);
  /// Wait this long (on the tween's clock) before starting.
  Tween& delay(double seconds);
  /// Count real (unscaled) time, so the tween runs at time scale 0 as well.
  Tween& real_time(bool on = true);
  /// Play count times (-1: for ever).
  Tween& loops(int count, LoopType type = LoopType::Restart);
  /// Tie the tween to an object: once it is destroyed the tween stops, and no callback of
  /// the tween runs after that (callbacks usually talk to their owner).
  Tween& link(Object& owner);
  /// When the tween starts (after its delay), before its first step.
  Tween& on_start(std::function<void()> fn);
  /// After each step.
  Tween& on_update(std::function<void()> fn);
  /// Once, after the last step of the last loop (a delayed call's own call comes first).
  Tween& on_complete(std::function<void()> fn);

  /// Stop now. With complete, jump to the end values and run the completion callback.
  void kill(bool complete = false);
  void pause();
  void play();

  /// Not over yet (waiting on its delay counts as active).
  bool is_active() const;
  /// Active and not paused.
  bool is_playing() const;
  explicit operator bool() const { return is_active(); }

 private:
  friend class Tweens;
  explicit Tween(const std::shared_ptr<detail::TweenRecord>& record) : record_(record) {}
  std::shared_ptr<detail::TweenRecord> live() const;

  std::weak_ptr<detail::TweenRecord> record_;
};

/// The tween engine service. A tween holds its target by Ref: when the target's object is
/// destroyed the tween stops without touching it. Start values are read when a tween starts
/// (after its delay), so a tween continues from wherever its target is by then. A tween asked
/// for during a frame takes its first step in the next frame; each step counts that frame's
/// whole length on the tween's clock. Nothing is killed on scene loads: link a call that
/// talks to a scene object to that object.
///
///   tweens.move_local(logo.transform(), Vec3(0), 1.0).ease(Ease::OutBounce);
///   tweens.delayed_call(1.0, [body] { ... }, Clock::Real);
class Tweens final : public System {
 public:
  explicit Tweens(Engine& engine);
  ~Tweens() override;
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;

  /// Run fn after seconds on the given clock. Safe from any thread: a call from another
  /// thread is queued and scheduled on the main thread at the next animation step (the
  /// handle returned there is empty); fn always runs on the main thread.
  Tween delayed_call(double seconds, std::function<void()> fn, Clock clock = Clock::Game);

  /// Ease a value from `from` to `to`; every step hands the current value to setter, and the
  /// last step hands exactly `to`.
  Tween tween_float(float from, float to, double duration, std::function<void(float)> setter);

  /// Move the local position to `to`.
  Tween move_local(Transform& target, const Vec3& to, double duration);
  /// Turn the local rotation by Euler degrees added to its current angles, the shortest way.
  Tween rotate_local_by(Transform& target, const Vec3& degrees, double duration);
  /// Turn the local rotation to the given one (or Euler degrees), the shortest way.
  Tween rotate_local_to(Transform& target, const Quat& to, double duration);
  Tween rotate_local_to(Transform& target, const Vec3& degrees, double duration);
  /// Scale uniformly to `scale` on every axis.
  Tween scale_to(Transform& target, float scale, double duration);
  /// Jump (world position) to `to` in `jumps` hops of `height` above the straight path; with
  /// snapping every position is rounded to whole units. The last step lands exactly on `to`.
  Tween jump(Transform& target, const Vec3& to, float height, int jumps, double duration,
             bool snapping = false);

  /// Stop every tween on target (a transform or its scene object) or linked to it; with
  /// complete they jump to their end first. Returns how many stopped.
  int kill_of(const Object& target, bool complete = false);
  void kill_all();
  /// Tweens and delayed calls not over yet.
  std::size_t count() const;

  void on_tween(Engine& engine) override;

 private:
  struct Posted {
    double seconds;
    std::function<void()> fn;
    Clock clock;
  };

  bool on_main_thread() const { return std::this_thread::get_id() == main_thread_; }
  Tween add(std::shared_ptr<detail::TweenRecord> record);
  void drain_inbox();
  void advance(detail::TweenRecord& r, double dt);

  Engine& engine_;
  const std::thread::id main_thread_;
  std::vector<std::shared_ptr<detail::TweenRecord>> records_;

  std::mutex inbox_mutex_;
  std::vector<Posted> inbox_;
};

}  // namespace axle
