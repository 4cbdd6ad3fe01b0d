// Routines: C++20 coroutines owned by a behaviour, resumed by the engine once per frame after
// the updates. A routine runs at once up to its first wait, and ends with its object.
//
//   Routine Main::Play() {
//     co_await wait_seconds(0.1);
//     engine().scenes().load(2);
//   }
//   start_routine(Play());
#pragma once

#include <functional>
#include <utility>

// libc++ 13 (the web build's) has coroutines under their pre-standard names only.
#if __has_include(<coroutine>)
#include <coroutine>
namespace axle::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace axle::coro
#else
#include <experimental/coroutine>
namespace axle::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace axle::coro
#endif

namespace axle {

class Routine {
 public:
  enum class WaitKind { None, GameSeconds, RealSeconds, Until, NextFrame };

  struct promise_type {
    WaitKind wait = WaitKind::None;
    double seconds = 0.0;          // for the timed waits, as asked
    double deadline = -1.0;        // set by the scheduler when it sees a new timed wait
    std::function<bool()> until;   // for WaitKind::Until

    Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  bool done() const { return !handle_ || handle_.done(); }
  Handle release() { return std::exchange(handle_, {}); }

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

namespace detail {
struct WaitAwaiter {
  Routine::WaitKind kind;
  double seconds = 0.0;
  std::function<bool()> until;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) {
    auto& p = h.promise();
    p.wait = kind;
    p.seconds = seconds;
    p.deadline = -1.0;
    p.until = std::move(until);
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

/// Wait this many seconds of game time (stands still at time scale 0).
inline detail::WaitAwaiter wait_seconds(double seconds) { return {Routine::WaitKind::GameSeconds, seconds, {}}; }
/// Wait this many seconds of real time, whatever the time scale.
inline detail::WaitAwaiter wait_real_seconds(double seconds) { return {Routine::WaitKind::RealSeconds, seconds, {}}; }
/// Wait until the condition holds; it is tested once per frame.
inline detail::WaitAwaiter wait_until(std::function<bool()> condition) {
  return {Routine::WaitKind::Until, 0.0, std::move(condition)};
}
/// Wait for the next frame.
inline detail::WaitAwaiter next_frame() { return {Routine::WaitKind::NextFrame, 0.0, {}}; }

}  // namespace axle
