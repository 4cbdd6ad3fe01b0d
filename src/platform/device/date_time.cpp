// Calendar arithmetic and the round-trip text. The calendar is the proleptic Gregorian one;
// day counts use the days-from-civil method (eras of 400 years), exact for every year here.
#include "platform/device/date_time.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace axle {
namespace {

constexpr std::int64_t kTicksPerMinute = 60 * DateTime::kTicksPerSecond;
constexpr std::int64_t kTicksPerDay = 24 * 60 * kTicksPerMinute;

// Days from 1970-01-01 to the given date. The year is taken to begin in March, so a leap day comes
// last and shifts no later month; January and February count to the year before. For 1970-01-01, y
// becomes 1969, era 4, yoe 369, doy 306 and doe 135080, and 4 * 146097 + 135080 - 719468 is 0.
constexpr std::int64_t days_from_civil(std::int64_t y, int m, int d) {
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted first to round down: -1 gives
  // era -1 and yoe 399, keeping yoe within 0-399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  // The fraction yields the days before a month counted from March = 0: April is (153 + 2) / 5 =
  // 31, May (306 + 2) / 5 = 61.
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct Civil {
  std::int64_t year;
  int month;
  int day;
};

// The inverse of days_from_civil, using the same March-based years and 400-year eras of 146097
// days.
constexpr Civil civil_from_days(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // Takes the leap days out before dividing by 365. On the era's last day, 146096, this is (146096
  // - 100 + 4 - 1) / 365 = 399; without the final term it would come to 400, a year outside the
  // era.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February close the March-based year, so they belong to the next calendar year.
  return {yoe + era * 400 + (m <= 2), m, d};
}

constexpr bool is_leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must be 1-12, since it indexes the table directly.
constexpr int days_in_month(int y, int m) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && is_leap(y) ? 29 : kDays[m - 1];
}

// Local time, in ticks since 1970-01-01T00:00 of the same clock, at both ends of the range.
constexpr std::int64_t kMinLocal = days_from_civil(1, 1, 1) * kTicksPerDay;
// One tick before year 10000 begins, so the last representable moment is included.
constexpr std::int64_t kMaxLocal = days_from_civil(10000, 1, 1) * kTicksPerDay - 1;

// Rounds toward minus infinity, where plain division rounds toward zero. One tick before 1970 is
// thus in day -1, not day 0. The remainder is then non-negative for a positive divisor.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

std::int64_t seconds_to_ticks(double seconds) {
  const double t = std::round(seconds * static_cast<double>(DateTime::kTicksPerSecond));
  // Far beyond the calendar either way: saturate rather than overflow.
  constexpr double kLimit = 9.0e18;
  // Written as a negated comparison so that NaN, which fails every comparison, also lands here and
  // becomes 0 ticks.
  if (!(t > -kLimit)) return std::isnan(t) ? 0 : static_cast<std::int64_t>(-kLimit);
  if (t > kLimit) return static_cast<std::int64_t>(kLimit);
  return static_cast<std::int64_t>(t);
}

// Reads exactly n decimal digits at text[pos].
bool digits(std::string_view text, std::size_t pos, std::size_t n, std::int64_t& out) {
  // Bounds are checked before any character is read, and out is written only on success. Signs and
  // blanks are refused, as they are not digits.
  if (pos + n > text.size()) return false;
  std::int64_t v = 0;
  for (std::size_t i = pos; i < pos + n; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  return true;
}

}  // namespace

DateTime::DateTime(Ticks utc, int offset_minutes)
    : offset_(std::clamp(offset_minutes, -kMaxOffsetMinutes, kMaxOffsetMinutes)) {
  // The calendar limits apply to local time, so the UTC limits move the opposite way: at +02:00
  // the earliest instant is two hours before 0001-01-01T00:00 UTC. The already clamped offset is
  // used, which keeps the shift within 14 hours.
  const std::int64_t shift = offset_ * kTicksPerMinute;
  utc_ = Ticks(std::clamp(utc.count(), kMinLocal - shift, kMaxLocal - shift));
}

std::optional<DateTime> DateTime::from_fields(const Fields& f, int offset_minutes) {
  if (f.year < 1 || f.year > 9999 || f.month < 1 || f.month > 12) return std::nullopt;
  // Must follow the month check, because days_in_month uses the month as an index.
  if (f.day < 1 || f.day > days_in_month(f.year, f.month)) return std::nullopt;
  if (f.hour < 0 || f.hour > 23 || f.minute < 0 || f.minute > 59 || f.second < 0 || f.second > 59)
    return std::nullopt;
  if (f.fraction < 0 || f.fraction >= kTicksPerSecond) return std::nullopt;
  if (offset_minutes < -kMaxOffsetMinutes || offset_minutes > kMaxOffsetMinutes) return std::nullopt;
  const std::int64_t local = days_from_civil(f.year, f.month, f.day) * kTicksPerDay +
                             ((f.hour * 60 + f.minute) * 60 + f.second) * kTicksPerSecond + f.fraction;
  // Local time is UTC plus the offset, so the offset is subtracted here: 10:15 at +120 minutes is
  // 08:15 UTC.
  return DateTime(Ticks(local - offset_minutes * kTicksPerMinute), offset_minutes);
}

DateTime DateTime::min() { return DateTime(Ticks(kMinLocal), 0); }
DateTime DateTime::max() { return DateTime(Ticks(kMaxLocal), 0); }

int DateTime::local_offset_minutes_at(Ticks utc) {
  // Rounded down so that a fraction of a second before 1970 is looked up in the second that
  // contains it.
  const std::time_t seconds = static_cast<std::time_t>(floor_div(utc.count(), kTicksPerSecond));
  std::tm local{};
  if (!localtime_r(&seconds, &local)) return 0;
  // Old zones had offsets with seconds (local mean time); the text form keeps minutes.
  return static_cast<int>(std::lround(static_cast<double>(local.tm_gmtoff) / 60.0));
}

DateTime DateTime::now_local() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const Ticks utc = std::chrono::floor<Ticks>(since_epoch);
  return DateTime(utc, local_offset_minutes_at(utc));
}

DateTime::Fields DateTime::local_fields() const {
  const std::int64_t local = utc_.count() + offset_ * kTicksPerMinute;
  const std::int64_t days = floor_div(local, kTicksPerDay);
  // Since days was rounded down, this is 0 or more even before 1970. At offset 0, tick -1 gives
  // day -1 and the last tick of that day, 1969-12-31T23:59:59.9999999.
  const std::int64_t in_day = local - days * kTicksPerDay;
  const Civil c = civil_from_days(days);
  const std::int64_t seconds = in_day / kTicksPerSecond;
  Fields f;
  f.year = static_cast<int>(c.year);
  f.month = c.month;
  f.day = c.day;
  f.hour = static_cast<int>(seconds / 3600);
  f.minute = static_cast<int>(seconds / 60 % 60);
  f.second = static_cast<int>(seconds % 60);
  f.fraction = static_cast<std::int32_t>(in_day % kTicksPerSecond);
  return f;
}

DateTime DateTime::plus(Ticks amount) const {
  // Any amount longer than the whole calendar lands on an end of it; clamping first keeps the
  // sum from overflowing.
  constexpr std::int64_t kSpan = kMaxLocal - kMinLocal + 2 * kMaxOffsetMinutes * kTicksPerMinute;
  // The UTC value may lie up to 14 hours outside the calendar at either end, which is why the span
  // includes twice the largest offset. The constructor then clamps the sum to the calendar.
  const std::int64_t a = std::clamp(amount.count(), -kSpan, kSpan);
  return DateTime(Ticks(utc_.count() + a), offset_);
}

DateTime DateTime::plus_seconds(double seconds) const { return plus(Ticks(seconds_to_ticks(seconds))); }
DateTime DateTime::plus_hours(double hours) const { return plus_seconds(hours * 3600.0); }

double DateTime::seconds_since(const DateTime& earlier) const {
  // Subtracts whole ticks first, so rounding enters only with the conversion to double.
  return static_cast<double>((*this - earlier).count()) / static_cast<double>(kTicksPerSecond);
}

double DateTime::hours_since(const DateTime& earlier) const { return seconds_since(earlier) / 3600.0; }

std::string DateTime::to_round_trip() const {
  const Fields f = local_fields();
  // The sign is printed separately from the digits: -90 is written as '-', 01 and 30, whereas
  // dividing the signed value would give two negative parts.
  const int magnitude = offset_ < 0 ? -offset_ : offset_;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%07d%c%02d:%02d", f.year, f.month, f.day,
                f.hour, f.minute, f.second, static_cast<int>(f.fraction), offset_ < 0 ? '-' : '+',
                magnitude / 60, magnitude % 60);
  return buf;
}

std::optional<DateTime> DateTime::parse_round_trip(std::string_view text) {
  // yyyy-MM-ddTHH:mm:ss.fffffff then +HH:MM, -HH:MM or Z
  constexpr std::size_t kBody = 27;
  // Only 33 or 28 characters pass, which keeps the fixed positions read below within the text.
  if (text.size() != kBody + 6 && text.size() != kBody + 1) return std::nullopt;
  auto at = [&](std::size_t i, char c) { return text[i] == c; };
  if (!at(4, '-') || !at(7, '-') || !at(10, 'T') || !at(13, ':') || !at(16, ':') || !at(19, '.'))
    return std::nullopt;
  std::int64_t year, month, day, hour, minute, second, fraction;
  if (!digits(text, 0, 4, year) || !digits(text, 5, 2, month) || !digits(text, 8, 2, day) ||
      !digits(text, 11, 2, hour) || !digits(text, 14, 2, minute) || !digits(text, 17, 2, second) ||
      !digits(text, 20, 7, fraction))
    return std::nullopt;

  int offset = 0;
  if (text.size() == kBody + 1) {
    if (!at(kBody, 'Z')) return std::nullopt;
  } else {
    const char sign = text[kBody];
    std::int64_t oh, om;
    if ((sign != '+' && sign != '-') || !digits(text, kBody + 1, 2, oh) || !at(kBody + 3, ':') ||
        !digits(text, kBody + 4, 2, om) || om > 59)
      return std::nullopt;
    // The sign covers hours and minutes together, so "-01:30" becomes -90. An offset such as
    // +14:30 gets through to here and is refused by from_fields, along with dates like February
    // 30.
    offset = static_cast<int>(oh * 60 + om) * (sign == '-' ? -1 : 1);
  }

  Fields f;
  f.year = static_cast<int>(year);
  f.month = static_cast<int>(month);
  f.day = static_cast<int>(day);
  f.hour = static_cast<int>(hour);
  f.minute = static_cast<int>(minute);
  f.second = static_cast<int>(second);
  f.fraction = static_cast<std::int32_t>(fraction);
  return from_fields(f, offset);
}

}  // namespace axle
