// Delayed calls: game-time calls stand still at time scale 0, real-time ones do not; calls
// scheduled from other threads run on the main thread.
#include "platform/tween/tween_test_util.h"

#include <atomic>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace axle {
namespace {

using TweenDelayedCalls = testing::TweenFixture;

TEST_F(TweenDelayedCalls, RealTimeCallFiresAtScaleZeroWhileGameTimeCallWaits) {
  engine.time().set_scale(0.0f);
  std::uint64_t real_frame = 0;
  std::uint64_t game_frame = 0;
  tweens.delayed_call(
      1.0, [&] { real_frame = engine.time().frame(); }, Clock::Real);
  tweens.delayed_call(1.0, [&] { game_frame = engine.time().frame(); });

  engine.run_frames(59);
  EXPECT_EQ(real_frame, 0u);
  engine.run_frames(1);
  EXPECT_EQ(real_frame, 60u);  // one real second after it was asked for
  engine.run_frames(120);
  EXPECT_EQ(game_frame, 0u);

  engine.time().set_scale(1.0f);
  engine.run_frames(59);
  EXPECT_EQ(game_frame, 0u);
  engine.run_frames(1);
  EXPECT_EQ(game_frame, 240u);
  EXPECT_EQ(tweens.count(), 0u);
}

struct Scheduler : Behaviour {
  std::function<void()> once;
  void update() override {
    if (once) std::exchange(once, nullptr)();
  }
};

TEST_F(TweenDelayedCalls, AskedForDuringAFrameCountsFromTheNextFrame) {
  std::uint64_t from_update = 0;
  std::uint64_t from_call = 0;
  auto& scheduler = engine.create_object("Scheduler").add<Scheduler>();
  scheduler.once = [&] { tweens.delayed_call(0.1, [&] { from_update = engine.time().frame(); }); };
  tweens.delayed_call(0.0, [&] { tweens.delayed_call(0.1, [&] { from_call = engine.time().frame(); }); });
  engine.run_frames(6);
  EXPECT_EQ(from_update, 0u);
  EXPECT_EQ(from_call, 0u);
  engine.run_frames(1);
  // Both asked for in frame 1; frames 2..7 are the 0.1 s.
  EXPECT_EQ(from_update, 7u);
  EXPECT_EQ(from_call, 7u);
}

TEST_F(TweenDelayedCalls, CallsFromWorkerThreadsRunOnTheMainThreadWhileFramesRun) {
  engine.time().set_scale(0.0f);  // as under a full-screen ad
  const auto main_id = std::this_thread::get_id();
  constexpr int kThreads = 4;
  constexpr int kCallsEach = 50;
  std::atomic<int> ran{0};
  std::atomic<int> off_main{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([&] {
      while (!go) std::this_thread::yield();
      for (int i = 0; i < kCallsEach; ++i) {
        tweens.delayed_call(
            0.15,
            [&] {
              if (std::this_thread::get_id() != main_id) ++off_main;
              ++ran;
            },
            Clock::Real);
      }
    });
  }
  go = true;
  // The main thread keeps running frames while the workers schedule.
  for (int frame = 0; frame < 2000 && ran < kThreads * kCallsEach; ++frame) {
    engine.run_frames(1);
    if (frame == 0) {
      EXPECT_EQ(ran, 0);  // nothing runs before its delay
    }
  }
  for (auto& w : workers) w.join();
  engine.run_frames(12);
  EXPECT_EQ(ran, kThreads * kCallsEach);
  EXPECT_EQ(off_main, 0);
}

TEST_F(TweenDelayedCalls, CallFromAnotherThreadWaitsItsDelayOnTheMainThread) {
  std::uint64_t fired = 0;
  std::thread::id where;
  std::thread([&] {
    tweens.delayed_call(
        0.15,
        [&] {
          fired = engine.time().frame();
          where = std::this_thread::get_id();
        },
        Clock::Real);
  }).join();
  engine.time().set_scale(0.0f);
  engine.run_frames(9);
  EXPECT_EQ(fired, 0u);
  engine.run_frames(10);
  EXPECT_EQ(fired, 10u);  // taken in at frame 1, then 0.15 s = 9 frames
  EXPECT_EQ(where, std::this_thread::get_id());
}

}  // namespace
}  // namespace axle
