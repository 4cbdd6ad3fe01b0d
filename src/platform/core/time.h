// Game time and real time. Game time advances by real time times the global scale, so the
// scale is the game's pause switch; real (unscaled) time ignores it.
#pragma once

#include <cmath>
#include <cstdint>

namespace axle {

/// Physics steps every 0.02 s of game time.
inline constexpr double kFixedStep = 0.02;
/// A frame longer than this (a stall, a debugger stop) counts as this long, in seconds.
inline constexpr double kMaxFrame = 0.25;
/// The headless runner's frame length, in seconds.
inline constexpr double kHeadlessFrame = 1.0 / 60.0;
/// Time comparisons allow this much slack so that sums of frame lengths land on round values.
inline constexpr double kTimeEpsilon = 1e-6;

class Time {
 public:
  /// Game seconds at the beginning of the current frame.
  double time() const { return time_; }
  /// Real seconds at the beginning of the current frame.
  double real_time() const { return real_time_; }
  /// Game seconds the current frame simulates.
  double delta() const { return delta_; }
  /// Real seconds the current frame simulates.
  double real_delta() const { return real_delta_; }
  float scale() const { return scale_; }
  /// The scale the current frame runs at (scale() may have changed since for the next one).
  float frame_scale() const { return frame_scale_; }
  /// Takes effect from the next frame on. Negative values read as 0.
  void set_scale(float scale) { scale_ = scale < 0.0f ? 0.0f : scale; }
  std::uint64_t frame() const { return frame_; }

 private:
  friend class Engine;
  void begin_frame(double real_dt) {
    ++frame_;
    real_delta_ = real_dt;
    frame_scale_ = scale_;
    delta_ = real_dt * scale_;
  }
  void end_frame() {
    time_ += delta_;
    real_time_ += real_delta_;
  }

  double time_ = 0.0;
  double real_time_ = 0.0;
  double delta_ = 0.0;
  double real_delta_ = 0.0;
  float scale_ = 1.0f;
  float frame_scale_ = 1.0f;
  std::uint64_t frame_ = 0;
};

/// The length of each frame from a wall clock, in whole milliseconds: the remainder is carried
/// to the next frame, so the game's time keeps with the clock. Played in whole milliseconds, a
/// run's frames can be kept a byte each and fed again exactly as they were (a replay).
class FrameClock {
 public:
  explicit FrameClock(double now_seconds) : last_(now_seconds) {}
  /// The frame length to run now, a whole number of milliseconds in seconds.
  double tick(double now_seconds) {
    const double whole = std::floor((now_seconds - last_) * 1000.0);
    if (whole <= 0.0) return 0.0;
    last_ += whole / 1000.0;
    return whole / 1000.0;
  }

 private:
  double last_;
};

}  // namespace axle
