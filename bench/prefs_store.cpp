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

  explicit ScratchStore(axle::Checkpointing checkpointing = axle::kDefaultCheckpointing) {
    axle::log::set_console(false);
    store = axle::PreferenceStore::open(dir / "prefs.sqlite", checkpointing);
    store->set_int("Current Level", 3);
    store->flush_now();
  }
  ~ScratchStore() {
    store.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

// The store as the game has it: a system of an engine with one empty scene.
struct Game {
  ScratchStore scratch;
  axle::Engine engine;
  axle::PreferenceStore& store;

  explicit Game(axle::Checkpointing checkpointing)
      : scratch(checkpointing), store(engine.add_system(std::move(scratch.store))) {
    engine.scenes().register_scene(0, "Empty", [](axle::Engine&) {});
    engine.load_scene_now(0);
  }
  ~Game() { engine.shut_down(); }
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

// With the store's thread checkpointing meanwhile (where the build has threads).
void WriteNew(benchmark::State& state) {
  ScratchStore s;
  std::int32_t value = 0;
  for (auto _ : state) s.store->set_int("Current Level", ++value);
}
BENCHMARK(WriteNew);

// Each frame one key pressed in the name field: the name is stored and the store flushed.
void NameKeystroke(benchmark::State& state, axle::Checkpointing checkpointing) {
  Game game(checkpointing);
  std::string name;
  for (auto _ : state) {
    name = name.size() < 12 ? name + "Z" : "Z";
    game.store.set_text("User_Name", name);
    game.store.flush();
    game.engine.run_frame(1.0 / 60.0);
  }
}
BENCHMARK_CAPTURE(NameKeystroke, on_its_thread, axle::Checkpointing::Background)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(NameKeystroke, between_frames, axle::Checkpointing::BetweenFrames)
    ->Unit(benchmark::kMicrosecond);

// The game writes a new value every frame for N frames, loads a scene and goes to the
// background, which asks for a checkpoint of all of them; frames that write go on until it is
// done (on the store's thread it runs alongside them). The worst of all those frames, each
// timed whole with whatever checkpoint work it does.
void WorstFrame(benchmark::State& state, axle::Checkpointing checkpointing) {
  using Clock = std::chrono::steady_clock;
  const auto writes = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    Game game(checkpointing);
    double worst = 0;
    std::int32_t value = 0;
    auto frame = [&](auto&& work) {
      const auto t0 = Clock::now();
      work();
      game.engine.run_frame(1.0 / 60.0);
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      worst = std::max(worst, ms);
      return ms;
    };
    auto write = [&] { game.store.set_int("Current Level", ++value); };
    while (value < writes) frame(write);
    const double scene_load = frame([&] { game.engine.scenes().load(0); });
    const auto before = game.store.checkpoints();
    frame([&] { game.engine.set_application_paused(true); });
    const auto give_up = Clock::now() + std::chrono::seconds(10);
    while (game.store.checkpoints() == before && Clock::now() < give_up) frame(write);
    if (game.store.checkpoints() == before) state.SkipWithError("the pause's checkpoint never came");
    if (game.store.disk_writes() < static_cast<std::uint64_t>(value)) state.SkipWithError("writes were skipped");
    state.counters["worst_frame_ms"] = worst;
    state.counters["scene_load_ms"] = scene_load;
    state.counters["checkpoints"] = static_cast<double>(game.store.checkpoints());
  }
}
BENCHMARK_CAPTURE(WorstFrame, on_its_thread, axle::Checkpointing::Background)
    ->Arg(600)
    ->Arg(3600)
    ->Arg(36000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WorstFrame, between_frames, axle::Checkpointing::BetweenFrames)
    ->Arg(600)
    ->Arg(3600)
    ->Arg(36000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const int rc = bench::run_with_ratios(argc, argv, "Read");
  std::printf("Goal: worst_frame_ms <= 4 after 600, 3,600 and 36,000 writes\n");
  return rc;
}
