// The local date and time the game reads (the daily reward's calendar). The windowed build uses
// the device's clock; tests and headless scripts use a fixed clock that moves only when told.
#pragma once

#include "platform/core/system.h"
#include "platform/device/date_time.h"

#include <memory>
#include <mutex>

namespace axle {

class LocalClock final : public System {
 public:
  /// The device's clock, with the local offset the C library reports for each moment.
  static std::unique_ptr<LocalClock> system();
  /// A clock that reads start until it is advanced or set.
  static std::unique_ptr<LocalClock> fixed(DateTime start);

  /// The current local date-time: the source's moment plus every advance so far. The system
  /// clock reports the offset in force at the advanced moment, as a device whose clock was set
  /// forward would. Safe from any thread.
  DateTime now() const;

  /// Moves the clock (a script's "clock advance 24" is a day forward; negative goes back).
  /// Works on both kinds; on the system clock it is a shift kept on top of real time.
  void advance_hours(double hours);
  void advance_seconds(double seconds);
  /// Total advance so far.
  DateTime::Ticks shift() const;

  /// A fixed clock reads moment from now on (the shift is dropped). The system clock cannot
  /// be set: the call is refused with an error line and returns false.
  bool set(DateTime moment);
  bool is_fixed() const { return fixed_; }

 private:
  LocalClock(bool fixed, DateTime start);

  const bool fixed_;
  mutable std::mutex mutex_;
  DateTime base_;
  DateTime::Ticks shift_{0};
};

}  // namespace axle
