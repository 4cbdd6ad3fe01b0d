// The daily-reward calendar over a clock that follows the frames from a known moment: which
// day a return opens after a claim, claiming (coins, the saved claim, the prize panel, the
// countdown), the window at start, an unreadable saved time, the debug panel, the clock moved
// while the game runs, and one calendar for the whole run through the real menus.
#include "state/SceneIndex.h"
#include "state/scenes.h"
#include "frontend_fixture.h"
#include "platform/ui/graphics.h"
#include "platform/ui/scroll.h"
#include "state/DailyRewardUI.h"
#include "state/DailyRewards.h"
#include "state/DailyRewardsInterface.h"
#include "state/PrefKeys.h"
#include "state/Vorn_CoinsManager.h"

#include <chrono>
#include <limits>
#include <string>

namespace {

using axle::DateTime;
using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;

const DateTime kStart = *DateTime::parse_round_trip("2026-03-14T09:30:00.0000000+02:00");
constexpr const char* kWindow = "DailyRewards/Window";
constexpr const char* kClaim = "DailyRewards/Window/Card/Claim";
constexpr const char* kStatus = "DailyRewards/Window/Card/Status";
constexpr const char* kPrizeOk = "DailyRewards/Window/Reward/Card/Ok";

class DailyRewardsTest : public FrontendTest {
 protected:
  /// The whole game on its frame clock, set to a known moment; nothing claimed yet.
  void SetUp() override {
    FrontendTest::SetUp();
    clock().set(kStart);
    Prefs::DeleteKey(PrefKeys::LastReward);
    Prefs::DeleteKey(PrefKeys::LastRewardTime);
  }

  axle::LocalClock& clock() { return *engine.get<axle::LocalClock>(); }
  /// The saved state of an earlier run: day claimed, hours before now.
  void claimed(int day, double hours_ago) {
    Prefs::SetInt(PrefKeys::LastReward, day);
    Prefs::SetString(PrefKeys::LastRewardTime, kStart.plus_hours(-hours_ago).to_round_trip());
  }
  /// The calendar with its window, as the main menu brings it, through its first frame.
  DailyRewards& open(bool keep_open = false) {
    state::build_daily_rewards(engine);
    calendar().keepOpen = keep_open;
    engine.run_frames(1);
    return calendar();
  }
  DailyRewards& calendar() { return *DailyRewards::_instance; }
  DailyRewardsInterface& window() { return *calendar().object().get<DailyRewardsInterface>(); }
  DailyRewardUI& cell(int day) { return *window().dailyRewardsUI.at(static_cast<std::size_t>(day - 1)); }
  bool shown(std::string_view path) {
    axle::SceneObject* o = engine.find(path);
    return o && o->active_in_hierarchy();
  }
  int coins() { return Prefs::GetInt(PrefKeys::TotalScore); }
};

// --- Which day a return opens ------------------------------------------------------------

TEST_F(DailyRewardsTest, AReturnOpensTheNextDayFrom24HoursTheFirstAfter48AndDay1AfterTheLastDay) {
  struct Case {
    const char* what;
    int last_day;  // 0: never claimed
    double hours_ago;
    int available, last;
    const char* log;  // a line the check writes, or null
  };
  const Case cases[] = {
      {"fresh install", 0, 0, 1, 0, nullptr},
      {"a minute short of a day", 1, 23.99, 0, 1, " Last claim was 23 hours ago."},
      {"a day after day 3", 3, 24, 4, 3, " Player can claim prize 4"},
      {"30 hours after day 3", 3, 30, 4, 3, " Last claim was 30 hours ago."},
      {"47 hours after day 3", 3, 47.9, 4, 3, " Last claim was 47 hours ago."},
      {"48 hours after day 3", 3, 48, 1, 0, " Prize reset "},
      {"50 hours after day 3", 3, 50, 1, 0, " Prize reset "},
      {"a day after the last day", 7, 24, 1, 0, nullptr},
      {"30 hours after the last day", 7, 30, 1, 0, nullptr},
      {"clock set back 10 hours", 2, -10.5, 0, 2, " Last claim was -10 hours ago."},
      {"clock set back 30 hours", 2, -30, 3, 2, " Player can claim prize 3"},
      {"clock set back 50 hours", 2, -50, 1, 0, " Prize reset "},
      {"a saved day beyond the cycle", 9, 30, 1, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    axle::log::clear();
    Prefs::DeleteKey(PrefKeys::LastRewardTime);
    if (c.last_day > 0) claimed(c.last_day, c.hours_ago);
    DailyRewards& calendar = open();
    EXPECT_EQ(calendar.availableReward, c.available);
    EXPECT_EQ(calendar.lastReward, c.last);
    if (c.log) {
      EXPECT_TRUE(axle::log::contains(c.log)) << c.log;
    }
    EXPECT_EQ(shown(kWindow), c.available > 0) << "shown at start exactly when a day is open";
    EXPECT_EQ(shown(kClaim), c.available > 0);
    engine.destroy(calendar.object());
    engine.run_frames(1);
  }
}

// --- Claiming ------------------------------------------------------------------------------

TEST_F(DailyRewardsTest, AClaimCreditsThePrizeSavesTheClaimAndStartsTheCountdown) {
  Prefs::SetInt(PrefKeys::TotalScore, 250);
  axle::SceneObject& menu = engine.create_object("Wallet");
  axle::Text& balance = menu.add<axle::Text>();
  menu.add<Vorn_CoinsManager>().coinPrice = {balance};
  claimed(1, 25);
  open();
  engine.run_frames(1);
  EXPECT_EQ(text(kStatus), "You can claim your reward!");

  click(kClaim);
  EXPECT_EQ(coins(), 400);
  EXPECT_EQ(balance.text, "400") << "the wallet's texts follow";
  EXPECT_EQ(window().ActualReward, 150);
  EXPECT_TRUE(shown(kPrizeOk));
  EXPECT_EQ(text("DailyRewards/Window/Reward/Card/Text"), "You got 150 coins!");
  EXPECT_EQ(engine.find("DailyRewards/Window/Reward/Card/Picture")->get<axle::Image>()->sprite, "daily/coins");
  EXPECT_TRUE(axle::log::contains(" Reward [150 coins] Claimed!"));
  EXPECT_EQ(Prefs::GetInt(PrefKeys::LastReward), 2);
  EXPECT_EQ(Prefs::GetInt(PrefKeys::DebugTime), 0);
  // The moment of the claim, in the round-trip form, at the clock's offset.
  const std::string saved = Prefs::GetString(PrefKeys::LastRewardTime);
  const auto moment = DateTime::parse_round_trip(saved);
  ASSERT_TRUE(moment);
  EXPECT_EQ(moment->offset_minutes(), 120);
  EXPECT_GT(moment->seconds_since(kStart), 0.0);
  EXPECT_LT(moment->seconds_since(kStart), 0.1) << "a few frames after the start";

  engine.run_frames(1);
  EXPECT_EQ(text(kStatus), "Come back in 23:59:59 for your next reward");
  EXPECT_FALSE(shown(kClaim));
  EXPECT_TRUE(shown("DailyRewards/Window/Card/Close"));
  EXPECT_EQ(cell(2).state, DailyRewardState::CLAIMED);
  EXPECT_TRUE(cell(2).stempImage->active_self());
  EXPECT_EQ(cell(3).state, DailyRewardState::UNCLAIMED_UNAVAILABLE);

  // Closing the prize: the way back to the menu, since keepOpen is off.
  click(kPrizeOk);
  EXPECT_FALSE(shown(kWindow));

  // Once more before the day is up: an error, and nothing paid or saved.
  calendar().ClaimPrize();
  EXPECT_TRUE(axle::log::contains("Error! The player is trying to claim the same reward twice."));
  EXPECT_EQ(coins(), 400);
  EXPECT_EQ(Prefs::GetString(PrefKeys::LastRewardTime), saved);
  EXPECT_EQ(Prefs::GetInt(PrefKeys::LastReward), 2);
}

TEST_F(DailyRewardsTest, WithNothingToClaimTheWindowOpensAtStartOnlyWithKeepOpen) {
  for (const bool keep_open : {false, true}) {
    SCOPED_TRACE(keep_open ? "keepOpen" : "not keepOpen");
    claimed(1, 1);
    DailyRewards& calendar = open(keep_open);
    EXPECT_EQ(shown(kWindow), keep_open);
    EXPECT_TRUE(shown("DailyRewards/Window/Card/Close") || !keep_open);
    EXPECT_EQ(text(kStatus), "Come back in 22:59:59 for your next reward");
    engine.destroy(calendar.object());
    engine.run_frames(1);
  }
}

TEST_F(DailyRewardsTest, APrizeOfNothingShowsItsLabelAndPaysNothing) {
  state::build_daily_rewards(engine);
  calendar().rewards[0] = {"lucky star", 0, "daily/coin"};
  engine.run_frames(1);
  EXPECT_EQ(text("DailyRewards/Window/Card/Days/Grid/Day1/Amount"), "lucky star");
  EXPECT_EQ(text("DailyRewards/Window/Card/Days/Grid/Day2/Amount"), "150 coins");
  click(kClaim);
  EXPECT_EQ(text("DailyRewards/Window/Reward/Card/Text"), "You got lucky star!");
  EXPECT_EQ(coins(), 0);
  EXPECT_EQ(Prefs::GetInt(PrefKeys::LastReward), 1);
}

TEST_F(DailyRewardsTest, APrizeOnABalanceNearTheLimitKeepsItAtTheLimit) {
  Prefs::SetInt(PrefKeys::TotalScore, std::numeric_limits<int>::max() - 50);
  open();
  click(kClaim);
  EXPECT_EQ(coins(), std::numeric_limits<int>::max());
}

TEST_F(DailyRewardsTest, TheCountdownShowsWholeHoursMinutesAndSecondsInTwoDigits) {
  struct Case {
    DailyRewards::TimeSpan span;
    const char* text;
  };
  const Case cases[] = {
      {hours(24) - seconds(1), "23:59:59"},
      {hours(1) + minutes(2) + seconds(3), "01:02:03"},
      {seconds(0), "00:00:00"},
      {std::chrono::milliseconds(999), "00:00:00"},
      // A clock set back by less than a day leaves more than a day to wait: it is all shown.
      {hours(34), "34:00:00"},
      {-(hours(1) + minutes(2) + seconds(3)), "-01:-02:-03"},
  };
  for (const Case& c : cases) EXPECT_EQ(DailyRewards::GetFormattedTime(c.span), c.text);
}

// --- A saved time that is not one -----------------------------------------------------------

TEST_F(DailyRewardsTest, AnUnreadableSavedTimeIsALostStreakReportedOnceAndTheNextClaimMendsIt) {
  const std::string bad = "2026-03-13T09:30:00+02:00";  // no fraction: not the round-trip form
  Prefs::SetInt(PrefKeys::LastReward, 4);
  Prefs::SetString(PrefKeys::LastRewardTime, bad);
  DailyRewards& calendar = open();
  EXPECT_EQ(calendar.availableReward, 1);
  EXPECT_EQ(calendar.lastReward, 0);
  EXPECT_TRUE(shown(kClaim));
  window().UpdateUI();
  calendar.CheckRewards();
  int reports = 0;
  for (const auto& line : axle::log::lines()) {
    if (line.level == axle::log::Level::Error && line.text.find("\"" + bad + "\"") != std::string::npos) ++reports;
  }
  EXPECT_EQ(reports, 1);

  click(kClaim);
  EXPECT_EQ(coins(), 100);
  EXPECT_TRUE(DateTime::parse_round_trip(Prefs::GetString(PrefKeys::LastRewardTime)));
  EXPECT_EQ(Prefs::GetInt(PrefKeys::LastReward), 1);
  EXPECT_EQ(calendar.availableReward, 0);
}

// --- The clock moving ---------------------------------------------------------------------

TEST_F(DailyRewardsTest, TheClockSetForwardOrAResumeOpensTheNextDayAndTheCycleStartsOver) {
  claimed(6, 25);
  open(true);
  EXPECT_EQ(calendar().availableReward, 7);
  // The scroll view sits at the open day: the seventh of seven cells.
  EXPECT_FLOAT_EQ(window().scrollRect->normalized_position().y, 6.0f / 7.0f);
  click(kClaim);
  click(kPrizeOk);
  EXPECT_TRUE(shown(kWindow)) << "keepOpen leaves the week on screen";
  for (int day = 1; day <= 7; ++day) EXPECT_TRUE(cell(day).stempImage->active_self()) << day;

  // The device's clock set a day on while the game runs: the first day of a new cycle opens.
  clock().advance_hours(24);
  engine.run_frames(1);
  EXPECT_EQ(calendar().availableReward, 1);
  EXPECT_TRUE(shown(kClaim));
  EXPECT_EQ(cell(1).state, DailyRewardState::UNCLAIMED_AVAILABLE);
  // Each day as its cell was built, the colour of a day not yet open included.
  axle::SceneObject& fresh = engine.instantiate(window().dayCellTemplate);
  const axle::Color shut = fresh.get<DailyRewardUI>()->imageRewardBackground->color;
  EXPECT_NE(shut, cell(1).colorClaim);
  for (int day = 1; day <= 7; ++day) {
    SCOPED_TRACE(day);
    if (day > 1) {
      EXPECT_EQ(cell(day).imageRewardBackground->color, shut);
    }
    EXPECT_FALSE(cell(day).stempImage->active_self()) << "the new cycle shows no stamps";
    EXPECT_FALSE(cell(day).lockStemp->active_self());
    EXPECT_TRUE(cell(day).rotatorAnimation->active_self());
  }
  click(kClaim);
  EXPECT_EQ(Prefs::GetInt(PrefKeys::LastReward), 1);

  // A resume reads the device's clock again; a pause only checks.
  engine.set_application_paused(true);
  calendar().now = kStart;
  engine.set_application_paused(false);
  EXPECT_EQ(calendar().now, clock().now());

  // Two days away: the streak is lost.
  clock().advance_hours(48);
  EXPECT_EQ(calendar().availableReward, 1);
  EXPECT_EQ(calendar().lastReward, 0);
  EXPECT_TRUE(axle::log::contains(" Prize reset "));
}

// --- One calendar for the run ------------------------------------------------------------

TEST_F(DailyRewardsTest, TheFirstMenusCalendarLastsTheRunAndEveryLaterMenuOpensIt) {
  auto calendars = [&] {
    std::vector<DailyRewards*> out;
    for (const auto& root : engine.roots()) {
      if (auto* c = root->get<DailyRewards>(); c && !root->destroying()) out.push_back(c);
    }
    return out;
  };
  daily_reward_claimed_just_now(engine);
  boot_to_menu();
  ASSERT_EQ(calendars().size(), 1u);
  const axle::Ref<DailyRewards> first = calendars().front();
  EXPECT_FALSE(shown(kWindow)) << "claimed today already";
  click("MainMenu/MainPanel/DailyReward");
  EXPECT_TRUE(shown(kWindow));

  // Leaving with the window up (a load no control of the menu could start): it stays behind.
  go(SceneIndex::VehicleStore);
  EXPECT_FALSE(shown(kWindow));
  EXPECT_EQ(calendars(), std::vector<DailyRewards*>{first.get()});

  // A day later, the menu reloaded twice: its copies go, the first calendar's window opens
  // from the menu's button, and only it.
  engine.get<axle::LocalClock>()->advance_hours(24);
  for (int visit = 0; visit < 2; ++visit) {
    SCOPED_TRACE(visit);
    go(SceneIndex::MainMenu);
    EXPECT_EQ(calendars(), std::vector<DailyRewards*>{first.get()});
    EXPECT_EQ(DailyRewards::instance(), first.get());
    EXPECT_FALSE(shown(kWindow)) << "the window opens at the run's first start only";
    click("MainMenu/MainPanel/DailyReward");
    EXPECT_TRUE(shown(kClaim));
    key("escape");
    EXPECT_FALSE(shown(kWindow));
  }
  click("MainMenu/MainPanel/DailyReward");
  click(kClaim);
  EXPECT_EQ(pref(PrefKeys::LastReward), 2);
  EXPECT_EQ(pref(PrefKeys::TotalScore), 150);
  EXPECT_EQ(text("MainMenu/TopBar/Coins/Amount"), "150") << "this menu's wallet is the one refreshed";
}

}  // namespace
