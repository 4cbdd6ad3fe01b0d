// Every one of the 75 levels driven by the autopilot in the window at 1280 x 720, at the game's
// look (medium quality), uncapped: frames run back to back on the virtual clock, each waited
// for after its swap, so a frame's time is the time of its picture. For each level: the mean
// frame time over its first seconds of driving, the processor time all threads spent on a frame
// (less swayed by a busy machine than the frame time), the fragments shaded a frame (read from
// Mesa's own counter, when the driver is Mesa's) and the draws a frame. At the end: each mode's
// median and the five slowest levels, against the goal:
//   every level at 75 fps or more with two render threads (60 or more with one).
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/release/bench/bench_all_levels
// LP_NUM_THREADS is 2 unless the environment says otherwise; --benchmark_filter=timer picks
// levels (the names are "AllLevels/MODE/N"); AXLE_BENCH_SECONDS sets the seconds of driving
// measured in each level (5 by default); AXLE_BENCH_QUALITY=low or high measures another quality
// than the game's look.
#include "bench_window.h"

#include "content/game.h"
#include "level/UIHandler.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/render_system.h"
#include "platform/render/ui_renderer.h"
#include "state/LevelModes.h"
#include "state/PrefKeys.h"
#include "state/Prefs.h"
#include "state/SceneIndex.h"

#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWarmUpFrames = 90;  // the vehicle's release, shaders and meshes of the course

struct Level {
  std::string mode;
  int number = 0;
  double frame_ms = 0.0;
  double cpu_ms = 0.0;  // of every thread of the process: the render threads' work, whatever else runs
  double draws = 0.0;
  std::vector<std::uint64_t> frames;  // the frames measured, by the render system's count
  double fragments = -1.0;            // a frame, when Mesa's counter was read
};

// One game and one window for every level, so shaders and textures are warm after the first.
struct Game {
  axle::Engine engine;
  axle::RenderSystem* render = nullptr;
};
std::unique_ptr<Game> game;
std::vector<Level> levels;
int threads = 0;

// Mesa's counters (GALLIUM_HUD) hidden and sampled every frame into files of one number a
// line, one line a frame; they are complete once the window's context is gone.
fs::path hud_dir;

void count_fragments_with_mesa() {
  if (std::getenv("GALLIUM_HUD")) return;  // the caller's own counters
  hud_dir = fs::temp_directory_path() / ("axle-bench-levels-" + std::to_string(getpid()));
  fs::create_directories(hud_dir);
  setenv("GALLIUM_HUD", "ps-invocations", 1);
  setenv("GALLIUM_HUD_VISIBLE", "false", 1);
  setenv("GALLIUM_HUD_PERIOD", "0", 1);
  setenv("GALLIUM_HUD_DUMP_DIR", hud_dir.c_str(), 1);
}

void read_fragments() {
  if (hud_dir.empty()) return;
  std::vector<double> per_frame;
  std::ifstream in(hud_dir / "ps_invocations");
  for (double v = 0; in >> v;) per_frame.push_back(v);
  std::error_code ec;
  fs::remove_all(hud_dir, ec);
  if (per_frame.empty()) return;  // not Mesa's Gallium driver
  for (Level& l : levels) {
    double sum = 0;
    int n = 0;
    // The counter's first line is the window's second frame.
    for (std::uint64_t f : l.frames) {
      if (f >= 1 && f - 1 < per_frame.size()) {
        sum += per_frame[f - 1];
        ++n;
      }
    }
    if (n > 0) l.fragments = sum / n;
  }
}

// "Career" as the command line names it: career.
std::string lower(std::string_view word) {
  std::string s(word);
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

double process_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

bool panel_up() {
  UIHandler* u = UIHandler::manager.get();
  return u && ((u->Complete && u->Complete->active_self()) || (u->Fail && u->Fail->active_self()));
}

void DriveLevel(benchmark::State& state, const LevelModes::LevelMode* mode, int index) {
  if (!game) {
    game = std::make_unique<Game>();
    axle::log::set_console(false);
    content::install_game(game->engine, {});
    game->render = bench::add_window(game->engine, state);
    if (const char* q = std::getenv("AXLE_BENCH_QUALITY"); q && game->render) {
      if (std::string(q) == "low") game->render->set_quality(axle::RenderQuality::Low);
      if (std::string(q) == "high") game->render->set_quality(axle::RenderQuality::High);
    }
    Prefs::SetInt(PrefKeys::Obj, 1);  // the first level's objective panel, already read
  }
  if (!game->render) {
    state.SkipWithError("no window");
    return;
  }
  axle::Engine& engine = game->engine;
  axle::RenderSystem& render = *game->render;
  const auto start = [&] {
    content::boot_level(engine, mode->selected_mode, index, /*autopilot=*/true);
    engine.run_frames(kWarmUpFrames);
  };
  start();
  Level level{lower(mode->word), index + 1};
  double seconds = 0.0, cpu = 0.0, draws = 0.0;
  for (auto _ : state) {
    // Only driving counts: a course finished (or failed) starts again.
    if (panel_up()) {
      state.PauseTiming();
      start();
      state.ResumeTiming();
    }
    const auto t0 = Clock::now();
    const double c0 = process_seconds();
    engine.run_frame(axle::kHeadlessFrame);
    seconds += std::chrono::duration<double>(Clock::now() - t0).count();
    cpu += process_seconds() - c0;
    level.frames.push_back(render.frames_drawn() - 1);
    draws += render.scene_renderer().stats().draw_calls + render.ui_renderer().draws();
  }
  const double n = static_cast<double>(state.iterations());
  level.frame_ms = 1e3 * seconds / n;
  level.cpu_ms = 1e3 * cpu / n;
  level.draws = draws / n;
  state.counters["fps"] = n / seconds;
  state.counters["draws"] = level.draws;
  levels.push_back(std::move(level));
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : 0.5 * (v[m - 1] + v[m]);
}

void print_summary() {
  if (levels.empty()) return;
  const double goal_fps = threads == 1 ? 60.0 : 75.0;
  std::printf("\nUncapped at medium, 1280 x 720, LP_NUM_THREADS=%d: each mode's median (fps)\n", threads);
  for (const LevelModes::LevelMode* mode : LevelModes::kUnlockOrder) {
    std::vector<double> fps;
    for (const Level& l : levels)
      if (l.mode == lower(mode->word)) fps.push_back(1e3 / l.frame_ms);
    if (!fps.empty()) std::printf("  %-7s %6.1f  (%zu levels)\n", lower(mode->word).c_str(), median(fps), fps.size());
  }
  std::vector<const Level*> slowest;
  for (const Level& l : levels) slowest.push_back(&l);
  std::sort(slowest.begin(), slowest.end(), [](const Level* a, const Level* b) { return a->frame_ms > b->frame_ms; });
  std::printf("The five slowest levels:\n  %-10s %8s %7s %7s %11s %6s\n", "level", "frame ms", "fps", "cpu ms", "fragments",
              "draws");
  for (std::size_t i = 0; i < std::min<std::size_t>(5, slowest.size()); ++i) {
    const Level& l = *slowest[i];
    char fragments[32] = "n/a";
    if (l.fragments >= 0) std::snprintf(fragments, sizeof fragments, "%.2fM", l.fragments / 1e6);
    std::printf("  %-7s %2d %8.2f %7.1f %7.2f %11s %6.0f\n", l.mode.c_str(), l.number, l.frame_ms, 1e3 / l.frame_ms,
                l.cpu_ms, fragments, l.draws);
  }
  const Level& worst = *slowest.front();
  const double worst_fps = 1e3 / worst.frame_ms;
  const bool all = levels.size() == 75;
  std::printf("Goal with LP_NUM_THREADS=%d: every level at %.0f fps or more (slowest %s %d at %.1f)%s: %s\n", threads,
              goal_fps, worst.mode.c_str(), worst.number, worst_fps, all ? "" : ", of the levels measured",
              worst_fps >= goal_fps ? "met" : "not met");
}

}  // namespace

int main(int argc, char** argv) {
  setenv("LP_NUM_THREADS", "2", 0);
  threads = std::atoi(std::getenv("LP_NUM_THREADS"));
  count_fragments_with_mesa();
  const char* s = std::getenv("AXLE_BENCH_SECONDS");
  const double seconds = s ? std::max(0.5, std::atof(s)) : 5.0;
  const auto frames = static_cast<benchmark::IterationCount>(seconds * 60.0);
  for (const LevelModes::LevelMode* mode : LevelModes::kUnlockOrder) {
    for (int i = 0; i < mode->level_count; ++i) {
      const std::string name = "AllLevels/" + lower(mode->word) + "/" + std::to_string(i + 1);
      benchmark::RegisterBenchmark(name.c_str(), DriveLevel, mode, i)
          ->Iterations(frames)
          ->UseRealTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (game) game->engine.shut_down();
  game.reset();  // the window's context goes, and Mesa's counter files are complete
  read_fragments();
  print_summary();
  benchmark::Shutdown();
  return 0;
}
