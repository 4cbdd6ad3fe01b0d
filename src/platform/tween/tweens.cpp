// The tween engine: records of running tweens and delayed calls, stepped once a frame.
#include "platform/tween/tweens.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"

#include <tweeny/easing.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

namespace axle {

// Steps tweens and delayed calls once a frame and writes eased values to a transform or a setter.
// Tweens keeps a shared record for each one and returns a Tween handle that holds it weakly, so
// handle calls change the record only while it is alive. on_tween() takes in calls posted by other
// threads, advances the records, then erases those marked over. A record waits out its delay,
// reads its start values, applies progress and completes. Killing only marks a record, so indexes
// stay valid while callbacks run.
float ease_curve(Ease curve, float t) {
  // The formulas are exact at neither end for every curve (the exponential ones stop 2^-10
  // short), and a tween must land on its values, so the ends are pinned here.
  if (!(t > 0.0f)) return 0.0f;
  // The test above is negated so that a NaN t gives 0 as well; t <= 0 would let it through to the
  // formulas.
  if (t >= 1.0f) return 1.0f;
  using E = tweeny::easing;
  switch (curve) {
    // An unset ease shares the OutQuad curve, quick at first and slowing to the end: t = 0.5 gives
    // 0.75.
    case Ease::Default:
    case Ease::OutQuad:
      return E::quadraticOut.run(t, 0.0f, 1.0f);
    case Ease::Linear:
      return E::linear.run(t, 0.0f, 1.0f);
    case Ease::InQuad:
      return E::quadraticIn.run(t, 0.0f, 1.0f);
    case Ease::InOutQuad:
      return E::quadraticInOut.run(t, 0.0f, 1.0f);
    case Ease::InCubic:
      return E::cubicIn.run(t, 0.0f, 1.0f);
    case Ease::OutCubic:
      return E::cubicOut.run(t, 0.0f, 1.0f);
    case Ease::InOutCubic:
      return E::cubicInOut.run(t, 0.0f, 1.0f);
    case Ease::InQuart:
      return E::quarticIn.run(t, 0.0f, 1.0f);
    case Ease::OutQuart:
      return E::quarticOut.run(t, 0.0f, 1.0f);
    case Ease::InOutQuart:
      return E::quarticInOut.run(t, 0.0f, 1.0f);
    case Ease::InSine:
      return E::sinusoidalIn.run(t, 0.0f, 1.0f);
    case Ease::OutSine:
      return E::sinusoidalOut.run(t, 0.0f, 1.0f);
    case Ease::InOutSine:
      return E::sinusoidalInOut.run(t, 0.0f, 1.0f);
    case Ease::InExpo:
      return E::exponentialIn.run(t, 0.0f, 1.0f);
    case Ease::OutExpo:
      return E::exponentialOut.run(t, 0.0f, 1.0f);
    case Ease::InOutExpo:
      return E::exponentialInOut.run(t, 0.0f, 1.0f);
    case Ease::InCirc:
      return E::circularIn.run(t, 0.0f, 1.0f);
    case Ease::OutCirc:
      return E::circularOut.run(t, 0.0f, 1.0f);
    case Ease::InOutCirc:
      return E::circularInOut.run(t, 0.0f, 1.0f);
    // The back and elastic curves leave the range 0 to 1 on their way. The result is not clamped,
    // so callers must cope with values before the start or past the end.
    case Ease::InBack:
      return E::backIn.run(t, 0.0f, 1.0f);
    case Ease::OutBack:
      return E::backOut.run(t, 0.0f, 1.0f);
    case Ease::InOutBack:
      return E::backInOut.run(t, 0.0f, 1.0f);
    case Ease::InElastic:
      return E::elasticIn.run(t, 0.0f, 1.0f);
    case Ease::OutElastic:
      return E::elasticOut.run(t, 0.0f, 1.0f);
    case Ease::InOutElastic:
      return E::elasticInOut.run(t, 0.0f, 1.0f);
    case Ease::InBounce:
      return E::bounceIn.run(t, 0.0f, 1.0f);
    case Ease::OutBounce:
      return E::bounceOut.run(t, 0.0f, 1.0f);
    case Ease::InOutBounce:
      return E::bounceInOut.run(t, 0.0f, 1.0f);
  }
  // Reached for a value that no case names; progress is then linear.
  return t;
}

namespace detail {

enum class TweenKind { Call, Float, MoveLocal, RotateLocal, Scale, Jump };

// The state of one tween, shared by the system, which owns it through records_, and the handles,
// which only watch it. It must be changed on the main thread, as nothing here is locked.
struct TweenRecord {
  TweenKind kind = TweenKind::Call;
  Ref<Transform> target;
  // Tells a tween that never had a target from one whose target has gone; the empty reference
  // alone looks the same in both cases.
  bool has_target = false;
  Ref<Object> owner;
  bool has_owner = false;

  Ease ease = Ease::Default;
  double delay = 0.0;
  double duration = 0.0;
  Clock clock = Clock::Game;
  int loops = 1;  // -1: for ever
  LoopType loop_type = LoopType::Restart;

  std::function<void()> call;  // a delayed call's own call
  std::function<void()> on_start;
  std::function<void()> on_update;
  std::function<void()> on_complete;

  std::function<void(float)> setter;  // float tweens
  float from_f = 0.0f;
  float to_f = 0.0f;
  // The start value is filled in by capture() when the delay is over, not when the tween is made.
  Vec3 from_v{0.0f};  // move, scale, jump
  Vec3 to_v{0.0f};
  Quat from_q = kIdentity;  // rotation
  Quat to_q = kIdentity;
  // For relative turns only: capture() adds this to the start angles to get to_q.
  Vec3 by_degrees{0.0f};
  bool relative = false;
  float height = 0.0f;  // jump
  int jumps = 1;
  bool snapping = false;

  // on_tween() skips a record during this frame, so it is not charged for time that passed before
  // it existed.
  std::uint64_t born_frame = 0;
  // Seconds stepped so far, delay included; it stands still while paused.
  double elapsed = 0.0;
  bool started = false;
  bool paused = false;
  // Once set it stays set; the record is erased at the end of a later or the current on_tween().
  bool over = false;
};

}  // namespace detail

namespace {

using detail::TweenKind;
using detail::TweenRecord;

// A callback that throws is reported and the game goes on, as with every other hook.
void guarded(const std::function<void()>& fn) {
  if (!fn) return;
  try {
    fn();
  } catch (const std::exception& e) {
    log::error(std::string("Tween callback failed: ") + e.what());
  } catch (...) {
    log::error("Tween callback failed with an unknown exception");
  }
}

// A callback may set another callback through its handle while it runs; run it out of its
// slot so that nothing is overwritten under its feet.
void fire(std::function<void()>& slot, bool keep) {
  if (!slot) return;
  std::function<void()> fn = std::move(slot);
  slot = nullptr;
  guarded(fn);
  // on_update is put back for the next frame unless the callback has set a new one, which then
  // wins. One-shot callbacks are dropped with all they captured.
  if (keep && !slot) slot = std::move(fn);
}

// A link that was never set does not count against the tween; one that was set and has gone ends
// it.
bool links_alive(const TweenRecord& r) { return (!r.has_target || r.target) && (!r.has_owner || r.owner); }

bool alive(const TweenRecord& r) { return !r.over && links_alive(r); }

Vec3 mix(const Vec3& a, const Vec3& b, float e) {
  // The ends are returned as they are because the sum can round: in floats, from 100000000 to 1 it
  // gives 0 at e = 1. Other values of e may lie outside 0 to 1 and pass beyond an end.
  if (e == 0.0f) return a;
  if (e == 1.0f) return b;
  return a + (b - a) * e;
}

// Reads the start values; runs once, when the delay is over.
void capture(TweenRecord& r) {
  // The target must be alive, as the pointer is used unchecked; callers test alive() first, and
  // start() leaves out the kinds that have no target.
  Transform* t = r.target.get();
  switch (r.kind) {
    case TweenKind::MoveLocal:
      r.from_v = t->local_position();
      break;
    case TweenKind::Scale:
      r.from_v = t->local_scale();
      break;
    case TweenKind::Jump:
      // Jumps work in world space, while moves use the local position.
      r.from_v = t->position();
      break;
    case TweenKind::RotateLocal:
      r.from_q = t->local_rotation();
      // The end can be known only now, since the object may have turned during the delay: 10
      // degrees at this point plus 90 aims for 100.
      if (r.relative) r.to_q = quat_from_euler(euler_from_quat(r.from_q) + r.by_degrees);
      break;
    case TweenKind::Call:
    case TweenKind::Float:
      break;
  }
}

// Writes the values at raw progress u (0..1 within the current loop).
void apply(TweenRecord& r, float u) {
  const float e = ease_curve(r.ease, u);
  Transform* t = r.target.get();
  switch (r.kind) {
    case TweenKind::Float: {
      const float v = e == 1.0f ? r.to_f : e == 0.0f ? r.from_f : r.from_f + (r.to_f - r.from_f) * e;
      if (r.setter) {
        try {
          r.setter(v);
        } catch (const std::exception& ex) {
          log::error(std::string("Tween callback failed: ") + ex.what());
        }
      }
      break;
    }
    case TweenKind::MoveLocal:
      t->set_local_position(mix(r.from_v, r.to_v, e));
      break;
    case TweenKind::Scale:
      t->set_local_scale(mix(r.from_v, r.to_v, e));
      break;
    case TweenKind::RotateLocal: {
      // slerp goes the short way round (it flips the end when the two are more than half a
      // turn apart), and extrapolates for curves that overshoot.
      const Quat q = e == 1.0f ? r.to_q : e == 0.0f ? r.from_q : glm::slerp(r.from_q, r.to_q, e);
      t->set_local_rotation(q);
      break;
    }
    case TweenKind::Jump: {
      Vec3 p = mix(r.from_v, r.to_v, e);
      if (u > 0.0f && u < 1.0f) {
        // The hops follow raw time, so each is a symmetric arc whatever the travel curve.
        const float hop = std::fmod(u * static_cast<float>(r.jumps), 1.0f);
        // 4h(1 - h) is 0 at both ends of a hop and 1 in its middle. With two jumps, u = 0.25 gives
        // h = 0.5 and the full height, and u = 0.5 gives h = 0, back on the path.
        p.y += r.height * 4.0f * hop * (1.0f - hop);
      }
      // Rounding comes after the hop is added, so the height moves in whole units too.
      if (r.snapping) p = glm::round(p);
      t->set_position(p);
      break;
    }
    case TweenKind::Call:
      break;
  }
}

// Where the last loop ends: a yoyo with an even number of loops comes home to its start.
float final_progress(const TweenRecord& r) {
  // Two yoyo loops run 0 to 1 to 0 and end at 0; three end at 1. Endless loops fail the test for
  // loops > 0 and give 1.
  return (r.loop_type == LoopType::Yoyo && r.loops > 0 && r.loops % 2 == 0) ? 0.0f : 1.0f;
}

void start(TweenRecord& r) {
  // Set before on_start runs, so a callback that finishes the tween through its handle does not
  // start it a second time. The start values are read before the callback too, so moving the
  // target there does not change them.
  r.started = true;
  if (r.kind != TweenKind::Call && r.kind != TweenKind::Float) capture(r);
  fire(r.on_start, false);
}

void complete(TweenRecord& r) {
  // Marked over first, so during its last callbacks the handle reads as inactive and another kill
  // cannot complete it twice. After this alive() is false, which is why the checks below use
  // links_alive().
  r.over = true;
  if (!links_alive(r)) return;
  fire(r.call, false);
  // The call just made may have destroyed the owner or target.
  if (links_alive(r)) fire(r.on_complete, false);
}

// Kill with completion: jump to the end values and finish.
void finish_now(TweenRecord& r) {
  if (!alive(r)) {
    r.over = true;
    return;
  }
  // A delayed call has no values to write, so it goes straight to complete(), which runs its
  // function now instead of after the delay.
  if (r.kind != TweenKind::Call) {
    // A tween still in its delay has no start values yet, and an even yoyo needs them to end on.
    // on_start may also kill it, hence the second check.
    if (!r.started) start(r);
    if (!alive(r)) return;
    apply(r, r.loops < 0 ? 1.0f : final_progress(r));
  }
  complete(r);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Handle

std::shared_ptr<TweenRecord> Tween::live() const {
  // An empty handle or an erased record locks to null, and alive() covers the time between a kill
  // and the erasure. The chained setters then do nothing and still return the handle.
  auto r = record_.lock();
  return r && alive(*r) ? r : nullptr;
}

Tween& Tween::ease(Ease curve) {
  if (auto r = live()) r->ease = curve;
  return *this;
}
Tween& Tween::delay(double seconds) {
  // A NaN or infinite delay would never run out, so it becomes 0, as a negative one does.
  if (auto r = live()) r->delay = std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0;
  return *this;
}
Tween& Tween::real_time(bool on) {
  if (auto r = live()) r->clock = on ? Clock::Real : Clock::Game;
  return *this;
}
Tween& Tween::loops(int count, LoopType type) {
  if (auto r = live()) {
    // Any negative count means for ever, and 0 becomes 1: -5 is stored as -1.
    r->loops = count < 0 ? -1 : std::max(1, count);
    r->loop_type = type;
  }
  return *this;
}
Tween& Tween::link(Object& owner) {
  if (auto r = live()) {
    // The owner is watched as well as the target, and losing either ends the tween. A second link
    // replaces the first.
    r->owner = Ref<Object>(&owner);
    r->has_owner = true;
  }
  return *this;
}
Tween& Tween::on_start(std::function<void()> fn) {
  if (auto r = live()) r->on_start = std::move(fn);
  return *this;
}
Tween& Tween::on_update(std::function<void()> fn) {
  if (auto r = live()) r->on_update = std::move(fn);
  return *this;
}
Tween& Tween::on_complete(std::function<void()> fn) {
  if (auto r = live()) r->on_complete = std::move(fn);
  return *this;
}

void Tween::kill(bool complete) {
  auto r = record_.lock();
  if (!r) return;
  // Completing writes the final values and runs on_complete; otherwise the object stays where it
  // is and no callback runs.
  if (complete)
    finish_now(*r);
  else
    r->over = true;
}

void Tween::pause() {
  // Pausing also stops the delay, since advance() returns before adding time.
  if (auto r = live()) r->paused = true;
}
void Tween::play() {
  if (auto r = live()) r->paused = false;
}

bool Tween::is_active() const { return live() != nullptr; }
bool Tween::is_playing() const {
  auto r = live();
  return r && !r->paused;
}

// ---------------------------------------------------------------------------------------------
// The system

Tweens::Tweens(Engine& engine) : engine_(engine), main_thread_(std::this_thread::get_id()) {}

Tweens::~Tweens() = default;

Tween Tweens::add(std::shared_ptr<TweenRecord> record) {
  // records_ has no lock, so only the main thread may add to it. The empty handle returned here
  // ignores whatever is chained on it.
  if (!on_main_thread()) {
    log::error("Tweens: a tween was started off the main thread and is ignored");
    return {};
  }
  record->born_frame = engine_.time().frame();
  // A negative or non-finite duration becomes 0, which lands on the end values in the first step
  // after the delay.
  record->duration = std::isfinite(record->duration) ? std::max(0.0, record->duration) : 0.0;
  records_.push_back(std::move(record));
  return Tween(records_.back());
}

Tween Tweens::delayed_call(double seconds, std::function<void()> fn, Clock clock) {
  if (!std::isfinite(seconds)) seconds = 0.0;
  if (!on_main_thread()) {
    // Another thread only leaves the request in the inbox. Its delay starts to count after
    // on_tween() takes it in, and the empty handle returned cannot kill or link it.
    std::lock_guard lock(inbox_mutex_);
    inbox_.push_back({seconds, std::move(fn), clock});
    return {};
  }
  auto r = std::make_shared<TweenRecord>();
  r->kind = TweenKind::Call;
  r->delay = std::max(0.0, seconds);
  r->clock = clock;
  r->call = std::move(fn);
  return add(std::move(r));
}

// There is no target to watch, so a setter that uses an object needs link() if the tween is to end
// with that object.
Tween Tweens::tween_float(float from, float to, double duration, std::function<void(float)> setter) {
  auto r = std::make_shared<TweenRecord>();
  r->kind = TweenKind::Float;
  r->from_f = from;
  r->to_f = to;
  r->duration = duration;
  r->setter = std::move(setter);
  return add(std::move(r));
}

namespace {
std::shared_ptr<TweenRecord> on_target(TweenKind kind, Transform& target, double duration) {
  auto r = std::make_shared<TweenRecord>();
  r->kind = kind;
  r->target = Ref<Transform>(&target);
  r->has_target = true;
  r->duration = duration;
  return r;
}
}  // namespace

Tween Tweens::move_local(Transform& target, const Vec3& to, double duration) {
  auto r = on_target(TweenKind::MoveLocal, target, duration);
  r->to_v = to;
  return add(std::move(r));
}

Tween Tweens::rotate_local_by(Transform& target, const Vec3& degrees, double duration) {
  auto r = on_target(TweenKind::RotateLocal, target, duration);
  r->by_degrees = degrees;
  r->relative = true;
  return add(std::move(r));
}

Tween Tweens::rotate_local_to(Transform& target, const Quat& to, double duration) {
  auto r = on_target(TweenKind::RotateLocal, target, duration);
  // slerp expects unit quaternions, so the end is normalized once here.
  r->to_q = glm::normalize(to);
  return add(std::move(r));
}

Tween Tweens::rotate_local_to(Transform& target, const Vec3& degrees, double duration) {
  return rotate_local_to(target, quat_from_euler(degrees), duration);
}

Tween Tweens::scale_to(Transform& target, float scale, double duration) {
  auto r = on_target(TweenKind::Scale, target, duration);
  r->to_v = Vec3(scale);
  return add(std::move(r));
}

Tween Tweens::jump(Transform& target, const Vec3& to, float height, int jumps, double duration,
                   bool snapping) {
  auto r = on_target(TweenKind::Jump, target, duration);
  r->to_v = to;
  r->height = height;
  // At least one hop, since zero would leave the path flat.
  r->jumps = std::max(1, jumps);
  r->snapping = snapping;
  return add(std::move(r));
}

int Tweens::kill_of(const Object& target, bool complete) {
  int n = 0;
  // Completion callbacks may start new tweens; only the ones there now are visited.
  const std::size_t count = records_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // The copy keeps the record alive and in place while finish_now() runs callbacks, which may
    // add tweens and make the vector reallocate.
    std::shared_ptr<TweenRecord> r = records_[i];
    if (!alive(*r)) continue;
    const Transform* t = r->has_target ? r->target.get() : nullptr;
    // A tween matches by its transform, by the scene object that holds the transform, or by its
    // linked owner. It counts once even when several of these fit.
    const bool match = (t && (static_cast<const Object*>(t) == &target ||
                              static_cast<const Object*>(&t->object()) == &target)) ||
                       (r->has_owner && r->owner.get() == &target);
    if (!match) continue;
    ++n;
    if (complete)
      finish_now(*r);
    else
      r->over = true;
  }
  return n;
}

void Tweens::kill_all() {
  // No callbacks run, and the records stay in the list until the next erasure.
  for (auto& r : records_) r->over = true;
}

std::size_t Tweens::count() const {
  // Paused and delayed tweens count; those killed but not yet erased do not.
  return static_cast<std::size_t>(
      std::count_if(records_.begin(), records_.end(), [](const auto& r) { return alive(*r); }));
}

void Tweens::drain_inbox() {
  std::vector<Posted> batch;
  {
    std::lock_guard lock(inbox_mutex_);
    // Swapping under the lock keeps it short, so posting threads hardly wait.
    batch.swap(inbox_);
  }
  // This must run on the main thread, where delayed_call() adds a record; elsewhere it would post
  // the call to the inbox again.
  for (auto& p : batch) delayed_call(p.seconds, std::move(p.fn), p.clock);
}

void Tweens::advance(TweenRecord& r, double dt) {
  if (r.paused) return;
  r.elapsed += dt;
  if (r.kind == TweenKind::Call) {
    // Summed frame times can fall a hair short: ten steps of 0.1 add up to just under 1.0. The
    // tolerance stops that from costing one more frame.
    if (r.elapsed + kTimeEpsilon >= r.delay) complete(r);
    return;
  }
  // Time past the delay goes into the motion: with a delay of 0.5 and 0.7 elapsed, the tween
  // begins 0.2 seconds in.
  const double phase = r.elapsed - r.delay;
  if (phase + kTimeEpsilon < 0.0) return;
  if (!r.started) {
    start(r);
    if (!alive(r)) return;
  }

  bool finished = false;
  double u = 1.0;
  // With no length there is nothing to divide by, so the tween finishes at once, even when its
  // loops are endless.
  if (r.duration <= kTimeEpsilon) {
    finished = true;
  } else if (r.loops >= 0 && phase + kTimeEpsilon >= r.duration * r.loops) {
    finished = true;
  }
  if (finished) {
    u = r.loops < 0 ? 1.0 : final_progress(r);
  } else {
    // With a duration of 2, phase 2.5 is in loop 1 at u = 0.25, which a yoyo turns into 0.75. The
    // tolerance can pick the next loop slightly early and make u a touch negative, hence the
    // clamp.
    const double loop = std::floor((phase + kTimeEpsilon) / r.duration);
    u = std::clamp((phase - loop * r.duration) / r.duration, 0.0, 1.0);
    if (r.loop_type == LoopType::Yoyo && std::fmod(loop, 2.0) == 1.0) u = 1.0 - u;
  }
  apply(r, static_cast<float>(u));
  // A setter may have killed the tween; on_update must not run then. The same goes for on_complete
  // after on_update.
  if (!alive(r)) return;
  fire(r.on_update, true);
  if (finished && alive(r)) complete(r);
}

void Tweens::on_tween(Engine& engine) {
  // Posted calls come in before the count is taken, but they are born in this frame and so are
  // first stepped in the next.
  drain_inbox();
  const Time& time = engine.time();
  const std::uint64_t frame = time.frame();
  // Callbacks may start tweens (born this frame, so first stepped next frame) and kill
  // others (marked over, skipped); only the records there now are visited.
  const std::size_t count = records_.size();
  for (std::size_t i = 0; i < count; ++i) {
    std::shared_ptr<TweenRecord> r = records_[i];
    if (!alive(*r)) {
      // A record whose target or owner has gone is not marked yet, and the erasure below looks
      // only at this flag.
      r->over = true;
      continue;
    }
    if (r->born_frame == frame) continue;
    // Each record picks its own clock, so game and real time tweens can run side by side.
    advance(*r, r->clock == Clock::Real ? time.real_delta() : time.delta());
  }
  // Erasing waits until the loop is done, because it shifts the indexes.
  std::erase_if(records_, [](const auto& r) { return r->over; });
}

}  // namespace axle
