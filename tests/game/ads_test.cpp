// The rewarded-ad service in the whole game: it lives on the splash scene and survives loads,
// keeps an ad loaded, and runs a caller's reward 0.15 s of real time after the player earned
// it, never inside the network's callback and never on an owner that is gone (only the part
// of the reward the player keeps runs then).
#include "ads/MediationManager.h"
#include "state/SceneIndex.h"
#include "game_fixture.h"
#include "platform/ads_sdk/ad_network.h"

#include <thread>

namespace {

using axle::ads::AdNetwork;

// A caller of the service with a reward of its own, as the menu and the level are.
struct Caller : axle::Behaviour {
  std::vector<std::string> rewards;
  std::thread::id reward_thread;
  double rewarded_at = -1.0;  // real time
  void GiveA() { reward("A"); }
  void GiveB() { reward("B"); }
  void reward(std::string what) {
    rewards.push_back(std::move(what));
    reward_thread = std::this_thread::get_id();
    rewarded_at = engine().time().real_time();
  }
};

class AdsService : public ::testing::Test {
 protected:
  void SetUp() override {
    axle::log::set_console(false);
    axle::log::clear();
  }
  /// The game up to its first loaded ad (settings overrides first).
  void boot(std::vector<std::string> overrides = {}) {
    install_game_with(engine, std::move(overrides));
    network = engine.get<AdNetwork>();
    content::boot(engine);
  }
  void run_until_loaded() {
    for (int i = 0; i < 600 && !ready(); ++i) engine.run_frame(axle::kHeadlessFrame);
    ASSERT_TRUE(ready());
  }
  bool ready() const {
    auto ad = MediationManager::instance ? MediationManager::instance->_rewardedAd() : nullptr;
    return ad && ad->can_show_ad();
  }
  /// Frames until the ad on screen has played to its end.
  void watch_to_end() {
    ASSERT_TRUE(network->screen().showing);
    for (int i = 0; i < 600 && !network->screen().reward_earned; ++i) engine.run_frame(axle::kHeadlessFrame);
    ASSERT_TRUE(network->screen().reward_earned);
  }
  Caller& caller() {
    if (!caller_) {  // it outlives the splash, as the callers' scenes are left only when a test says so
      axle::SceneObject& o = engine.create_object("Caller");
      o.dont_destroy_on_load();
      caller_ = &o.add<Caller>();
    }
    return *caller_;
  }
  MediationManager& service() { return *MediationManager::instance; }
  /// Index of the first kept log line equal to text at or after from; -1 when none.
  static int line_of(const std::string& text, int from = 0) {
    const auto lines = axle::log::lines();
    for (int i = from; i < static_cast<int>(lines.size()); ++i)
      if (lines[i].text == text) return i;
    return -1;
  }
  static int count_of(const std::string& text) {
    int n = 0;
    for (const auto& l : axle::log::lines()) n += l.text == text;
    return n;
  }

  axle::Engine engine;
  AdNetwork* network = nullptr;
  Caller* caller_ = nullptr;
};

TEST_F(AdsService, TheSplashHoldsTheServiceWhichLoadsAnAdAndSurvivesIntoTheMenu) {
  boot();
  ASSERT_TRUE(MediationManager::instance);
  MediationManager* first = MediationManager::instance.get();
  EXPECT_EQ(&first->object(), engine.find("MediationManager"));
  EXPECT_EQ(first->_RewardedAdUnitId, "example-rewarded-unit-0001");

  engine.run_frames(2);  // the scene starts (a load, the start-up); the start-up reports a frame later
  EXPECT_EQ(network->loads_started(), 1u);
  EXPECT_TRUE(axle::log::contains("Loading rewarded ad."));
  EXPECT_TRUE(axle::log::contains("Adapter: ExampleMediationPartner is initialized."));
  EXPECT_TRUE(axle::log::contains("Adapter: ExampleNetwork is initialized."));
  EXPECT_FALSE(first->_rewardedAd());

  engine.run_for(1.5);  // the network's latency
  ASSERT_TRUE(ready());
  EXPECT_GT(line_of("Rewarded ad loaded with response : "
                    "{\"response_id\":\"axle-rewarded-000001\",\"adapter\":\"ExampleMediationPartner\"}"),
            line_of("Loading rewarded ad."));

  engine.run_for(4.0);
  ASSERT_EQ(engine.scenes().active_index(), SceneIndex::MainMenu);
  EXPECT_EQ(MediationManager::instance.get(), first);
  EXPECT_TRUE(ready());
  EXPECT_FALSE(engine.find("MediationNetworkManager"));  // start-up belongs to the splash only
}

TEST_F(AdsService, AShowWithNoAdStartsALoadAndTheSecondPressIsTheOneRewarded) {
  boot();
  engine.run_frames(1);
  service().ShowRewardedAd(RewardAction(caller(), &Caller::GiveA));  // nothing loaded yet
  EXPECT_EQ(network->loads_started(), 2u);
  engine.run_frames(1);
  EXPECT_FALSE(network->screen().showing);
  EXPECT_TRUE(service().HasPendingAction());

  run_until_loaded();
  service().ShowRewardedAd(RewardAction(caller(), &Caller::GiveB));
  engine.run_frames(1);
  watch_to_end();
  network->close_ad();
  engine.run_for(0.2);
  EXPECT_EQ(caller().rewards, std::vector<std::string>{"B"});
  EXPECT_FALSE(service().HasPendingAction());
}

TEST_F(AdsService, ARewardEarnedAtTimeScaleZeroRunsOnTheMainThreadAfterAFurtherRealPointOneFive) {
  boot();
  run_until_loaded();
  engine.time().set_scale(0.0f);  // a paused level, an outcome panel
  service().ShowRewardedAd(RewardAction(caller(), &Caller::GiveA));
  engine.run_frames(1);
  watch_to_end();
  const double earned_at = engine.time().real_time() - axle::kHeadlessFrame;  // the frame that saw the end
  EXPECT_TRUE(caller().rewards.empty());  // not inside the network's callback

  engine.run_for(0.15 - axle::kHeadlessFrame);
  EXPECT_TRUE(caller().rewards.empty());
  engine.run_for(axle::kHeadlessFrame);
  ASSERT_EQ(caller().rewards.size(), 1u);
  EXPECT_NEAR(caller().rewarded_at - earned_at, 0.15, 1e-9);
  EXPECT_EQ(caller().reward_thread, std::this_thread::get_id());
  EXPECT_TRUE(network->screen().showing);  // earned before the player closed it
}

TEST_F(AdsService, ClosingEarlyKeepsTheActionPendingUntilAnEarnedRewardRunsIt) {
  boot();
  run_until_loaded();
  service().ShowRewardedAd(RewardAction(caller(), &Caller::GiveA));
  engine.run_for(2.0);
  const int mark = static_cast<int>(axle::log::lines().size());
  network->close_ad();
  engine.run_frames(1);
  // The closed ad goes and a fresh one loads, then the close is logged.
  const int destroying = line_of("Destroying rewarded ad.", mark);
  const int loading = line_of("Loading rewarded ad.", mark);
  const int closed = line_of("Rewarded ad full screen content closed.", mark);
  EXPECT_GE(destroying, 0);
  EXPECT_LT(destroying, loading);
  EXPECT_LT(loading, closed);
  EXPECT_FALSE(service()._rewardedAd());

  engine.run_for(1.0);
  EXPECT_TRUE(caller().rewards.empty());
  EXPECT_TRUE(service().HasPendingAction());

  run_until_loaded();
  service().OnClickShowRewardedAd();  // a bare show: the earned reward runs what is pending
  engine.run_frames(1);
  watch_to_end();
  engine.run_for(0.2);
  EXPECT_EQ(caller().rewards, std::vector<std::string>{"A"});
}

TEST_F(AdsService, SuccessRunsThePendingActionOnlyOnce) {
  boot();
  engine.run_frames(1);
  service().AllRewardedAds_Success();  // nothing pending: nothing happens
  service().ShowRewardedAd(RewardAction(caller(), &Caller::GiveA));
  service().AllRewardedAds_Success();
  service().AllRewardedAds_Success();
  EXPECT_EQ(caller().rewards, std::vector<std::string>{"A"});

  // An action that asks for another ad keeps that request's action.
  service().ShowRewardedAd(RewardAction(caller(), [this] {
    caller().GiveA();
    service().ShowRewardedAd(RewardAction(caller(), &Caller::GiveB));
  }));
  service().AllRewardedAds_Success();
  service().AllRewardedAds_Success();
  EXPECT_EQ(caller().rewards, (std::vector<std::string>{"A", "A", "B"}));
}

TEST_F(AdsService, ALateRewardForAnOwnerThatIsGoneRunsOnlyItsKeptPart) {
  boot();
  run_until_loaded();
  bool ran = false;
  int kept = 0;
  service().ShowRewardedAd(RewardAction(caller(), [&] { ran = true; }, [&] { ++kept; }));
  engine.run_frames(1);
  watch_to_end();
  engine.destroy(caller().object());  // its scene was left while the reward was on its way
  engine.run_for(0.3);
  EXPECT_FALSE(ran);
  EXPECT_EQ(kept, 1);
  EXPECT_FALSE(service().HasPendingAction());
}

TEST_F(AdsService, DestroyingTheAdOnScreenEndsItsShowPaidOnlyIfItsEndWasReached) {
  boot();
  run_until_loaded();
  service().ShowRewardedAd(RewardAction(caller(), &Caller::GiveA));
  engine.run_for(1.0);
  service().DestroyRewardedAd();  // mid-video: nothing earned, the action waits again
  engine.run_for(0.5);
  EXPECT_FALSE(network->screen().showing);
  EXPECT_TRUE(caller().rewards.empty());
  EXPECT_TRUE(service().HasPendingAction());

  service().RequestRewardedAd();
  run_until_loaded();
  service().OnClickShowRewardedAd();  // the service is not left thinking an ad is still up
  engine.run_frames(1);
  watch_to_end();
  service().DestroyRewardedAd();  // after the end: the reward is the player's
  engine.run_for(0.5);
  EXPECT_EQ(caller().rewards, std::vector<std::string>{"A"});
}

TEST_F(AdsService, ASecondServiceObjectNeitherReplacesTheInstanceNorIsDestroyed) {
  boot();
  run_until_loaded();
  const axle::Ref<MediationManager> first = MediationManager::instance;
  engine.scenes().load(SceneIndex::Splash);  // its scene once more
  engine.run_frames(2);                    // loaded, then started
  std::vector<MediationManager*> services;
  engine.visit([&](axle::SceneObject& o) {
    if (auto* m = o.get<MediationManager>()) services.push_back(m);
    return true;
  });
  ASSERT_EQ(services.size(), 2u);
  MediationManager* second = services[0] == first.get() ? services[1] : services[0];
  EXPECT_EQ(MediationManager::instance, first);
  EXPECT_FALSE(second->object().destroying());
  EXPECT_FALSE(second->object().survives_loads());
  EXPECT_EQ(network->loads_started(), 2u);  // it loads an ad of its own
  engine.run_for(1.6);
  EXPECT_TRUE(second->_rewardedAd());
  EXPECT_NE(second->_rewardedAd(), first->_rewardedAd());
  EXPECT_TRUE(ready());  // the first one's ad is untouched
}

TEST_F(AdsService, AShownAdWritesEachEventsLineInOrder) {
  boot();
  run_until_loaded();
  const int mark = static_cast<int>(axle::log::lines().size());
  service().ShowRewardedAd(RewardAction(caller(), &Caller::GiveA));
  engine.run_frames(1);
  network->click_ad();
  watch_to_end();
  network->close_ad();
  engine.run_frames(1);
  const char* expected[] = {
      "Rewarded ad full screen content opened.",
      "Rewarded ad recorded an impression.",
      "Rewarded ad paid 2500 USD.",
      "Rewarded ad was clicked.",
      "Destroying rewarded ad.",
      "Loading rewarded ad.",
      "Rewarded ad full screen content closed.",
  };
  int at = mark;
  for (const char* line : expected) {
    const int found = line_of(line, at);
    EXPECT_GE(found, at) << line;
    at = std::max(at, found);
  }
  service().LogResponseInfoRewarded();  // nothing held while the new one loads
  EXPECT_FALSE(axle::log::contains("Rewarded ad response info : ", true));
  run_until_loaded();
  service().LogResponseInfoRewarded();
  EXPECT_TRUE(
      axle::log::contains("Rewarded ad response info : {\"response_id\":\"axle-rewarded-000002\"", true));
}

TEST_F(AdsService, ALoadThatFailsIsOneErrorLineAndNoRetry) {
  struct Case {
    const char* failure;
    const char* line;
  };
  const Case cases[] = {
      {"no_fill",
       R"(Rewarded ad failed to load an ad with error : {"code":3,"domain":"axle.ads","message":"No fill."})"},
      {"empty_load", "Unexpected error: Rewarded load event fired with null ad and null error."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failure);
    axle::log::clear();
    axle::Engine fresh;
    install_game_with(fresh, {std::string("ads.failure=") + c.failure});
    content::boot(fresh);
    fresh.run_for(6.0);
    EXPECT_EQ(count_of(c.line), 1);
    EXPECT_EQ(fresh.get<AdNetwork>()->loads_started(), 1u);
    EXPECT_FALSE(MediationManager::instance->_rewardedAd());
  }
}

TEST_F(AdsService, AnAdThatFailsToOpenIsLoggedKeptAndNotReloaded) {
  boot({"ads.failure=fail_to_open"});
  run_until_loaded();
  const auto held = service()._rewardedAd();
  service().ShowRewardedAd(RewardAction(caller(), &Caller::GiveA));
  engine.run_for(6.0);
  EXPECT_EQ(
      count_of("Rewarded ad failed to open full screen content with error : "
               R"({"code":0,"domain":"axle.ads","message":"The ad could not open full screen content."})"),
      1);
  EXPECT_EQ(network->loads_started(), 1u);
  EXPECT_EQ(service()._rewardedAd(), held);
  EXPECT_TRUE(service().HasPendingAction());
  EXPECT_TRUE(caller().rewards.empty());
}

// As in the windowed game: the network's callbacks run while the frame goes on, and the main
// thread keeps reading and replacing the held ad. (The virtual clock runs far ahead of real
// time, so each frame ends by letting the network's thread catch up.)
TEST_F(AdsService, WithFreeRunningCallbacksEveryWatchedAdStillPaysOnce) {
  boot({"ads.latency_s=0.05", "ads.video_seconds=0.1"});
  auto config = network->config();
  config.lockstep = false;
  network->set_config(config);
  auto frames_until = [&](auto done) {
    for (int i = 0; i < 600 && !done(); ++i) {
      engine.run_frame(axle::kHeadlessFrame);
      (void)service()._rewardedAd();
      network->wait_idle();
    }
    return done();
  };
  constexpr int kRounds = 20;
  for (int round = 0; round < kRounds; ++round) {
    ASSERT_TRUE(frames_until([&] { return ready(); })) << round;
    service().ShowRewardedAd(RewardAction(caller(), &Caller::GiveA));
    ASSERT_TRUE(network->screen().showing);
    ASSERT_TRUE(frames_until([&] { return network->screen().reward_earned; }));
    network->close_ad();
    if (round % 5 == 4) service().RequestRewardedAd();  // a reload racing the one after the close
    // Each reward before the next request: a later request would replace the pending action.
    ASSERT_TRUE(frames_until([&] { return caller().rewards.size() == static_cast<std::size_t>(round + 1); }));
  }
  engine.run_for(0.5);
  network->wait_idle();
  EXPECT_EQ(caller().rewards.size(), static_cast<std::size_t>(kRounds));
}

TEST_F(AdsService, OnlyReadyAndNotReadyAdaptersAreLogged) {
  // (Alongside the shipped adapters: a setting's object merges into the shipped one.)
  boot({R"(ads.adapters={"Alpha":true,"Beta":false,"Gamma":2})"});
  engine.run_frames(2);
  EXPECT_TRUE(axle::log::contains("Adapter: Alpha is initialized."));
  EXPECT_TRUE(axle::log::contains("Adapter: Beta not ready."));
  EXPECT_FALSE(axle::log::contains("Gamma", true));
  EXPECT_GT(line_of("Adapter: Beta not ready."), line_of("Adapter: Alpha is initialized."));
}

}  // namespace
