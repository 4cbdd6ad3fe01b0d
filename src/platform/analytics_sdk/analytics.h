// The analytics service the game reports to: a dependency check that completes on the
// service's worker thread (without threads: through the engine's main-thread queue), the
// collection switch, and named events with text parameters, each appended as one JSON line to
// events.jsonl in the data directory and kept in memory.
#pragma once

#include "platform/core/system.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace axle {
class LocalClock;
}

namespace axle::analytics {

/// What the dependency check found. Only Available means the service may be relied on.
enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdating,
  UnavailableUpdateRequired,
  UnavailableOther,
};

/// "Available", "UnavailableMissing", ...: the name a log line shows.
std::string_view status_name(DependencyStatus status);
/// The settings' spelling ("available", "unavailable_missing", ...); nothing for anything else.
std::optional<DependencyStatus> parse_status(std::string_view text);
/// Every spelling parse_status takes, in the order of the enum.
std::vector<std::string> status_settings();

/// The service's own event names.
inline constexpr std::string_view kEventLogin = "login";
inline constexpr std::string_view kEventAppOpen = "app_open";

struct Parameter {
  std::string name;
  std::string value;
  friend bool operator==(const Parameter&, const Parameter&) = default;
};

struct Event {
  std::string time;  // local date-time with its offset, round-trip text
  std::string name;
  std::vector<Parameter> parameters;
};

/// The service's default app object: which package the events belong to.
struct App {
  std::string name;
};

struct AnalyticsOptions {
  /// events.jsonl goes here; empty: events are kept in memory only.
  std::filesystem::path data_dir;
  /// What every dependency check completes with (settings: "analytics.dependency_status").
  DependencyStatus dependency_status = DependencyStatus::Available;
  std::string app_name = "axle";
  /// Event times; null reads the device's clock.
  const LocalClock* clock = nullptr;
  /// events.jsonl is moved to events.1.jsonl (replacing an older one) before it would pass this.
  std::uintmax_t rotate_bytes = 1u << 20;
  /// The most recent events kept in memory.
  std::size_t kept_in_memory = 10'000;
  /// Each frame starts by waiting for the worker thread, so what a check's continuation does
  /// is there by the next frame and a headless run is repeatable.
  bool lockstep = false;
  /// Where checks complete and continuations run. Empty: the service's own worker thread. Set
  /// (a build without threads: the web), they are handed to it, the engine's main-thread
  /// queue, and run at the start of the next frame.
  std::function<void(std::function<void()>)> post;
};

class Analytics;

/// A dependency check under way. Its continuation runs on the service's worker thread once
/// the check completes (or at once there, when it already has).
class DependencyCheck {
 public:
  void then(std::function<void(DependencyStatus)> continuation);

  struct State;

 private:
  friend class Analytics;
  explicit DependencyCheck(std::shared_ptr<State> state) : state_(std::move(state)) {}
  std::shared_ptr<State> state_;
};

/// Safe from any thread. A failed append to the file is one error line naming the file (one
/// for a run of failures); the event is still kept in memory and the game goes on.
class Analytics final : public System {
 public:
  explicit Analytics(AnalyticsOptions options);
  ~Analytics() override;
  Analytics(const Analytics&) = delete;
  Analytics& operator=(const Analytics&) = delete;

  /// Starts the check (and repair, where there is anything to repair) of what the service
  /// needs on this device. It completes on the worker thread.
  DependencyCheck check_and_fix_dependencies();
  const App& default_app() const { return app_; }

  /// On by default. While off, events are handed over but neither written nor kept.
  void set_collection_enabled(bool on);
  bool collection_enabled() const;

  void log_event(std::string_view name);
  void log_event(std::string_view name, std::vector<Parameter> parameters);

  /// Events collected so far, oldest first.
  std::vector<Event> events() const;
  /// True when some collected event has the name (and, when param is given, that parameter
  /// with that value).
  bool has_event(std::string_view name, std::optional<Parameter> param = std::nullopt) const;
  /// Called with each collected event, on the sender's thread (tests watch the order of
  /// events and log lines with it).
  void set_observer(std::function<void(const Event&)> observer);

  /// Blocks until the worker thread has run every check and continuation handed to it.
  void wait_idle();
  /// Where events go; empty without a data directory.
  const std::filesystem::path& events_file() const { return file_; }
  std::filesystem::path older_events_file() const;

  void on_services(Engine& engine) override;

  struct Worker;

 private:
  void append(const Event& event);

  const AnalyticsOptions options_;
  const App app_;
  const std::filesystem::path file_;
  std::shared_ptr<Worker> worker_shared_;

  struct Store;
  std::unique_ptr<Store> store_;
};

}  // namespace axle::analytics
