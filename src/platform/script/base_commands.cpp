// The commands every script has: time passing, scenes, saved values and the log.
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/device/local_clock.h"
#include "platform/prefs/preference_store.h"
#include "platform/script/script.h"

#include <cmath>
#include <cstdio>

namespace axle {
namespace {

using Failure = std::optional<std::string>;

// Six significant digits without trailing zeros: 0.5 prints as 0.5, 1234567 as 1.23457e+06.
std::string number_text(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// Nothing returned means the count is right. Handlers call this before they index words, and pass
// its message on unchanged as their own failure.
Failure need_words(const ScriptArgs& a, std::size_t n, const char* usage) {
  if (a.words.size() != n) return std::string("expected: ") + usage;
  return std::nullopt;
}

PreferenceStore* store_of(Engine& e) { return e.get<PreferenceStore>(); }

// Shared body of "set pref" and "expect pref": the type word picks the store's accessor, and set
// chooses between writing the value and comparing it. Number values are parsed before either, so a
// malformed one fails without touching the store. VALUE is a single word, so text with blanks has
// to be quoted.
Failure pref_command(Engine& engine, const ScriptArgs& a, bool set) {
  const char* usage = set ? "set pref int|float|text KEY VALUE" : "expect pref int|float|text KEY VALUE";
  if (auto f = need_words(a, 3, usage)) return f;
  PreferenceStore* store = store_of(engine);
  if (!store) return std::string("no preference store in this run");
  const std::string& type = a.words[0];
  const std::string& key = a.words[1];
  const std::string& value = a.words[2];
  if (type == "int") {
    auto v = parse_integer(value);
    if (!v) return "not an integer: " + value;
    if (set) {
      store->set_int(key, static_cast<std::int32_t>(*v));
      return std::nullopt;
    }
    // has() is asked only to word a mismatch: "(absent)" tells a value the store gives for a
    // missing key from one that was saved. A missing key therefore passes when what get_int
    // returns for it equals the expected number.
    const auto found = store->get_int(key);
    if (found != *v) return "found " + std::to_string(found) + (store->has(key) ? "" : " (absent)");
    return std::nullopt;
  }
  if (type == "float") {
    auto v = parse_number(value);
    if (!v) return "not a number: " + value;
    if (set) {
      store->set_float(key, static_cast<float>(*v));
      return std::nullopt;
    }
    const float found = store->get_float(key);
    // The expected value is narrowed to float first, so 0.1 in a script matches a stored 0.1f. The
    // tolerance is 1e-6 up to a size of 1 and grows with the found value beyond that: 0.001 for a
    // found 1000.
    if (std::abs(found - static_cast<float>(*v)) > 1e-6f * std::max(1.0f, std::abs(found)))
      return "found " + number_text(found) + (store->has(key) ? "" : " (absent)");
    return std::nullopt;
  }
  if (type == "text") {
    if (set) {
      store->set_text(key, value);
      return std::nullopt;
    }
    const std::string found = store->get_text(key);
    // Text has to match exactly, case and blanks included.
    if (found != value) return "found \"" + found + "\"" + (store->has(key) ? "" : " (absent)");
    return std::nullopt;
  }
  // A type word other than int, float or text ends here and gets the usage line.
  return std::string("expected: ") + usage;
}

}  // namespace

// Registers the handlers with the runner. A handler returns nothing on success or a message on
// failure; the waiting ones also set a continuation, which decides when the script goes on.
void add_base_commands(ScriptRunner& runner) {
  runner.add_waiting_command(
      "wait",
      [](Engine& engine, const ScriptArgs& a, ScriptRunner::Continuation& then) -> Failure {
        if (auto f = need_words(a, 1, "wait SECONDS")) return f;
        auto s = parse_number(a.words[0]);
        if (!s || *s < 0) return "not a number of seconds: " + a.words[0];
        // The deadline is fixed once, when the command starts: at real time 12, "wait 1.5" waits
        // for 13.5.
        then = frames_until(engine.time().real_time() + *s);
        return std::nullopt;
      },
      "SECONDS  (real seconds on the virtual clock, whatever the time scale)");
  runner.add_waiting_command(
      "frames",
      [](Engine& engine, const ScriptArgs& a, ScriptRunner::Continuation& then) -> Failure {
        if (auto f = need_words(a, 1, "frames N")) return f;
        auto n = parse_integer(a.words[0]);
        // Negative counts are refused here because the cast to unsigned below would turn them into
        // huge ones.
        if (!n || *n < 0) return "not a frame count: " + a.words[0];
        // Started at frame 100, "frames 3" gives 103: the continuation yields while the frame is
        // below 103 and is done when it gets there. "frames 0" is done the first time it is asked.
        const std::uint64_t until = engine.time().frame() + static_cast<std::uint64_t>(*n);
        // The target is captured by value, since the continuation runs after this handler has
        // returned.
        then = [until](Engine& e) {
          return e.time().frame() < until ? ScriptRunner::Turn::frame() : ScriptRunner::Turn::done();
        };
        return std::nullopt;
      },
      "N");
  runner.add_command(
      "expect scene",
      [](Engine& engine, const ScriptArgs& a) -> Failure {
        if (auto f = need_words(a, 1, "expect scene INDEX")) return f;
        auto n = parse_integer(a.words[0]);
        if (!n) return "not a build index: " + a.words[0];
        const int active = engine.scenes().active_index();
        // The message gives the active scene's name beside its index, so a failed script shows
        // where the game really was.
        if (active != *n) return "found scene " + std::to_string(active) + " (" + engine.scenes().active_name() + ")";
        return std::nullopt;
      },
      "INDEX");
  runner.add_command(
      "expect pref", [](Engine& engine, const ScriptArgs& a) { return pref_command(engine, a, false); },
      "int|float|text KEY VALUE  (quote a KEY or VALUE with blanks)");
  runner.add_command(
      "set pref", [](Engine& engine, const ScriptArgs& a) { return pref_command(engine, a, true); },
      "int|float|text KEY VALUE");
  runner.add_command(
      "expect log",
      [](Engine&, const ScriptArgs& a) -> Failure {
        if (a.rest.empty()) return std::string("expected: expect log TEXT");
        // Unquoted text is taken from the raw rest of the line, so it may hold blanks without
        // quotes.
        std::string text = a.rest;
        if (text.front() == '"') {  // one quoted word, with its escapes
          const auto words = ScriptRunner::split(text);
          // Text that starts with a quote must be one quoted word and nothing more: "a b" is
          // accepted, "a" b splits in two and is refused.
          if (words.size() != 1) return std::string("expected: expect log TEXT or expect log \"TEXT\"");
          text = words[0];
        }
        if (!log::contains(text, true)) return "no log line contains \"" + text + "\"";
        return std::nullopt;
      },
      "TEXT  (some line logged so far contains TEXT)");
  runner.add_command(
      "clock advance",
      [](Engine& engine, const ScriptArgs& a) -> Failure {
        if (auto f = need_words(a, 1, "clock advance HOURS")) return f;
        // Fractions and negative hours pass; only text that is no number is refused.
        auto h = parse_number(a.words[0]);
        if (!h) return "not a number of hours: " + a.words[0];
        LocalClock* clock = engine.get<LocalClock>();
        if (!clock) return std::string("no local clock in this run");
        clock->advance_hours(*h);
        return std::nullopt;
      },
      "HOURS  (move the local clock; negative goes back)");
  runner.add_command(
      "expect no log",
      [](Engine&, const ScriptArgs& a) -> Failure {
        // Unlike "expect log", this takes exactly one word, so text with blanks must be quoted.
        if (a.words.size() != 1) return std::string("expected: expect no log TEXT  (quote TEXT with blanks)");
        if (log::contains(a.words[0], true)) return "a log line contains \"" + a.words[0] + "\"";
        return std::nullopt;
      },
      "TEXT  (no line logged so far contains TEXT)");
  runner.add_command(
      "focus",
      [](Engine& engine, const ScriptArgs& a) -> Failure {
        // Only the two known words get past this, so below, whatever is not "lost" means "gained".
        if (a.words.size() != 1 || (a.words[0] != "lost" && a.words[0] != "gained"))
          return std::string("expected: focus lost|gained");
        // The way the window's focus events, the phone's pause and the browser's hidden tab go.
        engine.set_application_paused(a.words[0] == "lost");
        return std::nullopt;
      },
      "lost|gained  (the window loses or regains the focus: the application pause and resume)");
  // The handler ignores its arguments and cannot fail; it asks the engine to quit, and the
  // ends_run flag marks the command for the runner as one that ends the run.
  runner.add_command(
      "quit",
      [](Engine& engine, const ScriptArgs&) -> Failure {
        engine.quit();
        return std::nullopt;
      },
      " (end the run here, as the player quitting would)", /*ends_run=*/true);
}

}  // namespace axle
