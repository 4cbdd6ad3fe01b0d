// What recording a run costs: frames of a course being driven with the run recorded (every
// step's controls, every frame's length, the checks and the ghost's track) against the same
// frames unrecorded, in one run (goal: at most 1.02 times as long: no frame time a player could
// see); and the size of a recorded run per minute of driving, on the virtual clock and on frames
// of a real clock's whole milliseconds.
//   build/release/bench/bench_replay_recording
#include "ratio_main.h"

#include "content/game.h"
#include "level/Replays.h"
#include "level/UIHandler.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "state/PrefKeys.h"
#include "state/Prefs.h"
#include "state/SceneIndex.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kFrames = 6;

// The fifth career course, driven by the autopilot from a warm start, recorded or not.
struct Driving {
  explicit Driving(bool recorded) {
    axle::log::set_console(false);
    content::install_game(engine, {});
    level::Replays::of(engine)->recording = recorded;
    Prefs::SetInt(PrefKeys::Obj, 1);
    // The recorded side's first clear would become the best, and its ghost drive the rest.
    Prefs::SetInt(PrefKeys::GhostOff, 1);
    content::boot_level(engine, 1, 4, /*autopilot=*/true);
    engine.run_for(2.0);
  }
  void keep_driving(benchmark::State& state) {
    UIHandler* ui = UIHandler::manager.get();
    if (ui && !ui->OutcomeShown()) return;
    state.PauseTiming();
    engine.scenes().load(SceneIndex::Gameplay);
    engine.run_for(1.5);
    state.ResumeTiming();
  }
  axle::Engine engine;
};

void frames(benchmark::State& state, bool recorded) {
  Driving d(recorded);
  for (auto _ : state) {
    d.keep_driving(state);
    for (int i = 0; i < kFrames; ++i) d.engine.run_frame(axle::kHeadlessFrame);
  }
}
void Recorded(benchmark::State& state) { frames(state, true); }
void Unrecorded(benchmark::State& state) { frames(state, false); }
BENCHMARK(Recorded)->Unit(benchmark::kMicrosecond);
BENCHMARK(Unrecorded)->Unit(benchmark::kMicrosecond);

// Career 3 driven to its complete panel on frames of frame_ms (each frame's length in turn);
// the recorded run's size in KB per minute of frames.
double kb_per_minute(std::initializer_list<double> frame_ms) {
  axle::Engine engine;
  axle::log::set_console(false);
  content::install_game(engine, {});
  Prefs::SetInt(PrefKeys::Obj, 1);
  content::boot_level(engine, 1, 2, /*autopilot=*/true);
  const level::Replays& replays = *level::Replays::of(engine);
  for (int i = 0; i < 60 * 120 && !replays.last(); ++i)
    engine.run_frame(frame_ms.begin()[static_cast<std::size_t>(i) % frame_ms.size()] / 1000.0);
  if (!replays.last()) return 0.0;
  double seconds = 0.0;
  for (const level::ReplayFrame& f : replays.last()->frames) seconds += f.real_dt;
  return static_cast<double>(replays.last()->encode().size()) / 1024.0 / (seconds / 60.0);
}

}  // namespace

int main(int argc, char** argv) {
  const int status = bench::run_with_ratios(argc, argv, "Unrecorded", {{"Recorded", 1.02}}, 5);
  std::printf("\nA recorded run (career 3, the autopilot driving): %.1f KB a minute on the virtual clock, %.1f KB a minute"
              " on frames of 16 and 17 ms (goal: a few KB a minute)\n",
              kb_per_minute({1000.0 / 60.0}), kb_per_minute({16.0, 17.0, 17.0}));
  return status;
}
