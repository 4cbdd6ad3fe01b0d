// axle: the game. With --frames or --script a run goes on a virtual clock of fixed frames (for
// scripts, tests and screenshots); otherwise it plays in real time, in the window or headless.
#include "app/data_dir.h"
#include "app/run_guard.h"
#include "app/script_commands.h"
#include "app/window_runner.h"
#include "content/courses.h"
#include "content/game.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/script/script.h"
#include "platform/ui/ui_driver.h"

#include <CLI/CLI.hpp>

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// The exit statuses (the README's table); a run stopped from outside exits 128 + the signal.
constexpr int kDone = 0;
constexpr int kScriptFailed = 1;
constexpr int kUsageError = 2;  // the command line, the settings or the data folder

// What a launch was asked to do, from the command line.
struct Launch {
  bool headless = false;
  std::string data_dir_flag;
  std::string script_path;
  int script_from = 1;
  std::string screenshot_path;
  std::string settings_path;
  std::vector<std::string> overrides;
  long long frames = 0;  // 0: not counted
  bool test_course = false;
  bool list_controls = false;
  bool verbose = false;
  std::vector<std::string> level;  // MODE N
  std::string course_path;         // a course file played in place of the level's own
  bool autopilot = false;
};

// One line on stderr, "axle: what went wrong".
void complain(const std::string& text) { std::cerr << "axle: " << axle::log::one_line(text) << "\n"; }

// A headless run with nothing to do but play: real-time frames until the game quits.
void run_paced(axle::Engine& engine) {
  using clock = std::chrono::steady_clock;
  auto last = clock::now();
  while (!engine.quit_requested()) {
    const auto now = clock::now();
    engine.run_frame(std::chrono::duration<double>(now - last).count());
    last = now;
    std::this_thread::sleep_until(now + std::chrono::microseconds(16667));
  }
}

// One run of the game. Returns the exit status; relaunch_from is set to the script line to go
// on from when the script asked for a relaunch.
int run_game(const Launch& launch, int& relaunch_from) {
  // The level to start on, and a designer's course file standing in for it.
  std::optional<std::pair<int, int>> level;
  if (!launch.level.empty()) {
    int number = 0;
    try {
      number = std::stoi(launch.level[1]);
    } catch (const std::exception&) {
      number = 0;
    }
    level = content::level_by_name(launch.level[0], number);
    if (!level) {
      complain("--level " + launch.level[0] + " " + launch.level[1] +
               ": no such level (career 1-5, night 1-10, rain 1-20, timer 1-40)");
      return kUsageError;
    }
  }
  if (!launch.course_path.empty()) {
    // Without --level, a file named like a shipped one (night/07.json) stands in for that
    // level; any other plays as the first career level.
    if (!level) level = content::level_of_course_file(launch.course_path);
    if (!level) level = content::level_by_name("career", 1);
    std::string error;
    if (!content::use_course_file(level->first, level->second, launch.course_path, &error)) {
      complain("--course: " + error);
      return kUsageError;
    }
  }

  const app::DataDir data = app::choose_data_dir(launch.data_dir_flag);
  if (!data.error.empty()) {
    complain(data.error);
    return kUsageError;
  }
  if (!data.warning.empty()) axle::log::warn(data.warning);
  // Held to the end of this run: a relaunch's new run takes it again.
  const app::DataDirLock lock(data.path);
  if (!lock.error().empty()) {
    complain(lock.error());
    return kUsageError;
  }

  content::GameOptions options;
  options.data_dir = data.path;
  options.headless = launch.headless;
  options.settings_file = launch.settings_path;
  options.setting_overrides = launch.overrides;
  // Scripts and counted frames run on virtual frames; play runs on the device's time.
  options.frame_clock = !launch.script_path.empty() || launch.frames > 0 || !launch.screenshot_path.empty();

  axle::Engine engine;
  engine.emplace_system<app::RunGuard>();
  // The game first: broken game data stops it with one line before any window opens.
  if (!launch.headless) options.audio_backend = &app::WindowRunner::open_sound_device;
  std::unique_ptr<app::WindowRunner> window;
  try {
    content::install_game(engine, options);
    if (!launch.headless && !(window = app::WindowRunner::open(engine))) return kUsageError;
    // Counted frames draw the same picture every time: the quality stays as set.
    if (window) window->start(engine, /*measure_quality=*/!options.frame_clock);
  } catch (const std::exception& e) {
    complain(e.what());
    return kUsageError;
  }
  if (level) {
    content::boot_level(engine, level->first, level->second, launch.autopilot);
  } else if (launch.test_course) {
    content::boot_test_course(engine);
  } else {
    content::boot(engine);
  }

  int status = kDone;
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
        " (quit, start the game again in a new process on the same data folder, and go on)", /*ends_run=*/true);
    const auto result = runner.run_file(engine, launch.script_path, launch.script_from);
    if (app::stopped_status() != 0) {
      // Whatever the script was waiting for when it was stopped, it did not fail.
    } else if (!result.ok) {
      std::cerr << axle::log::one_line(result.message) << "\n";
      status = kScriptFailed;
    } else if (relaunch) {
      relaunch_from = result.quit_line + 1;
    } else {
      axle::log::notice("Script passed: " + launch.script_path);
    }
  } else if (launch.frames > 0 || !launch.screenshot_path.empty()) {
    // Fixed 1/60 s frames in the window too, so a screenshot of frame N is always the same.
    engine.run_frames(static_cast<std::uint64_t>(launch.frames > 0 ? launch.frames : 1));
  } else if (window) {
    window->run(engine);
  } else {
    run_paced(engine);
  }
  if (window && !launch.screenshot_path.empty() && status == kDone && relaunch_from == 0 &&
      app::stopped_status() == 0) {
    try {
      window->screenshot(engine, launch.screenshot_path);
    } catch (const std::exception& e) {
      complain(e.what());
      status = kUsageError;
    }
  }
  if (launch.list_controls) std::cout << axle::UiDriver::controls(engine) << std::flush;
  engine.shut_down();

  if (const int stopped = app::stopped_status(); stopped != 0) {
    // A closed console pipe ends the run without a word: there is nobody to read one.
    if (*app::stop_signal_name()) complain(std::string("stopped by ") + app::stop_signal_name());
    relaunch_from = 0;
    return stopped;
  }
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
  complain(std::string("relaunch failed: ") + std::strerror(errno));
  return kUsageError;
}

// Parses the command line into cli's variables. Returns the exit status when the launch ends
// here: --help (0), or a usage error, said in one line (2).
std::optional<int> parse(CLI::App& cli, int argc, char** argv) {
  try {
    cli.parse(argc, argv);
  } catch (const CLI::Success& e) {
    return cli.exit(e);  // --help
  } catch (const CLI::ParseError& e) {
    complain(std::string(e.what()) + " (axle --help lists the flags)");
    return kUsageError;
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  app::install_signal_handlers();

  CLI::App cli{"Axle: a driving game of obstacle courses, coins, vehicles and a merge garage.", "axle"};
  Launch launch;
  bool version = false;
  cli.add_flag("--headless", launch.headless,
               "Run without a window (on the virtual clock with --frames or --script, else in real time)");
  cli.add_option("--data-dir", launch.data_dir_flag,
                 "Folder of the saves (default: AXLE_DATA_DIR, else the per-user folder)");
  cli.add_option("--frames", launch.frames, "Run this many frames of 1/60 s on the virtual clock, then quit")
      ->check(CLI::Validator(
          [](const std::string& value) {
            long long n = 0;
            return CLI::detail::lexical_cast(value, n) && n >= 1 ? std::string()
                                                                 : "a count of frames is 1 or more, not " + value;
          },
          "N>=1"));
  cli.add_option("--screenshot", launch.screenshot_path, "Write a PNG of the last frame to this path, then quit");
  cli.add_option("--script", launch.script_path,
                 "Run a script of commands (docs/scripts.md) on the virtual clock, then quit")
      ->check(CLI::ExistingFile);
  cli.add_option("--script-from", launch.script_from,
                 "Start the script at this line (how a script's relaunch goes on)")
      ->check(CLI::PositiveNumber);
  cli.add_option("--settings", launch.settings_path, "A settings file that overrides the built-in settings")
      ->check(CLI::ExistingFile);
  cli.add_option("--set", launch.overrides, "Override one setting: key.path=value (repeatable)");
  cli.add_flag("--test-course", launch.test_course, "Start on the developer test course instead of the splash");
  cli.add_flag("--list-controls", launch.list_controls,
               "At the end of the run, print the controls on screen as a tree of their paths");
  cli.add_flag("--verbose", launch.verbose, "Log everything, the ad and analytics services' messages too");
  cli.add_option("--level", launch.level, "Start on a level: MODE N, the mode by name (career, night, rain, timer), N from 1")
      ->expected(2);
  cli.add_option("--course", launch.course_path,
                 "Play this course file (docs/courses.md) as the level of --level, or as the level its folder and "
                 "name say (night/07.json), else as career 1");
  cli.add_flag("--autopilot", launch.autopilot, "With --level or --course: the vehicle drives the course's route by itself");
  cli.add_flag("--version", version, "Print the version and quit");
  cli.footer(
      "Exit codes: 0 done, 1 a script's expectation failed, 2 a usage or configuration error, "
      "130 or 143 stopped by SIGINT or SIGTERM (the saves written), 141 the output's reader went away.");
  if (const auto status = parse(cli, argc, argv)) return *status;

  if (version) {
    std::cout << "axle " << AXLE_VERSION << "\n";
    return kDone;
  }
  if (launch.autopilot && launch.level.empty() && launch.course_path.empty()) {
    complain("--autopilot drives a level: give it --level MODE N or --course FILE");
    return kUsageError;
  }
  if (launch.headless && !launch.screenshot_path.empty()) {
    complain("--screenshot needs the window; drop --headless (use xvfb-run where there is no display)");
    return kUsageError;
  }
  // By default: warnings, errors and the milestones of the run (the scene loads).
  axle::log::set_console_level(launch.verbose ? axle::log::Level::Info : axle::log::Level::Notice);
  int relaunch_from = 0;
  const int status = run_game(launch, relaunch_from);
  if (relaunch_from > 0) return relaunch(argc, argv, relaunch_from);
  return status;
}
