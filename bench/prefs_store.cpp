// The preference store's costs against a cached read: an int write of a new value (one SQLite
// commit in WAL mode) and a write of the value already stored (skipped).
#include "platform/core/log.h"
#include "platform/prefs/preference_store.h"
#include "ratio_main.h"

#include <unistd.h>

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

}  // namespace

int main(int argc, char** argv) { return bench::run_with_ratios(argc, argv, "Read"); }
