// A moment in time as the device sees it: an instant (UTC, in 100-ns ticks since 1970) plus
// the local UTC offset that was in force, and its exact text form for the preference store.
#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace axle {

class DateTime {
 public:
  /// 100-nanosecond units: the finest step the round-trip text can carry.
  using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
  static constexpr std::int64_t kTicksPerSecond = 10'000'000;
  /// Offsets are kept within +-14:00, the widest any time zone uses.
  static constexpr int kMaxOffsetMinutes = 14 * 60;

  /// Calendar fields of the local date and time.
  struct Fields {
    int year = 1970;
    int month = 1;  // 1-12
    int day = 1;    // 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;
    std::int32_t fraction = 0;  // ticks within the second, 0-9,999,999
  };

  /// 1970-01-01T00:00:00 UTC.
  DateTime() = default;
  /// The instant utc (ticks since 1970-01-01T00:00:00 UTC) seen at the given offset. Both are
  /// clamped into range: local time 0001-01-01 to 9999-12-31, offset within +-14:00.
  DateTime(Ticks utc, int offset_minutes);

  /// A local date and time at an offset; nothing when a field is out of range (month 13,
  /// February 30, hour 24, year 0 or 10000...).
  static std::optional<DateTime> from_fields(const Fields& local, int offset_minutes);
  /// 0001-01-01T00:00:00.0000000+00:00, the earliest moment (what "never" is reset to).
  static DateTime min();
  /// 9999-12-31T23:59:59.9999999+00:00.
  static DateTime max();
  /// The device's clock right now, with the C library's offset for the current time zone.
  static DateTime now_local();
  /// The C library's offset of the local time zone at the instant utc (DST included).
  static int local_offset_minutes_at(Ticks utc);

  Ticks utc() const { return utc_; }
  int offset_minutes() const { return offset_; }
  /// The same instant at another offset.
  DateTime with_offset(int offset_minutes) const { return DateTime(utc_, offset_minutes); }
  Fields local_fields() const;

  /// Later (or earlier, when negative) by the amount; the offset is kept. Saturates at the
  /// ends of the range. Seconds are rounded to the nearest tick.
  DateTime plus(Ticks amount) const;
  DateTime plus_seconds(double seconds) const;
  DateTime plus_hours(double hours) const;
  /// this - earlier, by instant (offsets do not matter).
  Ticks operator-(const DateTime& earlier) const { return utc_ - earlier.utc_; }
  double seconds_since(const DateTime& earlier) const;
  double hours_since(const DateTime& earlier) const;
  bool same_instant(const DateTime& other) const { return utc_ == other.utc_; }

  /// Equal when instant and offset are both equal; ordered by instant first.
  friend bool operator==(const DateTime&, const DateTime&) = default;
  // Spelled out: libc++ 13 (the web build's) gives durations no <=> to default from.
  friend std::strong_ordering operator<=>(const DateTime& a, const DateTime& b) {
    if (const auto c = a.utc_.count() <=> b.utc_.count(); c != 0) return c;
    return a.offset_ <=> b.offset_;
  }

  /// The round-trip text: local date and time, seven fractional digits and the offset, e.g.
  /// "2026-12-23T10:15:30.1234567+02:00". Offset 0 is written "+00:00", never "Z", so every
  /// text the game writes has the same length and shape.
  std::string to_round_trip() const;
  /// Reads exactly that shape back ("Z" is also taken as offset 0). Anything else (empty text,
  /// missing or extra characters, fewer fractional digits, a field out of range, surrounding
  /// blanks) is nothing. Locale-independent; never throws.
  static std::optional<DateTime> parse_round_trip(std::string_view text);

 private:
  Ticks utc_{0};
  int offset_ = 0;
};

}  // namespace axle
