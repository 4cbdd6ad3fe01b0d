// The ad network and analytics stand-ins, set up from the settings, and the script commands
// that play the rewarded-ad and analytics paths headless.
#include "ads/MediationManager.h"
#include "analytics/AnalyticsConnection.h"
#include "content/game.h"
#include "content/services.h"
#include "platform/ads_sdk/ad_network.h"
#include "platform/ads_sdk/ad_overlay.h"
#include "platform/analytics_sdk/analytics.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/device/local_clock.h"
#include "platform/json/json.h"
#include "platform/script/script.h"
#include "platform/settings/settings.h"
#include "platform/ui/ui_driver.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace content {
namespace {

using Failure = std::optional<std::string>;

// A misspelled status is logged and treated as available, so a bad setting does not stop the game
// from starting.
axle::analytics::DependencyStatus dependency_status(const axle::Settings& s) {
  const std::string text = s.get_string("analytics.dependency_status", "available");
  if (auto status = axle::analytics::parse_status(text)) return *status;
  axle::log::error("Setting \"analytics.dependency_status\" is " + axle::json::quote(text) +
                   ", not a status; using available");
  return axle::analytics::DependencyStatus::Available;
}

// Null when the engine has no ad network, so callers test the result before using it.
axle::ads::AdNetwork* network_of(axle::Engine& engine) { return engine.get<axle::ads::AdNetwork>(); }

// Plays the ad on screen to the end on real time (the game's time scale does not matter), then
// presses its close control.
Failure watch_ad(axle::Engine& engine, axle::ScriptRunner::Continuation& then) {
  using Turn = axle::ScriptRunner::Turn;
  auto* network = network_of(engine);
  if (!network) return std::string("no ad network in this run");
  const auto screen = network->screen();
  if (!screen.showing) return std::string("no ad is showing");
  // One second of grace past the ad's length: a 5 second ad fails the command once more than 6
  // seconds of frames have been waited.
  const double limit = screen.length + 1.0;
  // The runner calls this again after each Turn::frame, and waited lives in the closure between
  // calls. It adds up fixed headless frame lengths rather than reading a clock, so the count
  // depends only on the number of frames. The network is looked up afresh each time, and a
  // vanished one reads as a default Screen.
  then = [limit, waited = 0.0](axle::Engine& e) mutable {
    auto* net = network_of(e);
    const auto now = net ? net->screen() : axle::ads::AdNetwork::Screen{};
    // Skipped on the first call, while waited is still 0; from then on an ad no longer showing is
    // a failure, even if its reward was earned.
    if (waited > 0.0 && !now.showing) return Turn::failed("the ad went away before its end");
    if (!now.reward_earned) {
      if (waited > limit) return Turn::failed("the ad never finished");
      waited += axle::kHeadlessFrame;
      return Turn::frame();
    }
    // The player's close control, through the real input path.
    if (auto f = axle::UiDriver::click(e, axle::ads::kOverlayClose)) return Turn::failed(*f);
    return Turn::done();
  };
  // No failure here means only that the wait has begun; the continuation decides how the command
  // ends.
  return std::nullopt;
}

// Accepts the text only if strtod consumes all of it, so "3s" is refused. Empty text needs its own
// test because there the end pointer equals the end of the string. "inf", "nan" and an overflowing
// "1e999" fail the isfinite test, and negative values are refused last.
std::optional<double> non_negative(const std::string& text) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(v) || v < 0.0) return std::nullopt;
  return v;
}

Failure set_network(axle::Engine& engine, const axle::ScriptArgs& a) {
  constexpr const char* usage = "expected: ad set latency_s|fill_rate|video_seconds|failure VALUE";
  auto* network = network_of(engine);
  if (!network) return std::string("no ad network in this run");
  if (a.words.size() != 2) return std::string(usage);
  // Works on a copy of the current config, so the other fields keep their values, and an error
  // return below leaves the network as it was.
  auto c = network->config();
  const std::string& key = a.words[0];
  const std::string& value = a.words[1];
  if (key == "failure") {
    auto f = axle::ads::parse_failure(value);
    if (!f) return "not a failure mode: " + value;
    c.failure = *f;
  } else {
    // The value is parsed before the key is recognised, so an unknown key with a bad number
    // reports the number, and with a good number gets the usage line.
    const auto v = non_negative(value);
    if (!v) return "not a number: " + value;
    if (key == "latency_s")
      c.latency_seconds = *v;
    else if (key == "fill_rate")
      c.fill_rate = std::min(*v, 1.0);
    else if (key == "video_seconds")
      c.video_seconds = *v;
    else
      return std::string(usage);
  }
  network->set_config(c);
  return std::nullopt;
}

}  // namespace

// Each lookup falls back to the default already in AdNetworkConfig, except the seed, which
// defaults to 1. Times below zero become 0 and the fill rate is held between 0 and 1, so a setting
// of 1.5 acts as 1.
axle::ads::AdNetworkConfig ad_network_config(const axle::Settings& s, bool headless) {
  axle::ads::AdNetworkConfig c;
  c.latency_seconds = std::max(0.0, s.get_double("ads.latency_s", c.latency_seconds));
  c.fill_rate = std::clamp(s.get_double("ads.fill_rate", c.fill_rate), 0.0, 1.0);
  c.video_seconds = std::max(0.0, s.get_double("ads.video_seconds", c.video_seconds));
  // Negative seeds become 0 before the cast; converted directly, -1 would wrap to the largest
  // 64-bit value.
  c.seed = static_cast<std::uint64_t>(std::max(0, s.get_int("ads.seed", 1)));
  c.paid_value = s.get_int("ads.paid_value_micros", static_cast<int>(c.paid_value));
  c.currency_code = s.get_string("ads.currency", c.currency_code);
  // Each adapter's readiness: true or false, or a state number of the network's own.
  c.adapters = s.get_int_map("ads.adapters");
  // An unknown name is logged and c.failure keeps the value AdNetworkConfig gave it.
  const std::string failure = s.get_string("ads.failure", "none");
  if (auto f = axle::ads::parse_failure(failure))
    c.failure = *f;
  else
    axle::log::error("Setting \"ads.failure\" is " + axle::json::quote(failure) + ", not a failure mode; using none");
  // Headless runs are repeatable: the frame waits for the callbacks it hands out.
  c.lockstep = headless;
  return c;
}

// Needs Settings and LocalClock in the engine beforehand, as install_game arranges, because both
// are looked up here. install_game also passes a copy of the options whose data_dir is cleared
// when the preference store keeps no writes, so analytics then gets no folder either.
void install_ad_and_analytics_sdks(axle::Engine& engine, const GameOptions& options) {
  // A new game: the services register afresh when their scene builds them.
  MediationManager::instance.reset();
  AnalyticsConnection::instance.reset();

  // Used when the engine has no settings, so that every lookup gives its default. It has to live
  // as long as the reference below, which may bind to it.
  axle::Settings empty;
  const axle::Settings& settings = engine.get<axle::Settings>() ? *engine.get<axle::Settings>() : empty;

  // Without threads of their own, the SDKs' callbacks come through the engine's queue.
  std::function<void(std::function<void()>)> post;
  // Left empty when the SDKs run threads of their own. The lambda holds the engine by reference,
  // so it must not be called after the engine is gone.
  if (!options.sdk_threads) post = [&engine](std::function<void()> fn) { engine.post(std::move(fn)); };
  axle::ads::AdNetworkConfig network = ad_network_config(settings, options.headless);
  network.post = post;
  // post has to be set before this line, because the config is moved into the system.
  engine.emplace_system<axle::ads::AdNetwork>(std::move(network), axle::ads::make_scene_overlay(engine));

  axle::analytics::AnalyticsOptions analytics;
  analytics.data_dir = options.data_dir;
  analytics.dependency_status = dependency_status(settings);
  analytics.app_name = settings.get_string("app.package_id", "axle");
  // A borrowed pointer, null when no LocalClock is installed.
  analytics.clock = engine.get<axle::LocalClock>();
  analytics.lockstep = options.headless;
  analytics.post = post;
  engine.emplace_system<axle::analytics::Analytics>(std::move(analytics));
}

// Each handler returns nothing on success or the text of the failure. Plain commands finish within
// the call, while "ad watch" is a waiting command that goes on over later frames.
void add_ad_and_analytics_script_commands(axle::ScriptRunner& runner) {
  runner.add_waiting_command(
      "ad watch",
      [](axle::Engine& engine, const axle::ScriptArgs&, axle::ScriptRunner::Continuation& then) {
        return watch_ad(engine, then);
      },
      " (play the ad on screen to its end, then close it)");
  runner.add_command(
      "ad close",
      [](axle::Engine& engine, const axle::ScriptArgs&) -> Failure {
        auto* network = network_of(engine);
        // Tested before the click, so a script is told that no ad is showing rather than given a
        // click failure on an absent control.
        if (!network || !network->screen().showing) return std::string("no ad is showing");
        return axle::UiDriver::click(engine, axle::ads::kOverlayClose);
      },
      " (press the close control of the ad on screen; before its end nothing is earned)");
  runner.add_command(
      "ad click",
      [](axle::Engine& engine, const axle::ScriptArgs&) -> Failure {
        auto* network = network_of(engine);
        if (!network || !network->screen().showing) return std::string("no ad is showing");
        return axle::UiDriver::click(engine, axle::ads::kOverlayPanel);
      },
      " (tap the ad on screen)");
  runner.add_command(
      "ad request",
      [](axle::Engine&, const axle::ScriptArgs& a) -> Failure {
        if (!MediationManager::instance) return std::string("no rewarded-ad service in this run");
        const std::string label = a.rest.empty() ? "ad request" : a.rest;
        MediationManager& service = *MediationManager::instance;
        // The label is captured by copy because the reward can come many frames later, after the
        // script arguments are gone. The command succeeds as soon as the request is made; a script
        // follows it with "ad watch" to earn the reward.
        service.ShowRewardedAd(
            RewardAction(service, [label] { axle::log::info("Reward earned: " + label); }));
        return std::nullopt;
      },
      "[LABEL]  (developer: ask for a rewarded ad whose reward logs \"Reward earned: LABEL\")");
  runner.add_command(
      "ad set", set_network,
      "latency_s|fill_rate|video_seconds|failure VALUE  (developer: change the ad network from now on)");
  runner.add_command(
      "expect ad",
      [](axle::Engine&, const axle::ScriptArgs& a) -> Failure {
        if (a.words.size() != 1 || (a.words[0] != "ready" && a.words[0] != "none"))
          return std::string("expected: expect ad ready|none");
        if (!MediationManager::instance) return std::string("no rewarded-ad service in this run");
        const auto ad = MediationManager::instance->_rewardedAd();
        // Having no ad and holding one that cannot be shown both count as "none".
        const bool ready = ad && ad->can_show_ad();
        // Fails when the state differs from the word asked for: "expect ad none" while an ad is
        // ready reports "an ad is ready".
        if (ready != (a.words[0] == "ready")) return std::string(ready ? "an ad is ready" : "no ad is ready");
        return std::nullopt;
      },
      "ready|none  (the rewarded-ad service holds an ad it can show, or not)");
  runner.add_command(
      "expect event",
      [](axle::Engine& engine, const axle::ScriptArgs& a) -> Failure {
        // Two words are refused, since a parameter name needs a value beside it.
        if (a.words.size() != 1 && a.words.size() != 3)
          return std::string("expected: expect event NAME [PARAM VALUE]");
        auto* analytics = engine.get<axle::analytics::Analytics>();
        if (!analytics) return std::string("no analytics service in this run");
        analytics->wait_idle();  // an event sent from the service's own thread counts too
        // Left empty when only a name was given, so the parameters are not compared.
        std::optional<axle::analytics::Parameter> param;
        if (a.words.size() == 3) param = axle::analytics::Parameter{a.words[1], a.words[2]};
        if (analytics->has_event(a.words[0], param)) return std::nullopt;
        // On failure, gathers the parameters of every event of that name, so two events with level
        // 1 and level 2 read " level=1 level=2". The message can then tell an event never sent
        // from one sent with other values.
        std::string found;
        for (const auto& e : analytics->events()) {
          if (e.name != a.words[0]) continue;
          for (const auto& p : e.parameters) found += " " + p.name + "=" + p.value;
        }
        if (!analytics->has_event(a.words[0])) return "no event " + a.words[0] + " was sent";
        return "no such parameter; " + a.words[0] + " was sent with" + (found.empty() ? " none" : found);
      },
      "NAME [PARAM VALUE]  (some analytics event sent so far has this name, and this parameter)");
  runner.add_command(
      "analytics call",
      [](axle::Engine&, const axle::ScriptArgs& a) -> Failure {
        if (a.words.size() != 1) return std::string("expected: analytics call OPERATION");
        // The name is checked first, without an instance, so a misspelled operation is reported as
        // such even in a run with no sender.
        if (!AnalyticsConnection::HasOperation(a.words[0])) return "no analytics operation " + a.words[0];
        if (!AnalyticsConnection::instance) return std::string("no analytics sender in this run");
        AnalyticsConnection::instance->Call(a.words[0]);
        return std::nullopt;
      },
      "OPERATION  (developer: run an AnalyticsConnection operation by name, e.g. levelstarted_Timer)");
}

}  // namespace content
