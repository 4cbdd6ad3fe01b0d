// DateTime: the round-trip text (exact both ways), refusal of bad texts, calendar arithmetic.
#include "platform/device/date_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace axle {
namespace {

using Ticks = DateTime::Ticks;

// The check is an EXPECT because gtest's ASSERT macros need a function returning void. On refused
// fields the default DateTime is returned, so the calling test goes on with the failure already
// recorded.
DateTime make(int y, int mo, int d, int h, int mi, int s, int fraction, int offset) {
  auto t = DateTime::from_fields({y, mo, d, h, mi, s, fraction}, offset);
  EXPECT_TRUE(t.has_value());
  return t.value_or(DateTime{});
}

// The last field of local counts ticks of 100 ns, which the text prints as seven digits. The
// offset is in minutes, positive east of UTC, so 345 prints as +05:45.
struct RoundTripCase {
  DateTime::Fields local;
  int offset;
  const char* text;
};

class DeviceDateTimeRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(DeviceDateTimeRoundTrip, WritesTheTextAndReadsTheSameMomentBack) {
  const RoundTripCase& c = GetParam();
  const auto moment = DateTime::from_fields(c.local, c.offset);
  ASSERT_TRUE(moment);
  EXPECT_EQ(moment->to_round_trip(), c.text);

  const auto back = DateTime::parse_round_trip(c.text);
  ASSERT_TRUE(back) << c.text;
  EXPECT_EQ(*back, *moment);
  // The offset is checked as well as the moment, since a text read back as the right instant in
  // another zone would print differently.
  EXPECT_EQ(back->offset_minutes(), c.offset);
  EXPECT_EQ(back->to_round_trip(), c.text);
}

// The values sit where formatting or arithmetic tends to slip. An offset of -570 must print as
// -09:30, with one sign for hours and minutes together, and -1 must keep its minus although the
// hour part is zero. The 1969 case has a negative tick count from the 1970 epoch with a full
// fraction. The last moment of 9999 at -12:00 already lies in the year 10000 by UTC, yet its local
// fields are valid.
INSTANTIATE_TEST_SUITE_P(
    DeviceMoments, DeviceDateTimeRoundTrip,
    ::testing::Values(
        RoundTripCase{{2026, 12, 23, 10, 15, 30, 1234567}, 120, "2026-12-23T10:15:30.1234567+02:00"},
        RoundTripCase{{2024, 5, 1, 18, 30, 0, 0}, 0, "2024-05-01T18:30:00.0000000+00:00"},
        RoundTripCase{{2024, 5, 1, 18, 30, 0, 1}, -300, "2024-05-01T18:30:00.0000001-05:00"},
        RoundTripCase{{2023, 3, 26, 1, 59, 59, 9999999}, -570, "2023-03-26T01:59:59.9999999-09:30"},
        RoundTripCase{{2024, 2, 29, 23, 59, 59, 5000000}, 345, "2024-02-29T23:59:59.5000000+05:45"},
        RoundTripCase{{1969, 12, 31, 23, 59, 59, 9999999}, 840, "1969-12-31T23:59:59.9999999+14:00"},
        RoundTripCase{{1, 1, 1, 0, 0, 0, 0}, 0, "0001-01-01T00:00:00.0000000+00:00"},
        RoundTripCase{{9999, 12, 31, 23, 59, 59, 9999999}, -720, "9999-12-31T23:59:59.9999999-12:00"},
        RoundTripCase{{2000, 1, 1, 0, 0, 0, 10}, -1, "2000-01-01T00:00:00.0000010-00:01"}));

TEST(DeviceDateTime, LocalFieldsAndInstantAgreeAcrossOffsets) {
  // The same instant seen from two zones prints two local times and reads back as one instant.
  const DateTime berlin = make(2026, 1, 1, 0, 30, 0, 0, 60);
  const DateTime new_york = berlin.with_offset(-300);
  // Half past midnight at +01:00 is 23:30 UTC on the day before, and five hours less gives 18:30,
  // so the date and the year change too.
  EXPECT_EQ(new_york.to_round_trip(), "2025-12-31T18:30:00.0000000-05:00");
  EXPECT_TRUE(berlin.same_instant(new_york));
  // Equality includes the offset, while same_instant compares only the moment. Code that asks
  // whether two readings coincide needs the latter.
  EXPECT_NE(berlin, new_york);
  // The count runs from the Unix epoch in UTC: 1767225600 seconds is midnight on 1 January 2026,
  // and 1800 fewer is 23:30 the evening before.
  EXPECT_EQ(berlin.utc().count(), 1767223800LL * DateTime::kTicksPerSecond);
  // A capital Z is accepted as a zero offset; the lower-case form is among the refused texts
  // below.
  EXPECT_EQ(DateTime::parse_round_trip("2025-12-31T23:30:00.0000000Z")->utc(), berlin.utc());
}

TEST(DeviceDateTime, RefusesBadTexts) {
  const char* bad[] = {
      "",
      " 2026-12-23T10:15:30.1234567+02:00",
      "2026-12-23T10:15:30.1234567+02:00 ",
      "2026-12-23T10:15:30+02:00",           // no fraction
      "2026-12-23T10:15:30.123456+02:00",    // six digits
      "2026-12-23T10:15:30.12345678+02:00",  // eight digits
      "2026-12-23 10:15:30.1234567+02:00",   // blank for T
      "2026-12-23T10:15:30.1234567",         // no offset
      "2026-12-23T10:15:30.1234567+0200",    // offset without colon
      "2026-12-23T10:15:30.1234567z",
      "2026-13-23T10:15:30.1234567+02:00",  // month 13
      "2026-02-29T10:15:30.1234567+02:00",  // not a leap year
      "2026-04-31T10:15:30.1234567+02:00",
      "2026-12-23T24:00:00.0000000+02:00",
      "2026-12-23T10:60:30.1234567+02:00",
      "2026-12-23T10:15:60.1234567+02:00",
      "0000-01-01T00:00:00.0000000+00:00",  // year 0
      "2026-12-23T10:15:30.1234567+14:01",  // offset too wide
      "2026-12-23T10:15:30.1234567+02:60",
      "2026-12-23T10:15:30.1234567*02:00",
      "+026-12-23T10:15:30.1234567+02:00",
      "2026-1a-23T10:15:30.1234567+02:00",
      "23/12/2026 10:15:30",
  };
  for (const char* text : bad) EXPECT_FALSE(DateTime::parse_round_trip(text)) << '"' << text << '"';
  // The valid text has 33 characters, so the explicit length of 34 takes in the trailing NUL.
  // Built from a plain literal, the string would stop before it and hold a valid text.
  EXPECT_FALSE(DateTime::parse_round_trip(std::string("2026-12-23T10:15:30.1234567+02:00\0", 34)));
}

TEST(DeviceDateTime, ArithmeticInHoursAndSecondsKeepsTheOffset) {
  const DateTime start = make(2024, 2, 28, 22, 0, 0, 0, -180);
  const DateTime later = start.plus_hours(30.5);
  // Two hours reach 29 February, which exists in 2024, another 24 reach 1 March, and the remaining
  // 4.5 give 04:30.
  EXPECT_EQ(later.to_round_trip(), "2024-03-01T04:30:00.0000000-03:00");
  EXPECT_DOUBLE_EQ(later.hours_since(start), 30.5);
  EXPECT_DOUBLE_EQ(start.hours_since(later), -30.5);
  // The amount is 1.5 ticks and must become 2; cutting off the fraction would give 1.
  EXPECT_EQ(start.plus_seconds(0.00000015).utc() - start.utc(), Ticks(2));  // rounded to a tick
  EXPECT_EQ(start.plus_hours(-24.0).to_round_trip(), "2024-02-27T22:00:00.0000000-03:00");
  EXPECT_LT(start, later);
}

TEST(DeviceDateTime, StaysInsideTheCalendar) {
  EXPECT_EQ(DateTime::min().to_round_trip(), "0001-01-01T00:00:00.0000000+00:00");
  // Arithmetic that would leave the years 1 to 9999 stops at the nearest end instead of wrapping
  // or failing, even for amounts as large as 1e30 seconds.
  EXPECT_EQ(DateTime::min().plus_hours(-1.0), DateTime::min());
  EXPECT_EQ(DateTime::max().plus_seconds(1e30), DateTime::max());
  EXPECT_EQ(DateTime::min().plus_seconds(-1e30), DateTime::min());
  // The constructor pulls an offset that is too wide back to the limit, whereas parsing refuses
  // one such as +14:01.
  EXPECT_EQ(DateTime(Ticks(0), 10'000).offset_minutes(), DateTime::kMaxOffsetMinutes);
  // The ends hold at any offset, so whatever the clock reads prints a text that parses.
  const DateTime early = DateTime(DateTime::min().utc(), -600).plus_hours(-100.0);
  // Seen at -10:00, the first UTC moment would fall in the year 0 by local time, which the parser
  // refuses. The limit therefore has to hold for the local fields as well as for UTC.
  EXPECT_TRUE(DateTime::parse_round_trip(early.to_round_trip())) << early.to_round_trip();
  EXPECT_FALSE(DateTime::from_fields({10000, 1, 1, 0, 0, 0, 0}, 0));
  // Ten million ticks are a whole second, one more than the largest fraction, 9999999. The value
  // is refused, not carried into the seconds.
  EXPECT_FALSE(DateTime::from_fields({2026, 1, 1, 0, 0, 0, 10'000'000}, 0));
}

// The system clock's offset comes from the C library's time zone; a zone given by rule needs
// no time-zone database, so the test runs anywhere.
TEST(DeviceDateTime, LocalNowUsesTheTimeZoneOffset) {
  const char* saved = std::getenv("TZ");
  // The text is copied because setenv may invalidate the pointer from getenv. Afterwards saved
  // serves only to tell whether TZ was set at all, since an empty value and an unset one differ.
  const std::string restore = saved ? saved : "";
  struct Case {
    const char* tz;
    int offset;
  };
  // POSIX zone rules count hours west of UTC as positive, the reverse of offset_minutes: XST-5:30
  // lies east and gives 330, XST9 lies west and gives -540.
  for (const Case c : {Case{"XST-5:30", 330}, Case{"XST9", -540}, Case{"UTC0", 0}}) {
    setenv("TZ", c.tz, 1);
    tzset();
    const DateTime now = DateTime::now_local();
    EXPECT_EQ(now.offset_minutes(), c.offset) << c.tz;
    const auto back = DateTime::parse_round_trip(now.to_round_trip());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, now);
  }
  if (saved)
    setenv("TZ", restore.c_str(), 1);
  else
    unsetenv("TZ");
  // The C library keeps the zone it last read, so restoring the variable alone could leave later
  // tests in the last case's zone.
  tzset();
}

}  // namespace
}  // namespace axle
