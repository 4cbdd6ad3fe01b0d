// Rewarded ads as the player meets them in the main menu, as a table of timelines: presses of
// the real offers, loads, ads watched or closed early, a second request, a scene change under
// the ad, quitting and pausing. Each timeline must leave exactly the coins its watched ads
// earned, each paid once and to the request that showed it. Every row runs twice: with the
// network's callbacks in lockstep with the frame (headless) and running free on its thread
// while the frame goes on (windowed), which the thread sanitizer run checks too.
#include "ads/MediationManager.h"
#include "state/SceneIndex.h"
#include "frontend/Main.h"
#include "game_fixture.h"
#include "platform/ads_sdk/ad_network.h"
#include "platform/ads_sdk/ad_overlay.h"
#include "platform/ui/ui_driver.h"
#include "state/PrefKeys.h"
#include "state/Prefs.h"

#include <climits>
#include <string>
#include <vector>

namespace {

using axle::ads::AdNetwork;

constexpr const char* kFree250 = "MainMenu/MainPanel/FreeCoins";
constexpr const char* kPlay = "MainMenu/MainPanel/Play";
constexpr const char* kShop = "MainMenu/MainPanel/Shop";
constexpr const char* kCoinsTab = "MainMenu/Shop/Tabs/Coins";
constexpr const char* kOffer250 = "MainMenu/Shop/CoinsPage/Offer250";
constexpr const char* kOffer700 = "MainMenu/Shop/CoinsPage/Offer700";

struct Step {
  enum Kind {
    Click,       // press a control through the real input path
    Request700,  // the 700 offer asked for in code (a key binding, a level's own control)
    Loaded,      // frames until the service holds an ad it can show
    Watch,       // frames until the ad on screen has played out, then its close control
    CloseEarly,  // a second of the ad, then its close control
    Wait,        // seconds of frames
    Coins,       // the balance must be this now
    Pause,       // the application goes to the background
    Resume,
    Quit,        // the player quits: the frame ends and the quit hooks run
  } kind;
  const char* path = nullptr;
  double seconds = 0.0;
  int coins = 0;
};

Step click(const char* path) { return {.kind = Step::Click, .path = path}; }
Step wait(double seconds) { return {.kind = Step::Wait, .seconds = seconds}; }
Step coins(int n) { return {.kind = Step::Coins, .coins = n}; }
const Step kLoaded{.kind = Step::Loaded};
const Step kWatch{.kind = Step::Watch};
const Step kCloseEarly{.kind = Step::CloseEarly};
const Step kRequest700{.kind = Step::Request700};
const Step kPause{.kind = Step::Pause};
const Step kResume{.kind = Step::Resume};
const Step kQuit{.kind = Step::Quit};

struct Timeline {
  const char* name;
  std::vector<std::string> settings;
  int start_coins = 0;
  std::vector<Step> steps;
  int coins;  // once everything has settled
};

class AdsTimeline : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    axle::log::set_console(false);
    axle::log::clear();
  }

  void run(const Timeline& t) {
    SCOPED_TRACE(t.name);
    axle::log::clear();
    axle::Engine engine;
    install_game_with(engine, t.settings);
    AdNetwork& network = *engine.get<AdNetwork>();
    const bool lockstep = GetParam();
    auto config = network.config();
    config.lockstep = lockstep;
    network.set_config(config);
    auto frame = [&] {
      engine.run_frame(axle::kHeadlessFrame);
      // The virtual clock runs far ahead of real time: let the network's thread catch up.
      if (!lockstep) network.wait_idle();
    };
    auto frames_until = [&](auto done) {
      for (int i = 0; i < 600 && !done(); ++i) frame();
      return done();
    };
    auto ready = [] {
      auto ad = MediationManager::instance ? MediationManager::instance->_rewardedAd() : nullptr;
      return ad && ad->can_show_ad();
    };
    auto press = [&](const char* path) {
      const auto error = axle::UiDriver::click(engine, path);
      EXPECT_FALSE(error) << path << ": " << *error;
      if (!lockstep) network.wait_idle();
    };

    Prefs::SetInt(PrefKeys::POLICY, 1);
    Prefs::SetInt(PrefKeys::First_Time_Name, 1);
    daily_reward_claimed_just_now(engine);
    Prefs::SetInt(PrefKeys::TotalScore, t.start_coins);
    content::boot(engine);
    ASSERT_TRUE(frames_until([&] { return engine.scenes().active_index() == SceneIndex::MainMenu; }));
    frame();

    bool quit = false;
    for (std::size_t i = 0; i < t.steps.size(); ++i) {
      SCOPED_TRACE("step " + std::to_string(i));
      const Step& s = t.steps[i];
      switch (s.kind) {
        case Step::Click:
          press(s.path);
          break;
        case Step::Request700:
          ASSERT_TRUE(Main::Instance);
          Main::Instance->GetReward700Fun();
          break;
        case Step::Loaded:
          EXPECT_TRUE(frames_until(ready)) << "no ad loaded";
          break;
        case Step::Watch:
          EXPECT_TRUE(network.screen().showing) << "no ad on screen";
          frames_until([&] { return !network.screen().showing || network.screen().reward_earned; });
          if (!network.screen().showing) {
            ADD_FAILURE() << "the ad went away before its end";
            break;
          }
          press(axle::ads::kOverlayClose);
          break;
        case Step::CloseEarly:
          for (int f = 0; f < 60; ++f) frame();
          EXPECT_TRUE(network.screen().showing) << "no ad on screen";
          if (network.screen().showing) press(axle::ads::kOverlayClose);
          break;
        case Step::Wait:
          for (double waited = 0.0; waited + 1e-9 < s.seconds; waited += axle::kHeadlessFrame) frame();
          break;
        case Step::Coins:
          EXPECT_EQ(Prefs::GetInt(PrefKeys::TotalScore), s.coins);
          break;
        case Step::Pause:
          engine.set_application_paused(true);
          break;
        case Step::Resume:
          engine.set_application_paused(false);
          break;
        case Step::Quit:
          engine.quit();
          frame();
          engine.shut_down();
          quit = true;
          break;
      }
      if (quit) break;
    }
    if (!quit) {
      for (int f = 0; f < 120; ++f) frame();  // nothing more comes for what was watched
    }
    EXPECT_EQ(Prefs::GetInt(PrefKeys::TotalScore), t.coins);
  }
};

TEST_P(AdsTimeline, EveryWatchedAdPaysOnceAndOnlyTheRequestThatShowedIt) {
  const std::vector<Timeline> timelines = {
      {.name = "watched to the end", .steps = {kLoaded, click(kFree250), kWatch}, .coins = 250},
      {.name = "closed early pays nothing", .steps = {kLoaded, click(kFree250), kCloseEarly}, .coins = 0},
      {.name = "a press before the load only asks for one; the press after it is paid",
       .settings = {"ads.latency_s=6"},
       .steps = {click(kFree250), coins(0), kLoaded, click(kFree250), kWatch},
       .coins = 250},
      {.name = "a second load in flight leaves the ad on screen alone",
       .steps = {kLoaded, click(kFree250), kCloseEarly, wait(0.5), click(kFree250), kLoaded, click(kFree250),
                 wait(1.0), kWatch},
       .coins = 250},
      {.name = "a request while an ad is on screen leaves that ad and its reward alone",
       .steps = {kLoaded, click(kFree250), wait(1.0), kRequest700, kWatch},
       .coins = 250},
      {.name = "the scene changes between the request and the reward",
       .steps = {kLoaded, click(kPlay), click(kFree250), kWatch},
       .coins = 250},
      {.name = "two ads watched back to back pay each its own",
       .settings = {"ads.latency_s=0"},
       .steps = {click(kShop), click(kCoinsTab), kLoaded, click(kOffer250), kWatch, kLoaded, click(kOffer700),
                 coins(0), wait(0.2), coins(250), kWatch},
       .coins = 950},
      {.name = "quitting before the reward's delay is up",
       .steps = {kLoaded, click(kFree250), kWatch, kQuit},
       .coins = 250},
      {.name = "pausing before the reward's delay is up pays at once, and only once",
       .steps = {kLoaded, click(kFree250), kWatch, kPause, coins(250), wait(0.5), kResume},
       .coins = 250},
      {.name = "a balance near the limit saturates",
       .start_coins = INT_MAX - 100,
       .steps = {kLoaded, click(kFree250), kWatch},
       .coins = INT_MAX},
  };
  for (const Timeline& t : timelines) run(t);
}

INSTANTIATE_TEST_SUITE_P(Ads, AdsTimeline, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Lockstep" : "FreeRunning"; });

}  // namespace
