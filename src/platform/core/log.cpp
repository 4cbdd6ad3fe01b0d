// Log backend: spdlog for the console, a bounded deque for readers inside the process.
#include "platform/core/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <mutex>

namespace axle::log {
namespace {

constexpr std::size_t kKeptLines = 20000;

// The mutex guards kept and also keeps console writes one at a time; the atomics are read outside
// it, so a line the console won't show costs no second lock.
struct Sink {
  std::mutex mutex;
  std::deque<Line> kept;
  std::atomic<bool> console{true};
  std::atomic<Level> least{Level::Info};
  std::atomic<bool> closed{false};
  std::shared_ptr<spdlog::logger> out = [] {
    auto logger = spdlog::stderr_color_mt("axle");
    logger->set_pattern("[%L] %v");
    return logger;
  }();
};

// Built on first use, which the language makes thread-safe, so logging works even from another
// file's static initialiser.
Sink& sink() {
  static Sink s;
  return s;
}

void print(Sink& s, Level level, std::string_view text) {
  // spdlog writes stderr with fwrite and says nothing of a failure; a reader that has gone
  // shows as EPIPE (SIGPIPE is the runner's to ignore).
  std::lock_guard lock(s.mutex);
  // Cleared first so that an EPIPE left by an earlier call can't be taken for this write's
  // failure.
  errno = 0;
  switch (level) {
    case Level::Info:
    case Level::Notice:
      // The text goes in as an argument, so braces in it are not parsed as a format.
      s.out->info("{}", text);
      break;
    case Level::Warning:
      s.out->warn("{}", one_line(text));
      break;
    case Level::Error:
      s.out->error("{}", one_line(text));
      break;
  }
  if (std::ferror(stderr)) {
    // Only EPIPE silences the console for good; after another error the flag is cleared and later
    // lines are still tried.
    if (errno == EPIPE) {
      s.closed = true;
      s.console = false;
    }
    std::clearerr(stderr);
  }
}

// Stores the line before any console filtering. The lock is released before print, which takes the
// same non-recursive mutex and would otherwise deadlock.
void write(Level level, std::string_view text) {
  Sink& s = sink();
  {
    std::lock_guard lock(s.mutex);
    s.kept.push_back({level, std::string(text)});
    if (s.kept.size() > kKeptLines) s.kept.pop_front();
  }
  if (s.console.load(std::memory_order_relaxed) && level >= s.least.load(std::memory_order_relaxed))
    print(s, level, text);
}

}  // namespace

void info(std::string_view text) { write(Level::Info, text); }
void notice(std::string_view text) { write(Level::Notice, text); }
void warn(std::string_view text) { write(Level::Warning, text); }
void error(std::string_view text) { write(Level::Error, text); }

std::vector<Line> lines() {
  Sink& s = sink();
  std::lock_guard lock(s.mutex);
  return {s.kept.begin(), s.kept.end()};
}

bool contains(std::string_view text, bool partial) {
  Sink& s = sink();
  std::lock_guard lock(s.mutex);
  for (const Line& line : s.kept) {
    // With partial set, an empty text matches the first kept line.
    if (partial ? line.text.find(text) != std::string::npos : line.text == text) return true;
  }
  return false;
}

void clear() {
  Sink& s = sink();
  std::lock_guard lock(s.mutex);
  s.kept.clear();
}

void set_console(bool on) { sink().console.store(on && !sink().closed, std::memory_order_relaxed); }
void set_console_level(Level least) { sink().least.store(least, std::memory_order_relaxed); }
bool console_closed() { return sink().closed.load(); }

std::string one_line(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  std::string out;
  out.reserve(text.size());
  // A break is held until more text arrives, so runs of breaks give one separator and trailing
  // ones none: "Bad: \n  a\n\n b\n" becomes "Bad: a; b".
  bool pending_break = false;
  for (char c : text) {
    if (c == '\n') {
      while (!out.empty() && blank(out.back())) out.pop_back();
      pending_break = !out.empty();
      continue;
    }
    if (pending_break) {
      if (blank(c)) continue;
      out += out.back() == ':' ? " " : "; ";
      pending_break = false;
    }
    out += c;
  }
  while (!out.empty() && blank(out.back())) out.pop_back();
  return out;
}

}  // namespace axle::log
