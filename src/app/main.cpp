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

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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

// What a launch was asked to do, from the command line.
struct Launch {
  bool headless = false;
  std::string data_dir_flag;
  std::string script_path;
  int script_from = 1;
  std::string screenshot_path;
  std::string settings_path;
  std::vector<std::string> overrides;
  long long frames = -1;
  bool test_course = false;
};

// One run of the game. Returns the exit status; relaunch_from is set to the script line to go
// on from when the script asked for a relaunch.
int run_game(const Launch& launch, int& relaunch_from) {
  content::GameOptions options;
  options.data_dir = resolve_data_dir(launch.data_dir_flag);
  options.headless = launch.headless;
  options.settings_file = launch.settings_path;
  options.setting_overrides = launch.overrides;
  // Scripts and counted frames run on virtual frames; play runs on the device's time.
  options.frame_clock = !launch.script_path.empty() || launch.frames >= 0 || !launch.screenshot_path.empty();

  axle::Engine engine;
  // The game first: broken game data stops it with one line before any window opens.
  if (!launch.headless) options.audio_backend = &app::WindowRunner::open_sound_device;
  std::unique_ptr<app::WindowRunner> window;
  try {
    content::install_game(engine, options);
    if (!launch.headless && !(window = app::WindowRunner::open(engine))) return 2;
    if (window) window->start(engine);
  } catch (const std::exception& e) {
    std::cerr << "axle: " << e.what() << "\n";
    return 2;
  }
  if (launch.test_course)
    content::boot_test_course(engine);
  else
    content::boot(engine);

  int status = 0;
  if (!launch.script_path.empty()) {
    axle::ScriptRunner runner;
    content::add_script_commands(runner);
    app::add_window_script_commands(runner);
    bool relaunch = false;
    runner.add_command(
        "relaunch",
        [&relaunch](axle::Engine& e, const axle::ScriptArgs&) -> std::optional<std::string> {
          relaunch = true;
          e.quit();
          return std::nullopt;
        },
        " (quit, start the game again in a new process on the same data folder, and go on)");
    const auto result = runner.run_file(engine, launch.script_path, launch.script_from);
    if (!result.ok) {
      std::cerr << result.message << "\n";
      status = 1;
    } else if (relaunch) {
      relaunch_from = result.quit_line + 1;
    } else {
      axle::log::info("Script passed: " + launch.script_path);
    }
  } else if (launch.frames >= 0 || !launch.screenshot_path.empty()) {
    // Fixed 1/60 s frames in the window too, so a screenshot of frame N is always the same.
    engine.run_frames(static_cast<std::uint64_t>(launch.frames >= 0 ? launch.frames : 1));
  } else if (window) {
    window->run(engine, [] { return g_interrupted != 0; });
  } else {
    run_paced(engine);
  }
  if (window && !launch.screenshot_path.empty() && status == 0 && relaunch_from == 0) {
    try {
      window->screenshot(engine, launch.screenshot_path);
    } catch (const std::exception& e) {
      std::cerr << "axle: " << e.what() << "\n";
      status = 2;
    }
  }
  engine.shut_down();
  return status;
}

// A script's relaunch: this process becomes a new run of the game with the same arguments,
// the script going on at line from. Returns only when that fails.
int relaunch(int argc, char** argv, int from) {
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--script-from") {
      ++i;  // and its value
      continue;
    }
    if (arg.rfind("--script-from=", 0) == 0) continue;
    args.push_back(arg);
  }
  args.push_back("--script-from");
  args.push_back(std::to_string(from));
  std::vector<char*> exec_args;
  for (auto& a : args) exec_args.push_back(a.data());
  exec_args.push_back(nullptr);
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  execv("/proc/self/exe", exec_args.data());
  std::cerr << "axle: relaunch failed: " << std::strerror(errno) << "\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Axle: a driving game of obstacle courses, coins, vehicles and a merge garage."};
  Launch launch;
  bool version = false;
  cli.add_flag("--headless", launch.headless, "Run without a window, on a virtual clock of 1/60 s frames");
  cli.add_option("--data-dir", launch.data_dir_flag,
                 "Folder of the saves (default: AXLE_DATA_DIR, else the per-user folder)");
  cli.add_option("--frames", launch.frames, "Run this many frames, then quit");
  cli.add_option("--screenshot", launch.screenshot_path, "Write a PNG of the last frame to this path, then quit");
  cli.add_option("--script", launch.script_path, "Run a script of commands (docs/scripts.md), then quit")
      ->check(CLI::ExistingFile);
  cli.add_option("--script-from", launch.script_from,
                 "Start the script at this line (how a script's relaunch goes on)")
      ->check(CLI::PositiveNumber);
  cli.add_option("--settings", launch.settings_path, "A settings file that overrides the built-in settings")
      ->check(CLI::ExistingFile);
  cli.add_option("--set", launch.overrides, "Override one setting: key.path=value (repeatable)");
  cli.add_flag("--test-course", launch.test_course, "Start on the developer test course instead of the splash");
  cli.add_flag("--version", version, "Print the version and quit");
  CLI11_PARSE(cli, argc, argv);

  if (version) {
    std::cout << "axle " << AXLE_VERSION << "\n";
    return 0;
  }
  if (launch.headless && !launch.screenshot_path.empty()) {
    std::cerr << "axle: --screenshot needs the window; drop --headless (use xvfb-run where there is no display)\n";
    return 2;
  }

  std::signal(SIGINT, on_signal);
  std::signal(SIGTERM, on_signal);

  int relaunch_from = 0;
  const int status = run_game(launch, relaunch_from);
  if (relaunch_from > 0) return relaunch(argc, argv, relaunch_from);
  return status;
}
