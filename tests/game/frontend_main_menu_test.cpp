// The main menu: what a start shows for each history, the mode buttons' two encodings, the
// play routine, the garage button, the coin offers and the try-any-level pass through the ad
// service, sound, links, the coin shop, the exit confirmation, keys and the showcase.
#include "ads/MediationManager.h"
#include "analytics/AnalyticsConnection.h"
#include "frontend/Main.h"
#include "frontend_fixture.h"
#include "platform/ads_sdk/ad_network.h"
#include "platform/analytics_sdk/analytics.h"
#include "platform/device/links.h"
#include "platform/device/vibration.h"
#include "platform/settings/settings.h"
#include "platform/ui/ui_system.h"
#include "state/PrefKeys.h"

#include <utility>
#include <vector>

namespace {

using Mode = GameConstants::GameMode;

// The order the enabled and glow arrays of History follow. It is not the stored mode index: Timer
// stands at 3 here, but its button saves 0.
const char* const kModes[4] = {"Career", "Night", "Rain", "Timer"};

// The result is also used as a prefix: adding "/Lock" names a child of the button, while adding
// "Glow" with no slash names a sibling such as CareerGlow.
std::string mode_path(const char* mode) { return std::string("MainMenu/ModePanel/") + mode; }

// --- A start for each history ------------------------------------------------------------

struct History;
// GoogleTest finds this overload through the namespace of History and prints a failing row by its
// name instead of dumping the struct's bytes.
void PrintTo(const History& h, std::ostream* os);

// One row of the table: what is set before the menu starts, then what the start must show. Rows
// are filled by position and most fields are bools, so a field inserted in the middle shifts the
// later values into the wrong members without a type error.
struct History {
  const char* name;
  // Written over what the fixture's SetUp saved. An empty list also marks the first launch: the
  // test then expects CareerModeHandTetorial to stay 0, and for any other row to end as 1, even
  // where the row does not set it.
  std::vector<std::pair<std::string_view, int>> prefs;
  bool vehicle_chosen;  // isSelectPressed: a vehicle was chosen in this run
  bool home;            // isHomePressed: back from a level with Home, or from the store with Back
  // What the start shows
  bool mode_panel;
  bool enabled[4];  // career, night, rain, timer
  // In these rows one mode glows, the last one open in career, night, rain, timer order: enabled
  // {1, 1, 0, 0} goes with glow {0, 1, 0, 0}. With none open, Career glows.
  bool glow[4];
  bool garage_enabled;
  bool garage_attention;
  bool back_enabled;
};

// The mode panel is expected only where a vehicle was chosen in this run and Home was not pressed.
// HomeFromALevel has the keys of LaterStartNightUnlocked and differs in the home flag alone, so
// the two rows together pin down that flag's effect.
const History kHistories[] = {
    {"FirstLaunch", {}, false, false, false, {0, 0, 0, 0}, {1, 0, 0, 0}, true, false, false},
    {"FirstReturnAfterChoosingAVehicle",
     {{PrefKeys::IsComingFromStoreScene, 1}},
     true,
     false,
     true,
     {1, 0, 0, 0},
     {1, 0, 0, 0},
     false,
     false,
     false},
    {"LaterStartNightUnlocked",
     {{PrefKeys::IsComingFromStoreScene, 1},
      {PrefKeys::CareerModeHandTetorial, 1},
      {PrefKeys::ModeInteractible, 1},
      {PrefKeys::NightInteractible, 1}},
     true,
     false,
     true,
     {1, 1, 0, 0},
     {0, 1, 0, 0},
     true,
     true,
     true},
    {"LaterStartEveryModeUnlocked",
     {{PrefKeys::IsComingFromStoreScene, 1},
      {PrefKeys::CareerModeHandTetorial, 1},
      {PrefKeys::ModeInteractible, 1},
      {PrefKeys::NightInteractible, 1},
      {PrefKeys::RainInteractible, 1},
      {PrefKeys::TimerInteractible, 1}},
     true,
     false,
     true,
     {1, 1, 1, 1},
     {0, 0, 0, 1},
     true,
     true,
     true},
    {"LaterStartBeforeAnyChoiceInThisRun",
     {{PrefKeys::IsComingFromStoreScene, 1}, {PrefKeys::CareerModeHandTetorial, 1}},
     false,
     false,
     false,
     {1, 0, 0, 0},
     {1, 0, 0, 0},
     true,
     true,
     false},
    {"HomeFromALevel",
     {{PrefKeys::IsComingFromStoreScene, 1},
      {PrefKeys::CareerModeHandTetorial, 1},
      {PrefKeys::ModeInteractible, 1},
      {PrefKeys::NightInteractible, 1}},
     true,
     true,
     false,
     {1, 1, 0, 0},
     {0, 1, 0, 0},
     true,
     true,
     true},
};

void PrintTo(const History& h, std::ostream* os) { *os << h.name; }

// FrontendTest is already a GoogleTest fixture, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class FrontendMenuStart : public FrontendTest, public ::testing::WithParamInterface<History> {};

TEST_P(FrontendMenuStart, ShowsWhatThePlayersHistoryGives) {
  const History& h = GetParam();
  // Keys and flags have to be in place before enter(), which runs the frame in which the menu's
  // behaviours start and read them.
  for (const auto& [key, value] : h.prefs) Prefs::SetInt(key, value);
  GameConstants::isSelectPressed = h.vehicle_chosen;
  GameConstants::isHomePressed = h.home;
  enter(SceneIndex::MainMenu);

  EXPECT_EQ(shown("MainMenu/ModePanel"), h.mode_panel);
  EXPECT_TRUE(shown("MainMenu/MainPanel"));  // under the mode panel when that is up
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(kModes[i]);
    EXPECT_EQ(usable(mode_path(kModes[i])), h.enabled[i]);
    EXPECT_EQ(shown(mode_path(kModes[i]) + "/Lock"), !h.enabled[i]);
    EXPECT_EQ(shown(mode_path(kModes[i]) + "Glow"), h.glow[i]);
  }
  EXPECT_EQ(usable("MainMenu/ModePanel/Garage"), h.garage_enabled);
  EXPECT_EQ(shown("MainMenu/ModePanel/Garage/Lock"), !h.garage_enabled);
  EXPECT_EQ(shown("MainMenu/ModePanel/Garage/Attention"), h.garage_attention);
  EXPECT_EQ(usable("MainMenu/ModePanel/Back"), h.back_enabled);

  // Every start leaves the flags of a started menu behind, and Home is consumed.
  EXPECT_EQ(pref(PrefKeys::IsComingFromStoreScene), 1);
  // FirstReturnAfterChoosingAVehicle comes without this key and must leave with it set, so the
  // start itself writes it on that visit.
  EXPECT_EQ(pref(PrefKeys::CareerModeHandTetorial), h.prefs.empty() ? 0 : 1);
  EXPECT_FALSE(GameConstants::isHomePressed);
  EXPECT_EQ(GameConstants::isSelectPressed, h.vehicle_chosen);
  EXPECT_EQ(engine.time().scale(), 1.0f);
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Histories, FrontendMenuStart, ::testing::ValuesIn(kHistories),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrontendTest, FirstStartWritesTheFirstLaunchKeysAndLaterStartsKeepTheSoundChoice) {
  engine.time().set_scale(0.0f);  // as a paused level leaves it
  enter(SceneIndex::MainMenu);
  EXPECT_FLOAT_EQ(Prefs::GetFloat(PrefKeys::Sound), 1.0f);
  EXPECT_EQ(pref(PrefKeys::FT), 1);
  EXPECT_FLOAT_EQ(volume(), 1.0f);
  EXPECT_TRUE(shown("MainMenu/Settings/Card/General/SoundOnSelected"));
  EXPECT_TRUE(shown("MainMenu/Settings/Card/General/StatusOn"));

  click("MainMenu/MainPanel/Settings");
  // Counted after the settings panel is open, so a buzz from opening it does not enter the sum and
  // the SoundOff press alone must add exactly one.
  const auto buzz = engine.get<axle::Vibration>()->count();
  click("MainMenu/Settings/Card/General/SoundOff");
  EXPECT_FLOAT_EQ(Prefs::GetFloat(PrefKeys::Sound), 0.0f);
  EXPECT_FLOAT_EQ(volume(), 0.0f);
  EXPECT_EQ(engine.get<axle::Vibration>()->count(), buzz + 1);
  EXPECT_TRUE(shown("MainMenu/Settings/Card/General/SoundOffSelected"));
  EXPECT_FALSE(shown("MainMenu/Settings/Card/General/SoundOnSelected"));

  // A restart of the menu: still muted, and the switch says so.
  engine.get<axle::Audio>()->set_master_volume(1.0f);
  // The volume was put back to full by hand, so the silence found after this load can only come
  // from the new menu applying the saved choice.
  go(SceneIndex::MainMenu);
  EXPECT_FLOAT_EQ(volume(), 0.0f);
  EXPECT_TRUE(shown("MainMenu/Settings/Card/General/SoundOffSelected"));
  EXPECT_FALSE(shown("MainMenu/Settings/Card/General/SoundOnSelected"));
  EXPECT_TRUE(shown("MainMenu/Settings/Card/General/StatusOff"));
  EXPECT_FALSE(shown("MainMenu/Settings/Card/General/StatusOn"));
}

// --- Leaving the menu --------------------------------------------------------------------

struct ModeButton {
  const char* name;
  Mode mode;
  // The number saved under PrefKeys::SelectedMode. It counts Timer 0, Career 1, Night 2, Rain 3
  // and is kept beside the enum in GameConstants::SelectedMode; a button has to write both, or the
  // two would name different modes.
  int content_index;
};

TEST_F(FrontendTest, EachModeButtonStoresBothEncodingsOfItsModeAndOpensTheLevelSelection) {
  const ModeButton buttons[] = {{"Career", Mode::CareerMode, 1},
                                {"Night", Mode::NightMode, 2},
                                {"Rain", Mode::RainMode, 3},
                                {"Timer", Mode::TimerMode, 0}};
  for (const ModeButton& b : buttons) {
    SCOPED_TRACE(b.name);
    // Each press leaves the menu, so every round loads it again. The chosen vehicle brings up the
    // mode panel, and the direct call to the reward opens the modes without an ad, so that locked
    // ones can be pressed too.
    GameConstants::isSelectPressed = true;
    go(SceneIndex::MainMenu);
    Main::Instance->GiveRewardTryAnyLevel();
    // Neither -1 nor Merge is a value that a button in the table writes, so a button that stored
    // nothing could not pass on what the previous round left.
    Prefs::SetInt(PrefKeys::SelectedMode, -1);
    GameConstants::SelectedMode = Mode::Merge;
    click(mode_path(b.name));
    EXPECT_EQ(engine.scenes().active_index(), SceneIndex::LevelSelection);
    EXPECT_EQ(GameConstants::SelectedMode, b.mode);
    EXPECT_EQ(pref(PrefKeys::SelectedMode), b.content_index);
  }
}

TEST_F(FrontendTest, ModeOperationsShowTheLoadingPanelBeforeTheyLoad) {
  enter(SceneIndex::MainMenu);
  Main::Instance->SelectGameMode(3);
  EXPECT_TRUE(shown("MainMenu/ModeLoading"));
  EXPECT_EQ(pref(PrefKeys::SelectedMode), 3);
  // No frame has run since the call, so the load is still waiting and the panel is seen while the
  // menu is the active scene. The single frame after Merge() below is what lets its load happen.
  EXPECT_EQ(engine.scenes().active_index(), SceneIndex::MainMenu);
  go(SceneIndex::MainMenu);
  Main::Instance->Merge();
  EXPECT_TRUE(shown("MainMenu/ModeLoading"));
  EXPECT_EQ(GameConstants::SelectedMode, Mode::Merge);
  EXPECT_EQ(pref(PrefKeys::ModeInteractible), 1);
  engine.run_frames(1);
  EXPECT_EQ(engine.scenes().active_index(), SceneIndex::VehicleStore);
}

TEST_F(FrontendTest, PlayLoadsTheStoreATenthOfASecondLater) {
  enter(SceneIndex::MainMenu);
  click("MainMenu/MainPanel/Play");  // the click's frames count towards the wait
  // The click's own frames and these three must together stay under the tenth of a second. The
  // further 0.1 s below then passes it, whatever the click took.
  engine.run_frames(3);
  EXPECT_EQ(engine.scenes().active_index(), SceneIndex::MainMenu);
  engine.run_for(0.1);
  EXPECT_EQ(engine.scenes().active_index(), SceneIndex::VehicleStore);
}

TEST_F(FrontendTest, TheGarageButtonOpensTheGarageFromItsSecondPressOrAtOnceInGarageMode) {
  GameConstants::isSelectPressed = true;
  Prefs::SetInt(PrefKeys::IsComingFromStoreScene, 1);
  // Without this key the garage button is locked, as in the FirstReturnAfterChoosingAVehicle row,
  // and the presses below would not reach it.
  Prefs::SetInt(PrefKeys::CareerModeHandTetorial, 1);
  enter(SceneIndex::MainMenu);
  click("MainMenu/ModePanel/Garage");
  // Gives a load queued by the press a frame to happen, so that still being in the menu shows that
  // the first press only recorded itself in MergeBtn.
  engine.run_frames(1);
  EXPECT_EQ(engine.scenes().active_index(), SceneIndex::MainMenu);
  EXPECT_EQ(pref(PrefKeys::MergeBtn), 1);
  click("MainMenu/ModePanel/Garage");
  EXPECT_EQ(engine.scenes().active_index(), SceneIndex::MergeGarage);

  // Back to no presses, so that Garage_Mode alone can explain the garage opening at once. MergeBtn
  // still being 0 at the end shows that this way does not count the press.
  Prefs::SetInt(PrefKeys::MergeBtn, 0);
  Prefs::SetInt(PrefKeys::Garage_Mode, 1);
  go(SceneIndex::MainMenu);
  click("MainMenu/ModePanel/Garage");
  EXPECT_EQ(engine.scenes().active_index(), SceneIndex::MergeGarage);
  EXPECT_EQ(pref(PrefKeys::MergeBtn), 0);
}

// --- Rewarded offers, with the services of a booted game -----------------------------------

class FrontendRewards : public FrontendTest {
 protected:
  void SetUp() override {
    // The services come up on the splash, so these tests boot through it. The network is looked up
    // only after that.
    FrontendTest::SetUp();
    boot_to_menu();
    network = engine.get<axle::ads::AdNetwork>();
  }
  /// Waits for a loaded ad, presses path, and plays the ad to its end (or closes it early).
  void watch_after(std::string_view path, bool to_the_end = true) {
    // Bounded to 600 frames, so an ad that never loads fails the assertion below instead of
    // hanging the run. A failed ASSERT returns from this helper only; the calling test goes on to
    // its own checks.
    for (int i = 0; i < 600 && !ready(); ++i) engine.run_frame(axle::kHeadlessFrame);
    ASSERT_TRUE(ready());
    click(path);
    ASSERT_TRUE(network->screen().showing);
    if (to_the_end) {
      for (int i = 0; i < 600 && !network->screen().reward_earned; ++i)
        engine.run_frame(axle::kHeadlessFrame);
    }
    network->close_ad();
    engine.run_for(0.25);  // the reward comes 0.15 s of real time later
  }
  bool ready() const {
    // Asks the manager afresh on each call and holds no ad between frames. A missing manager or a
    // missing ad counts as not ready.
    auto ad = MediationManager::instance ? MediationManager::instance->_rewardedAd() : nullptr;
    return ad && ad->can_show_ad();
  }
  axle::ads::AdNetwork* network = nullptr;
};

TEST_F(FrontendRewards, EachCoinOfferPaysItsAmountOncePerWatchedVideoAndSaysSo) {
  struct Offer {
    const char* path;
    const char* tab;  // the shop tab it sits on, or none for the main panel
    int coins;
  };
  const Offer offers[] = {{"MainMenu/MainPanel/FreeCoins", nullptr, 250},
                          {"MainMenu/Shop/CoinsPage/Offer250", "Coins", 250},
                          {"MainMenu/Shop/CoinsPage/Offer700", "Coins", 700},
                          {"MainMenu/Shop/CoinsPage/Offer1200", "Coins", 1200},
                          {"MainMenu/Shop/CoinsPage/Offer1800", "Coins", 1800},
                          {"MainMenu/Shop/FreePage/FreeCoins", "Free", 250}};
  // Runs on across the offers: 250, 500, 1200, 2400, 4200, 4450. A video paid twice or not at all
  // therefore shows up at its own offer.
  int balance = 0;
  for (const Offer& o : offers) {
    SCOPED_TRACE(o.path);
    if (o.tab) {
      click("MainMenu/MainPanel/Shop");
      click(std::string("MainMenu/Shop/Tabs/") + o.tab);
    }
    watch_after(o.path);
    balance += o.coins;
    EXPECT_EQ(pref(PrefKeys::TotalScore), balance);
    EXPECT_EQ(text("MainMenu/TopBar/Coins/Amount"), std::to_string(balance));
    EXPECT_EQ(text("MainMenu/CoinsReceived/Card/Coins/Amount"), std::to_string(balance));
    ASSERT_TRUE(shown("MainMenu/CoinsReceived"));
    click("MainMenu/CoinsReceived/Card/Ok");
    EXPECT_FALSE(shown("MainMenu/CoinsReceived"));
    engine.run_for(2.0);  // nothing more comes for the same video
    EXPECT_EQ(pref(PrefKeys::TotalScore), balance);
    // The main panel's Shop button is hidden while the shop is up, so the next round could not
    // press it without going back first.
    if (o.tab) click("MainMenu/Shop/Back");
  }
}

TEST_F(FrontendRewards, AVideoClosedEarlyPaysNothing) {
  watch_after("MainMenu/MainPanel/FreeCoins", false);
  EXPECT_EQ(pref(PrefKeys::TotalScore), 0);
  EXPECT_FALSE(shown("MainMenu/CoinsReceived"));
}

TEST_F(FrontendRewards, TheTryAnyLevelPassOpensEveryModeUntilTheMenuIsLeft) {
  GameConstants::isSelectPressed = true;
  // Only the career key is set, so Night starts locked. That makes its opening the work of the
  // pass, and its lock after the reload the end of it.
  Prefs::SetInt(PrefKeys::CareerModeHandTetorial, 1);
  go(SceneIndex::MainMenu);
  watch_after("MainMenu/ModePanel/TryAnyLevel");
  EXPECT_EQ(pref(PrefKeys::RewardedLevelPlay), 1);
  for (const char* m : kModes) {
    SCOPED_TRACE(m);
    EXPECT_TRUE(usable(mode_path(m)));
    EXPECT_FALSE(shown(mode_path(m) + "/Lock"));
  }
  go(SceneIndex::MainMenu);
  EXPECT_FALSE(usable("MainMenu/ModePanel/Night"));
}

TEST_F(FrontendRewards, TheMenusAnalyticsEventsAreSent) {
  auto* analytics = engine.get<axle::analytics::Analytics>();
  auto sent = [&](std::string_view name) {
    // Waits for the analytics work under way to finish, so the answer does not depend on timing,
    // for an event expected to be absent as well as for one expected to be there.
    analytics->wait_idle();
    return analytics->has_event(name);
  };
  EXPECT_FALSE(sent("QVT_MainMenu_Click"));
  engine.run_for(1.05);  // one second of game time after the start
  EXPECT_TRUE(sent("QVT_MainMenu_Click"));
  click("MainMenu/MainPanel/RateUs");
  EXPECT_TRUE(sent("QVT_Rate_Click"));
  click("MainMenu/MainPanel/Shop");
  EXPECT_TRUE(sent("QVT_Shop_Click"));
  click("MainMenu/Shop/Tabs/Items");
  click("MainMenu/Shop/ItemsPage/VehicleStore");
  EXPECT_TRUE(sent("QVT_Play_Click"));
  // The store was opened just above. The Vehicles button is on the mode panel, which a new menu
  // shows only once a vehicle has been chosen.
  GameConstants::isSelectPressed = true;
  go(SceneIndex::MainMenu);
  click("MainMenu/ModePanel/Vehicles");
  EXPECT_TRUE(sent("QVT_MergeCar_Click"));
}

// --- Without the services ----------------------------------------------------------------

TEST_F(FrontendTest, WithoutTheAdAndAnalyticsServicesEveryControlStillWorksOrQuietlyDoesNothing) {
  enter(SceneIndex::MainMenu);
  // enter() skips the splash where the services live. These two checks hold the test to that
  // premise; with the services present, the rest would prove nothing.
  ASSERT_FALSE(MediationManager::instance);
  ASSERT_FALSE(AnalyticsConnection::instance);
  engine.run_for(1.5);  // the menu event's timed call passes with no one to send it

  click("MainMenu/MainPanel/FreeCoins");
  click("MainMenu/MainPanel/Shop");
  click("MainMenu/Shop/CoinsPage/Offer1800");
  click("MainMenu/Shop/Tabs/Items");
  click("MainMenu/Shop/ItemsPage/AllLevels");
  engine.run_for(1.0);
  EXPECT_EQ(pref(PrefKeys::TotalScore), 0);
  EXPECT_EQ(pref(PrefKeys::RewardedLevelPlay), 0);
  EXPECT_FALSE(shown("MainMenu/CoinsReceived"));

  click("MainMenu/Shop/ItemsPage/VehicleStore");  // the analytics call is skipped, the load is not
  EXPECT_EQ(engine.scenes().active_index(), SceneIndex::VehicleStore);
  go(SceneIndex::MainMenu);
  click("MainMenu/MainPanel/RateUs");
  EXPECT_EQ(engine.get<axle::Links>()->opened().size(), 1u);
}

// --- Links, the shop, exit, keys -----------------------------------------------------------

TEST_F(FrontendTest, MoreAndRateUsOpenTheLinksOfTheSettings) {
  enter(SceneIndex::MainMenu);
  const auto& settings = *engine.get<axle::Settings>();
  // A reference to the live list, so links opened by the later clicks appear in it; a copy taken
  // here would stay empty.
  const auto& opened = engine.get<axle::Links>()->opened();
  click("MainMenu/MainPanel/More");
  click("MainMenu/MainPanel/RateUs");
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], settings.get_string("links.more"));
  EXPECT_EQ(opened[1], settings.get_string("links.listing") + settings.get_string("app.package_id"));
  // The whole address is spelled out as well, since the comparison with the settings would still
  // hold if the settings themselves changed.
  EXPECT_EQ(opened[1], "https://apps.example.com/details?id=com.example.axle");
}

TEST_F(FrontendTest, TheCoinShopOpensAgainAfterBackAndItsTabsSwitchPages) {
  enter(SceneIndex::MainMenu);
  for (int visit = 0; visit < 2; ++visit) {
    SCOPED_TRACE(visit);
    click("MainMenu/MainPanel/Shop");
    ASSERT_TRUE(shown("MainMenu/Shop"));
    EXPECT_FALSE(shown("MainMenu/MainPanel/Shop"));
    click("MainMenu/Shop/Back");
    EXPECT_FALSE(shown("MainMenu/Shop"));
    EXPECT_TRUE(shown("MainMenu/MainPanel/Shop"));
  }
  click("MainMenu/MainPanel/Shop");
  const char* pages[3] = {"CoinsPage", "ItemsPage", "FreePage"};
  const char* tabs[3] = {"Coins", "Items", "Free"};
  // The shop opens on Coins, so starting with Items and ending with Coins makes every click change
  // the page.
  for (int t : {1, 2, 0}) {
    click(std::string("MainMenu/Shop/Tabs/") + tabs[t]);
    for (int p = 0; p < 3; ++p) EXPECT_EQ(shown(std::string("MainMenu/Shop/") + pages[p]), p == t) << tabs[t];
  }
}

TEST_F(FrontendTest, EscAsksBeforeQuittingAndYesQuits) {
  enter(SceneIndex::MainMenu);
  key("escape");
  ASSERT_TRUE(shown("MainMenu/ExitPanel"));
  click("MainMenu/ExitPanel/Card/No");
  EXPECT_FALSE(shown("MainMenu/ExitPanel"));
  EXPECT_FALSE(engine.quit_requested());
  key("escape");
  key("return");  // the dialog's way on
  EXPECT_TRUE(engine.quit_requested());
}

TEST_F(FrontendTest, EnterPressesTheFocusedControlRatherThanTheDefault) {
  enter(SceneIndex::MainMenu);
  auto* ui = engine.get<axle::UiSystem>();
  ui->set_focus(at("MainMenu/MainPanel/Settings").get<axle::Button>());
  key("return");
  EXPECT_TRUE(shown("MainMenu/Settings"));
  // Longer than the tenth of a second Play waits before it loads the store, so a Play pressed by
  // the same key would have left the menu by now.
  engine.run_for(0.3);
  EXPECT_EQ(engine.scenes().active_index(), SceneIndex::MainMenu) << "Play was not pressed as well";
}

TEST_F(FrontendTest, TheOpeningsPanelsCloseWithTheirControls) {
  enter(SceneIndex::MainMenu);
  click("MainMenu/MainPanel/DailyReward");
  EXPECT_TRUE(shown("DailyRewards/Window"));
  key("escape");
  EXPECT_FALSE(shown("DailyRewards/Window"));
  click("MainMenu/MainPanel/Settings");
  click("MainMenu/Settings/Card/Close");
  EXPECT_FALSE(shown("MainMenu/Settings"));
}

// --- The showcase --------------------------------------------------------------------------

TEST_F(FrontendTest, TheShowcaseShowsTheChosenVehicleAndItsIndexOutlivesTheMenu) {
  struct Case {
    int stored;
    int shown;
  };
  // The podium has vehicles 0 to 14. A stored 99 or -2 lies outside and shows vehicle 0, while
  // mianMenuSpecialCarNum still keeps the stored number as it is.
  for (const Case c : {Case{0, 0}, Case{3, 3}, Case{14, 14}, Case{99, 0}, Case{-2, 0}}) {
    SCOPED_TRACE(c.stored);
    Prefs::SetInt(PrefKeys::SpecialCarSelected, c.stored);
    go(SceneIndex::MainMenu);
    for (int i = 0; i < 15; ++i)
      EXPECT_EQ(shown("Showcase/Podium/Vehicle" + std::to_string(i)), i == c.shown) << "vehicle " << i;
    EXPECT_EQ(Main::mianMenuSpecialCarNum, c.stored);
  }
  Prefs::SetInt(PrefKeys::SpecialCarSelected, 6);
  go(SceneIndex::MainMenu);
  Prefs::SetInt(PrefKeys::SpecialCarSelected, 2);  // a later change does not reach the driving level
  go(SceneIndex::Gameplay);
  // The menu's instance is gone in the driving level, but the static number stays at 6, read when
  // the menu started, although the preference now says 2.
  EXPECT_FALSE(Main::Instance);
  EXPECT_EQ(Main::mianMenuSpecialCarNum, 6);
}

}  // namespace
