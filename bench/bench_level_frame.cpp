// The driving level headless: a frame of a course being driven (physics, the game's
// behaviours, the display) against the bare physics steps of the same course over the same
// time; and loading the driving scene with all 75 level roots against a scene holding only
// the played course (goal: at most 1.2 times as long, since only the played course is built).
//   build/release/bench/bench_level_frame
#include "ratio_main.h"

#include "content/game.h"
#include "level/scenes.h"
#include "state/SceneIndex.h"
#include "level/UIHandler.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics_world.h"
#include "state/PrefKeys.h"
#include "state/Prefs.h"
#include "state/SceneIndex.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

constexpr int kFrames = 6;  // at 60 Hz: five physics steps
constexpr int kSteps = 5;
constexpr int kOneCourseScene = 101;

// The fifth career course (mines, a turntable), driven by the autopilot from a warm start.
struct Driving {
  Driving() {
    axle::log::set_console(false);
    content::install_game(engine, {});
    engine.scenes().register_scene(kOneCourseScene, "Gameplay",
                                   [](axle::Engine& e) { level::build_gameplay_scene(e, true); });
    Prefs::SetInt(PrefKeys::Obj, 1);
    content::boot_level(engine, 1, 4, /*autopilot=*/true);
    engine.run_for(2.0);
  }
  // Back to the start once the course is done, so every measured frame is a driving one.
  void keep_driving(benchmark::State& state) {
    UIHandler* ui = UIHandler::manager.get();
    if (ui && ui->Complete && !ui->Complete->active_self() && !(ui->Fail && ui->Fail->active_self())) return;
    state.PauseTiming();
    engine.scenes().load(SceneIndex::Gameplay);
    engine.run_for(1.5);
    state.ResumeTiming();
  }
  axle::Engine engine;
};

void LevelFrames(benchmark::State& state) {
  Driving d;
  for (auto _ : state) {
    d.keep_driving(state);
    for (int i = 0; i < kFrames; ++i) d.engine.run_frame(axle::kHeadlessFrame);
  }
}
BENCHMARK(LevelFrames)->Unit(benchmark::kMicrosecond);

void PhysicsSteps(benchmark::State& state) {
  Driving d;
  auto* physics = d.engine.get<axle::PhysicsWorld>();
  std::uint64_t steps = 0;
  for (auto _ : state) {
    // The same course, the same vehicle on it: only the simulation's steps of those frames.
    if (++steps % 600 == 0) {
      state.PauseTiming();
      d.engine.run_for(0.5);  // let the autopilot steer again for a moment
      state.ResumeTiming();
    }
    for (int i = 0; i < kSteps; ++i) physics->on_fixed_step(d.engine, axle::kFixedStep);
  }
  benchmark::DoNotOptimize(physics->steps());
}
BENCHMARK(PhysicsSteps)->Unit(benchmark::kMicrosecond);

// The two loads taken in turns within one benchmark, so that whatever else the machine does
// falls on both alike; each iteration is one load of each (the load, then the scene start
// that builds the played course).
void LoadAllRootsAgainstOneCourse(benchmark::State& state) {
  Driving d;
  using clock = std::chrono::steady_clock;
  double all = 0.0, one = 0.0;
  const auto load = [&](int scene) {
    const auto t0 = clock::now();
    d.engine.scenes().load(scene);
    d.engine.run_frames(2);
    return std::chrono::duration<double>(clock::now() - t0).count();
  };
  for (auto _ : state) {
    all += load(SceneIndex::Gameplay);
    one += load(kOneCourseScene);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["all_roots_us"] = 1e6 * all / n;
  state.counters["one_course_us"] = 1e6 * one / n;
  state.counters["ratio"] = all / one;
  std::printf("scene-4 load, all 75 roots against the played course alone: %.2f (goal <= 1.20: %s)\n", all / one,
              all / one <= 1.2 ? "met" : "MISSED");
}
BENCHMARK(LoadAllRootsAgainstOneCourse)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n(LevelFrames is %d frames, PhysicsSteps the %d physics steps they hold.)", kFrames, kSteps);
  reporter.print_ratios("PhysicsSteps");
  benchmark::Shutdown();
  return 0;
}
