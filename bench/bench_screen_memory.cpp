// Resident memory on every screen, as one session of a returning player meets them: the
// splash, the main menu, the store, the level selection, the garage, each mode's levels, and
// the panels over a level (pause, level failed, level cleared with the rewarded video over
// it). Read from /proc/self/status after each screen has run for a while: VmRSS, the part of
// it that is the process's own (anonymous) and the part that maps files (the executable, the
// libraries and the software rasteriser's compiler among them). The same walk runs headless
// too, in a process of its own. Goals: every screen at or under 128 MiB in the window,
// headless under 32 MiB.
//
// The window runs as play does: 1280 x 720, frames on the real clock held to 60 a second, the
// quality chosen by the frame time ("auto"). Each screen also shows the quality it ended at,
// and every change of quality is listed: in a session with two render threads none should go
// below medium.
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/release/bench/bench_screen_memory
// LP_NUM_THREADS is 2 unless the environment says otherwise; AXLE_BENCH_QUALITY=high, medium or
// low fixes the quality; AXLE_BENCH_EVERY=1 prints every level rather than the largest of each
// mode; AXLE_BENCH_LEVELS=N walks the first N levels of each mode only. "heap" is what the
// allocator has handed out (the software rasteriser's buffers and pictures among it),
// "heapfree" what it keeps free.
#include "bench_window.h"

#include "content/game.h"
#include "level/UIHandler.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/render/render_system.h"
#include "state/LevelModes.h"
#include "state/SceneIndex.h"

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double kWindowGoalMiB = 128.0;
constexpr double kHeadlessGoalMiB = 32.0;

struct Memory {
  double rss = 0, anon = 0, file = 0, peak = 0;  // MiB
  double heap_used = 0, heap_free = 0;            // the allocator's: in use, and kept but free
};

Memory memory_now() {
  Memory m;
  std::ifstream status("/proc/self/status");
  std::string key;
  double kib = 0;
  std::string line;
  while (std::getline(status, line)) {
    std::istringstream in(line);
    if (!(in >> key >> kib)) continue;
    if (key == "VmRSS:") m.rss = kib / 1024;
    if (key == "RssAnon:") m.anon = kib / 1024;
    if (key == "RssFile:") m.file = kib / 1024;
    if (key == "VmHWM:") m.peak = kib / 1024;
  }
#ifdef __GLIBC__
  const struct mallinfo2 heap = mallinfo2();
  m.heap_used = static_cast<double>(heap.uordblks + heap.hblkhd) / (1 << 20);
  m.heap_free = static_cast<double>(heap.fordblks) / (1 << 20);
#endif
  return m;
}

// A returning player with every mode open, so that no first-launch panel covers the screens.
void returning_player(axle::Engine& engine) {
  auto* prefs = engine.get<axle::PreferenceStore>();
  for (const char* key : {"POLICY", "First_Time_Name", "FT", "IsComingFromStoreScene", "CareerModeHandTetorial",
                          "ModeInteractible", "NightInteractible", "RainInteractible", "Obj"})
    prefs->set_int(key, 1);
  prefs->set_text("User_Name", "Dmitri");
  prefs->set_int("TotalScore", 5000);
}

struct Screen {
  std::string name;
  std::function<void(axle::Engine&)> show;
  double seconds;
  std::string mode = {};  // a mode's levels are reported by the largest of them
};

// AXLE_BENCH_LEVELS=N walks only the first N levels of each mode (a quicker look).
std::vector<Screen> walk() {
  using axle::Engine;
  const auto scene = [](int index) { return [index](Engine& e) { e.scenes().load(index); }; };
  const auto ui = [](void (UIHandler::*op)()) {
    return [op](Engine&) {
      if (UIHandler* u = UIHandler::manager.get()) (u->*op)();
    };
  };
  std::vector<Screen> screens = {
      {"splash", [](Engine& e) { content::boot(e); }, 2.0},
      {"main menu", scene(SceneIndex::MainMenu), 3.0},
      {"vehicle store", scene(SceneIndex::VehicleStore), 3.0},
      {"level selection", scene(SceneIndex::LevelSelection), 2.0},
      {"merge garage", scene(SceneIndex::MergeGarage), 4.0},
      {"main menu again", scene(SceneIndex::MainMenu), 2.0},
  };
  const char* limit = std::getenv("AXLE_BENCH_LEVELS");
  const int most = limit ? std::max(1, std::atoi(limit)) : 1 << 30;
  for (const LevelModes::LevelMode* mode : LevelModes::kUnlockOrder) {
    for (int i = 0; i < std::min(mode->level_count, most); ++i) {
      std::string word(mode->word);
      std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      screens.push_back({word + " " + std::to_string(i + 1),
                         [mode, i](Engine& e) { content::boot_level(e, mode->selected_mode, i, /*autopilot=*/true); },
                         2.5, word});
    }
  }
  screens.push_back({"pause panel", ui(&UIHandler::OnPause), 1.0});
  screens.push_back({"level failed panel", ui(&UIHandler::OnFail), 1.0});
  screens.push_back({"level cleared panel", ui(&UIHandler::OnComplete), 1.0});
  screens.push_back({"rewarded video", ui(&UIHandler::DoubleReward), 2.0});
  return screens;
}

// Runs the walk; prints one line a screen (levels: the largest of each mode) and returns the
// largest resident size seen.
double run(bool window) {
  axle::log::set_console(false);
  axle::Engine engine;
  content::GameOptions options;
  options.headless = !window;
  options.setting_overrides = {"ads.latency_s=0.1", "ads.fill_rate=1"};
  content::install_game(engine, options);
  axle::RenderSystem* render = nullptr;
  if (window) {
    axle::WindowOptions w;
    w.vsync = false;
    render = &engine.add_system(std::make_unique<axle::RenderSystem>(w));
    render->auto_quality = true;
    if (const char* q = std::getenv("AXLE_BENCH_QUALITY")) {
      render->auto_quality = false;
      if (std::string(q) == "high") render->set_quality(axle::RenderQuality::High);
      if (std::string(q) == "low") render->set_quality(axle::RenderQuality::Low);
    }
  }
  returning_player(engine);
  double worst = 0;
  static constexpr const char* kQualities[] = {"low", "medium", "high"};
  const auto print = [&](const std::string& name, const Memory& m) {
    const double goal = window ? kWindowGoalMiB : kHeadlessGoalMiB;
    std::printf("  %-26s %7.1f %7.1f %7.1f %7.1f %7.1f %7.1f %8s\n", name.c_str(), m.rss, goal - m.rss, m.anon, m.file,
                m.heap_used, m.heap_free, render ? kQualities[static_cast<int>(render->quality())] : "");
  };
  std::printf("%s, MiB (room: under the goal of %.0f):\n  %-26s %7s %7s %7s %7s %7s %7s %8s\n",
              window ? "In the window" : "Headless", window ? kWindowGoalMiB : kHeadlessGoalMiB, "screen", "rss",
              "room", "own", "files", "heap", "heapfree", window ? "quality" : "");
  // AXLE_BENCH_EVERY=1 prints every level.
  const bool every = std::getenv("AXLE_BENCH_EVERY") != nullptr;
  std::string mode;
  std::string largest_name;
  Memory largest;
  // The window's frames as play runs them: the real clock, held to 60 a second.
  const auto play_for = [&](double seconds) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    auto last = Clock::now();
    while (Clock::now() < end) {
      const auto start = Clock::now();
      engine.run_frame(std::chrono::duration<double>(start - last).count());
      last = start;
      std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
    }
  };
  for (const Screen& s : walk()) {
    s.show(engine);
    if (window)
      play_for(s.seconds);
    else
      engine.run_for(s.seconds);
    const Memory m = memory_now();
    worst = std::max(worst, m.rss);
    if (s.mode != mode && !mode.empty() && !every) print(mode + "'s largest, " + largest_name, largest);
    if (s.mode != mode) largest = {};
    mode = s.mode;
    if (mode.empty() || every) {
      print(s.name, m);
    } else if (m.rss >= largest.rss) {
      largest = m;
      largest_name = s.name;
    }
  }
  const Memory end = memory_now();
  std::printf("  %-26s %7.1f\n", "peak (VmHWM)", end.peak);
  if (render && render->auto_quality) {
    int changes = 0, below = 0;
    for (const axle::log::Line& line : axle::log::lines()) {
      if (line.text.find("Render quality: ") == std::string::npos) continue;
      std::printf("  %s\n", line.text.c_str());
      ++changes;
      below += line.text.find("Render quality: low") != std::string::npos;
    }
    std::printf("Goal: the whole session at medium or above (%d changes of quality, %d down to low): %s\n", changes,
                below, below == 0 ? "met" : "not met");
  }
  engine.shut_down();
  return std::max(worst, end.peak);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("LP_NUM_THREADS", "2", 0);
  if (argc > 1 && std::string(argv[1]) == "--headless") {
    const double peak = run(false);
    std::printf("Goal headless: under %.0f MiB (peak %.1f): %s\n", kHeadlessGoalMiB, peak,
                peak < kHeadlessGoalMiB ? "met" : "not met");
    return 0;
  }
  // Headless first, in a process of its own: a window's libraries must not count there.
  std::fflush(stdout);
  if (const pid_t child = fork(); child == 0) {
    execl("/proc/self/exe", argv[0], "--headless", static_cast<char*>(nullptr));
    _exit(127);
  } else if (child > 0) {
    int status = 0;
    waitpid(child, &status, 0);
  }
  double worst = 0;
  try {
    worst = run(true);
  } catch (const std::exception& e) {
    std::printf("no window: %s\n", e.what());
    return 1;
  }
  std::printf("Goal in the window: every screen at or under %.0f MiB (the most %.1f): %s\n", kWindowGoalMiB, worst,
              worst <= kWindowGoalMiB ? "met" : "not met");
  return 0;
}
