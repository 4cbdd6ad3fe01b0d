// The three local clocks: the device's, a fixed one, and one that follows the frames.
#include "platform/device/local_clock.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <fstream>
#include <system_error>

namespace axle {

LocalClock::LocalClock(Kind kind, DateTime start) : kind_(kind), base_(start) {}

std::unique_ptr<LocalClock> LocalClock::system() {
  return std::unique_ptr<LocalClock>(new LocalClock(Kind::System, DateTime{}));
}

std::unique_ptr<LocalClock> LocalClock::fixed(DateTime start) {
  return std::unique_ptr<LocalClock>(new LocalClock(Kind::Fixed, start));
}

std::unique_ptr<LocalClock> LocalClock::following_frames(DateTime start) {
  return std::unique_ptr<LocalClock>(new LocalClock(Kind::Frames, start));
}

// The caller must hold mutex_, which is not recursive; locking again in here would deadlock.
DateTime LocalClock::reading_locked() const {
  if (kind_ == Kind::Fixed) return base_.plus(shift_);
  // Frame time is added as one sum, so the reading does not drift by a rounding a frame.
  if (kind_ == Kind::Frames) return base_.plus(shift_).plus_seconds(frames_seen_ - frames_at_base_);
  // The offset is looked up again for the shifted moment, since an advance can cross a
  // daylight-saving change.
  const DateTime moment = DateTime::now_local().plus(shift_);
  return moment.with_offset(DateTime::local_offset_minutes_at(moment.utc()));
}

DateTime LocalClock::now() const {
  std::lock_guard lock(mutex_);
  return reading_locked();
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
  // Ticks are 100 ns, so 0.5 s becomes 5,000,000.
  const double ticks = std::round(seconds * DateTime::kTicksPerSecond);
  const double limit = static_cast<double>(kLimit);
  // Clamped while still a double, because converting an out-of-range double to an integer is
  // undefined.
  const auto step = static_cast<std::int64_t>(std::clamp(ticks, -limit, limit));
  {
    std::lock_guard lock(mutex_);
    shift_ = DateTime::Ticks(std::clamp(shift_.count() + step, -kLimit, kLimit));
  }
  // Both calls lock mutex_ themselves, so they must come after the block above has released it.
  store_reading();
  changed();
}

DateTime::Ticks LocalClock::shift() const {
  std::lock_guard lock(mutex_);
  return shift_;
}

bool LocalClock::set(DateTime moment) {
  if (kind_ == Kind::System) {
    log::error("The system clock cannot be set; use a fixed clock, or advance it");
    return false;
  }
  {
    std::lock_guard lock(mutex_);
    base_ = moment;
    shift_ = DateTime::Ticks{0};
    // Frame time counts from here: set at 12.5 s of engine time, the clock reads moment plus 0.5 s
    // once frames_seen_ is 13.0.
    frames_at_base_ = frames_seen_;
  }
  store_reading();
  changed();
  return true;
}

void LocalClock::keep_reading_in(std::filesystem::path file, bool store_back) {
  if (kind_ != Kind::Frames) return;
  std::error_code ec;
  // A missing file is no error, as on a first run: the clock keeps its own start. An existing but
  // empty file fails to parse and is logged.
  if (std::filesystem::exists(file, ec)) {
    std::ifstream in(file);
    std::string text;
    std::getline(in, text);
    if (const auto reading = DateTime::parse_round_trip(text)) {
      std::lock_guard lock(mutex_);
      // The stored reading brings its own offset along. Change hooks are not run for it.
      base_ = *reading;
      shift_ = DateTime::Ticks{0};
      frames_at_base_ = frames_seen_;
    } else {
      log::error("Clock reading in " + file.string() + " is not a date-time (\"" + text +
                 "\"); the clock starts from its own start");
    }
  }
  // file_ stays empty without store_back, and that is what makes store_reading() return early.
  if (!store_back) return;
  std::lock_guard lock(mutex_);
  file_ = std::move(file);
}

void LocalClock::store_reading() const {
  std::filesystem::path file;
  std::string text;
  {
    // The lock covers only copying the path and the text, so now() on another thread never waits
    // for the disk.
    std::lock_guard lock(mutex_);
    if (file_.empty()) return;
    file = file_;
    text = reading_locked().to_round_trip();
  }
  // Written beside and renamed over, so a run killed mid-write leaves the old reading.
  std::filesystem::path temporary = file;
  temporary += ".new";
  {
    // The inner scope closes the stream before the rename; some platforms refuse to rename an open
    // file.
    std::ofstream out(temporary, std::ios::trunc);
    out << text << "\n";
    if (!out.flush()) {
      log::error("Clock reading not stored: cannot write " + temporary.string());
      return;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, file, ec);
  if (ec) log::error("Clock reading not stored in " + file.string() + ": " + ec.message());
}

std::uint64_t LocalClock::add_change_hook(ChangeHook hook) {
  std::lock_guard lock(mutex_);
  hooks_.push_back({next_hook_, std::move(hook)});
  return next_hook_++;
}

bool LocalClock::remove_change_hook(std::uint64_t id) {
  std::lock_guard lock(mutex_);
  return std::erase_if(hooks_, [&](const Hook& h) { return h.id == id; }) > 0;
}

// Hooks run from a copy with the mutex released, so a hook may call now() or add and remove hooks.
// One removed during the round is still called in that round, and one added waits for the next
// change.
void LocalClock::changed() {
  std::vector<Hook> due;
  {
    std::lock_guard lock(mutex_);
    due = hooks_;
  }
  for (const Hook& h : due) {
    // A hook that throws a std::exception is logged and the remaining ones still run.
    try {
      if (h.fn) h.fn();
    } catch (const std::exception& e) {
      log::error(std::string("Clock change hook failed: ") + e.what());
    }
  }
}

void LocalClock::on_devices(Engine& engine) {
  if (kind_ != Kind::Frames) return;
  // The engine's real time at the start of this frame: everything up to the last frame.
  std::lock_guard lock(mutex_);
  // Takes the engine's running total instead of adding up frame lengths, so a repeated call in the
  // same frame changes nothing. Hooks are not told, as passing time is no change.
  frames_seen_ = engine.time().real_time();
}

// Stores the time gained from frames since the last advance or set; a clock with no file returns
// at once.
void LocalClock::on_application_quit(Engine&) { store_reading(); }

}  // namespace axle
