// axle: the game. Headless runs go on a virtual clock (for scripts and tests); the window
// build draws and plays in real time.
#include "app/data_dir.h"
#include "app/script_commands.h"
#include "app/window_runner.h"
#include "content/game.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/script/script.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <csignal>
#include <iostream>
#include <vector>
#include <thread>

namespace {

volatile std::sig_atomic_t g_interrupted = 0;
void on_signal(int) { g_interrupted = 1; }

// A headless run with nothing to do but play: real-time frames until the game quits.
void run_paced(axle::Engine& engine) {
  using clock = std::chrono::steady_clock;
  auto last = clock::now();
  while (!engine.quit_requested() && !g_interrupted) {
    const auto now = clock::now();
    engine.run_frame(std::chrono::duration<double>(now - last).count());
    last = now;
    std::this_thread::sleep_until(now + std::chrono::microseconds(16667));
  }
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Axle: a driving game of obstacle courses, coins, vehicles and a merge garage."};
  bool headless = false;
  bool version = false;
  std::string data_dir_flag;
  std::string script_path;
  std::string screenshot_path;
  std::string settings_path;
  std::vector<std::string> overrides;
  long long frames = -1;
  bool test_course = false;
  cli.add_flag("--headless", headless, "Run without a window, on a virtual clock of 1/60 s frames");
  cli.add_option("--data-dir", data_dir_flag, "Folder of the saves (default: AXLE_DATA_DIR, else the per-user folder)");
  cli.add_option("--frames", frames, "Run this many frames, then quit");
  cli.add_option("--screenshot", screenshot_path, "Write a PNG of the last frame to this path, then quit");
  cli.add_option("--script", script_path, "Run a script of commands (docs/scripts.md), then quit")->check(CLI::ExistingFile);
  cli.add_option("--settings", settings_path, "A settings file that overrides the built-in settings")
      ->check(CLI::ExistingFile);
  cli.add_option("--set", overrides, "Override one setting: key.path=value (repeatable)");
  cli.add_flag("--test-course", test_course, "Start on the developer test course instead of the splash");
  cli.add_flag("--version", version, "Print the version and quit");
  CLI11_PARSE(cli, argc, argv);

  if (version) {
    std::cout << "axle " << AXLE_VERSION << "\n";
    return 0;
  }
  if (headless && !screenshot_path.empty()) {
    std::cerr << "axle: --screenshot needs the window; drop --headless (use xvfb-run where there is no display)\n";
    return 2;
  }

  std::signal(SIGINT, on_signal);
  std::signal(SIGTERM, on_signal);

  content::GameOptions options;
  options.data_dir = resolve_data_dir(data_dir_flag);
  options.headless = headless;
  options.settings_file = settings_path;
  options.setting_overrides = overrides;

  axle::Engine engine;
  // The game first: broken game data stops it with one line before any window opens.
  if (!headless) options.audio_backend = &app::WindowRunner::open_sound_device;
  std::unique_ptr<app::WindowRunner> window;
  try {
    content::install_game(engine, options);
    if (!headless && !(window = app::WindowRunner::open(engine))) return 2;
    if (window) window->start(engine);
  } catch (const std::exception& e) {
    std::cerr << "axle: " << e.what() << "\n";
    return 2;
  }
  if (test_course)
    content::boot_test_course(engine);
  else
    content::boot(engine);

  int status = 0;
  if (!script_path.empty()) {
    axle::ScriptRunner runner;
    content::add_script_commands(runner);
    app::add_window_script_commands(runner);
    const auto result = runner.run_file(engine, script_path);
    if (!result.ok) {
      std::cerr << result.message << "\n";
      status = 1;
    } else {
      axle::log::info("Script passed: " + script_path);
    }
  } else if (frames >= 0 || !screenshot_path.empty()) {
    // Fixed 1/60 s frames in the window too, so a screenshot of frame N is always the same.
    engine.run_frames(static_cast<std::uint64_t>(frames >= 0 ? frames : 1));
  } else if (window) {
    window->run(engine, [] { return g_interrupted != 0; });
  } else {
    run_paced(engine);
  }
  if (window && !screenshot_path.empty() && status == 0) {
    try {
      window->screenshot(engine, screenshot_path);
    } catch (const std::exception& e) {
      std::cerr << "axle: " << e.what() << "\n";
      status = 2;
    }
  }
  engine.shut_down();
  return status;
}
