// The preference store's costs against a cached read: an int write of a new value (one SQLite
// commit in WAL mode) and a write of the value already stored (skipped); and the worst frame
// the store causes while the game writes once a frame, scene loads and pauses included, with
// another process keeping the disk and the processor busy meanwhile (started by the bench).
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/preference_store.h"
#include "ratio_main.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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

constexpr double kGoalMs = 4.0;

// Times frames whole and keeps the worst, and how many missed the goal. A frame during which
// the system took the processor away from the thread (an involuntary switch: the load's
// threads and whatever else the machine runs have their turn) is counted apart: its time is
// the machine's, not the store's. Every other frame that took long waited, for a lock or the
// disk.
struct WorstOf {
  axle::Engine& engine;
  std::chrono::microseconds pace{0};  // each frame takes at least this long
  fs::path log;                       // the write-ahead log, whose longest length is kept
  double worst = 0;
  double worst_not_preempted = 0;
  int over_goal = 0;
  int preempted_over_goal = 0;
  std::uintmax_t longest_log = 0;

  template <class Work>
  double frame(Work&& work) {
    rusage before{};
    getrusage(RUSAGE_THREAD, &before);
    const auto t0 = std::chrono::steady_clock::now();
    work();
    engine.run_frame(1.0 / 60.0);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    rusage after{};
    getrusage(RUSAGE_THREAD, &after);
    const bool preempted = after.ru_nivcsw != before.ru_nivcsw;
    worst = std::max(worst, ms);
    if (!preempted) worst_not_preempted = std::max(worst_not_preempted, ms);
    if (ms > kGoalMs) ++over_goal;
    if (ms > kGoalMs && preempted) ++preempted_over_goal;
    if (!log.empty()) {
      std::error_code ec;
      const std::uintmax_t size = fs::file_size(log, ec);
      if (!ec) longest_log = std::max(longest_log, size);
    }
    if (pace.count() > 0) std::this_thread::sleep_until(t0 + pace);
    return ms;
  }
};

// The game writes a new value every frame for N frames, loads a scene and goes to the
// background, which asks for a checkpoint of all of them; frames that write go on until it is
// done (on the store's thread it runs alongside them). The worst of all those frames, each
// timed whole with whatever checkpoint work it does.
//
// Frames take at least pace_us: 1,000 is sixteen times the game's rate of 60 a second, which
// is what the goal is measured at. 0 is a stress run, tens of thousands of writes a second,
// where the writes outrun the disk's syncs and the frames wait on the disk now and then.
void WorstFrame(benchmark::State& state, axle::Checkpointing checkpointing) {
  const auto writes = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    sync();  // what the runs before left for the disk to write does not land in this one
    Game game(checkpointing);
    WorstOf frames{game.engine, std::chrono::microseconds(state.range(1)),
                   game.scratch.dir / "prefs.sqlite-wal"};
    std::int32_t value = 0;
    auto write = [&] { game.store.set_int("Current Level", ++value); };
    while (value < writes) frames.frame(write);
    const double scene_load = frames.frame([&] { game.engine.scenes().load(0); });
    const auto before = game.store.checkpoints();
    frames.frame([&] { game.engine.set_application_paused(true); });
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (game.store.checkpoints() == before && std::chrono::steady_clock::now() < give_up) frames.frame(write);
    if (game.store.checkpoints() == before) state.SkipWithError("the pause's checkpoint never came");
    if (game.store.disk_writes() < static_cast<std::uint64_t>(value)) state.SkipWithError("writes were skipped");
    state.counters["worst_frame_ms"] = frames.worst;
    state.counters["worst_unpreempted_ms"] = frames.worst_not_preempted;
    state.counters["frames_over_goal"] = frames.over_goal;
    state.counters["preempted_over_goal"] = frames.preempted_over_goal;
    state.counters["scene_load_ms"] = scene_load;
    state.counters["checkpoints"] = static_cast<double>(game.store.checkpoints());
    state.counters["longest_log_kib"] = static_cast<double>(frames.longest_log) / 1024;
  }
}
BENCHMARK_CAPTURE(WorstFrame, on_its_thread, axle::Checkpointing::Background)
    ->ArgsProduct({{600, 3600, 36000}, {1000, 0}})
    ->ArgNames({"writes", "pace_us"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WorstFrame, between_frames, axle::Checkpointing::BetweenFrames)
    ->ArgsProduct({{600, 3600, 36000}, {1000, 0}})
    ->ArgNames({"writes", "pace_us"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The floor under the figures above: the same writes, one a frame, never checkpointed (the
// store takes no part in the frame). What is left is the disk's and the system's own jitter
// at that rate of writing into a growing log: at the game's pace (1,000 us) and flat out (0).
void WorstFrameWithoutCheckpoints(benchmark::State& state) {
  const auto writes = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    sync();
    ScratchStore s(axle::Checkpointing::BetweenFrames);
    axle::Engine engine;
    WorstOf frames{engine, std::chrono::microseconds(state.range(1))};
    for (std::int32_t value = 1; value <= writes; ++value)
      frames.frame([&] { s.store->set_int("Current Level", value); });
    state.counters["worst_frame_ms"] = frames.worst;
    state.counters["worst_unpreempted_ms"] = frames.worst_not_preempted;
    state.counters["frames_over_goal"] = frames.over_goal;
    state.counters["preempted_over_goal"] = frames.preempted_over_goal;
  }
}
BENCHMARK(WorstFrameWithoutCheckpoints)
    ->ArgsProduct({{36000}, {1000, 0}})
    ->ArgNames({"writes", "pace_us"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Another process keeping the machine busy while the store is measured, as a phone's other
// apps do: threads that keep half the cores turning, and a writer that keeps the disk busy with
// large writes, each synced, next to the store's folder. It stops when the bench ends (or dies).
class Load {
 public:
  Load() {
    const fs::path file = fs::temp_directory_path() / ("axle-bench-load-" + std::to_string(getpid()));
    std::fflush(nullptr);
    pid_ = fork();
    if (pid_ != 0) return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < cores / 2; ++i)
      std::thread([] {
        volatile std::uint64_t x = 0;
        for (;;) x = x * 6364136223846793005ull + 1;
      }).detach();
    std::vector<char> block(4 << 20, 'x');
    for (;;) {
      const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd < 0) _exit(1);
      for (int i = 0; i < 8; ++i) {
        if (::write(fd, block.data(), block.size()) < 0) break;
        ::fdatasync(fd);
      }
      ::close(fd);
    }
  }
  ~Load() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    std::error_code ec;
    fs::remove(fs::temp_directory_path() / ("axle-bench-load-" + std::to_string(pid_)), ec);
  }
  Load(const Load&) = delete;
  Load& operator=(const Load&) = delete;

 private:
  pid_t pid_ = -1;
};

// The worst frames at the game's pace, against the goal: the store as this build has it
// checkpoints (on its thread where there are threads; between frames is the web's way, whose
// disk is the browser's memory, and is shown for comparison). The goal is judged on the frames
// the system did not preempt, next to the whole worst and the floor at the same pace.
class GoalReporter : public bench::RatioReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      const std::string name = r.benchmark_name();
      if (name.rfind("WorstFrame", 0) == 0 && name.find("pace_us:1000") != std::string::npos && !r.error_occurred)
        worst_.push_back({name.substr(0, name.find("/iterations")), r.counters.at("worst_frame_ms").value,
                          r.counters.at("worst_unpreempted_ms").value, r.counters.at("frames_over_goal").value,
                          r.counters.at("preempted_over_goal").value});
    }
    RatioReporter::ReportRuns(runs);
  }
  void print_goal() const {
    std::printf("\nWith another process loading the disk and half the cores (--no_load: without), ms:\n");
    std::printf("  %-60s %8s %14s %10s %10s\n", "", "worst", "not preempted", "over goal", "preempted");
    const std::string counted =
        axle::kDefaultCheckpointing == axle::Checkpointing::Background ? "/on_its_thread/" : "/between_frames/";
    bool any = false, met = true;
    for (const Worst& w : worst_) {
      const bool counts = w.name.rfind("WorstFrame/", 0) == 0 && w.name.find(counted) != std::string::npos;
      std::printf("  %-60s %8.2f %14.2f %10.0f %10.0f%s\n", w.name.c_str(), w.wall, w.not_preempted, w.over,
                  w.preempted, counts || w.name.rfind("WorstFrame/", 0) != 0 ? "" : "  (not this build's way)");
      if (!counts) continue;
      any = true;
      met = met && w.not_preempted <= kGoalMs;
    }
    std::printf("Goal: the worst frame the store makes at most %.0f ms after 600, 3,600 and 36,000 writes at the "
                "game's pace, as this build checkpoints: %s\n",
                kGoalMs, !any ? "not measured" : met ? "met" : "not met");
  }

 private:
  struct Worst {
    std::string name;
    double wall, not_preempted, over, preempted;
  };
  std::vector<Worst> worst_;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  const bool load = std::erase_if(args, [](const char* a) { return std::string(a) == "--no_load"; }) == 0;
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  std::unique_ptr<Load> busy;
  if (load) busy = std::make_unique<Load>();
  GoalReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  busy.reset();
  reporter.print_ratios("Read");
  reporter.print_goal();
  benchmark::Shutdown();
  return 0;
}
