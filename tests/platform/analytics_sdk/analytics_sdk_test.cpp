// The analytics service: its dependency check completes on the worker thread, events are
// written as JSON lines (bounded on disk) and kept in memory, and nothing of it can take the
// game down, from whichever thread events come.
#include "platform/analytics_sdk/analytics.h"

#include "platform/core/log.h"
#include "platform/device/local_clock.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

namespace axle::analytics {
namespace {

namespace fs = std::filesystem;

// A file that can't be opened gives an empty list, so a missing file shows up as a wrong line
// count in the test.
std::vector<std::string> read_lines(const fs::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Each comparison adds 0 or 1. Only lines since the last log::clear count, which SetUp calls for
// every test.
std::size_t error_lines() {
  std::size_t n = 0;
  for (const auto& l : log::lines()) n += l.level == log::Level::Error;
  return n;
}

class AnalyticsSdk : public ::testing::Test {
 protected:
  void SetUp() override {
    log::set_console(false);
    log::clear();
    // The process id and the test's name keep tests that run at the same time in separate
    // processes out of each other's folder. A folder left by an earlier run with the same id is
    // removed first.
    dir = fs::temp_directory_path() / ("axle-analytics-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Passes a plain pointer to the fixture's clock. The fixture outlives every Analytics made in a
  // test body, so the pointer stays good.
  AnalyticsOptions on_disk() {
    AnalyticsOptions o;
    o.data_dir = dir;
    o.clock = clock.get();
    return o;
  }

  fs::path dir;
  // Stands still until advance_seconds is called, which makes the times in the written lines
  // exact. Seven decimals and an offset check that neither is lost on the way to the file.
  std::unique_ptr<LocalClock> clock =
      LocalClock::fixed(*DateTime::parse_round_trip("2026-12-23T10:15:30.1234567+02:00"));
};

TEST_F(AnalyticsSdk, DependencyCheckCompletesOnTheWorkerThreadWithTheConfiguredStatus) {
  for (const auto status :
       {DependencyStatus::Available, DependencyStatus::UnavailableMissing,
        DependencyStatus::UnavailableUpdateRequired, DependencyStatus::UnavailableOther}) {
    SCOPED_TRACE(std::string(status_name(status)));
    AnalyticsOptions options;
    options.dependency_status = status;
    Analytics analytics(options);
    // The worker appends to seen through record. The reads further down need no lock, because
    // wait_idle has returned and nothing is left to run.
    std::mutex m;
    std::vector<std::pair<DependencyStatus, std::thread::id>> seen;
    auto record = [&](DependencyStatus s) {
      std::lock_guard lock(m);
      seen.emplace_back(s, std::this_thread::get_id());
    };
    auto check = analytics.check_and_fix_dependencies();
    check.then(record);
    analytics.wait_idle();
    check.then(record);  // attached after completion: still runs, and still on the worker
    analytics.wait_idle();

    ASSERT_EQ(seen.size(), 2u);
    for (const auto& [s, thread] : seen) {
      EXPECT_EQ(s, status);
      EXPECT_NE(thread, std::this_thread::get_id());
    }
    // The settings' spelling reads back as the same status.
    std::string setting;
    // Turns the status name into the settings' form: each capital after the first gets an
    // underscore before it and all letters become small, so "UpdateRequired" gives
    // "update_required". The casts are needed because isupper and tolower are undefined for
    // negative char values.
    for (char c : status_name(status)) {
      if (std::isupper(static_cast<unsigned char>(c)) && !setting.empty()) setting += '_';
      setting += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    EXPECT_EQ(parse_status(setting), status) << setting;
  }
  // The capitalised name is refused: only the settings' spelling is read, and an unknown or empty
  // one gives nothing instead of a default.
  EXPECT_EQ(parse_status("Available"), std::nullopt);
  EXPECT_EQ(parse_status(""), std::nullopt);
}

// Without threads the check completes, and its continuations run, when the main-thread queue
// they were handed to is drained; a continuation attached then waits for the next drain.
TEST_F(AnalyticsSdk, WithoutAThreadTheCheckCompletesThroughThePoster) {
  std::vector<std::function<void()>> queue;
  AnalyticsOptions options;
  options.dependency_status = DependencyStatus::UnavailableMissing;
  options.post = [&](std::function<void()> fn) { queue.push_back(std::move(fn)); };
  Analytics analytics(options);
  std::vector<DependencyStatus> seen;
  auto check = analytics.check_and_fix_dependencies();
  check.then([&](DependencyStatus s) { seen.push_back(s); });
  analytics.wait_idle();  // nothing to wait for: it returns
  EXPECT_TRUE(seen.empty());
  // The continuation has not run, yet one entry waits: the check itself was handed to the poster.
  ASSERT_EQ(queue.size(), 1u);
  // Swapped out before running, so that anything posted by these functions goes to the next drain
  // and the vector being walked stays unchanged.
  for (auto& fn : std::exchange(queue, {})) fn();
  EXPECT_EQ(seen, std::vector<DependencyStatus>{DependencyStatus::UnavailableMissing});
  check.then([&](DependencyStatus s) { seen.push_back(s); });
  // The check is already complete, but the new continuation must not run inside then. It appears
  // only after the drain below.
  EXPECT_EQ(seen.size(), 1u);
  for (auto& fn : std::exchange(queue, {})) fn();
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(AnalyticsSdk, EachEventIsOneJsonLineOfLocalTimeNameAndParameters) {
  Analytics analytics(on_disk());
  analytics.log_event("QVT_LevelStart_Timer", {{"QVT_Current_Level", "QVT_Timer_Level_0"}});
  // Moves the clock from 30.1234567 to 32.6234567 seconds, the time expected in the second line.
  clock->advance_seconds(2.5);
  analytics.log_event(kEventLogin);
  analytics.log_event("quote\"and\\slash", {{"a", "1"}, {"b", "é"}});

  ASSERT_EQ(analytics.events_file(), dir / "events.jsonl");
  const auto lines = read_lines(analytics.events_file());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(
      lines[0],
      R"({"time":"2026-12-23T10:15:30.1234567+02:00","name":"QVT_LevelStart_Timer","params":{"QVT_Current_Level":"QVT_Timer_Level_0"}})");
  EXPECT_EQ(lines[1], R"({"time":"2026-12-23T10:15:32.6234567+02:00","name":"login","params":{}})");
  // Parsed and not compared as text, so the test asks only that quotes, backslashes and letters
  // beyond ASCII come back unchanged, however they are escaped.
  const auto third = nlohmann::json::parse(lines[2]);
  EXPECT_EQ(third["name"], "quote\"and\\slash");
  EXPECT_EQ(third["params"]["b"], "é");

  const auto kept = analytics.events();
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[1].name, "login");
  EXPECT_TRUE(kept[1].parameters.empty());
  EXPECT_TRUE(
      analytics.has_event("QVT_LevelStart_Timer", Parameter{"QVT_Current_Level", "QVT_Timer_Level_0"}));
  // Same event and same key with another value: a match needs the value as well.
  EXPECT_FALSE(
      analytics.has_event("QVT_LevelStart_Timer", Parameter{"QVT_Current_Level", "QVT_Timer_Level_1"}));
  EXPECT_EQ(error_lines(), 0u);
}

TEST_F(AnalyticsSdk, WithoutADataDirectoryEventsAreKeptInMemoryOnly) {
  // An empty data directory joined with the file name would give a relative path, so the working
  // directory is where a stray file would land.
  const auto before = fs::current_path();
  Analytics analytics({});
  analytics.log_event("QVT_Play_Click", {{"QVT_Play_Click", "QVT_Play_Click"}});
  EXPECT_TRUE(analytics.events_file().empty());
  EXPECT_FALSE(fs::exists(before / "events.jsonl"));
  EXPECT_TRUE(analytics.has_event("QVT_Play_Click"));
}

TEST_F(AnalyticsSdk, CollectionSwitchedOffNeitherWritesNorKeeps) {
  Analytics analytics(on_disk());
  analytics.set_collection_enabled(false);
  // Dropped for good: switching collection on again brings back neither a line nor a kept event,
  // which is why both counts below are 1.
  analytics.log_event("dropped");
  analytics.set_collection_enabled(true);
  analytics.log_event("kept");
  EXPECT_EQ(read_lines(analytics.events_file()).size(), 1u);
  ASSERT_EQ(analytics.events().size(), 1u);
  EXPECT_EQ(analytics.events()[0].name, "kept");
}

TEST_F(AnalyticsSdk, FailedAppendsAreOneErrorLineNamingTheFileAndTheEventsAreStillKept) {
  // Opening a directory for appending fails for every user, whereas a file with its write
  // permission removed could still be written by root.
  fs::create_directories(dir / "events.jsonl");  // a directory where the file should be
  Analytics analytics(on_disk());
  analytics.log_event("first");
  analytics.log_event("second");
  // Two failed appends in a row, one error line: a failure is reported only when it follows a
  // working state.
  EXPECT_EQ(error_lines(), 1u);
  EXPECT_TRUE(log::contains("Analytics: could not append an event to " + (dir / "events.jsonl").string() + ": ",
                            true));
  EXPECT_EQ(analytics.events().size(), 2u);

  // Once the file can be written again, the next failure is news.
  fs::remove(dir / "events.jsonl");
  // This append succeeds and creates the file, which ends the run of failures. Without it the
  // fourth event would count as part of the first run and stay unreported.
  analytics.log_event("third");
  fs::remove(dir / "events.jsonl");
  fs::create_directories(dir / "events.jsonl");
  // Also requires the file to be opened by its path for each append. A handle kept open from the
  // third event would go on writing to the removed file without an error.
  analytics.log_event("fourth");
  EXPECT_EQ(error_lines(), 2u);
}

TEST_F(AnalyticsSdk, TheFileIsRotatedBeforeItPassesTheLimitKeepingOneOlderFile) {
  auto options = on_disk();
  // A line here is about 75 bytes with its newline, so five fit in 400 and the sixth starts a new
  // file. Forty events turn the file over several times.
  options.rotate_bytes = 400;
  Analytics analytics(options);
  constexpr int kEvents = 40;  // about 80 bytes each: several turns
  for (int i = 0; i < kEvents; ++i) analytics.log_event("event_" + std::to_string(i));

  const auto current = read_lines(analytics.events_file());
  const auto older = read_lines(analytics.older_events_file());
  EXPECT_LE(fs::file_size(analytics.events_file()), 400u);
  EXPECT_LE(fs::file_size(analytics.older_events_file()), 400u);
  ASSERT_FALSE(current.empty());
  ASSERT_FALSE(older.empty());
  // Nothing else in the folder: one older file, no more.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
  // The two files hold the most recent events, in order, without a gap.
  std::vector<std::string> names;
  for (const auto* part : {&older, &current})
    for (const auto& l : *part) names.push_back(nlohmann::json::parse(l)["name"]);
  // Counts back from the last event: with ten lines in the two files, the first must be event_30
  // and the last event_39. The older file has to be read first for this order.
  for (std::size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(names[i], "event_" + std::to_string(kEvents - names.size() + i));
  EXPECT_EQ(error_lines(), 0u);
}

TEST_F(AnalyticsSdk, EventsFromManyThreadsWhileAContinuationSendsAreAllWrittenWhole) {
  Analytics analytics(on_disk());
  constexpr int kThreads = 4;
  constexpr int kEach = 100;
  // Holds the senders in a loop until all of them exist, so they really overlap instead of
  // finishing one by one while the next is being started.
  std::atomic<bool> go{false};
  std::vector<std::thread> senders;
  for (int t = 0; t < kThreads; ++t) {
    senders.emplace_back([&, t] {
      while (!go) std::this_thread::yield();
      for (int i = 0; i < kEach; ++i)
        analytics.log_event("thread_" + std::to_string(t), {{"i", std::to_string(i)}});
    });
  }
  analytics.check_and_fix_dependencies().then([&](DependencyStatus) {
    // Collection is on already, so this changes nothing in the result. It makes the worker write
    // the switch while the senders are reading it.
    analytics.set_collection_enabled(true);
    analytics.log_event(kEventLogin);
  });
  go = true;
  for (auto& s : senders) s.join();
  // The joins cover only the senders. The login event comes from the worker, so it too must be
  // idle before the file is read.
  analytics.wait_idle();

  const auto lines = read_lines(analytics.events_file());
  // 4 threads with 100 events each and the one login make 401 lines.
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kEach + 1));
  std::map<std::string, int> next;  // each thread's events stay in its own order
  for (const auto& l : lines) {
    const auto j = nlohmann::json::parse(l);  // throws (and fails) on a torn line
    const std::string name = j["name"];
    if (name == kEventLogin) continue;
    // A missing name starts at 0 in the map, so each thread's numbers must run from 0 upwards
    // without a gap, however the threads' lines are mixed.
    EXPECT_EQ(j["params"]["i"], std::to_string(next[name]++));
  }
  EXPECT_EQ(analytics.events().size(), lines.size());
}

}  // namespace
}  // namespace axle::analytics
