// The local clock: a fixed one moves only when told; the system one follows real time.
#include "platform/device/local_clock.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace axle {
namespace {

class DeviceLocalClock : public ::testing::Test {
 protected:
  void SetUp() override {
    log::set_console(false);
    log::clear();
  }
  // The dereference relies on this literal being valid round-trip text. Its odd fraction makes a
  // loss of precision visible in the comparisons.
  const DateTime start = *DateTime::parse_round_trip("2026-12-23T10:15:30.1234567+02:00");
};

TEST_F(DeviceLocalClock, FixedClockMovesOnlyWhenAdvancedOrSet) {
  auto clock = LocalClock::fixed(start);
  EXPECT_TRUE(clock->is_fixed());
  EXPECT_EQ(clock->now(), start);
  // The second reading shows that reading the clock does not move it.
  EXPECT_EQ(clock->now(), start);

  clock->advance_hours(24);
  EXPECT_EQ(clock->now().to_round_trip(), "2026-12-24T10:15:30.1234567+02:00");
  clock->advance_hours(1.5);
  // This takes away exactly the 1234567 ticks of the starting fraction. Together with 25.5 hours
  // forward, 10:15:30 becomes 11:45:30.0000000 on the next day.
  clock->advance_seconds(-0.1234567);
  EXPECT_EQ(clock->now().to_round_trip(), "2026-12-24T11:45:30.0000000+02:00");
  EXPECT_DOUBLE_EQ(clock->now().hours_since(start), 25.5 - 0.1234567 / 3600.0);

  const DateTime other = *DateTime::parse_round_trip("2020-01-01T00:00:00.0000000-08:00");
  // Setting replaces the base reading and its offset, and drops the shift gathered so far. Later
  // advances count from the new base.
  EXPECT_TRUE(clock->set(other));
  EXPECT_EQ(clock->now(), other);  // the earlier shift is gone
  EXPECT_EQ(clock->shift(), DateTime::Ticks{0});
  clock->advance_hours(-48);
  EXPECT_EQ(clock->now().to_round_trip(), "2019-12-30T00:00:00.0000000-08:00");
}

TEST_F(DeviceLocalClock, AdvanceIgnoresNonFiniteAmounts) {
  auto clock = LocalClock::fixed(start);
  // NaN and infinity have no tick count to convert to, so they are refused with a log line and the
  // reading stays put.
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
  // The reference is taken before the reading, so the order is certain unless real time is set
  // back. The five seconds below leave room for a slow machine.
  EXPECT_GE(read.utc(), before.utc());
  EXPECT_LT(read.seconds_since(before), 5.0);

  clock->advance_hours(24);
  const double ahead = clock->now().hours_since(DateTime::now_local());
  // The tolerance of 0.01 hours is 36 seconds, enough for the time between the two readings.
  EXPECT_NEAR(ahead, 24.0, 0.01);

  EXPECT_FALSE(clock->set(start));
  EXPECT_TRUE(log::contains("The system clock cannot be set", true));
  // A refused set must leave the earlier 24 hour shift in place.
  EXPECT_NEAR(clock->now().hours_since(DateTime::now_local()), 24.0, 0.01);
}

TEST_F(DeviceLocalClock, FrameClockMovesWithTheFramesAndEveryChangeIsAnnounced) {
  Engine engine;
  // The engine takes over the clock and hands back a reference, so the reference must not be used
  // after the engine is gone.
  LocalClock& clock = engine.add_system(LocalClock::following_frames(start));
  EXPECT_TRUE(clock.follows_frames());
  int changes = 0;
  const auto hook = clock.add_change_hook([&] { ++changes; });
  // The first frame still reads the starting time. The 60 frames after it add a sixtieth of a
  // second each, which makes one second.
  engine.run_frames(61);  // the 61st frame begins a second after the first
  EXPECT_EQ(clock.now().to_round_trip(), "2026-12-23T10:15:31.1234567+02:00");
  EXPECT_EQ(changes, 0) << "time passing is no change";

  clock.advance_hours(24);
  EXPECT_EQ(clock.now().to_round_trip(), "2026-12-24T10:15:31.1234567+02:00");
  EXPECT_TRUE(clock.set(start));
  // One call came from the advance and one from the set. The advance after the hook's removal must
  // leave this count alone.
  EXPECT_EQ(changes, 2);
  EXPECT_TRUE(clock.remove_change_hook(hook));
  clock.advance_hours(1);
  EXPECT_EQ(changes, 2);
}

TEST_F(DeviceLocalClock, FrameClockGoesOnFromTheReadingItKeptInItsFile) {
  std::string pattern = (std::filesystem::temp_directory_path() / "axle-clock-XXXXXX").string();
  // mkdtemp writes the unique name over the X characters in place, which is why the pattern is a
  // modifiable string and is read only afterwards.
  ASSERT_TRUE(mkdtemp(pattern.data()));
  const std::filesystem::path dir = pattern, file = dir / "clock.txt";
  {
    Engine engine;
    LocalClock& clock = engine.add_system(LocalClock::following_frames(start));
    clock.keep_reading_in(file);  // none yet: the clock starts where it was told
    EXPECT_EQ(clock.now(), start);
    clock.advance_hours(-48.5);  // set back: kept too
    engine.run_frames(31);
    // Shutting down stores the final reading, so it has to happen before the file is read below.
    engine.shut_down();
  }
  // 48.5 hours back from 10:15:30 on the 23rd is 09:45:30 on the 21st. Of the 31 frames 30 add
  // time, half a second, which turns .1234567 into .6234567.
  const char* kept = "2026-12-21T09:45:30.6234567+02:00";
  {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, kept) << "written when the run ended";
  }
  auto next = LocalClock::following_frames(start);
  next->keep_reading_in(file);
  // The kept reading wins over the start given to the new clock.
  EXPECT_EQ(next->now().to_round_trip(), kept);

  // The other kinds never read or write it; a file that holds something else is said.
  auto fixed = LocalClock::fixed(start);
  fixed->keep_reading_in(file);
  EXPECT_EQ(fixed->now(), start);
  // The temporary stream closes at the end of this statement, so the text is in the file before
  // the next clock reads it.
  std::ofstream(file) << "half past nine\n";
  auto confused = LocalClock::following_frames(start);
  confused->keep_reading_in(file);
  EXPECT_EQ(confused->now(), start);
  EXPECT_TRUE(log::contains("is not a date-time (\"half past nine\")", true));
  // An unreadable file does not stop the clock from keeping its reading: this advance overwrites
  // the text at once, with no shutdown needed.
  confused->advance_seconds(1);
  EXPECT_TRUE(DateTime::parse_round_trip([&] {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
  }()));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace axle
