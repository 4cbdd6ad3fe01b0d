// The rewarded-video network the game talks to: start-up with a readiness report per adapter,
// rewarded ads loaded after a latency (failing by a fill rate), shown full screen with a
// countdown, and the six events of a shown ad. Every callback arrives on the network's own
// worker thread, as a real network's do (or, without threads, through the engine's main-thread
// queue); timing follows the engine's real (unscaled) time.
#pragma once

#include "platform/core/system.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace axle::ads {

class AdOverlay;

/// An adapter's start-up state. The network may report values beyond these two.
enum class AdapterState : int { NotReady = 0, Ready = 1 };

struct AdapterStatus {
  AdapterState initialization_state = AdapterState::NotReady;
  std::string description;
};

/// What initialisation reports: every adapter by name, in name order.
struct InitializationStatus {
  std::map<std::string, AdapterStatus> adapters;
  const std::map<std::string, AdapterStatus>& adapter_status_map() const { return adapters; }
};

/// Targeting for a load. The default request asks for nothing special.
struct AdRequest {
  std::vector<std::string> keywords;
};

struct AdError {
  int code = 0;
  std::string domain;
  std::string message;
  /// {"code":3,"domain":"axle.ads","message":"No fill."}
  std::string to_string() const;
};

/// Which source served an ad.
struct ResponseInfo {
  std::string response_id;
  std::string adapter;
  /// {"response_id":"...","adapter":"..."}
  std::string to_string() const;
};

/// What an impression earned: micros of the currency.
struct AdValue {
  std::int64_t value = 0;
  std::string currency_code;
};

struct Reward {
  std::string type = "reward";
  double amount = 1.0;
};

/// Ways to make the network misbehave, so the game's failure paths can be played.
enum class Failure {
  None,
  NoFill,        // every load fails with "No fill."
  NetworkError,  // every load fails with a network error
  EmptyLoad,     // a load completes with neither an ad nor an error
  FailToOpen,    // every show fails to open (the ad stays loaded and showable)
};
/// "none", "no_fill", "network_error", "empty_load", "fail_to_open"; nothing for anything else.
std::optional<Failure> parse_failure(std::string_view text);
/// Every spelling parse_failure takes.
std::vector<std::string> failure_settings();

struct AdNetworkConfig {
  double latency_seconds = 1.5;
  /// Share of loads that get an ad, 0 to 1, drawn from a random source seeded with seed.
  double fill_rate = 1.0;
  std::uint64_t seed = 1;
  /// Length of a rewarded video; watching it to the end earns the reward.
  double video_seconds = 5.0;
  /// Adapter name to its state number (0 not ready, 1 ready, others are the network's own).
  std::map<std::string, int> adapters;
  Failure failure = Failure::None;
  /// What each impression pays.
  std::int64_t paid_value = 2500;
  std::string currency_code = "USD";
  /// The frame waits for the callbacks it hands out, so a run is repeatable (headless);
  /// otherwise they run whenever the worker gets to them, as a real network's do.
  bool lockstep = true;
  /// Where the callbacks run. Empty: on the network's own worker thread. Set (a build without
  /// threads: the web), each due callback is handed to it, the engine's main-thread queue, and
  /// runs at the start of the next frame; the delays are the same. Read when the network is made.
  std::function<void(std::function<void()>)> post;
};

struct NetworkState;

/// A loaded rewarded ad. Safe from any thread except show(), which is the main thread's.
class RewardedAd : public std::enable_shared_from_this<RewardedAd> {
 public:
  using Handler = std::function<void()>;

  /// Loaded, not destroyed, not yet shown, and nothing else on screen.
  bool can_show_ad() const;
  /// Full screen. on_earned (worker thread) comes once the video has played to the end; the
  /// player closes the ad after that, or earlier and earns nothing. A show that cannot
  /// happen is reported by the failed-to-open event.
  void show(std::function<void(const Reward&)> on_earned);
  /// No event of this ad arrives after this; an ad on screen goes away. A reward already
  /// earned (the video played out) is still reported.
  void destroy();
  /// Which source served it; may be empty.
  std::optional<ResponseInfo> response_info() const;
  const std::string& ad_unit_id() const { return unit_id_; }

  // The six events, each replacing any handler set before.
  void set_on_paid(std::function<void(const AdValue&)> fn);
  void set_on_impression_recorded(Handler fn);
  void set_on_clicked(Handler fn);
  void set_on_full_screen_content_opened(Handler fn);
  void set_on_full_screen_content_closed(Handler fn);
  void set_on_full_screen_content_failed(std::function<void(const std::optional<AdError>&)> fn);

  enum class Phase { Ready, Showing, Shown, Destroyed };
  struct Handlers {
    std::function<void(const AdValue&)> paid;
    Handler impression;
    Handler clicked;
    Handler opened;
    Handler closed;
    std::function<void(const std::optional<AdError>&)> failed;
  };

  /// Made by the network when a load fills.
  RewardedAd(std::shared_ptr<NetworkState> network, std::string unit_id, ResponseInfo info);

 private:
  friend struct NetworkState;
  friend class AdNetwork;
  std::shared_ptr<NetworkState> network_;
  const std::string unit_id_;
  const ResponseInfo info_;
  // Guarded by the network's mutex.
  Phase phase_ = Phase::Ready;
  Handlers handlers_;
};

using LoadCallback = std::function<void(std::shared_ptr<RewardedAd> ad, std::optional<AdError> error)>;

/// The network. Its frame hook (on_services) moves it to the frame's real time, shows the
/// countdown and hands out the callbacks that are due.
class AdNetwork final : public System {
 public:
  explicit AdNetwork(AdNetworkConfig config, std::unique_ptr<AdOverlay> overlay = nullptr);
  ~AdNetwork() override;
  AdNetwork(const AdNetwork&) = delete;
  AdNetwork& operator=(const AdNetwork&) = delete;

  /// Starts the adapters; on_done gets their readiness (worker thread).
  void initialize(std::function<void(const InitializationStatus&)> on_done);
  /// A rewarded ad for the unit, after the latency; on_done gets an ad or an error (or, with
  /// the empty-load failure, neither). Any thread.
  void load_rewarded(std::string unit_id, const AdRequest& request, LoadCallback on_done);

  /// The ad on screen, as the player sees it.
  struct Screen {
    bool showing = false;
    double elapsed = 0.0;  // real seconds since it opened
    double length = 0.0;
    bool reward_earned = false;
  };
  Screen screen() const;
  /// The player's close control: false when no ad is on screen. Main thread.
  bool close_ad();
  /// The player taps the ad: false when no ad is on screen. Main thread.
  bool click_ad();

  /// Moves the network to now (real seconds): the countdown moves, and the callbacks due by
  /// now go to the worker thread (lockstep: and have run when this returns). Main thread;
  /// the engine calls it at the start of every frame.
  void pump(double now);
  /// Blocks until every callback handed out has run.
  void wait_idle();

  /// Change the behaviour from now on (fill rate, failures...) for a test or a script.
  void set_config(const AdNetworkConfig& config);
  AdNetworkConfig config() const;
  /// Loads asked for so far.
  std::uint64_t loads_started() const;

  void on_services(Engine& engine) override;

 private:
  void sync_overlay();
  std::shared_ptr<NetworkState> state_;
  std::unique_ptr<AdOverlay> overlay_;
  bool overlay_open_ = false;
};

}  // namespace axle::ads
