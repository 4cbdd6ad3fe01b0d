// The network stand-in. Everything it knows sits in one NetworkState behind one mutex: the
// configuration, the random source, the callbacks waiting for their time and the ad on
// screen. The frame hook moves the clock and hands the callbacks that are due to the worker
// thread, in the order they were asked for.
#include "platform/ads_sdk/ad_network.h"

#include "platform/ads_sdk/ad_overlay.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/json/json.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <random>
#include <thread>

namespace axle::ads {
namespace {

constexpr const char* kDomain = "axle.ads";

// Error codes as networks usually number them.
constexpr int kInternalError = 0;
constexpr int kInvalidRequest = 1;
constexpr int kNetworkError = 2;
constexpr int kNoFill = 3;

// An exception leaving a callback would end the process on the worker thread, and would skip the
// count that waiters depend on, so it is logged and dropped here.
template <class F>
void guarded(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    log::error(std::string("Ads: a callback failed: ") + e.what());
  } catch (...) {
    log::error("Ads: a callback failed");
  }
}

// Runs callbacks in order: on a thread of its own, where the main thread can wait for a batch to
// be done; or, handed a poster (a build without threads), on the engine's main-thread queue.
class Worker {
 public:
  explicit Worker(const std::function<void(std::function<void()>)>& post) : post_(post) {
#if AXLE_THREADS
    // Started in the body rather than the initializer list, because run() uses the mutex, the
    // conditions and the queue at once and they must all be constructed.
    if (!post_) thread_ = std::thread([this] { run(); });
#endif
  }
  ~Worker() { stop(); }

  // The ticket is the running total of callbacks submitted. After 3 earlier ones, a batch of 2
  // returns 5, and wait_for(5) ends when the fifth has finished. Without a worker thread the
  // ticket is 0, as there is nothing to wait for.
  std::uint64_t submit(std::vector<std::function<void()>> batch) {
    if (!threaded()) {
      for (auto& fn : batch) {
        if (post_) post_([fn = std::move(fn)] { guarded(fn); });
        else guarded(fn);
      }
      return 0;
    }
    std::lock_guard lock(mutex_);
    // After stop() the batch is dropped; waiting for the returned ticket ends at once because
    // stopping_ is set.
    if (stopping_) return submitted_;
    for (auto& fn : batch) queue_.push_back(std::move(fn));
    submitted_ += batch.size();
    wake_.notify_one();
    return submitted_;
  }
  // Waiting is for a worker thread's batches; the main-thread queue runs them in a frame to come.
  void wait_for(std::uint64_t ticket) {
    if (!threaded()) return;
    std::unique_lock lock(mutex_);
    // stopping_ has to release waiters as well, since callbacks cleared by stop() are never
    // counted as finished. Do not wait from inside a callback: it is counted only after it
    // returns.
    done_.wait(lock, [&] { return stopping_ || finished_ >= ticket; });
  }
  void wait_idle() {
    if (!threaded()) return;
    std::unique_lock lock(mutex_);
    // submitted_ is read again at each wake, so batches added during the wait are waited for too.
    done_.wait(lock, [&] { return stopping_ || finished_ >= submitted_; });
  }
  // Queued callbacks are discarded, but one already running is finished, because join waits for
  // it. A second call, such as the destructor's after ~AdNetwork, sees stopping_ and returns.
  void stop() {
    if (!threaded()) return;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      stopping_ = true;
      queue_.clear();
    }
    // The lock is released before notifying and joining: run() must take the mutex again to see
    // stopping_ and leave.
    wake_.notify_all();
    done_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

 private:
#if AXLE_THREADS
  bool threaded() const { return !post_; }
#else
  bool threaded() const { return false; }
#endif

  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      auto fn = std::move(queue_.front());
      queue_.pop_front();
      // The callback runs without the lock, so it may submit more work and the main thread can go
      // on queueing meanwhile.
      lock.unlock();
      guarded(fn);
      fn = nullptr;  // whatever it held goes here, off the lock
      lock.lock();
      // Counted even when the callback threw, since guarded has swallowed the exception.
      ++finished_;
      done_.notify_all();
    }
  }

  // Fixed for the worker's lifetime, so threaded() cannot change its answer between a submit and
  // its wait.
  const std::function<void(std::function<void()>)> post_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::deque<std::function<void()>> queue_;
  // The difference between the two totals is what is still queued or running; neither is ever
  // reset.
  std::uint64_t submitted_ = 0;
  std::uint64_t finished_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace

namespace {

// The one list of setting names: parsing and failure_settings both read it, so a new failure needs
// its entry only here.
constexpr std::pair<std::string_view, Failure> kFailures[] = {{"none", Failure::None},
                                                              {"no_fill", Failure::NoFill},
                                                              {"network_error", Failure::NetworkError},
                                                              {"empty_load", Failure::EmptyLoad},
                                                              {"fail_to_open", Failure::FailToOpen}};

}  // namespace

// The match is exact, including case; an unknown name gives nullopt, which differs from the valid
// "none".
std::optional<Failure> parse_failure(std::string_view text) {
  for (const auto& [name, failure] : kFailures) {
    if (name == text) return failure;
  }
  return std::nullopt;
}

std::vector<std::string> failure_settings() {
  std::vector<std::string> out;
  for (const auto& f : kFailures) out.emplace_back(f.first);
  return out;
}

std::string AdError::to_string() const {
  return "{\"code\":" + std::to_string(code) + ",\"domain\":" + json::quote(domain) +
         ",\"message\":" + json::quote(message) + "}";
}

std::string ResponseInfo::to_string() const {
  return "{\"response_id\":" + json::quote(response_id) + ",\"adapter\":" + json::quote(adapter) + "}";
}

// ---------------------------------------------------------------------------------------------
// The shared state

struct NetworkState : std::enable_shared_from_this<NetworkState> {
  struct Job {
    double due;
    // Breaks ties between jobs due at the same time, so they keep the order in which they were
    // queued.
    std::uint64_t order;
    std::function<void()> fn;
  };

  mutable std::mutex mutex;
  AdNetworkConfig config;
  std::mt19937_64 random;
  // Taken at construction, so the network has to be created on the main thread; show() compares
  // against it.
  const std::thread::id main_thread = std::this_thread::get_id();
  // The time of the latest pump, not a live clock. Delays and the video's elapsed time are
  // measured from it.
  double now = 0.0;
  std::vector<Job> jobs;
  std::uint64_t order = 0;
  std::uint64_t loads = 0;
  std::uint64_t responses = 0;
  bool stopped = false;

  // The ad on screen.
  std::shared_ptr<RewardedAd> showing;
  double shown_at = 0.0;
  bool earned = false;
  std::function<void(const Reward&)> on_earned;

  Worker worker;

  // config is declared before random and worker and so is initialized first; both read the stored
  // member, not the moved-from parameter.
  explicit NetworkState(AdNetworkConfig c) : config(std::move(c)), random(config.seed), worker(config.post) {}

  // The rest is called with the mutex held.
  void queue(double delay, std::function<void()> fn) {
    // Set by ~AdNetwork: an ad that outlives the network can still call in here, but nothing would
    // deliver the job.
    if (stopped) return;
    // A negative delay counts as zero. At now 10 with a delay of 0.5, the job is due at 10.5.
    jobs.push_back({now + std::max(0.0, delay), order++, std::move(fn)});
  }

  /// An event of ad, delivered with whatever handler the ad has when its turn comes.
  /// pick(handlers) gives the call to make, or nothing when no handler is set.
  template <class Pick>
  void queue_event(const std::shared_ptr<RewardedAd>& ad, Pick pick) {
    // The job holds the ad, and the ad holds this state, which holds the job. Delivery breaks that
    // cycle, or ~AdNetwork does by emptying the job list.
    queue(0.0, [ad, pick] {
      std::function<void()> call;
      {
        std::lock_guard lock(ad->network_->mutex);
        if (ad->phase_ == RewardedAd::Phase::Destroyed) return;
        // Only the choice of handler is made under the lock. The call itself comes after the lock
        // is released, because a handler may use the ad's methods, which take the same
        // non-recursive mutex.
        call = pick(ad->handlers_);
      }
      if (call) call();
    });
  }

  void queue_failed(const std::shared_ptr<RewardedAd>& ad, std::string message) {
    AdError error{kInternalError, kDomain, std::move(message)};
    queue_event(ad, [error](RewardedAd::Handlers& h) -> std::function<void()> {
      if (!h.failed) return {};
      return [fn = h.failed, error] { fn(error); };
    });
  }

  // Rates at or beyond 0 and 1 are answered without drawing a number, so they leave the random
  // sequence where it was.
  bool fills() {
    if (config.fill_rate >= 1.0) return true;
    if (config.fill_rate <= 0.0) return false;
    // Dropping 11 of 64 bits leaves 53, as many as a double holds exactly; scaled by 2^-53 that
    // gives a value from 0 up to but not including 1. At a fill rate of 0.25, draws below 0.25
    // fill.
    const double u = static_cast<double>(random() >> 11) * 0x1.0p-53;
    return u < config.fill_rate;
  }

  // The first adapter marked ready, in the order the configuration iterates them, is named as the
  // server; "axle" stands in when none is.
  std::string serving_adapter() const {
    for (const auto& [name, state] : config.adapters) {
      if (state == static_cast<int>(AdapterState::Ready)) return name;
    }
    return "axle";
  }
};

// ---------------------------------------------------------------------------------------------
// A rewarded ad

RewardedAd::RewardedAd(std::shared_ptr<NetworkState> network, std::string unit_id, ResponseInfo info)
    : network_(std::move(network)), unit_id_(std::move(unit_id)), info_(std::move(info)) {}

bool RewardedAd::can_show_ad() const {
  std::lock_guard lock(network_->mutex);
  return phase_ == Phase::Ready && !network_->showing;
}

// A refusal is not returned to the caller: it is queued as a failed event and arrives with a later
// pump. The exceptions are a wrong thread, which is only logged, and a destroyed ad, which is
// ignored.
void RewardedAd::show(std::function<void(const Reward&)> on_earned) {
  NetworkState& net = *network_;
  if (std::this_thread::get_id() != net.main_thread) {
    log::error("Ads: an ad can only be shown from the main thread");
    return;
  }
  std::lock_guard lock(net.mutex);
  if (phase_ == Phase::Destroyed) return;
  // Needs the ad to be owned by a shared_ptr, as load_rewarded creates it.
  auto self = shared_from_this();
  // Tested before the phase, so a ready ad is told that another one is in the way. Showing the ad
  // that is already on screen passes this test and fails the next.
  if (net.showing && net.showing != self) return net.queue_failed(self, "Another ad is already showing.");
  if (phase_ != Phase::Ready) return net.queue_failed(self, "The ad has already been shown.");
  if (net.config.failure == Failure::FailToOpen)
    return net.queue_failed(self, "The ad could not open full screen content.");

  // From here the ad cannot be shown a second time. Opened, impression and paid are queued with
  // the same due time, so their order numbers keep them in this sequence.
  phase_ = Phase::Showing;
  net.showing = self;
  net.shown_at = net.now;
  net.earned = false;
  net.on_earned = std::move(on_earned);
  net.queue_event(self, [](Handlers& h) { return h.opened; });
  net.queue_event(self, [](Handlers& h) { return h.impression; });
  const AdValue value{net.config.paid_value, net.config.currency_code};
  net.queue_event(self, [value](Handlers& h) -> std::function<void()> {
    if (!h.paid) return {};
    return [fn = h.paid, value] { fn(value); };
  });
}

void RewardedAd::destroy() {
  Handlers dropped;  // released off the lock: they may hold anything
  // Declared after dropped, so it is destroyed first: the mutex is already free when the old
  // handlers are released.
  std::lock_guard lock(network_->mutex);
  if (phase_ == Phase::Destroyed) return;
  phase_ = Phase::Destroyed;
  dropped = std::move(handlers_);
  handlers_ = {};
  // An ad on screen leaves it at the next frame (the overlay is the main thread's).
}

std::optional<ResponseInfo> RewardedAd::response_info() const {
  if (info_.response_id.empty()) return std::nullopt;
  return info_;
}

// Each setter takes the lock because the worker reads the handlers, and ignores a destroyed ad so
// that it does not pick up new handlers after destroy() released them.
#define AXLE_AD_SETTER(Name, Field, Type)                            \
  void RewardedAd::Name(Type fn) {                                   \
    std::lock_guard lock(network_->mutex);                           \
    if (phase_ != Phase::Destroyed) handlers_.Field = std::move(fn); \
  }
AXLE_AD_SETTER(set_on_paid, paid, std::function<void(const AdValue&)>)
AXLE_AD_SETTER(set_on_impression_recorded, impression, Handler)
AXLE_AD_SETTER(set_on_clicked, clicked, Handler)
AXLE_AD_SETTER(set_on_full_screen_content_opened, opened, Handler)
AXLE_AD_SETTER(set_on_full_screen_content_closed, closed, Handler)
AXLE_AD_SETTER(set_on_full_screen_content_failed, failed, std::function<void(const std::optional<AdError>&)>)
#undef AXLE_AD_SETTER

// ---------------------------------------------------------------------------------------------
// The network

AdNetwork::AdNetwork(AdNetworkConfig config, std::unique_ptr<AdOverlay> overlay)
    : state_(std::make_shared<NetworkState>(std::move(config))), overlay_(std::move(overlay)) {}

// Pending jobs and the ad on screen are moved into locals, so they are released after the lock.
// Ads share the state and may outlive the network; stopped then keeps them from queueing more.
AdNetwork::~AdNetwork() {
  std::vector<NetworkState::Job> dropped;
  std::shared_ptr<RewardedAd> showing;
  {
    std::lock_guard lock(state_->mutex);
    state_->stopped = true;
    dropped.swap(state_->jobs);
    showing = std::move(state_->showing);
    state_->on_earned = nullptr;
  }
  // Called with the mutex free, since a callback still running may need it before the worker can
  // be joined.
  state_->worker.stop();
  if (overlay_open_ && overlay_) overlay_->close();
}

// The status is built from the configuration as it is now, but is delivered by a later pump, even
// though the delay is zero.
void AdNetwork::initialize(std::function<void(const InitializationStatus&)> on_done) {
  std::lock_guard lock(state_->mutex);
  InitializationStatus status;
  for (const auto& [name, state] : state_->config.adapters) {
    status.adapters[name] = AdapterStatus{static_cast<AdapterState>(state), state == 1   ? "Ready."
                                                                            : state == 0 ? "Not ready."
                                                                                         : "Unknown state."};
  }
  state_->queue(0.0, [status = std::move(status), on_done = std::move(on_done)] {
    if (on_done) on_done(status);
  });
}

void AdNetwork::load_rewarded(std::string unit_id, const AdRequest&, LoadCallback on_done) {
  std::lock_guard lock(state_->mutex);
  ++state_->loads;
  // The job is stored inside the state, so a strong reference here would make the state keep
  // itself alive.
  std::weak_ptr<NetworkState> weak = state_;
  state_->queue(
      state_->config.latency_seconds, [weak, unit_id = std::move(unit_id), on_done = std::move(on_done)] {
        auto net = weak.lock();
        if (!net) return;
        std::shared_ptr<RewardedAd> ad;
        std::optional<AdError> error;
        {
          std::lock_guard lock(net->mutex);
          if (net->stopped) return;
          // The failure setting is read when the load comes due, not when it was requested, so a
          // change during the latency affects loads already under way.
          const Failure failure = net->config.failure;
          if (unit_id.empty()) {
            error = AdError{kInvalidRequest, kDomain, "Invalid ad unit id."};
          } else if (failure == Failure::NoFill) {
            error = AdError{kNoFill, kDomain, "No fill."};
          } else if (failure == Failure::NetworkError) {
            error = AdError{kNetworkError, kDomain, "Network error."};
          } else if (failure == Failure::EmptyLoad) {
            // neither
          } else if (!net->fills()) {
            error = AdError{kNoFill, kDomain, "No fill."};
          } else {
            // Only filled loads raise the response count, so the first one gets
            // "axle-rewarded-000001" whatever failed before it.
            char id[32];
            std::snprintf(id, sizeof id, "axle-rewarded-%06llu",
                          static_cast<unsigned long long>(++net->responses));
            ad = std::make_shared<RewardedAd>(net, unit_id, ResponseInfo{id, net->serving_adapter()});
          }
        }
        // The lock is released by now, so the callback can set the ad's handlers, which locks the
        // same mutex. An empty load passes neither ad nor error.
        if (on_done) on_done(std::move(ad), std::move(error));
      });
}

// Elapsed time moves with pump, so two calls between pumps give the same value.
AdNetwork::Screen AdNetwork::screen() const {
  std::lock_guard lock(state_->mutex);
  Screen s;
  if (!state_->showing) return s;
  s.showing = true;
  s.elapsed = state_->now - state_->shown_at;
  s.length = state_->config.video_seconds;
  s.reward_earned = state_->earned;
  return s;
}

bool AdNetwork::close_ad() {
  {
    std::lock_guard lock(state_->mutex);
    auto ad = state_->showing;
    if (!ad) return false;
    state_->showing.reset();
    state_->on_earned = nullptr;  // closed before the end: nothing earned
    // A destroyed ad keeps its phase, and the closed event queued below is then dropped at
    // delivery.
    if (ad->phase_ == RewardedAd::Phase::Showing) ad->phase_ = RewardedAd::Phase::Shown;
    state_->queue_event(ad, [](RewardedAd::Handlers& h) { return h.closed; });
  }
  // Outside the block because sync_overlay locks the mutex itself.
  sync_overlay();
  return true;
}

bool AdNetwork::click_ad() {
  std::lock_guard lock(state_->mutex);
  if (!state_->showing) return false;
  state_->queue_event(state_->showing, [](RewardedAd::Handlers& h) { return h.clicked; });
  return true;
}

// Advances the clock, settles the ad on screen, takes out the jobs that are due and passes them on
// as one batch. The overlay is synced before the batch is submitted, and callbacks run after the
// mutex is released.
void AdNetwork::pump(double now) {
  std::vector<std::function<void()>> due;
  {
    NetworkState& net = *state_;
    std::lock_guard lock(net.mutex);
    // The clock does not run backwards, so an earlier time passed in leaves it where it was.
    net.now = std::max(net.now, now);
    if (net.showing && net.showing->phase_ == RewardedAd::Phase::Destroyed) {
      net.showing.reset();
      net.on_earned = nullptr;
    }
    // A 30-second video shown at 12 is earned at the first pump that reaches 42, with the epsilon
    // absorbing rounding. The earned flag keeps later pumps from queueing the reward again. It is
    // queued before the split below, so it goes out in this same pump.
    if (net.showing && !net.earned && net.now - net.shown_at + kTimeEpsilon >= net.config.video_seconds) {
      net.earned = true;
      // Once the video has played out the reward is the player's: destroying the ad before
      // this reaches the worker does not take it back.
      net.queue(0.0, [fn = std::move(net.on_earned)] {
        if (fn) fn(Reward{});
      });
      net.on_earned = nullptr;
    }
    // Jobs still waiting go to the front and due ones to the tail, which is moved out and erased.
    // std::partition does not keep the order, hence the sort: first by due time, then by order
    // number.
    auto split = std::partition(net.jobs.begin(), net.jobs.end(),
                                [&](const NetworkState::Job& j) { return j.due > net.now + kTimeEpsilon; });
    std::vector<NetworkState::Job> ready(std::make_move_iterator(split),
                                         std::make_move_iterator(net.jobs.end()));
    net.jobs.erase(split, net.jobs.end());
    std::sort(ready.begin(), ready.end(), [](const auto& a, const auto& b) {
      return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (auto& j : ready) due.push_back(std::move(j.fn));
  }
  sync_overlay();
  if (due.empty()) return;
  // config() takes the mutex, so it can only be called after the block above has ended.
  const bool lockstep = config().lockstep;
  const std::uint64_t ticket = state_->worker.submit(std::move(due));
  // In lockstep the callbacks have finished before the frame goes on. The worker counts at least
  // this batch, and the mutex is free for the callbacks to use.
  if (lockstep) state_->worker.wait_for(ticket);
}

void AdNetwork::wait_idle() { state_->worker.wait_idle(); }

void AdNetwork::set_config(const AdNetworkConfig& config) {
  std::lock_guard lock(state_->mutex);
  // Reseeding only on a changed seed lets other settings change without restarting the random
  // sequence. The worker keeps the poster it was built with, whatever the new configuration holds.
  if (config.seed != state_->config.seed) state_->random.seed(config.seed);
  state_->config = config;
}

AdNetworkConfig AdNetwork::config() const {
  std::lock_guard lock(state_->mutex);
  return state_->config;
}

std::uint64_t AdNetwork::loads_started() const {
  std::lock_guard lock(state_->mutex);
  return state_->loads;
}

// The only clock the network sees, so ad latency and video length are counted in the engine's real
// time.
void AdNetwork::on_services(Engine& engine) { pump(engine.time().real_time()); }

// Copies what the overlay needs under the lock and calls it after release, because its close and
// click callbacks lock the mutex again. overlay_open_ remembers the last state, so open and close
// are each called once per ad shown.
void AdNetwork::sync_overlay() {
  if (!overlay_) return;
  bool showing = false;
  OverlayModel model;
  {
    std::lock_guard lock(state_->mutex);
    showing = state_->showing != nullptr;
    if (showing) {
      const double length = state_->config.video_seconds;
      const double left = std::max(0.0, length - (state_->now - state_->shown_at));
      model.seconds_left = left;
      // For a 30-second video 12 seconds in, 18 seconds are left and the fraction is 0.6. A zero
      // length gives 0 instead of a division by zero.
      model.fraction_left = length > 0.0 ? static_cast<float>(left / length) : 0.0f;
      model.reward_earned = state_->earned;
    }
  }
  if (showing && !overlay_open_) {
    overlay_open_ = true;
    overlay_->open(
        model, [this] { close_ad(); }, [this] { click_ad(); });
  } else if (showing) {
    overlay_->update(model);
  } else if (overlay_open_) {
    overlay_open_ = false;
    overlay_->close();
  }
}

}  // namespace axle::ads
