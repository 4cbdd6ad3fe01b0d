// Log backend: spdlog for the console, a bounded deque for readers inside the process.
#include "platform/core/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <deque>
#include <mutex>

namespace axle::log {
namespace {

constexpr std::size_t kKeptLines = 20000;

struct Sink {
  std::mutex mutex;
  std::deque<Line> kept;
  std::atomic<bool> console{true};
  std::shared_ptr<spdlog::logger> out = [] {
    auto logger = spdlog::stderr_color_mt("axle");
    logger->set_pattern("[%L] %v");
    return logger;
  }();
};

Sink& sink() {
  static Sink s;
  return s;
}

void write(Level level, std::string_view text) {
  Sink& s = sink();
  {
    std::lock_guard lock(s.mutex);
    s.kept.push_back({level, std::string(text)});
    if (s.kept.size() > kKeptLines) s.kept.pop_front();
  }
  if (s.console.load(std::memory_order_relaxed)) {
    if (level == Level::Info)
      s.out->info("{}", text);
    else if (level == Level::Warning)
      s.out->warn("{}", text);
    else
      s.out->error("{}", text);
  }
}

}  // namespace

void info(std::string_view text) { write(Level::Info, text); }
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
    if (partial ? line.text.find(text) != std::string::npos : line.text == text) return true;
  }
  return false;
}

void clear() {
  Sink& s = sink();
  std::lock_guard lock(s.mutex);
  s.kept.clear();
}

void set_console(bool on) { sink().console.store(on, std::memory_order_relaxed); }

}  // namespace axle::log
