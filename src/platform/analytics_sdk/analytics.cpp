// The analytics stand-in: one worker thread for the dependency checks and their
// continuations, and a mutex around the event file and the in-memory list.
#include "platform/analytics_sdk/analytics.h"

#include "platform/core/log.h"
#include "platform/device/date_time.h"
#include "platform/device/local_clock.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace axle::analytics {
namespace {

// Records analytics events in a JSON-lines file and a bounded in-memory list, and answers
// dependency checks later with the status set in the options. A check posts a job to the worker;
// the job stores the result in the check's shared state and runs the waiting continuations, while
// a continuation added after that is posted as a job of its own. Events skip the worker: the
// logging thread writes them itself under the store's mutex, then calls the observer with the
// mutex released. Each check holds the worker weakly, so it can outlive the service.
struct StatusText {
  DependencyStatus status;
  std::string_view name;
  std::string_view setting;
};

constexpr std::array<StatusText, 8> kStatuses{{
    {DependencyStatus::Available, "Available", "available"},
    {DependencyStatus::UnavailableDisabled, "UnavailableDisabled", "unavailable_disabled"},
    {DependencyStatus::UnavailableInvalid, "UnavailableInvalid", "unavailable_invalid"},
    {DependencyStatus::UnavailableMissing, "UnavailableMissing", "unavailable_missing"},
    {DependencyStatus::UnavailablePermission, "UnavailablePermission", "unavailable_permission"},
    {DependencyStatus::UnavailableUpdating, "UnavailableUpdating", "unavailable_updating"},
    {DependencyStatus::UnavailableUpdateRequired, "UnavailableUpdateRequired", "unavailable_update_required"},
    {DependencyStatus::UnavailableOther, "UnavailableOther", "unavailable_other"},
}};

// Keeps an exception from a callback inside this call. One that escaped the worker's thread
// function would end the whole process.
template <class F>
void guarded(std::string_view what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    log::error("Analytics: " + std::string(what) + " failed: " + e.what());
  } catch (...) {
    log::error("Analytics: " + std::string(what) + " failed");
  }
}

}  // namespace

std::string_view status_name(DependencyStatus status) {
  for (const auto& s : kStatuses) {
    if (s.status == status) return s.name;
  }
  return "Unknown";
}

std::vector<std::string> status_settings() {
  std::vector<std::string> out;
  for (const auto& s : kStatuses) out.emplace_back(s.setting);
  return out;
}

// Matches the setting spelling exactly, case included: "unavailable_missing" parses, while the
// display name "UnavailableMissing" gives nothing.
std::optional<DependencyStatus> parse_status(std::string_view text) {
  for (const auto& s : kStatuses) {
    if (s.setting == text) return s.status;
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// The worker: jobs in order on a thread of its own, and a way to wait until it has none left; or,
// handed a poster (a build without threads), jobs on the engine's main-thread queue.

struct Analytics::Worker {
  const std::function<void(std::function<void()>)> poster;
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable idle;
  std::deque<std::function<void()>> jobs;
  // True from the moment a job leaves the queue until it returns. Without it, an empty queue would
  // look idle while the last job was still running.
  bool running_job = false;
  bool stopping = false;
  std::thread thread;

  explicit Worker(std::function<void(std::function<void()>)> post) : poster(std::move(post)) {
#if AXLE_THREADS
    if (!poster) thread = std::thread([this] { run(); });
#endif
  }
  // Jobs still queued are dropped, but one already running is waited for by the join. The flag is
  // set under the mutex so the worker cannot miss it between testing its condition and going to
  // sleep.
  ~Worker() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
      jobs.clear();
    }
    wake.notify_all();
    if (thread.joinable()) thread.join();
  }

  void post(std::function<void()> job) {
    // The thread is started in the constructor and joined in the destructor, so this test needs no
    // lock.
    if (!thread.joinable()) {
      // No thread: the engine's queue, or (no engine either) at once.
      if (poster) poster([job = std::move(job)] { guarded("a dependency-check continuation", job); });
      else guarded("a dependency-check continuation", job);
      return;
    }
    {
      std::lock_guard lock(mutex);
      if (stopping) return;
      jobs.push_back(std::move(job));
    }
    wake.notify_one();
  }

  // Must not be called from a job on the worker thread: that job keeps running_job true, so the
  // wait would never end. Without a thread it returns at once, even if the poster still holds
  // jobs.
  void wait_idle() {
    if (!thread.joinable()) return;
    std::unique_lock lock(mutex);
    idle.wait(lock, [&] { return stopping || (jobs.empty() && !running_job); });
  }

  void run() {
    std::unique_lock lock(mutex);
    for (;;) {
      wake.wait(lock, [&] { return stopping || !jobs.empty(); });
      if (stopping) break;
      auto job = std::move(jobs.front());
      jobs.pop_front();
      running_job = true;
      // The job runs unlocked so that it can post further jobs, and other threads can too, without
      // deadlock.
      lock.unlock();
      guarded("a dependency-check continuation", job);
      lock.lock();
      running_job = false;
      if (jobs.empty()) idle.notify_all();
    }
    idle.notify_all();
  }
};

// ---------------------------------------------------------------------------------------------
// Dependency checks

struct DependencyCheck::State {
  std::mutex mutex;
  std::optional<DependencyStatus> result;
  std::vector<std::function<void(DependencyStatus)>> continuations;
  std::weak_ptr<Analytics::Worker> worker;

  // On the worker thread.
  void complete(DependencyStatus status) {
    // The result is set and the list taken in one locked step, so a continuation added at the same
    // time is either in this list or sees the result and posts itself; none is lost or run twice.
    // Running them after the unlock lets a continuation call then() on the same check.
    std::vector<std::function<void(DependencyStatus)>> ready;
    {
      std::lock_guard lock(mutex);
      result = status;
      ready.swap(continuations);
    }
    for (auto& fn : ready) guarded("a dependency-check continuation", [&] { fn(status); });
  }
};

void DependencyCheck::then(std::function<void(DependencyStatus)> continuation) {
  if (!state_ || !continuation) return;
  std::unique_lock lock(state_->mutex);
  if (!state_->result) {
    state_->continuations.push_back(std::move(continuation));
    return;
  }
  const DependencyStatus status = *state_->result;
  // Released before posting, because with neither thread nor poster the continuation runs inside
  // post() and may use this check again. If the worker is already gone, the continuation is
  // dropped.
  lock.unlock();
  // Already complete: the continuation still runs where every continuation runs.
  if (auto worker = state_->worker.lock()) {
    worker->post([fn = std::move(continuation), status] { fn(status); });
  }
}

// ---------------------------------------------------------------------------------------------
// The service

struct Analytics::Store {
  mutable std::mutex mutex;
  bool collection = true;
  std::deque<Event> events;
  std::function<void(const Event&)> observer;
  bool failing = false;  // the last append failed
};

namespace {
std::filesystem::path events_path(const std::filesystem::path& dir) {
  return dir.empty() ? std::filesystem::path() : dir / "events.jsonl";
}
}  // namespace

Analytics::Analytics(AnalyticsOptions options)
    : options_(std::move(options)),
      app_{options_.app_name},
      file_(events_path(options_.data_dir)),
      store_(std::make_unique<Store>()) {
  // Shared so that a check's state can tell whether the worker is still there.
  worker_shared_ = std::make_shared<Worker>(options_.post);
}

Analytics::~Analytics() { worker_shared_.reset(); }

std::filesystem::path Analytics::older_events_file() const {
  return file_.empty() ? std::filesystem::path() : file_.parent_path() / "events.1.jsonl";
}

DependencyCheck Analytics::check_and_fix_dependencies() {
  auto state = std::make_shared<DependencyCheck::State>();
  state->worker = worker_shared_;
  const DependencyStatus status = options_.dependency_status;
  // The job shares ownership of the state, so the check completes even if the caller discards the
  // returned handle. The status is copied now; with neither thread nor poster, the check is
  // complete before this returns.
  worker_shared_->post([state, status] { state->complete(status); });
  return DependencyCheck(state);
}

void Analytics::set_collection_enabled(bool on) {
  std::lock_guard lock(store_->mutex);
  store_->collection = on;
}

bool Analytics::collection_enabled() const {
  std::lock_guard lock(store_->mutex);
  return store_->collection;
}

void Analytics::log_event(std::string_view name) { log_event(name, {}); }

void Analytics::log_event(std::string_view name, std::vector<Parameter> parameters) {
  Event event;
  event.time = (options_.clock ? options_.clock->now() : DateTime::now_local()).to_round_trip();
  event.name = std::string(name);
  event.parameters = std::move(parameters);

  std::function<void(const Event&)> observer;
  {
    std::lock_guard lock(store_->mutex);
    // With collection off, the event reaches neither the file, the list nor the observer.
    if (!store_->collection) return;
    append(event);
    // The oldest events go first: with a limit of 2 and A, B held, adding C leaves B and C. A
    // limit of 0 keeps nothing in memory, though the file still gets the line.
    store_->events.push_back(event);
    while (store_->events.size() > options_.kept_in_memory) store_->events.pop_front();
    observer = store_->observer;
  }
  // Called on a copy outside the lock, so the observer may log events or read the list itself. An
  // exception it throws reaches the caller of log_event.
  if (observer) observer(event);
}

// Called with the store's mutex held, so lines from different threads never interleave.
void Analytics::append(const Event& event) {
  if (file_.empty()) return;
  nlohmann::ordered_json line;
  line["time"] = event.time;
  line["name"] = event.name;
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  // A repeated parameter name keeps its last value in the file, while the in-memory event holds
  // both.
  for (const auto& p : event.parameters) params[p.name] = p.value;
  line["params"] = std::move(params);
  // The compact form escapes line breaks inside strings, so each event stays on one line. Invalid
  // UTF-8 is replaced rather than making dump throw.
  const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

  // Keep the file bounded: one older file, replaced at each turn.
  std::error_code ec;
  const auto size = std::filesystem::file_size(file_, ec);
  // With a limit of 1000, a 900-byte file and a 200-byte line turn the file over, while 800 and
  // 200 do not. An empty file is never moved, so a single line above the limit is still written. A
  // missing file sets ec and skips this step.
  if (!ec && size > 0 && size + text.size() > options_.rotate_bytes) {
    std::filesystem::rename(file_, older_events_file(), ec);
    if (ec) log::error("Analytics: could not move " + file_.string() + " aside: " + ec.message());
  }

  std::FILE* f = std::fopen(file_.c_str(), "ab");
  int failure = f ? 0 : errno;
  if (f) {
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // Saved before fclose, which may overwrite errno. The close is checked as well, since buffered
    // data may first fail to reach the disk there.
    const int write_errno = errno;
    if (std::fclose(f) != 0 && written) failure = errno;
    if (!written) failure = write_errno;
  }
  // One line for a run of failures: a folder that cannot be written would fail every event.
  if (failure != 0 && !store_->failing)
    log::error("Analytics: could not append an event to " + file_.string() + ": " + std::strerror(failure));
  // A successful append clears the flag, so the next failure is logged again.
  store_->failing = failure != 0;
}

std::vector<Event> Analytics::events() const {
  std::lock_guard lock(store_->mutex);
  return {store_->events.begin(), store_->events.end()};
}

// Searches the in-memory list, so events already pushed out by the limit are not found. When a
// parameter is given, one event must have both the name and an equal parameter.
bool Analytics::has_event(std::string_view name, std::optional<Parameter> param) const {
  std::lock_guard lock(store_->mutex);
  for (const auto& e : store_->events) {
    if (e.name != name) continue;
    if (!param) return true;
    for (const auto& p : e.parameters) {
      if (p == *param) return true;
    }
  }
  return false;
}

void Analytics::set_observer(std::function<void(const Event&)> observer) {
  std::lock_guard lock(store_->mutex);
  store_->observer = std::move(observer);
}

void Analytics::wait_idle() { worker_shared_->wait_idle(); }

void Analytics::on_services(Engine&) {
  // In lockstep, the frame waits here until the worker's queue is empty, so continuations land in
  // the same frame on every run.
  if (options_.lockstep) wait_idle();
}

}  // namespace axle::analytics
