// Headless scripts: one command a line, '#' starts a comment. The runner knows no command of
// its own; each subsystem registers the commands it understands, so the language grows with
// the game. A command that fails stops the run with its line number and what it found.
// A run goes all at once (run_text) or one frame at a time (Session), for a loop that someone
// else drives: the browser's. Both run the same frames in the same order.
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

  /// What a command that goes on over many frames wants after one of its turns.
  struct Turn {
    enum Kind {
      Done,   // finished (failed, when failure is set)
      Frame,  // one more frame, then the next turn
      Idle,   // no frame yet: something outside the engine moves it on (the browser page)
    };
    Kind kind = Done;
    std::string failure;
    static Turn done() { return {}; }
    static Turn frame() { return {Frame, {}}; }
    static Turn idle() { return {Idle, {}}; }
    static Turn failed(std::string why) { return {Done, std::move(why)}; }
  };
  /// The rest of such a command, called once a turn until it is done. A turn may run frames
  /// itself as well (a release at the end of a hold).
  using Continuation = std::function<Turn(Engine&)>;
  /// Checks the arguments, does the command's first part and sets then to the rest (left empty,
  /// the command is over). Returns nothing on success, or what went wrong.
  using Starter = std::function<std::optional<std::string>(Engine&, const ScriptArgs&, Continuation& then)>;

  /// name is one to three words ("wait", "expect scene", "expect no log"); the longest match wins.
  /// A command that ends_run quits the game on purpose (`quit`, `relaunch`): the lines after it
  /// are left for later. When any other command leads the game to quit (a click on the exit
  /// confirmation), lines still to come fail the run, since they could never be checked.
  void add_command(const std::string& name, Handler handler, std::string usage = {}, bool ends_run = false);
  /// A command that waits over many frames (wait, hold): run a frame at a time by a Session.
  void add_waiting_command(const std::string& name, Starter start, std::string usage = {});
  /// "name usage" per line, for --help and the docs.
  std::string usage() const;

  /// Runs the commands from line first_line on (the lines before it are skipped, so a run can
  /// go on where an earlier process stopped). A quit request ends the run after its command.
  Result run_text(Engine& engine, const std::string& text, const std::string& source_name = "script",
                  int first_line = 1);
  Result run_file(Engine& engine, const std::filesystem::path& path, int first_line = 1);

  /// A script run a frame at a time. The runner must outlive it.
  class Session {
   public:
    Session(const ScriptRunner& runner, std::string text, std::string source_name = "script", int first_line = 1);
    /// Runs the script to its next frame: the commands that run none, then either one command
    /// that does or one turn of a command that waits. False once the script is over; result()
    /// then says how it went.
    bool step(Engine& engine);
    bool finished() const { return finished_; }
    /// The last step ran no frame because a command waits for something outside the engine.
    bool idle() const { return idle_; }
    const Result& result() const { return result_; }

   private:
    bool fail(const std::string& where, const std::string& line, const std::string& why);
    bool quit(const std::string& where, const std::string& line, bool ends_run);
    const ScriptRunner& runner_;
    std::vector<std::string> lines_;
    std::string source_;
    std::size_t next_ = 0;
    Continuation waiting_;
    std::string waiting_line_;
    std::string waiting_where_;
    int waiting_number_ = 0;
    bool ends_run_ = false;  // the command under way quits the game on purpose
    bool finished_ = false;
    bool idle_ = false;
    Result result_;
  };

  /// Splits a line into words, honouring "double quotes" (with \" , \\ and \b, a backspace,
  /// inside).
  static std::vector<std::string> split(const std::string& line);
  /// As split; unterminated is set when a quote opened on the line is never closed.
  static std::vector<std::string> split(const std::string& line, bool& unterminated);

 private:
  struct Command {
    Handler handler;
    Starter start;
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

/// What a player would see when a wait runs out: "; the game is held (time scale 0); a click
/// reaches only GameplayHud/Objective/Card/OK", the panel that holds the game showing by its
/// controls.
std::string on_screen(Engine& engine);

/// The rest of a command that waits until the real time (on the virtual clock) reaches until:
/// the frames Engine::run_for would run.
ScriptRunner::Continuation frames_until(double until);

/// The commands every run has: wait, frames, expect scene, expect pref, set pref, expect log,
/// clock advance.
void add_base_commands(ScriptRunner& runner);
/// The commands that use the on-screen controls: click, press, release, key, pointer, type,
/// expect active, expect text, expect interactable.
void add_ui_commands(ScriptRunner& runner);
/// The commands that listen to what plays: expect sound.
void add_audio_commands(ScriptRunner& runner);
/// The commands that drive and check the player's vehicle, the first active object tagged
/// player_tag: autopilot, hold, expect near, expect speed, expect finished, wait until
/// finished.
void add_drive_commands(ScriptRunner& runner, const std::string& player_tag);

}  // namespace axle
