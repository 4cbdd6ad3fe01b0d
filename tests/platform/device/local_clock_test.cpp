// The local clock: a fixed one moves only when told; the system one follows real time.
#include "platform/device/local_clock.h"

#include "platform/core/log.h"

#include <gtest/gtest.h>

namespace axle {
namespace {

class DeviceLocalClock : public ::testing::Test {
 protected:
  void SetUp() override {
    log::set_console(false);
    log::clear();
  }
  const DateTime start = *DateTime::parse_round_trip("2026-12-23T10:15:30.1234567+02:00");
};

TEST_F(DeviceLocalClock, FixedClockMovesOnlyWhenAdvancedOrSet) {
  auto clock = LocalClock::fixed(start);
  EXPECT_TRUE(clock->is_fixed());
  EXPECT_EQ(clock->now(), start);
  EXPECT_EQ(clock->now(), start);

  clock->advance_hours(24);
  EXPECT_EQ(clock->now().to_round_trip(), "2026-12-24T10:15:30.1234567+02:00");
  clock->advance_hours(1.5);
  clock->advance_seconds(-0.1234567);
  EXPECT_EQ(clock->now().to_round_trip(), "2026-12-24T11:45:30.0000000+02:00");
  EXPECT_DOUBLE_EQ(clock->now().hours_since(start), 25.5 - 0.1234567 / 3600.0);

  const DateTime other = *DateTime::parse_round_trip("2020-01-01T00:00:00.0000000-08:00");
  EXPECT_TRUE(clock->set(other));
  EXPECT_EQ(clock->now(), other);  // the earlier shift is gone
  EXPECT_EQ(clock->shift(), DateTime::Ticks{0});
  clock->advance_hours(-48);
  EXPECT_EQ(clock->now().to_round_trip(), "2019-12-30T00:00:00.0000000-08:00");
}

TEST_F(DeviceLocalClock, AdvanceIgnoresNonFiniteAmounts) {
  auto clock = LocalClock::fixed(start);
  clock->advance_hours(std::numeric_limits<double>::quiet_NaN());
  clock->advance_seconds(std::numeric_limits<double>::infinity());
  EXPECT_EQ(clock->now(), start);
  EXPECT_TRUE(log::contains("Clock advance ignored", true));
}

TEST_F(DeviceLocalClock, SystemClockFollowsRealTimePlusTheShift) {
  auto clock = LocalClock::system();
  EXPECT_FALSE(clock->is_fixed());
  const DateTime before = DateTime::now_local();
  const DateTime read = clock->now();
  EXPECT_GE(read.utc(), before.utc());
  EXPECT_LT(read.seconds_since(before), 5.0);

  clock->advance_hours(24);
  const double ahead = clock->now().hours_since(DateTime::now_local());
  EXPECT_NEAR(ahead, 24.0, 0.01);

  EXPECT_FALSE(clock->set(start));
  EXPECT_TRUE(log::contains("The system clock cannot be set", true));
  EXPECT_NEAR(clock->now().hours_since(DateTime::now_local()), 24.0, 0.01);
}

}  // namespace
}  // namespace axle
