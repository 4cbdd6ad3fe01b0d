// The coin wallet in the main menu: the balance and level texts, the spending guard with its
// panel, the name entry, and a wallet with none of its optional objects (the garage's copy).
#include "frontend_fixture.h"
#include "platform/tween/tween_animation.h"
#include "platform/ui/input_field.h"
#include "state/Coins.h"
#include "state/PrefKeys.h"
#include "state/Vorn_CoinsManager.h"

#include <cstdint>
#include <limits>

namespace {

// Every label that shows the balance. They are checked together because one refresh has to reach
// them all.
const char* const kCoinTexts[] = {"MainMenu/TopBar/Coins/Amount", "MainMenu/Shop/Coins/Amount",
                                  "MainMenu/CoinsReceived/Card/Coins/Amount"};

class WalletTest : public FrontendTest {
 protected:
  // Dereferences the shared instance, so a scene with a wallet has to be entered first. Cases that
  // call Coins directly do without one.
  Vorn_CoinsManager& wallet() { return *Vorn_CoinsManager::Instance; }
};

TEST_F(WalletTest, AFreshInstallCreatesTheBalanceAtZeroAndShowsItEverywhere) {
  ASSERT_FALSE(store().has(PrefKeys::TotalScore));
  enter(SceneIndex::MainMenu);
  // Checked beside the value, because a zero alone would not tell a stored balance from a missing
  // key.
  EXPECT_TRUE(store().has(PrefKeys::TotalScore));
  EXPECT_EQ(pref(PrefKeys::TotalScore), 0);
  for (const char* path : kCoinTexts) EXPECT_EQ(text(path), "0") << path;
}

TEST_F(WalletTest, TextsShowTheStoredBalanceAndTheStoredLevelAsTheyAre) {
  Prefs::SetInt(PrefKeys::TotalScore, 1234567);
  Prefs::SetInt(PrefKeys::CurrentLevel, 4);
  enter(SceneIndex::MainMenu);
  EXPECT_EQ(text("MainMenu/TopBar/Level/Value"), "4");  // the 0-based index, no +1
  for (const char* path : kCoinTexts) EXPECT_EQ(text(path), "1234567") << path;

  // Another part pays (a daily prize of 100 on 250) and asks the wallet to refresh.
  Prefs::SetInt(PrefKeys::TotalScore, 250);
  // Brings the labels to 250 first, so that the stale text checked after the payment has a known
  // value.
  wallet().UpdateTextCoins();
  Prefs::SetInt(PrefKeys::TotalScore, Prefs::GetInt(PrefKeys::TotalScore) + 100);
  EXPECT_EQ(text("MainMenu/TopBar/Coins/Amount"), "250") << "a view, not the owner of the balance";
  wallet().UpdateTextCoins();
  EXPECT_EQ(text("MainMenu/TopBar/Coins/Amount"), "350");
  // A negative award takes coins away, 350 to 300, and refreshes the labels by itself, unlike the
  // direct writes to Prefs above.
  wallet().AddCoins(-50);
  EXPECT_EQ(pref(PrefKeys::TotalScore), 300);
  EXPECT_EQ(text("MainMenu/Shop/Coins/Amount"), "300");
}

// One purchase: the balance before it, the price, whether it goes through, and the balance
// afterwards.
struct Spend {
  int balance;
  int amount;
  bool paid;
  int left;
};

TEST_F(WalletTest, TheSpendingGuardPaysWhenTheBalanceCoversItAndOtherwiseOpensThePanel) {
  enter(SceneIndex::MainMenu);
  for (const Spend s : {Spend{500, 500, true, 0}, Spend{500, 501, false, 500}, Spend{0, 0, true, 0},
                        Spend{0, 1, false, 0}, Spend{1200, 500, true, 700}}) {
    SCOPED_TRACE(std::to_string(s.balance) + " for " + std::to_string(s.amount));
    Prefs::SetInt(PrefKeys::TotalScore, s.balance);
    // The call both asks and pays: 1200 for 500 returns true and leaves 700. A balance equal to
    // the price is enough, a price of 0 passes on an empty wallet, and a refusal takes nothing.
    EXPECT_EQ(wallet().RequiredAmount(s.amount), s.paid);
    EXPECT_EQ(pref(PrefKeys::TotalScore), s.left);
    if (s.paid) {
      EXPECT_EQ(text("MainMenu/TopBar/Coins/Amount"), std::to_string(s.left));
    }
    EXPECT_EQ(shown("MainMenu/NotEnoughCoins"), !s.paid);
    if (!s.paid) {
      // The panel's card pops in with the "out" animation, from its start again each time.
      auto* pop = at("MainMenu/NotEnoughCoins/Card").get<axle::TweenAnimation>();
      ASSERT_NE(pop, nullptr);
      EXPECT_TRUE(pop->is_playing());
      // Read before any frame has run since the refusal, so a card left at full size by the
      // previous showing would be caught.
      EXPECT_LT(pop->transform().local_scale().x, 1.0f);
      engine.run_for(0.5);
      EXPECT_FLOAT_EQ(pop->transform().local_scale().x, 1.0f);
      // Closes the panel before the next case, which may be a paid one that expects it hidden.
      click("MainMenu/NotEnoughCoins/Card/Ok");
      EXPECT_FALSE(shown("MainMenu/NotEnoughCoins"));
    }
  }
}

TEST_F(WalletTest, EveryAwardAndSpendStaysWithinTheIntRangeAndSaysSoOnceWhenItStops) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  // The amount is wider than the balance because the last case needs it: negating the lowest int
  // gives 2147483648, one more than an int can hold. Added to 5, it has to stop at the upper limit
  // instead of wrapping round.
  struct Case {
    int balance;
    std::int64_t amount;
    int left;
    bool logged;
  };
  const Case cases[] = {
      {.balance = 500, .amount = 250, .left = 750, .logged = false},
      {.balance = kMax - 250, .amount = 250, .left = kMax, .logged = false},  // exactly the limit
      {.balance = kMax - 100, .amount = 250, .left = kMax, .logged = true},
      {.balance = kMax, .amount = 1800, .left = kMax, .logged = true},
      {.balance = kMin + 10, .amount = -100, .left = kMin, .logged = true},
      {.balance = 5, .amount = -std::int64_t{kMin}, .left = kMax, .logged = true},  // a negative spend
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.balance) + " + " + std::to_string(c.amount));
    // The number of lines is compared exactly, so each case needs an empty log.
    axle::log::clear();
    Prefs::SetInt(PrefKeys::TotalScore, c.balance);
    // The returned balance has to match the stored one, also when the sum was cut. Landing exactly
    // on the limit is no cut and logs nothing: (max - 250) + 250.
    EXPECT_EQ(Coins::Add(c.amount), c.left);
    EXPECT_EQ(pref(PrefKeys::TotalScore), c.left);
    EXPECT_EQ(axle::log::lines().size(), c.logged ? 1u : 0u);
    EXPECT_EQ(axle::log::contains("is past the limit; the balance stays at " + std::to_string(c.left) + ".",
                                  true),
              c.logged);
  }
  // The wallet's own award goes the same way.
  enter(SceneIndex::MainMenu);
  Prefs::SetInt(PrefKeys::TotalScore, kMax - 1);
  wallet().AddCoins(2);
  EXPECT_EQ(pref(PrefKeys::TotalScore), kMax);
  EXPECT_EQ(text("MainMenu/TopBar/Coins/Amount"), std::to_string(kMax));
}

TEST_F(WalletTest, DeductingMoreThanTheBalanceDoesNothing) {
  enter(SceneIndex::MainMenu);
  Prefs::SetInt(PrefKeys::TotalScore, 40);
  // Unlike RequiredAmount, this refuses without opening the panel: 41 from 40 changes nothing,
  // while 40 from 40 empties the wallet.
  wallet().DetectCoins(41);
  EXPECT_EQ(pref(PrefKeys::TotalScore), 40);
  EXPECT_FALSE(shown("MainMenu/NotEnoughCoins"));
  wallet().DetectCoins(40);
  EXPECT_EQ(pref(PrefKeys::TotalScore), 0);
}

TEST_F(WalletTest, AWalletWithoutItsOptionalObjectsStillGuardsAndCounts) {
  // The garage's copy has no name entry, no panel and no texts of the menu's.
  axle::SceneObject& o = engine.create_object("Wallet");
  auto& bare = o.add<Vorn_CoinsManager>();
  // The new component gets two frames to start up before it is expected to be the shared instance.
  engine.run_frames(2);
  EXPECT_EQ(Vorn_CoinsManager::Instance.get(), &bare);
  Prefs::SetInt(PrefKeys::TotalScore, 499);
  // One coin short, with no panel to open: the refusal still has to come back as false and leave
  // the balance alone.
  EXPECT_FALSE(bare.RequiredAmount(500));
  EXPECT_EQ(pref(PrefKeys::TotalScore), 499);
  bare.AddCoins(1);
  EXPECT_TRUE(bare.RequiredAmount(500));
  EXPECT_EQ(pref(PrefKeys::TotalScore), 0);
  // Neither call may depend on the objects this wallet lacks, and closing the entry still has to
  // record that the name step is done.
  bare.OpenDailyRewardPanel();
  bare.CloseInputField();
  EXPECT_EQ(pref(PrefKeys::First_Time_Name), 1);
}

// --- The name ----------------------------------------------------------------------------

class WalletName : public WalletTest {
 protected:
  // The settings are written before the menu is entered, so that it starts with the name entry
  // open and no consent in the way.
  void SetUp() override {
    WalletTest::SetUp();
    first_launch_dialogs();
    Prefs::SetInt(PrefKeys::POLICY, 1);  // the consent is not what these tests are about
    enter(SceneIndex::MainMenu);
  }
  // Types on after whatever the field already holds. A failed ASSERT in here leaves just this
  // helper; the test that called it carries on.
  void type(std::string_view typed) {
    const auto error = axle::UiDriver::type(engine, "MainMenu/NameEntry/Card/Input", typed);
    ASSERT_FALSE(error) << *error;
  }
  axle::InputField& field() { return *at("MainMenu/NameEntry/Card/Input").get<axle::InputField>(); }
};

TEST_F(WalletName, AnyNameIsStoredAndShownAsTypedUpToTheFieldsSixteenCharacters) {
  struct Name {
    const char* typed;
    const char* stored;
  };
  // The limit counts characters, not bytes: the sixteen Greek letters that are kept take 32 bytes
  // in UTF-8.
  const Name names[] = {
      {"Zoë", "Zoë"},
      {"Nguyễn Văn An", "Nguyễn Văn An"},
      {"Дмитрий", "Дмитрий"},
      {"山田太郎", "山田太郎"},
      {"علي", "علي"},
      {"Søren 🚗", "Søren 🚗"},
      {"Bartholomew Fitzgerald", "Bartholomew Fitz"},  // cut where the field stops taking text
      {"αβγδεζηθικλμνξοπρστ", "αβγδεζηθικλμνξοπ"},
  };
  ASSERT_TRUE(shown("MainMenu/NameEntry"));
  for (const Name& n : names) {
    SCOPED_TRACE(n.typed);
    // Typing appends, so without this each name would join the one before it and soon run into the
    // limit.
    field().set_text("");
    type(n.typed);
    EXPECT_EQ(Prefs::GetString(PrefKeys::User_Name), n.stored);
    EXPECT_EQ(text("MainMenu/TopBar/Player/Name"), n.stored);
  }
  // The name labels never wrap: a long name stays on its line in its box.
  EXPECT_FALSE(at("MainMenu/TopBar/Player/Name").get<axle::Text>()->wrap);
  EXPECT_FALSE(at("MainMenu/NameEntry/Card/Input/Text").get<axle::Text>()->wrap);
}

TEST_F(WalletName, ClearingTheInputKeepsTheLastNameAndDisablesConfirm) {
  EXPECT_FALSE(usable("MainMenu/NameEntry/Card/Confirm"));
  type("Ana");
  EXPECT_TRUE(usable("MainMenu/NameEntry/Card/Confirm"));
  field().set_text("");
  // The button follows the field on the next frame. Emptying the field disables it but does not
  // erase the name already stored.
  engine.run_frames(1);
  EXPECT_FALSE(usable("MainMenu/NameEntry/Card/Confirm"));
  EXPECT_EQ(Prefs::GetString(PrefKeys::User_Name), "Ana");
  EXPECT_EQ(text("MainMenu/TopBar/Player/Name"), "Ana");
}

TEST_F(WalletName, TheNameSitsInTheEntryWithoutWritingAgainEachFrame) {
  type("Ana");
  // Counted after the first name is in, so the 120 idle frames have to add nothing. The one letter
  // typed later adds exactly one write, which ties saving to a change of the text and not to the
  // frame.
  const auto writes = store().disk_writes();
  engine.run_frames(120);
  EXPECT_EQ(store().disk_writes(), writes);
  type("s");
  EXPECT_EQ(store().disk_writes(), writes + 1);
  EXPECT_EQ(Prefs::GetString(PrefKeys::User_Name), "Anas");
}

TEST_F(WalletName, ClosingTheEntryKeepsItClosedAtEveryLaterStart) {
  type("Ana");
  click("MainMenu/NameEntry/Card/Confirm");
  EXPECT_FALSE(shown("MainMenu/NameEntry"));
  EXPECT_EQ(pref(PrefKeys::First_Time_Name), 1);
  // Enters the menu again with the stored flag in place, which is what a later start would find.
  go(SceneIndex::MainMenu);
  EXPECT_FALSE(shown("MainMenu/NameEntry"));
  EXPECT_EQ(text("MainMenu/TopBar/Player/Name"), "Ana");

  // The close control ends the entry too, even with nothing typed.
  first_launch_dialogs();
  Prefs::SetInt(PrefKeys::POLICY, 1);
  go(SceneIndex::MainMenu);
  ASSERT_TRUE(shown("MainMenu/NameEntry"));
  click("MainMenu/NameEntry/Card/Close");
  EXPECT_FALSE(shown("MainMenu/NameEntry"));
  EXPECT_EQ(pref(PrefKeys::First_Time_Name), 1);
}

}  // namespace
