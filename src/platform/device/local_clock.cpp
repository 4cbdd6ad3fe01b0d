// The two local clocks: the device's, and a fixed one for tests and scripts.
#include "platform/device/local_clock.h"

#include "platform/core/log.h"

#include <algorithm>
#include <cmath>

namespace axle {

LocalClock::LocalClock(bool fixed, DateTime start) : fixed_(fixed), base_(start) {}

std::unique_ptr<LocalClock> LocalClock::system() {
  return std::unique_ptr<LocalClock>(new LocalClock(false, DateTime{}));
}

std::unique_ptr<LocalClock> LocalClock::fixed(DateTime start) {
  return std::unique_ptr<LocalClock>(new LocalClock(true, start));
}

DateTime LocalClock::now() const {
  DateTime::Ticks shift;
  {
    std::lock_guard lock(mutex_);
    if (fixed_) return base_.plus(shift_);
    shift = shift_;
  }
  const DateTime moment = DateTime::now_local().plus(shift);
  return moment.with_offset(DateTime::local_offset_minutes_at(moment.utc()));
}

void LocalClock::advance_hours(double hours) { advance_seconds(hours * 3600.0); }

void LocalClock::advance_seconds(double seconds) {
  if (!std::isfinite(seconds)) {
    log::error("Clock advance ignored: not a finite number of seconds");
    return;
  }
  // Beyond the whole calendar (10,000 years) every shift reads the same, so saturate there
  // and the sum never overflows.
  constexpr std::int64_t kLimit = 400'000'000'000'000'000;
  const double ticks = std::round(seconds * DateTime::kTicksPerSecond);
  const double limit = static_cast<double>(kLimit);
  const auto step = static_cast<std::int64_t>(std::clamp(ticks, -limit, limit));
  std::lock_guard lock(mutex_);
  shift_ = DateTime::Ticks(std::clamp(shift_.count() + step, -kLimit, kLimit));
}

DateTime::Ticks LocalClock::shift() const {
  std::lock_guard lock(mutex_);
  return shift_;
}

bool LocalClock::set(DateTime moment) {
  if (!fixed_) {
    log::error("The system clock cannot be set; use a fixed clock, or advance it");
    return false;
  }
  std::lock_guard lock(mutex_);
  base_ = moment;
  shift_ = DateTime::Ticks{0};
  return true;
}

}  // namespace axle
