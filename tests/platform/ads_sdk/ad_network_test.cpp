// The rewarded-video network: start-up reports, loads after a latency that fill by a seeded
// rate or fail with an error text, a shown ad's events and its reward at the end of the video,
// the full-screen overlay on real time, and callbacks from the worker thread only.
#include "platform/ads_sdk/ad_network.h"
#include "platform/ads_sdk/ad_overlay.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/ui_system.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <random>
#include <thread>

namespace axle::ads {
namespace {

// What the callbacks saw, in order, and whether any came on the main thread.
struct Recorder {
  // Guards seen, which the callbacks fill from the worker thread while the test's thread empties
  // it through take.
  std::mutex mutex;
  std::vector<std::string> seen;
  std::atomic<int> on_main{0};
  // Taken when the recorder is built, so a Recorder has to be created on the thread that counts as
  // main; the fixture and the tests do that.
  const std::thread::id main = std::this_thread::get_id();

  void add(std::string what) {
    // Counted outside the lock, which is why on_main is atomic. Tests with a worker expect 0 here,
    // and the one with a poster expects every recorded callback.
    if (std::this_thread::get_id() == main) ++on_main;
    std::lock_guard lock(mutex);
    seen.push_back(std::move(what));
  }
  std::vector<std::string> take() {
    std::lock_guard lock(mutex);
    // The exchange leaves an empty list behind, so each take returns only what came since the one
    // before and expectations in a row don't overlap.
    return std::exchange(seen, {});
  }
  // The handlers hold a pointer to this recorder, so it has to outlive the ad's last callback.
  // Call it before the events of a show are sent, or the first ones go unrecorded.
  void watch(RewardedAd& ad) {
    ad.set_on_paid(
        [this](const AdValue& v) { add("paid " + std::to_string(v.value) + " " + v.currency_code); });
    ad.set_on_impression_recorded([this] { add("impression"); });
    ad.set_on_clicked([this] { add("clicked"); });
    ad.set_on_full_screen_content_opened([this] { add("opened"); });
    ad.set_on_full_screen_content_closed([this] { add("closed"); });
    ad.set_on_full_screen_content_failed(
        [this](const std::optional<AdError>& e) { add("failed " + (e ? e->message : std::string("?"))); });
  }
};

using Strings = std::vector<std::string>;

// Each test gets a fresh fixture, so its recorder starts empty. The fixture is destroyed after the
// test body's locals, which lets a network in the body call into the recorder until its own end.
class AdsNetwork : public ::testing::Test {
 protected:
  void SetUp() override {
    log::set_console(false);
    log::clear();
  }

  /// Loads one ad with the network's latency; the clock ends at the load's completion.
  std::shared_ptr<RewardedAd> load_one(AdNetwork& network, double& now,
                                       std::optional<AdError>* error = nullptr) {
    // The callback writes these locals by reference, so it must have run before this method
    // returns. That holds with the lockstep pump; tests that switch lockstep off load their ads by
    // hand and call wait_idle.
    std::shared_ptr<RewardedAd> got;
    std::optional<AdError> err;
    network.load_rewarded("unit", AdRequest{}, [&](std::shared_ptr<RewardedAd> ad, std::optional<AdError> e) {
      recorder.add("loaded");
      got = std::move(ad);
      err = std::move(e);
    });
    // With the 0.5 s of quick, a first load from 0.0 leaves the clock at 0.5 and a second one at
    // 1.0. The caller's now moves along, so its later pumps never go back in time.
    now += network.config().latency_seconds;
    network.pump(now);
    // Throws away "loaded", so the lists the tests compare begin with the events of the show.
    recorder.take();
    if (error) *error = err;
    return got;
  }

  Recorder recorder;
};

// A video of 5 s puts the reward at the show's time plus 5.0. Fields not set here keep their
// defaults, and tests change single ones on the returned copy.
AdNetworkConfig quick(double latency = 0.5) {
  AdNetworkConfig c;
  c.latency_seconds = latency;
  c.video_seconds = 5.0;
  return c;
}

TEST_F(AdsNetwork, StartUpReportsEveryAdapterInNameOrderOnTheWorkerThread) {
  auto config = quick();
  // Deliberately out of name order and with states that differ, so the expected report shows both
  // the sorting and that each state stays with its own name: Alpha 0, Beta 1, Gamma 7.
  config.adapters = {{"Beta", 1}, {"Alpha", 0}, {"Gamma", 7}};
  AdNetwork network(config);
  std::vector<std::pair<std::string, int>> report;
  network.initialize([&](const InitializationStatus& status) {
    for (const auto& [name, adapter] : status.adapter_status_map())
      report.emplace_back(name, static_cast<int>(adapter.initialization_state));
    recorder.add("initialised");
  });
  // The start-up report is due at once: the clock stands at 0.0, and the 0.5 s latency of quick
  // applies to loads only.
  network.pump(0.0);
  EXPECT_EQ(recorder.take(), Strings{"initialised"});
  EXPECT_EQ(recorder.on_main, 0);
  EXPECT_EQ(report, (std::vector<std::pair<std::string, int>>{{"Alpha", 0}, {"Beta", 1}, {"Gamma", 7}}));
}

TEST_F(AdsNetwork, ALoadCompletesAfterTheLatencyWithAShowableAd) {
  AdNetwork network(quick(1.5));
  std::shared_ptr<RewardedAd> ad;
  network.load_rewarded("unit-7", AdRequest{}, [&](std::shared_ptr<RewardedAd> a, std::optional<AdError> e) {
    recorder.add(e ? "error" : "ad");
    ad = std::move(a);
  });
  // Just short of the 1.5 s latency, so nothing may come. The next pump at exactly 1.5 must
  // deliver, which makes the due time inclusive.
  network.pump(1.49);
  EXPECT_TRUE(recorder.take().empty());
  network.pump(1.5);
  EXPECT_EQ(recorder.take(), Strings{"ad"});
  EXPECT_EQ(recorder.on_main, 0);
  ASSERT_TRUE(ad);
  EXPECT_TRUE(ad->can_show_ad());
  EXPECT_EQ(ad->ad_unit_id(), "unit-7");
  ASSERT_TRUE(ad->response_info());
  // rfind with position 0 matches only at the start, so this is a prefix check that leaves the
  // rest of the id open.
  EXPECT_EQ(ad->response_info()->to_string().rfind("{\"response_id\":\"axle-rewarded-", 0), 0u);
  EXPECT_EQ(network.loads_started(), 1u);
}

// A build without threads hands each callback to the engine's queue: none runs before it is
// drained, all on the main thread, due at the same times as the worker's.
TEST_F(AdsNetwork, WithoutAThreadCallbacksGoToThePosterWhenDue) {
  // Declared before the network, so the queue is still there for whatever the network posts until
  // it is destroyed.
  std::vector<std::function<void()>> queue;
  auto config = quick(1.5);
  config.post = [&](std::function<void()> fn) { queue.push_back(std::move(fn)); };
  AdNetwork network(config);
  const auto drain = [&] {
    // The queue is swapped out before its functions run. One that posts again then adds to the new
    // queue and waits for the next drain, instead of growing the vector being walked.
    for (auto& fn : std::exchange(queue, {})) fn();
    return recorder.take();
  };
  std::shared_ptr<RewardedAd> ad;
  network.load_rewarded("unit", AdRequest{}, [&](std::shared_ptr<RewardedAd> a, std::optional<AdError>) {
    recorder.add("loaded");
    ad = std::move(a);
  });
  network.pump(1.49);
  EXPECT_TRUE(queue.empty());
  network.pump(1.5);
  EXPECT_TRUE(recorder.take().empty());  // handed over, not run
  EXPECT_EQ(drain(), Strings{"loaded"});
  ASSERT_TRUE(ad);
  recorder.watch(*ad);
  ad->show([&](const Reward&) { recorder.add("earned"); });
  // The show was made at 1.5 and the clock hasn't moved, yet a pump is needed: show only queues
  // the opening events, and the pump hands them over.
  network.pump(1.5);
  EXPECT_EQ(drain(), (Strings{"opened", "impression", "paid 2500 USD"}));
  // Shown at 1.5 with a video of 5 s, the reward is due at 6.5, so 6.49 must still be silent.
  network.pump(6.49);
  EXPECT_TRUE(drain().empty());
  network.pump(6.5);
  EXPECT_EQ(drain(), Strings{"earned"});
  // Loaded, opened, impression, paid and earned: five records, each made inside drain on this
  // thread.
  EXPECT_EQ(recorder.on_main, 5);
}

TEST_F(AdsNetwork, FailedLoadsCarryTheirErrorText) {
  struct Case {
    const char* what;
    Failure failure;
    double fill_rate;
    std::string unit;
    std::optional<std::string> error;  // nothing: neither an ad nor an error
  };
  // "No fill." is reached in two ways: by a fill rate of 0 with no failure set, and by the forced
  // failure at a rate of 1. The other rows also use a rate of 1, so a missed fill can't hide the
  // error they are after.
  const Case cases[] = {
      {"nothing fills", Failure::None, 0.0, "unit", R"({"code":3,"domain":"axle.ads","message":"No fill."})"},
      {"no fill", Failure::NoFill, 1.0, "unit", R"({"code":3,"domain":"axle.ads","message":"No fill."})"},
      {"network down", Failure::NetworkError, 1.0, "unit",
       R"({"code":2,"domain":"axle.ads","message":"Network error."})"},
      {"no unit id", Failure::None, 1.0, "",
       R"({"code":1,"domain":"axle.ads","message":"Invalid ad unit id."})"},
      {"empty load", Failure::EmptyLoad, 1.0, "unit", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto config = quick();
    config.failure = c.failure;
    config.fill_rate = c.fill_rate;
    AdNetwork network(config);
    bool called = false;
    std::shared_ptr<RewardedAd> ad;
    std::optional<AdError> error;
    network.load_rewarded(c.unit, AdRequest{}, [&](std::shared_ptr<RewardedAd> a, std::optional<AdError> e) {
      called = true;
      ad = std::move(a);
      error = std::move(e);
    });
    network.pump(0.5);
    // An empty load passes neither an ad nor an error, which looks the same as a callback that
    // never ran. This flag tells the two apart.
    ASSERT_TRUE(called);
    EXPECT_FALSE(ad);
    EXPECT_EQ(error ? std::optional(error->to_string()) : std::nullopt, c.error);
  }
}

TEST_F(AdsNetwork, TheFillRateIsRepeatableForASeed) {
  // Turns 64 loads into a string of ones and zeros. With zero latency they are all due in the
  // single pump below, and a new network for each call makes the pattern depend on the seed alone.
  auto fills = [&](std::uint64_t seed) {
    auto config = quick(0.0);
    config.fill_rate = 0.5;
    config.seed = seed;
    AdNetwork network(config);
    std::string pattern;
    for (int i = 0; i < 64; ++i)
      network.load_rewarded("unit", AdRequest{}, [&](std::shared_ptr<RewardedAd> ad, std::optional<AdError>) {
        pattern += ad ? '1' : '0';
      });
    network.pump(0.0);
    return pattern;
  };
  const std::string a = fills(7);
  EXPECT_EQ(fills(7), a);
  EXPECT_NE(fills(8), a);
  // At a rate of 0.5, 32 of 64 are expected with a standard deviation of 4. The bounds let 17 to
  // 47 pass, almost four deviations each way, so they catch a rate that is ignored without being
  // tied to one generator.
  const auto filled = std::count(a.begin(), a.end(), '1');
  EXPECT_GT(filled, 16);
  EXPECT_LT(filled, 48);
}

TEST_F(AdsNetwork, AnAdWatchedToTheEndEarnsItsRewardThenTheCloseComes) {
  AdNetwork network(quick());
  double now = 0.0;
  auto ad = load_one(network, now);
  ASSERT_TRUE(ad);
  recorder.watch(*ad);

  ad->show([&](const Reward& r) { recorder.add("earned " + r.type); });
  // The ad is used up inside show itself, before any pump has sent its opened event, so a second
  // show can't slip in between.
  EXPECT_FALSE(ad->can_show_ad());
  network.pump(now);
  EXPECT_EQ(recorder.take(), (Strings{"opened", "impression", "paid 2500 USD"}));
  EXPECT_TRUE(network.screen().showing);

  network.pump(now + 4.99);
  EXPECT_TRUE(recorder.take().empty());
  EXPECT_FALSE(network.screen().reward_earned);
  // The click is made at 4.99 but sent by the next pump, where it comes ahead of the reward due at
  // 5.0.
  EXPECT_TRUE(network.click_ad());
  network.pump(now + 5.0);
  EXPECT_EQ(recorder.take(), (Strings{"clicked", "earned reward"}));
  EXPECT_TRUE(network.screen().reward_earned);
  network.pump(now + 9.0);  // the player takes their time to close it: nothing more comes
  EXPECT_TRUE(recorder.take().empty());

  // Closing clears the screen state at once, while the closed event waits for the next pump. That
  // pump repeats the same time, as the event needs no delay.
  EXPECT_TRUE(network.close_ad());
  EXPECT_FALSE(network.screen().showing);
  network.pump(now + 9.0);
  EXPECT_EQ(recorder.take(), Strings{"closed"});
  EXPECT_FALSE(ad->can_show_ad());  // an ad is shown once
  EXPECT_FALSE(network.close_ad());
  EXPECT_EQ(recorder.on_main, 0);
}

TEST_F(AdsNetwork, AnAdClosedBeforeItsEndEarnsNothing) {
  AdNetwork network(quick());
  double now = 0.0;
  auto ad = load_one(network, now);
  recorder.watch(*ad);
  ad->show([&](const Reward&) { recorder.add("earned"); });
  network.pump(now + 4.0);
  network.close_ad();
  // Well past the video's end at 5.0, so a reward that had merely been left scheduled after the
  // close would show up here.
  network.pump(now + 10.0);
  EXPECT_EQ(recorder.take(), (Strings{"opened", "impression", "paid 2500 USD", "closed"}));
}

TEST_F(AdsNetwork, ShowsThatCannotHappenReportFailedToOpen) {
  auto config = quick();
  config.failure = Failure::FailToOpen;
  AdNetwork network(config);
  double now = 0.0;
  // FailToOpen doesn't touch the load: an ad still arrives, and only its show fails.
  auto ad = load_one(network, now);
  recorder.watch(*ad);
  ad->show([&](const Reward&) { recorder.add("earned"); });
  network.pump(now);
  EXPECT_EQ(recorder.take(), Strings{"failed The ad could not open full screen content."});
  EXPECT_TRUE(ad->can_show_ad());  // it never opened, so it can be tried again
  EXPECT_FALSE(network.screen().showing);

  config.failure = Failure::None;
  // The failure is judged when an ad is shown, so the first ad, loaded while FailToOpen was set,
  // can open after this change.
  network.set_config(config);
  auto second = load_one(network, now);
  // A second recorder keeps the two ads' events apart, which proves that the refusal goes to the
  // ad that was refused.
  Recorder other;
  other.watch(*second);
  ad->show([](const Reward&) {});
  second->show([](const Reward&) {});  // one ad on screen at a time
  network.pump(now);
  EXPECT_EQ(other.take(), Strings{"failed Another ad is already showing."});
  network.close_ad();
  // The recorder wasn't emptied after the first good show, so the list below covers that whole
  // show, its close and then this refusal.
  ad->show([](const Reward&) {});  // and each ad once
  network.pump(now);
  EXPECT_EQ(recorder.take(), (Strings{"opened", "impression", "paid 2500 USD", "closed",
                                      "failed The ad has already been shown."}));
}

TEST_F(AdsNetwork, ADestroyedAdSendsNothingMoreAndLeavesTheScreen) {
  AdNetwork network(quick());
  double now = 0.0;
  auto ad = load_one(network, now);
  recorder.watch(*ad);
  ad->show([&](const Reward&) { recorder.add("earned"); });
  ad->destroy();  // before its opening events went out
  // 6.0 is past both the opening events and the reward at 5.0, so one pump shows that destroy
  // cancelled them all.
  network.pump(now + 6.0);
  EXPECT_TRUE(recorder.take().empty());
  EXPECT_FALSE(network.screen().showing);
  EXPECT_FALSE(ad->can_show_ad());
}

TEST_F(AdsNetwork, ARewardEarnedIsStillDeliveredWhenTheAdIsDestroyedBeforeItArrives) {
  auto config = quick();
  // The pump must not wait for the worker here. In lockstep it would wait for a callback that is
  // blocked on the gate this thread holds, and the test would hang.
  config.lockstep = false;
  AdNetwork network(config);
  const double now = 0.5;
  std::shared_ptr<RewardedAd> ad;
  network.load_rewarded("unit", AdRequest{},
                        [&](std::shared_ptr<RewardedAd> a, std::optional<AdError>) { ad = a; });
  network.pump(now);
  // The worker writes ad, so it has to be idle before this thread reads it.
  network.wait_idle();
  ASSERT_TRUE(ad);
  // Hold the worker in the opened event, so the reward queues up behind it.
  std::mutex gate;
  std::unique_lock closed_gate(gate);
  // Only this handler is set, without watch, so "earned" is the one thing the recorder can see.
  ad->set_on_full_screen_content_opened([&] { std::lock_guard wait(gate); });
  ad->show([&](const Reward&) { recorder.add("earned"); });
  network.pump(now);
  // Passes the end of the video, which settles the reward while its callback is still stuck behind
  // the opened event. The destroy has to come after this pump for the case to arise.
  network.pump(now + 5.0);
  ad->destroy();  // the player has watched it all: too late to take the reward back
  // Must come before wait_idle, as the worker can't become idle while it waits for the gate.
  closed_gate.unlock();
  network.wait_idle();
  EXPECT_EQ(recorder.take(), Strings{"earned"});
}

TEST_F(AdsNetwork, ShowIsTheMainThreadsAlone) {
  AdNetwork network(quick());
  double now = 0.0;
  auto ad = load_one(network, now);
  // Joined at once, so the checks below don't run beside the show. The refused call leaves a log
  // line and an ad that can still be shown.
  std::thread([&] { ad->show([](const Reward&) {}); }).join();
  EXPECT_FALSE(network.screen().showing);
  EXPECT_TRUE(log::contains("Ads: an ad can only be shown from the main thread"));
  EXPECT_TRUE(ad->can_show_ad());
}

TEST_F(AdsNetwork, TheOverlayCountsDownOnRealTimeAtTimeScaleZeroAndSurvivesSceneLoads) {
  Engine engine;
  UiSystem::install(engine);
  // The game under the ad: a full-screen button the overlay must keep the player from.
  int game_presses = 0;
  engine.scenes().register_scene(0, "A", [&](Engine& e) {
    SceneObject& root = e.create_object("Game");
    root.add<Canvas>();
    SceneObject& b = e.create_object("Button", &root);
    b.add<UiRect>().fill_parent();
    b.add<Image>();
    b.add<Button>().on_click.add([&] { ++game_presses; });
  });
  engine.scenes().register_scene(1, "B", [](Engine& e) { e.create_object("B"); });
  engine.load_scene_now(0);
  auto& network = engine.emplace_system<AdNetwork>(quick(0.0), make_scene_overlay(engine));
  engine.time().set_scale(0.0f);
  // UiDriver::click returns something only when the press could not be made. This first press
  // proves that the button works, so its being out of reach later is the overlay's doing.
  ASSERT_FALSE(UiDriver::click(engine, "Game/Button"));
  ASSERT_EQ(game_presses, 1);

  std::shared_ptr<RewardedAd> ad;
  network.load_rewarded("unit", AdRequest{},
                        [&](std::shared_ptr<RewardedAd> a, std::optional<AdError>) { ad = a; });
  engine.run_frames(1);
  ASSERT_TRUE(ad);
  recorder.watch(*ad);
  // Atomic because the reward callback sets it on the worker. It doesn't go through the recorder,
  // so no "earned" appears in the list at the end.
  std::atomic<bool> earned{false};
  ad->show([&](const Reward&) { earned = true; });
  engine.run_frames(1);
  EXPECT_EQ(*UiDriver::text_of(engine, "RewardedAdOverlay/Panel/Title"), "Rewarded video");
  // Seconds are rounded up: nearly 5 left reads 5 here, and about 2.5 left reads 3 further down.
  EXPECT_EQ(*UiDriver::text_of(engine, "RewardedAdOverlay/Panel/TimeLeft"), "Reward in 5 s");
  EXPECT_TRUE(UiDriver::check_reachable(engine, "Game/Button"));  // covered by the ad
  EXPECT_FALSE(UiDriver::click(engine, kOverlayPanel));           // a tap on the ad is a click
  EXPECT_EQ(game_presses, 1);

  // Replaces the scene in mid-video. The overlay is looked up again by path afterwards, so it has
  // to live outside the scene that goes away.
  engine.scenes().load(1);
  engine.run_for(2.5);
  const auto* bar = engine.find("RewardedAdOverlay/Panel/Countdown")->get<Image>();
  // 0.02 of a 5 s video is 0.1 s, which leaves room for the frames run before this stretch.
  EXPECT_NEAR(bar->fill_amount(), 0.5f, 0.02f);
  EXPECT_EQ(*UiDriver::text_of(engine, "RewardedAdOverlay/Panel/TimeLeft"), "Reward in 3 s");
  EXPECT_FALSE(earned);

  // 2.5 and 2.6 make 5.1 s, just past the end of the video.
  engine.run_for(2.6);
  EXPECT_TRUE(earned);
  EXPECT_EQ(*UiDriver::text_of(engine, "RewardedAdOverlay/Panel/TimeLeft"), "Reward earned");
  EXPECT_EQ(engine.find("RewardedAdOverlay/Panel/Countdown")->get<Image>()->fill_amount(), 0.0f);
  ASSERT_FALSE(UiDriver::click(engine, kOverlayClose));
  engine.run_frames(1);
  EXPECT_FALSE(engine.find("RewardedAdOverlay"));
  EXPECT_FALSE(network.screen().showing);
  EXPECT_EQ(recorder.take(), (Strings{"opened", "impression", "paid 2500 USD", "clicked", "closed"}));
  EXPECT_EQ(engine.time().time(), 0.0);  // none of it was game time
}

// Free-running callbacks (as in the windowed game) against the main thread loading, showing,
// closing and destroying: every callback still comes off the main thread, and nothing tears.
TEST_F(AdsNetwork, FreeRunningCallbacksRaceSafelyWithTheMainThread) {
  auto config = quick(0.0);
  config.lockstep = false;
  // Three frames at 60 a second, so many shows reach their reward before a random close or destroy
  // ends them.
  config.video_seconds = 0.05;
  config.fill_rate = 0.8;
  AdNetwork network(config);
  std::mutex held_mutex;
  std::vector<std::shared_ptr<RewardedAd>> held;
  std::atomic<int> callbacks{0};
  // A named std::function, so that the closed handler inside can call it again. It is called from
  // both threads.
  std::function<void()> load = [&] {
    network.load_rewarded("unit", AdRequest{}, [&](std::shared_ptr<RewardedAd> ad, std::optional<AdError>) {
      recorder.add("loaded");
      ++callbacks;
      if (!ad) return;
      recorder.watch(*ad);
      // Set after watch, since watch sets a handler for the same event. Closes are therefore
      // counted here and not recorded.
      ad->set_on_full_screen_content_closed([&] {
        ++callbacks;
        load();  // from the worker, as a reload on close does
      });
      std::lock_guard lock(held_mutex);
      held.push_back(std::move(ad));
    });
  };
  // The seed is fixed, but runs still differ: how many ads are held at a given frame depends on
  // the worker, and that decides both the ad picked and whether a number is drawn for it.
  std::mt19937 pick(3);
  double now = 0.0;
  for (int frame = 0; frame < 600; ++frame) {
    now += 1.0 / 60.0;
    network.pump(now);
    std::shared_ptr<RewardedAd> ad;
    {
      // Only the pointer is copied under the lock. The shared_ptr keeps the ad alive for the calls
      // below, which then run without held_mutex. Ads are never taken out of held, so used and
      // destroyed ones get picked again too.
      std::lock_guard lock(held_mutex);
      if (!held.empty()) ad = held[pick() % held.size()];
    }
    switch (pick() % 5) {
      case 0:
        load();
        break;
      case 1:
        if (ad && ad->can_show_ad()) ad->show([&](const Reward&) { recorder.add("earned"); });
        break;
      case 2:
        network.close_ad();
        break;
      case 3:
        if (ad) ad->destroy();
        break;
      default:
        break;
    }
  }
  network.close_ad();
  network.pump(now + 1.0);
  network.wait_idle();
  // About a fifth of 600 frames start a load, some 120, before the reloads on close are added. 50
  // is a low floor that only shows the callbacks kept coming.
  EXPECT_GT(callbacks, 50);
  EXPECT_EQ(recorder.on_main, 0);
}

}  // namespace
}  // namespace axle::ads
