// axle: the game. With --frames or --script a run goes on a virtual clock of fixed frames (for
// scripts, tests and screenshots); otherwise it plays in real time, in the window or headless.
#include "app/data_dir.h"
#include "app/run_guard.h"
#include "app/scratch_dir.h"
#include "app/script_commands.h"
#include "app/window_runner.h"
#include "content/game.h"
#include "level/courses.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/nearest.h"
#include "platform/script/script.h"
#include "platform/ui/ui_driver.h"

#include <CLI/CLI.hpp>

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <limits>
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
  std::string size;  // WxH: the window's (or a headless run's screen's) size
  long long frames = 0;  // 0: not counted
  bool test_course = false;        // the developer's test course file stands in for the level
  bool list_controls = false;
  bool verbose = false;
  std::vector<std::string> level;  // MODE N
  std::string course_path;         // a course file played in place of the level's own
  bool autopilot = false;
  std::string replay_path;  // a recorded run to play back
  std::string data_dir_note;  // said once the game is up (where a scripted run keeps its saves)
};

// One line on stderr, "axle: what went wrong".
void complain(const std::string& text) { std::cerr << "axle: " << axle::log::one_line(text) << "\n"; }

// A headless run with nothing to do but play: real-time frames until the game quits.
void run_paced(axle::Engine& engine) {
  using clock = std::chrono::steady_clock;
  const auto seconds = [](clock::time_point t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); };
  axle::FrameClock frames(seconds(clock::now()));
  while (!engine.quit_requested()) {
    const auto now = clock::now();
    engine.run_frame(frames.tick(seconds(now)));
    std::this_thread::sleep_until(now + std::chrono::microseconds(16667));
  }
}

// One run of the game. Returns the exit status; relaunch_from is set to the script line to go
// on from when the script asked for a relaunch.
int run_game(const Launch& launch, int& relaunch_from) {
  // The level to start on, and a designer's course file standing in for it.
  std::optional<std::pair<int, int>> level;
  if (!launch.level.empty()) {
    // The whole word is the number: "2.9" or "1abc" is no level, rather than level 2 or 1.
    const auto number = axle::parse_integer(launch.level[1]);
    if (number && *number >= 1 && *number <= std::numeric_limits<int>::max())
      level = level::level_by_name(launch.level[0], static_cast<int>(*number));
    if (!level) {
      complain("--level " + launch.level[0] + " " + launch.level[1] +
               ": no such level (career 1-5, night 1-10, rain 1-20, timer 1-40)");
      return kUsageError;
    }
  }
  const std::string course_path = launch.test_course ? level::test_course_file().string() : launch.course_path;
  if (!course_path.empty()) {
    // Without --level, a file named like a shipped one (night/07.json) stands in for that
    // level; any other plays as the first career level.
    if (!level) level = level::level_of_course_file(course_path);
    if (!level) level = level::level_by_name("career", 1);
    std::string error;
    if (!level::use_course_file(level->first, level->second, course_path, &error)) {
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
  if (const auto x = launch.size.find('x'); x != std::string::npos) {
    // After the --set ones: the flag names the size outright.
    options.setting_overrides.push_back("window.width=" + launch.size.substr(0, x));
    options.setting_overrides.push_back("window.height=" + launch.size.substr(x + 1));
  }
  // Scripts and counted frames run on virtual frames; play runs on the device's time.
  options.frame_clock = !launch.script_path.empty() || launch.frames > 0 || !launch.screenshot_path.empty() ||
                        !launch.replay_path.empty();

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
  if (!launch.data_dir_note.empty()) axle::log::notice(launch.data_dir_note);
  if (!launch.replay_path.empty()) {
    std::string why;
    if (!content::boot_replay(engine, launch.replay_path, &why)) {
      complain(why);
      return kUsageError;
    }
  } else if (level) {
    content::boot_level(engine, level->first, level->second, launch.autopilot);
  } else {
    content::boot(engine);
  }

  int status = kDone;
  if (!launch.script_path.empty()) {
    axle::ScriptRunner runner;
    content::add_script_commands(runner);
    app::add_window_script_commands(runner);
    app::add_layout_script_commands(runner);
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
    if (app::stopped_status() != 0 || (window && app::WindowRunner::display_lost())) {
      // Whatever the script was waiting for when it was stopped, it did not fail.
    } else if (!result.ok) {
      std::cerr << axle::log::one_line(result.message) << "\n";
      status = kScriptFailed;
    } else if (relaunch) {
      relaunch_from = result.quit_line + 1;
    } else {
      axle::log::notice("Script passed: " + launch.script_path);
    }
  } else if (!launch.replay_path.empty() && !window) {
    // As fast as it goes: the replay gives every frame its recorded length.
    while (!engine.quit_requested() && !content::replay_ended_exactly(engine)) engine.run_frame(axle::kHeadlessFrame);
    if (content::replay_ended_exactly(engine) == false) status = kScriptFailed;
  } else if (launch.frames > 0 || !launch.screenshot_path.empty()) {
    // Fixed 1/60 s frames in the window too, so a screenshot of frame N is always the same.
    engine.run_frames(static_cast<std::uint64_t>(launch.frames > 0 ? launch.frames : 1));
  } else if (window) {
    window->run(engine);
  } else {
    run_paced(engine);
  }
  if (window && !launch.screenshot_path.empty() && status == kDone && relaunch_from == 0 &&
      app::stopped_status() == 0 && !app::WindowRunner::display_lost()) {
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
  if (window && app::WindowRunner::display_lost()) {
    complain("the display went away; the run ended there, with its saves written");
    relaunch_from = 0;
    return kUsageError;
  }
  return status;
}

// A script's relaunch: this process becomes a new run of the game with the same arguments,
// the script going on at line from. Returns only when that fails.
int relaunch(int argc, char** argv, int from, app::ScratchDir* scratch) {
  if (scratch) scratch->hand_on();  // the new process goes on in the same folder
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

// "--frame: no such flag; did you mean --frames?": the first argument that CLI11 could not place,
// with the flag it most likely meant.
std::string unplaced(const CLI::App& cli) {
  const std::vector<std::string> extras = cli.remaining();
  std::string flag;
  for (const std::string& word : extras) {
    if (word.size() > 1 && word[0] == '-') {
      flag = word.substr(0, word.find('='));
      break;
    }
  }
  if (flag.empty()) return (extras.empty() ? std::string("?") : extras.front()) + ": an argument of no flag";
  // The one flag it begins, else a flag a slip or two away.
  std::vector<std::string> known, begun;
  for (const CLI::Option* option : cli.get_options()) {
    known.push_back(option->get_name());
    if (known.back().rfind(flag, 0) == 0) begun.push_back(known.back());
  }
  std::string meant = begun.size() == 1 ? begun.front() : axle::nearest(flag, known);
  if (begun.size() != 1 && axle::edit_distance(flag, meant) > 2) meant.clear();
  return flag + ": no such flag" + (meant.empty() ? std::string() : "; did you mean " + meant + "?");
}

// Parses args into cli's variables. Returns the exit status when the launch ends here:
// --help (0), or a usage error, said in one line after where (2).
std::optional<int> parse(CLI::App& cli, const std::vector<std::string>& args, const std::string& where = {}) {
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  try {
    cli.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::Success& e) {
    return cli.exit(e);  // --help
  } catch (const CLI::ExtrasError&) {
    complain(where + unplaced(cli) + " (axle --help lists the flags)");
    return kUsageError;
  } catch (const CLI::ParseError& e) {
    complain(where + e.what() + " (axle --help lists the flags)");
    return kUsageError;
  }
  return std::nullopt;
}

// The flags a script's first line asks for ("# flags: --level career 1 --autopilot"), so a
// script runs the same from a shell as from the test runner; none when it has no such line.
std::vector<std::string> script_flags(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  if (!in || !std::getline(in, line)) return {};
  std::size_t at = line.find_first_not_of(" \t");
  if (at == std::string::npos || line[at] != '#') return {};
  at = line.find_first_not_of(" \t", at + 1);
  if (at == std::string::npos || line.compare(at, 6, "flags:") != 0) return {};
  return axle::ScriptRunner::split(line.substr(at + 6));
}

// A script's own flags without the ones the command line gives as well, which win. --set adds
// up instead: the script's settings, then the command line's over them.
std::vector<std::string> under_command_line(const std::vector<std::string>& own, const CLI::App& given) {
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < own.size(); ++i) {
    const std::string name = own[i].substr(0, own[i].find('='));
    const CLI::Option* option = name.rfind("--", 0) == 0 ? given.get_option_no_throw(name) : nullptr;
    if (!option || option->count() == 0 || name == "--set") {
      kept.push_back(own[i]);
    } else if (own[i].find('=') == std::string::npos) {
      i += static_cast<std::size_t>(std::max(0, option->get_items_expected_min()));  // and its values
    }
  }
  return kept;
}

// Refuses a flag's value that is not there: an empty word, or the next flag taken for it
// ("--course --headless").
CLI::Validator value_of(const std::string& what) {
  return CLI::Validator(
      [what](std::string& value) -> std::string {
        if (value.empty()) return "wants " + what + ", found an empty word";
        if (value.size() > 2 && value.rfind("--", 0) == 0) return "wants " + what + ", found the flag " + value;
        return {};
      },
      "");
}

// A whole number from 1 (a count of frames, a line of a script), with what it counts.
CLI::Validator one_or_more(const std::string& what) {
  return CLI::Validator(
      [what](const std::string& value) {
        long long n = 0;
        return CLI::detail::lexical_cast(value, n) && n >= 1 ? std::string() : what + " is 1 or more, not " + value;
      },
      "N>=1");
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
                 "Folder of the saves (default: AXLE_DATA_DIR, else the per-user folder; for a run with --script, "
                 "--frames or --screenshot, a fresh folder of its own)")
      ->check(value_of("a folder"));
  cli.add_option("--frames", launch.frames, "Run this many frames of 1/60 s on the virtual clock, then quit")
      ->check(one_or_more("a count of frames"));
  cli.add_option("--screenshot", launch.screenshot_path, "Write a PNG of the last frame to this path, then quit")
      ->check(value_of("the path of a PNG"));
  CLI::Option* script = cli.add_option("--script", launch.script_path,
                                       "Run a script of commands (docs/scripts.md) on the virtual clock, then quit")
                            ->check(value_of("a script file"))
                            ->check(CLI::ExistingFile);
  cli.add_option("--script-from", launch.script_from,
                 "Start the script at this line (how a script's relaunch goes on)")
      ->check(one_or_more("a line number"))
      ->needs(script);
  cli.add_option("--settings", launch.settings_path, "A settings file that overrides the built-in settings")
      ->check(value_of("a settings file"))
      ->check(CLI::ExistingFile);
  cli.add_option("--set", launch.overrides, "Override one setting: key.path=value (repeatable)")
      ->check(value_of("key.path=value"));
  cli.add_option("--size", launch.size,
                 "The window's size, or the screen a headless run lays out on: WxH in pixels (1200x540, 720x1280)")
      ->check(CLI::Validator(
          [](const std::string& value) {
            const auto x = value.find('x');
            const auto w = x == std::string::npos ? std::nullopt : axle::parse_integer(value.substr(0, x));
            const auto h = x == std::string::npos ? std::nullopt : axle::parse_integer(value.substr(x + 1));
            return w && h ? std::string() : "wants WxH in pixels (1200x540), not " + value;
          },
          "WxH"));
  cli.add_flag("--test-course", launch.test_course,
               "Play the developer's test course (assets/courses/test_course.json) as --course does");
  cli.add_flag("--list-controls", launch.list_controls,
               "At the end of the run, print the controls on screen as a tree of their paths");
  cli.add_flag("--verbose", launch.verbose, "Log everything, the ad and analytics services' messages too");
  cli.add_option("--level", launch.level, "Start on a level: MODE N, the mode by name (career, night, rain, timer), N from 1")
      ->expected(2)
      ->check(value_of("a mode and a level number"));
  cli.add_option("--course", launch.course_path,
                 "Play this course file (docs/courses.md) as the level of --level, or as the level its folder and "
                 "name say (night/07.json), else as career 1")
      ->check(value_of("a course file"));
  cli.add_flag("--autopilot", launch.autopilot, "With --level or --course: the vehicle drives the course's route by itself");
  cli.add_option("--replay", launch.replay_path,
                 "Play back a recorded run (docs/replays.md): its level and vehicle, in the window or headless; says "
                 "where it ends, and exits 1 when it does not end as recorded")
      ->check(value_of("a replay file"))
      ->check(CLI::ExistingFile);
  cli.add_flag("--version", version, "Print the version and quit");
  cli.footer(
      "A script's first line may add flags of its own, \"# flags: --level career 1\"; the command line's win. "
      "Exit codes: 0 done, 1 a script's expectation failed, 2 a usage or configuration error, "
      "130 or 143 stopped by SIGINT or SIGTERM (the saves written), 141 the output's reader went away.");
  const std::vector<std::string> args(argv, argv + argc);
  if (const auto status = parse(cli, args)) return *status;
  // A script's own flags, under the command line's: parsed again, with them first.
  if (!launch.script_path.empty()) {
    if (const auto own = under_command_line(script_flags(launch.script_path), cli); !own.empty()) {
      std::vector<std::string> merged{args.front()};
      merged.insert(merged.end(), own.begin(), own.end());
      merged.insert(merged.end(), args.begin() + 1, args.end());
      const std::string where = launch.script_path + ":1: # flags: ";
      launch = Launch{};
      version = false;
      cli.clear();
      if (const auto status = parse(cli, merged, where)) return *status;
    }
  }

  if (version) {
    std::cout << "axle " << AXLE_VERSION << "\n";
    return kDone;
  }
  if (launch.test_course && !launch.course_path.empty()) {
    complain("--test-course plays a course file of its own: give it or --course FILE, not both");
    return kUsageError;
  }
  if (!launch.replay_path.empty() && (!launch.level.empty() || !launch.course_path.empty() || launch.test_course ||
                                      launch.autopilot || !launch.script_path.empty())) {
    complain("--replay plays the level, the vehicle and the driving it recorded: give it no --level, --course, "
             "--test-course, --autopilot or --script");
    return kUsageError;
  }
  if (launch.autopilot && launch.level.empty() && launch.course_path.empty() && !launch.test_course) {
    complain("--autopilot drives a level: give it --level MODE N, --course FILE or --test-course");
    return kUsageError;
  }
  if (launch.headless && !launch.screenshot_path.empty()) {
    complain("--screenshot needs the window; drop --headless (use xvfb-run where there is no display)");
    return kUsageError;
  }
  // By default: warnings, errors and the milestones of the run (the scene loads).
  axle::log::set_console_level(launch.verbose ? axle::log::Level::Info : axle::log::Level::Notice);

  // A run on the virtual clock is a try (a script, a picture): without a folder named for it,
  // it plays on a fresh one rather than on the player's saves.
  std::optional<app::ScratchDir> scratch;
  const char* env_dir = std::getenv("AXLE_DATA_DIR");
  const bool virtual_clock = !launch.script_path.empty() || launch.frames > 0 || !launch.screenshot_path.empty() ||
                             !launch.replay_path.empty();
  if (virtual_clock && launch.data_dir_flag.empty() && !(env_dir && *env_dir)) {
    try {
      scratch.emplace();
    } catch (const std::exception& e) {
      complain(e.what());
      return kUsageError;
    }
    launch.data_dir_flag = scratch->path().string();
    if (scratch->fresh())
      launch.data_dir_note = "Saves of this run go to a fresh folder, removed when it ends: " + launch.data_dir_flag +
                             " (--data-dir DIR keeps them)";
  }

  int relaunch_from = 0;
  const int status = run_game(launch, relaunch_from);
  if (relaunch_from > 0) return relaunch(argc, argv, relaunch_from, scratch ? &*scratch : nullptr);
  return status;
}
