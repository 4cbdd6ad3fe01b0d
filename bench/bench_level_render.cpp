// Frames per second of the driving level in the window at 1280 x 720: the first rain level
// (night, rain falling, lamps, headlights) driven by the autopilot, beside the first night and
// career levels. Each frame is split into
// the game (physics, behaviours, the display's layout, sounds) and the renderer's scene walk,
// draw submission, UI and swap (which waits for the picture, so it carries the rasterising).
// The goal is 60 frames a second with Mesa's software renderer on two threads:
//   LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1920x1080x24" build/release/bench/bench_level_render
#include "bench_window.h"

#include "content/game.h"
#include "level/UIHandler.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/render_system.h"
#include "state/PrefKeys.h"
#include "state/Prefs.h"
#include "state/SceneIndex.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

// The level of the mode given (3 rain, 2 night, 1 career): night without the rain, and day,
// show what the rain and the night cost.
void LevelFrame(benchmark::State& state) {
  axle::log::set_console(false);
  axle::Engine engine;
  content::install_game(engine, {});
  axle::RenderSystem* render = bench::add_window(engine, state);
  if (!render) return;
  Prefs::SetInt(PrefKeys::Obj, 1);
  content::boot_level(engine, static_cast<int>(state.range(0)), 0, /*autopilot=*/true);
  // Warm up: shaders compiled (and in Mesa's cache), meshes, textures and texts uploaded.
  engine.run_frames(90);

  double game = 0, walk = 0, submit = 0, ui = 0, swap = 0;
  using clock = std::chrono::steady_clock;
  for (auto _ : state) {
    if (UIHandler* u = UIHandler::manager.get(); u && u->Complete && u->Complete->active_self()) {
      state.PauseTiming();
      engine.scenes().load(SceneIndex::Gameplay);
      engine.run_frames(60);
      state.ResumeTiming();
    }
    const auto t0 = clock::now();
    engine.run_frame(axle::kHeadlessFrame);
    const double frame = std::chrono::duration<double>(clock::now() - t0).count();
    const axle::FrameTimings& f = render->timings();
    walk += f.scene_walk;
    submit += f.submit;
    ui += f.ui;
    swap += f.swap;
    game += frame - f.scene_walk - f.submit - f.ui - f.swap;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
  state.counters["game_ms"] = 1e3 * game / n;
  state.counters["walk_ms"] = 1e3 * walk / n;
  state.counters["submit_ms"] = 1e3 * submit / n;
  state.counters["ui_ms"] = 1e3 * ui / n;
  state.counters["swap_ms"] = 1e3 * swap / n;
  state.counters["drawn"] = render->scene_renderer().stats().meshes_drawn;
}
BENCHMARK(LevelFrame)->Arg(3)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\ngoal: the rain level (3) at 60 fps, 16.7 ms a frame, at 1280 x 720 with LP_NUM_THREADS=2\n");
  benchmark::Shutdown();
  return 0;
}
