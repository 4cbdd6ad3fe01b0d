// Headless scripts: one command a line, '#' starts a comment. The runner knows no command of
// its own; each subsystem registers the commands it understands, so the language grows with
// the game. A command that fails stops the run with its line number and what it found.
#pragma once

#include "platform/core/math.h"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace axle {

class Engine;

struct ScriptArgs {
  std::vector<std::string> words;  // the arguments after the command name; "quoted text" is one word
  std::string rest;                // the raw text after the command name, trimmed
};

class ScriptRunner {
 public:
  /// A handler returns nothing on success, or the text of what went wrong.
  using Handler = std::function<std::optional<std::string>(Engine&, const ScriptArgs&)>;

  struct Result {
    bool ok = true;
    int line = 0;         // of the failure
    std::string message;  // "file:line: command: what was found"
    int quit_line = 0;    // of the command after which the engine was asked to quit (0: none)
  };

  /// name is one to three words ("wait", "expect scene", "expect no log"); the longest match wins.
  /// A command that ends_run quits the game on purpose (`quit`, `relaunch`): the lines after it
  /// are left for later. When any other command leads the game to quit (a click on the exit
  /// confirmation), lines still to come fail the run, since they could never be checked.
  void add_command(const std::string& name, Handler handler, std::string usage = {}, bool ends_run = false);
  bool has_command(const std::string& name) const { return commands_.count(name) != 0; }
  /// "name usage" per line, for --help and the docs.
  std::string usage() const;

  /// Runs the commands from line first_line on (the lines before it are skipped, so a run can
  /// go on where an earlier process stopped). A quit request ends the run after its command.
  Result run_text(Engine& engine, const std::string& text, const std::string& source_name = "script",
                  int first_line = 1);
  Result run_file(Engine& engine, const std::filesystem::path& path, int first_line = 1);

  /// Splits a line into words, honouring "double quotes" (with \" , \\ and \b, a backspace,
  /// inside).
  static std::vector<std::string> split(const std::string& line);
  /// As split; unterminated is set when a quote opened on the line is never closed.
  static std::vector<std::string> split(const std::string& line, bool& unterminated);

 private:
  struct Command {
    Handler handler;
    std::string usage;
    bool ends_run = false;
  };
  std::map<std::string, Command> commands_;
};

/// A whole text as a finite number, or nothing ("1.5" yes, "1.5x", "nan" and "" no).
std::optional<double> parse_number(const std::string& text);
/// A whole text as an integer, or nothing.
std::optional<long long> parse_integer(const std::string& text);

/// The screen point at which the main camera shows a world point, or why there is none (no
/// camera, behind it, off the screen). Commands that aim the pointer at the 3D scene use it.
std::optional<std::string> screen_point_of(Engine& engine, const Vec3& world, Vec2& point);

/// The commands every run has: wait, frames, expect scene, expect pref, set pref, expect log,
/// clock advance.
void add_base_commands(ScriptRunner& runner);
/// The commands that use the on-screen controls: click, press, release, key, pointer, type,
/// expect active, expect text, expect interactable.
void add_ui_commands(ScriptRunner& runner);
/// The commands that listen to what plays: expect sound.
void add_audio_commands(ScriptRunner& runner);
/// The commands that drive and check the player's vehicle: autopilot, hold, expect near,
/// expect speed, expect finished, wait until finished.
void add_drive_commands(ScriptRunner& runner);

}  // namespace axle
