// The local date and time the game reads (the daily reward's calendar). Play uses the device's
// clock; tests and scripts use a clock that moves only when told, or one that follows the
// engine's (virtual) frames, so a day of a script is a day of the game whatever the machine's
// speed.
#pragma once

#include "platform/core/system.h"
#include "platform/device/date_time.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace axle {

class LocalClock final : public System {
 public:
  /// The device's clock, with the local offset the C library reports for each moment.
  static std::unique_ptr<LocalClock> system();
  /// A clock that reads start until it is advanced or set.
  static std::unique_ptr<LocalClock> fixed(DateTime start);
  /// A clock that reads start (at its offset) and then moves on with the engine's frames, by
  /// their real (unscaled) length, as well as by every advance.
  static std::unique_ptr<LocalClock> following_frames(DateTime start);

  /// The current local date-time: the source's moment plus every advance so far. The system
  /// clock reports the offset in force at the advanced moment, as a device whose clock was set
  /// forward would. Safe from any thread.
  DateTime now() const;

  /// Moves the clock (a script's "clock advance 24" is a day forward; negative goes back).
  /// Works on every kind; on the system clock it is a shift kept on top of real time.
  void advance_hours(double hours);
  void advance_seconds(double seconds);
  /// Total advance so far.
  DateTime::Ticks shift() const;

  /// A fixed or frame-following clock reads moment from now on (the shift is dropped). The
  /// system clock cannot be set: the call is refused with an error line and returns false.
  bool set(DateTime moment);
  bool is_fixed() const { return kind_ == Kind::Fixed; }
  bool follows_frames() const { return kind_ == Kind::Frames; }

  /// A frame-following clock keeps its reading in file between runs: it continues from the
  /// reading stored there (when the file holds one) and stores its reading after every
  /// advance or set and when the application quits. A file that holds something else is
  /// reported in the error log and replaced at the next store. Without store_back the reading
  /// is only taken from file (a data folder where nothing of this run is kept). Other kinds
  /// ignore the call.
  void keep_reading_in(std::filesystem::path file, bool store_back = true);

  using ChangeHook = std::function<void()>;
  /// hook runs after every advance or set (the device's clock was changed), on the thread that
  /// moved the clock; the id removes it again. Time passing by itself is no change.
  std::uint64_t add_change_hook(ChangeHook hook);
  bool remove_change_hook(std::uint64_t id);

  void on_devices(Engine& engine) override;
  void on_application_quit(Engine& engine) override;

 private:
  enum class Kind { System, Fixed, Frames };
  LocalClock(Kind kind, DateTime start);
  DateTime reading_locked() const;
  void changed();
  void store_reading() const;

  const Kind kind_;
  mutable std::mutex mutex_;
  DateTime base_;
  DateTime::Ticks shift_{0};
  double frames_seen_ = 0.0;     // the engine's real time at the start of this frame
  double frames_at_base_ = 0.0;  // frames_seen_ when base_ was last put in place
  std::filesystem::path file_;
  struct Hook {
    std::uint64_t id;
    ChangeHook fn;
  };
  std::vector<Hook> hooks_;
  std::uint64_t next_hook_ = 1;
};

}  // namespace axle
