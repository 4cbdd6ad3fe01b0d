/*
 * Turns script text into commands and runs them against the engine frame by frame. Registered
 * commands sit in a map keyed by name, and a Session looks names up there while it walks the lines
 * of the text. A step reads lines until a frame has run, a wait goes idle or the run is over. A
 * command that waits leaves a continuation in the session, which later steps call before any new
 * line is read. Failing and quitting both store a result and mark the session finished, after
 * which a step does nothing.
 */
#include "platform/script/script.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace axle {
namespace {

std::string trim(const std::string& s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// Skips n words of line (respecting quotes) and returns what follows, trimmed.
std::string after_words(const std::string& line, std::size_t n) {
  // Quotes and escapes are walked as split walks them, so both agree on where a word ends. The
  // text returned keeps its quotes: one word off `type a/b "x y"` leaves `a/b "x y"`.
  std::size_t i = 0;
  for (std::size_t w = 0; w < n; ++w) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    bool quoted = false;
    while (i < line.size() && (quoted || !std::isspace(static_cast<unsigned char>(line[i])))) {
      // An escaped pair is skipped whole, otherwise the quote in \" would end the quoted part.
      if (line[i] == '\\' && quoted && i + 1 < line.size()) {
        i += 2;
        continue;
      }
      if (line[i] == '"') quoted = !quoted;
      ++i;
    }
  }
  return trim(line.substr(std::min(i, line.size())));
}

}  // namespace

std::optional<double> parse_number(const std::string& text) {
  // stod throws when there is no number or it is out of range, and stops quietly at the first
  // character it cannot use. For "1.5x" used is 3 and the size 4, so the text is refused.
  try {
    std::size_t used = 0;
    const double v = std::stod(text, &used);
    if (used != text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<long long> parse_integer(const std::string& text) {
  long long v = 0;
  // from_chars takes neither leading blanks nor a plus sign, and reports overflow through ec, so
  // "+5" and " 5" give nothing.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

std::vector<std::string> ScriptRunner::split(const std::string& line) {
  bool unterminated = false;
  return split(line, unterminated);
}

std::vector<std::string> ScriptRunner::split(const std::string& line, bool& unterminated) {
  std::vector<std::string> words;
  std::string current;
  bool in_word = false;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      // A backslash that ends the line has nothing to escape and is kept as itself; the quote is
      // then still open.
      if (c == '\\' && i + 1 < line.size()) {
        const char next = line[++i];
        // \b is a backspace (for typing into a field); \" and \\ are themselves.
        current += next == 'b' ? '\b' : next;
      } else if (c == '"') {
        quoted = false;
      } else {
        current += c;
      }
    } else if (c == '"') {
      quoted = true;
      // Set at the opening quote, so "" counts as an empty word. Quotes may also sit inside a
      // word: a"b c"d is the one word ab cd.
      in_word = true;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      if (in_word) words.push_back(std::move(current));
      // A moved-from string has unspecified contents, so it is emptied before the next word.
      current.clear();
      in_word = false;
    } else {
      current += c;
      in_word = true;
    }
  }
  if (in_word) words.push_back(std::move(current));
  unterminated = quoted;
  return words;
}

void ScriptRunner::add_command(const std::string& name, Handler handler, std::string usage, bool ends_run) {
  // Registering a name again replaces the earlier command.
  commands_[name] = Command{std::move(handler), nullptr, std::move(usage), ends_run};
}

void ScriptRunner::add_waiting_command(const std::string& name, Starter start, std::string usage) {
  commands_[name] = Command{nullptr, std::move(start), std::move(usage), false};
}

std::string ScriptRunner::usage() const {
  std::string out;
  for (const auto& [name, command] : commands_) out += name + (command.usage.empty() ? "" : " " + command.usage) + "\n";
  return out;
}

ScriptRunner::Result ScriptRunner::run_text(Engine& engine, const std::string& text, const std::string& source_name,
                                            int first_line) {
  Session session(*this, text, source_name, first_line);
  // A true step has either run a frame or gone idle, so with the idle case run here the engine
  // advances on every pass.
  while (session.step(engine)) {
    // Nothing but the page moves an idle command on, and there is no page here.
    if (session.idle()) engine.run_frames(1);
  }
  return session.result();
}

ScriptRunner::Session::Session(const ScriptRunner& runner, std::string text, std::string source_name, int first_line)
    : runner_(runner), source_(std::move(source_name)) {
  std::istringstream in(std::move(text));
  std::string raw;
  while (std::getline(in, raw)) lines_.push_back(std::move(raw));
  // first_line counts from 1, so 3 starts at index 2, and 0 or less starts at the top. Past the
  // end there is nothing to run and the first step ends the run as a success.
  next_ = static_cast<std::size_t>(std::max(1, first_line) - 1);
}

// Returns false so that step can hand it straight on. The line number comes from waiting_number_,
// which must be set before this is called.
bool ScriptRunner::Session::fail(const std::string& where, const std::string& line, const std::string& why) {
  result_ = {false, waiting_number_, where + line + ": " + why};
  finished_ = true;
  waiting_ = nullptr;
  return false;
}

bool ScriptRunner::Session::step(Engine& engine) {
  idle_ = false;
  if (finished_) return false;
  const std::uint64_t frame = engine.time().frame();
  // Commands that run no frame follow one another within a step; the first change of the frame
  // counter ends it.
  while (engine.time().frame() == frame) {
    if (waiting_ && engine.quit_requested()) {
      waiting_ = nullptr;  // quitting ends the wait, as it ends the game
      break;
    }
    if (waiting_) {
      Turn turn;
      try {
        turn = waiting_(engine);
      } catch (const std::exception& e) {
        turn = Turn::failed(std::string("error: ") + e.what());
      }
      if (!turn.failure.empty()) return fail(waiting_where_, waiting_line_, turn.failure);
      if (turn.kind == Turn::Done || engine.quit_requested()) {
        waiting_ = nullptr;
      } else if (turn.kind == Turn::Idle) {
        idle_ = true;
        return true;
      } else if (engine.time().frame() == frame) {
        // Only when the turn ran no frame itself, so that a step does not add one on top.
        engine.run_frames(1);
      }
      if (engine.quit_requested()) break;
      continue;
    }
    if (next_ >= lines_.size()) break;

    // next_ moves past the line before it runs, so it already points at the lines still to come
    // when quit looks through them.
    const int line_number = static_cast<int>(++next_);
    const std::string line = trim(lines_[next_ - 1]);
    if (line.empty() || line[0] == '#') continue;
    bool unterminated = false;
    const std::vector<std::string> words = split(line, unterminated);
    if (words.empty()) continue;
    waiting_number_ = line_number;
    const std::string where = source_ + ":" + std::to_string(line_number) + ": ";
    if (unterminated) return fail(where, line, "a quote is opened and never closed");

    // The longest registered name wins: "expect no log" before "expect".
    const Command* command = nullptr;
    std::size_t name_words = 0;
    // For "expect no log x" the three-word name is tried first, then "expect no", then "expect".
    // Names of more than three words would never be found.
    for (std::size_t n = std::min<std::size_t>(3, words.size()); n >= 1 && !command; --n) {
      std::string name = words[0];
      for (std::size_t w = 1; w < n; ++w) name += " " + words[w];
      if (auto it = runner_.commands_.find(name); it != runner_.commands_.end()) {
        command = &it->second;
        name_words = n;
      }
    }
    if (!command) {
      result_ = {false, line_number, where + "unknown command: " + line};
      finished_ = true;
      return false;
    }

    ScriptArgs args;
    args.words.assign(words.begin() + static_cast<std::ptrdiff_t>(name_words), words.end());
    args.rest = after_words(line, name_words);
    std::optional<std::string> failure;
    Continuation then;
    try {
      failure = command->start ? command->start(engine, args, then) : command->handler(engine, args);
    } catch (const std::exception& e) {
      failure = std::string("error: ") + e.what();
    }
    if (failure) return fail(where, line, *failure);
    // Kept for commands that do not wait as well, because the quit message below names the last
    // command run.
    waiting_line_ = line;
    waiting_where_ = where;
    ends_run_ = command->ends_run;
    if (then) waiting_ = std::move(then);
    if (engine.quit_requested()) break;
  }
  // Checked before the normal end, so a quit on the last line still gets its quit_line.
  if (engine.quit_requested()) return quit(waiting_where_, waiting_line_, ends_run_);
  if (!waiting_ && next_ >= lines_.size()) {
    finished_ = true;
    return false;
  }
  return true;
}

// A quit ends the run after the command that asked for it (or during which it came). A command
// made to quit (quit, relaunch) leaves the lines after it for later; when any other command led
// the game to quit, lines still to come fail the run, as they could never be checked.
bool ScriptRunner::Session::quit(const std::string& where, const std::string& line, bool ends_run) {
  finished_ = true;
  waiting_ = nullptr;
  if (!ends_run) {
    // Blank lines and comments do not count as lines still to come.
    for (std::size_t i = next_; i < lines_.size(); ++i) {
      const std::string rest = trim(lines_[i]);
      if (!rest.empty() && rest[0] != '#') {
        result_ = {false, waiting_number_, where + line + ": the game quit here, so the lines after it cannot run"};
        return false;
      }
    }
  }
  result_ = {};
  result_.quit_line = waiting_number_;
  return false;
}

ScriptRunner::Continuation frames_until(double until) {
  return [until](Engine& engine) {
    // The epsilon keeps a clock that lands a rounding error short of until from costing one more
    // frame. A time already reached ends the wait without a frame.
    return engine.time().real_time() < until - kTimeEpsilon ? ScriptRunner::Turn::frame() : ScriptRunner::Turn::done();
  };
}

ScriptRunner::Result ScriptRunner::run_file(Engine& engine, const std::filesystem::path& path, int first_line) {
  std::ifstream in(path);
  if (!in) return {false, 0, path.string() + ": cannot read the script"};
  std::stringstream buffer;
  buffer << in.rdbuf();
  return run_text(engine, buffer.str(), path.filename().string(), first_line);
}

}  // namespace axle
