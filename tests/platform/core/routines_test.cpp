// Routines and timed calls: game-time waits stand still at scale 0, real-time waits do not,
// both end with their object.
#include "platform/core/engine.h"
#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace axle {
namespace {

struct Host : Behaviour {
  std::vector<std::string> marks;
  // Tags each mark with the frame number, as in "begin@1", so one comparison checks both what ran
  // and when.
  void mark(std::string m) { marks.push_back(std::move(m) + "@" + std::to_string(engine().time().frame())); }
};

// The coroutine keeps its own copy of s but only a reference to h, so it must not resume once the
// Host is gone.
Routine waits_game(Host& h, double s) {
  h.mark("begin");
  co_await wait_seconds(s);
  h.mark("end");
}

Routine waits_real(Host& h, double s) {
  co_await wait_real_seconds(s);
  h.mark("real");
}

class CoreRoutines : public ::testing::Test {
 protected:
  void SetUp() override {
    log::set_console(false);
    host = &engine.create_object("Host").add<Host>();
    // Also moves the clock to 1/60 s, which the due times in the tests are counted from.
    engine.run_frames(1);  // frame 1: start
  }
  Engine engine;
  Host* host = nullptr;
};

TEST_F(CoreRoutines, RunsAtOnceToItsFirstWaitThenResumesWhenDue) {
  host->start_routine(waits_game(*host, 0.1));  // started between frames 1 and 2, at time 1/60
  EXPECT_EQ(host->marks, (std::vector<std::string>{"begin@1"}));
  engine.run_frames(10);
  // Due at 1/60 + 0.1 = 7/60, which is the beginning of frame 8.
  EXPECT_EQ(host->marks, (std::vector<std::string>{"begin@1", "end@8"}));
  EXPECT_EQ(engine.routine_count(), 0u);
}

TEST_F(CoreRoutines, GameWaitsStandStillAtScaleZeroAndRealWaitsDoNot) {
  engine.time().set_scale(0.0f);
  host->start_routine(waits_game(*host, 0.05));
  host->start_routine(waits_real(*host, 0.05));
  engine.run_frames(30);
  // Real time goes on: 1/60 + 0.05 = 4/60, the beginning of frame 5. The game wait has made no
  // progress in 30 frames.
  EXPECT_EQ(host->marks, (std::vector<std::string>{"begin@1", "real@5"}));
  engine.time().set_scale(1.0f);
  engine.run_frames(5);
  EXPECT_EQ(host->marks.size(), 3u);
}

TEST_F(CoreRoutines, WaitUntilIsTestedOncePerFrame) {
  bool open = false;
  int tests = 0;
  // Takes its state as parameters: those are kept with the coroutine, while captures would stay in
  // the lambda object, which would then have to outlive the routine.
  auto routine = [](Host& h, bool& flag, int& count) -> Routine {
    co_await wait_until([&] {
      ++count;
      return flag;
    });
    h.mark("opened");
  };
  host->start_routine(routine(*host, open, tests));
  engine.run_frames(3);
  // Tested in frames 2, 3 and 4, not when the routine was started.
  EXPECT_EQ(tests, 3);
  open = true;
  engine.run_frames(2);
  // Frame 5 finds the flag set and the routine ends, so frame 6 does not test again.
  EXPECT_EQ(tests, 4);
  EXPECT_EQ(host->marks, (std::vector<std::string>{"opened@5"}));
}

TEST_F(CoreRoutines, EndWithTheirObjectAndStopOnDeactivation) {
  host->start_routine(waits_game(*host, 1.0));
  host->object().set_active(false);
  // Deactivated, but still counted until the next frame clears it away.
  EXPECT_EQ(engine.routine_count(), 1u);
  engine.run_frames(1);
  EXPECT_EQ(engine.routine_count(), 0u);

  host->object().set_active(true);
  host->start_routine(waits_game(*host, 1.0));
  // Takes effect at the end of the next frame; the 120 frames make 2 s, well past the 1 s wait.
  engine.destroy(host->object());
  engine.run_frames(120);  // must not resume into a destroyed behaviour (asan would tell)
  EXPECT_EQ(engine.routine_count(), 0u);
}

TEST_F(CoreRoutines, ARoutineMayStopItselfOrLoadAScene) {
  auto self_stop = [](Host& h) -> Routine {
    co_await next_frame();
    // A coroutine cannot be freed while it is running, so after the stop it still goes on to its
    // next co_await.
    h.stop_all_routines();
    h.mark("after stop");  // runs to the next suspension, then is gone
    co_await next_frame();
    h.mark("never");
  };
  host->start_routine(self_stop(*host));
  engine.run_frames(5);
  EXPECT_EQ(host->marks, (std::vector<std::string>{"after stop@2"}));
}

TEST_F(CoreRoutines, TimedCallsRunByNameAndCanBeCancelled) {
  int fired = 0;
  host->invoke("Splashload", 5.0, [&] { ++fired; });
  // Adds 100, so a cancelled call that fired anyway could not pass for the other one.
  host->invoke("Other", 1.0, [&] { fired += 100; });
  EXPECT_TRUE(host->is_invoking("Splashload"));
  host->cancel_invoke("Other");
  EXPECT_FALSE(host->is_invoking("Other"));
  engine.run_frames(300);  // invoked at time 1/60: due at 301/60, the beginning of frame 302
  EXPECT_EQ(fired, 0);
  engine.run_frames(1);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(host->is_invoking("Splashload"));
}

TEST_F(CoreRoutines, TimedCallsWaitAtScaleZeroAndDieWithTheirOwner) {
  int fired = 0;
  engine.time().set_scale(0.0f);
  host->invoke("Later", 0.1, [&] { ++fired; });
  engine.run_frames(100);
  EXPECT_EQ(fired, 0);
  engine.destroy(host->object());
  // 100 frames are about 1.67 s of game time, so the 0.1 s call would have fired had it outlived
  // its owner.
  engine.time().set_scale(1.0f);
  engine.run_frames(100);
  EXPECT_EQ(fired, 0);
}

TEST(CoreThreads, PostedCallsRunOnTheMainThreadAtTheNextFrame) {
  Engine engine;
  std::atomic<int> posted{0};
  const auto main_id = std::this_thread::get_id();
  // Has no lock: it relies on the posted calls running one after another on the main thread.
  std::vector<std::thread::id> ran_on;
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([&] {
      for (int i = 0; i < 100; ++i) {
        engine.post([&] { ran_on.push_back(std::this_thread::get_id()); });
        ++posted;
      }
    });
  }
  for (auto& w : workers) w.join();
  EXPECT_TRUE(ran_on.empty());
  engine.run_frames(1);
  ASSERT_EQ(ran_on.size(), 400u);
  for (auto id : ran_on) EXPECT_EQ(id, main_id);
}

// The object registry behind Ref has no lock: a worker thread that resolves a Ref races the
// frame. Debug builds stop at the first such call and say why.
TEST(CoreThreadsDeathTest, ResolvingARefOffTheMainThreadStopsADebugBuild) {
#ifdef NDEBUG
  GTEST_SKIP() << "the check is in debug builds only";
#else
  // Starts the dying child by running the test program afresh, not from a bare fork, since threads
  // are involved.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        Engine engine;
        Ref<SceneObject> ref(engine.create_object("O"));
        std::thread([&] { (void)ref.get(); }).join();
      },
      "Ref resolved off the main thread");
  // On the main thread it stays a plain look-up.
  Engine engine;
  Ref<SceneObject> ref(engine.create_object("O"));
  EXPECT_TRUE(ref);
#endif
}

TEST(CoreLog, LinesAreKeptInOrderFromAnyThread) {
  log::set_console(false);
  log::clear();
  log::info("first");
  // Joined at once, so the worker's line is in place before the lines are read.
  std::thread([] { log::error("from a worker"); }).join();
  const auto lines = log::lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "first");
  EXPECT_EQ(lines[0].level, log::Level::Info);
  EXPECT_EQ(lines[1].level, log::Level::Error);
  EXPECT_TRUE(log::contains("from a worker"));
  // Without the true, only a whole line counts as a match.
  EXPECT_FALSE(log::contains("from a"));
  EXPECT_TRUE(log::contains("from a", true));
}

}  // namespace
}  // namespace axle
