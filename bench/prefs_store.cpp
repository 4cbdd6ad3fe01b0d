// The preference store's costs against a cached read: an int write of a new value (one SQLite
// commit in WAL mode) and a write of the value already stored (skipped); and the worst frame
// the store causes while the game writes once a frame, scene loads and pauses included.
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/preference_store.h"
#include "ratio_main.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// A store in a scratch folder of its own (TMPDIR picks the disk), removed afterwards.
struct ScratchStore {
  fs::path dir = fs::temp_directory_path() / ("axle-bench-prefs-" + std::to_string(getpid()));
  std::unique_ptr<axle::PreferenceStore> store;

  ScratchStore() {
    axle::log::set_console(false);
    store = axle::PreferenceStore::open(dir / "prefs.sqlite");
    store->set_int("Current Level", 3);
    store->flush();
  }
  ~ScratchStore() {
    store.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

void Read(benchmark::State& state) {
  ScratchStore s;
  for (auto _ : state) benchmark::DoNotOptimize(s.store->get_int("Current Level"));
}
BENCHMARK(Read);

void WriteEqual(benchmark::State& state) {
  ScratchStore s;
  for (auto _ : state) s.store->set_int("Current Level", 3);
  if (s.store->disk_writes() != 1) state.SkipWithError("an equal write reached SQLite");
}
BENCHMARK(WriteEqual);

void WriteNew(benchmark::State& state) {
  ScratchStore s;
  std::int32_t value = 0;
  for (auto _ : state) {
    s.store->set_int("Current Level", ++value);
    // The game checkpoints at scene loads; without that the log would grow for the whole run.
    if (value % 1000 == 0) {
      state.PauseTiming();
      s.store->flush();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(WriteNew);

// Each frame one key pressed in the name field: the name is stored and the store flushed.
void NameKeystroke(benchmark::State& state) {
  ScratchStore s;
  std::string name;
  for (auto _ : state) {
    name = name.size() < 12 ? name + "Z" : "Z";
    s.store->set_text("User_Name", name);
    s.store->flush();
  }
}
BENCHMARK(NameKeystroke)->Unit(benchmark::kMicrosecond);

// The game writes a new value every frame for N frames, then loads a scene and goes to the
// background: the worst of those frames, each timed whole with whatever checkpoint it runs.
void WorstFrame(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const auto writes = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    ScratchStore s;
    axle::Engine engine;
    engine.scenes().register_scene(0, "Empty", [](axle::Engine&) {});
    axle::PreferenceStore& store = engine.add_system(std::move(s.store));
    engine.load_scene_now(0);
    double worst = 0;
    double scene_load = 0;
    auto frame = [&](auto&& work) {
      const auto t0 = Clock::now();
      work();
      engine.run_frame(1.0 / 60.0);
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      worst = std::max(worst, ms);
      return ms;
    };
    for (std::int32_t i = 1; i <= writes; ++i) frame([&] { store.set_int("Current Level", i); });
    scene_load = frame([&] { engine.scenes().load(0); });
    frame([&] { engine.set_application_paused(true); });
    if (store.disk_writes() < static_cast<std::uint64_t>(writes)) state.SkipWithError("writes were skipped");
    state.counters["worst_frame_ms"] = worst;
    state.counters["scene_load_ms"] = scene_load;
    engine.shut_down();
  }
}
BENCHMARK(WorstFrame)->Arg(600)->Arg(3600)->Arg(36000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const int rc = bench::run_with_ratios(argc, argv, "Read");
  std::printf("Goal: worst_frame_ms <= 4 after 600, 3,600 and 36,000 writes\n");
  return rc;
}
