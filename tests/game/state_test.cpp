// Saved state and the statics that scenes hand to each other.
#include "game_fixture.h"
#include "state/GameConstants.h"
#include "state/LevelModes.h"
#include "state/PrefKeys.h"
#include "state/Prefs.h"

using GameConstantsTest = GameTest;

// Some statics are changed first, so the checks after ResetStatics show a real reset and not
// values that were never touched.
TEST_F(GameConstantsTest, StaticsStartAtTheirDefaultsEveryProcessStart) {
  GameConstants::SpecialCurrentCar = 7;
  GameConstants::isSelectPressed = true;
  GameConstants::SelectedMode = GameConstants::GameMode::RainMode;
  // Index 39 is the last level of the longest mode, the timer with its 40 levels, so the loop
  // below does reach the changed entry.
  GameConstants::Awards[39] = 1;
  GameConstants::ResetStatics();
  EXPECT_EQ(GameConstants::SpecialCurrentCar, 0);
  EXPECT_FALSE(GameConstants::isSelectPressed);
  EXPECT_FALSE(GameConstants::isHomePressed);
  EXPECT_EQ(GameConstants::SelectedMode, GameConstants::GameMode::TimerMode);
  EXPECT_EQ(GameConstants::Instance, nullptr);
  // Every level of every mode pays 300 coins for a clear, the one changed above too.
  for (const LevelModes::LevelMode& m : LevelModes::kModes)
    for (int level = 0; level < m.level_count; ++level)
      EXPECT_EQ(GameConstants::Awards.at(static_cast<std::size_t>(level)), 300) << m.word << " " << level;
}

TEST_F(GameConstantsTest, PropertiesReadAndWriteTheirKeys) {
  // Each property is two overloads of one name, and these two pointer types pick the reader and
  // the writer out of them.
  struct Case {
    int (*get)();
    void (*set)(int);
    std::string_view key;
  };
  const Case cases[] = {
      {GameConstants::Current_Level, GameConstants::Current_Level, "Current Level"},
      {GameConstants::Garage_Mode, GameConstants::Garage_Mode, "Garage_Mode"},
      {GameConstants::Current_Car, GameConstants::Current_Car, "Current_CarIndex"},
      {GameConstants::CareerModeHandTetorial, GameConstants::CareerModeHandTetorial, "CareerModeHandTetorial"},
      {GameConstants::IsComingFromMergeScene, GameConstants::IsComingFromMergeScene, "IsComingFromMergeScene"},
      {GameConstants::IsComingFromStoreScene, GameConstants::IsComingFromStoreScene, "IsComingFromStoreScene"},
      {GameConstants::FirstSelectHand, GameConstants::FirstSelectHand, "First_SelectHand"},
      {GameConstants::MergeHand, GameConstants::MergeHand, "MergeHand"},
      {GameConstants::SelectHand, GameConstants::SelectHand, "SelectHand"},
      {GameConstants::TimerUI, GameConstants::TimerUI, "TimerUI"},
      {GameConstants::PlayBtnHand, GameConstants::PlayBtnHand, "PlayBtnHand"},
  };
  // The counter goes up before each write, so the eleven keys get 2 to 12, each its own number. If
  // two properties shared a key, the later one would fail the check that it reads 0 at first.
  int value = 1;
  for (const Case& c : cases) {
    EXPECT_EQ(c.get(), 0) << c.key;  // absent reads 0
    c.set(++value);
    // Reading the key by its spelled-out name catches a getter and a setter that agree with each
    // other on the wrong key.
    EXPECT_EQ(Prefs::GetInt(c.key), value) << c.key;
    EXPECT_EQ(c.get(), value) << c.key;
  }
}

TEST_F(GameConstantsTest, AbsentKeysReadTheirDefaults) {
  EXPECT_EQ(Prefs::GetInt(PrefKeys::TotalScore), 0);
  // Asked after the read above, so it also proves that reading a default does not create the key.
  EXPECT_FALSE(Prefs::HasKey(PrefKeys::TotalScore));
  EXPECT_EQ(Prefs::GetFloat(PrefKeys::Sound), 0.0f);
  EXPECT_EQ(Prefs::GetString(PrefKeys::User_Name), "");
  EXPECT_EQ(PrefKeys::Unlocked(0), "Unlocked0");
  EXPECT_EQ(PrefKeys::Unlocked(14), "Unlocked14");
  EXPECT_EQ(PrefKeys::Cell(12), "Cell 12");
}

TEST(LevelModesTable, BothEncodingsAgreeAndEachModeUnlocksTheNext) {
  using GM = GameConstants::GameMode;
  for (const LevelModes::LevelMode& m : LevelModes::kModes) {
    // "SelectedMode" numbers timer 0, career 1, night 2, rain 3; GameMode puts Merge at 1.
    EXPECT_EQ(static_cast<int>(m.game_mode), m.selected_mode == 0 ? 0 : m.selected_mode + 1) << m.word;
    // The addresses are compared, so a lookup must return the table's own entry. Two entries with
    // the same number would fail here, because one of them could never be found.
    EXPECT_EQ(LevelModes::BySelectedMode(m.selected_mode), &m);
    EXPECT_EQ(LevelModes::ByGameMode(m.game_mode), &m);
  }
  // Merge has no levels, and -1 and 4 lie just outside 0 to 3; a caller must be ready for null.
  EXPECT_EQ(LevelModes::ByGameMode(GM::Merge), nullptr);
  EXPECT_EQ(LevelModes::BySelectedMode(-1), nullptr);
  EXPECT_EQ(LevelModes::BySelectedMode(4), nullptr);
  // Career, night, rain, timer: each mode's last level opens the next one; timer opens none.
  const LevelModes::LevelMode* const* order = LevelModes::kUnlockOrder;
  EXPECT_EQ(order[0]->open_key, "CareerInteractible");
  // The loop stops one short so that order[i + 1] stays inside the list; the last mode is checked
  // on its own below.
  for (int i = 0; i + 1 < LevelModes::kModeCount; ++i) EXPECT_EQ(order[i]->unlocks_key, order[i + 1]->open_key);
  EXPECT_TRUE(order[3]->unlocks_key.empty());
  const int counts[] = {order[0]->level_count, order[1]->level_count, order[2]->level_count, order[3]->level_count};
  EXPECT_EQ(std::vector<int>(std::begin(counts), std::end(counts)), (std::vector<int>{5, 10, 20, 40}));
}

// The game's own settings rules: the shipped file passes them silently, and what a player can
// get wrong on the command line is caught with the key and what it may hold.
TEST(GameSettings, ShippedFilePassesTheRulesAndMistakesNameTheKey) {
  axle::log::set_console(false);
  axle::log::clear();
  {
    axle::Engine engine;
    install_game_with(engine, {});
    // The message is built only when the check fails, so front() is never called on an empty log.
    EXPECT_TRUE(axle::log::lines().empty()) << axle::log::lines().front().text;
  }
  {
    axle::Engine engine;
    // A misspelt key is only logged and the game still installs, unlike the overrides below, which
    // must throw.
    install_game_with(engine, {"ads.fill_rat=0.5"});
    EXPECT_TRUE(axle::log::contains("unknown setting \"ads.fill_rat\"; the nearest known one is \"ads.fill_rate\"",
                                    true));
  }
  for (const char* bad : {"ads.fill_rate=7", "window.width=10", "ads=1", "services.ads=yes"}) {
    axle::Engine engine;
    try {
      install_game_with(engine, {bad});
      // Reached only when the install returned without throwing.
      ADD_FAILURE() << bad << " was taken";
    } catch (const std::runtime_error& e) {
      // The override must be quoted back whole, as in Settings override "ads=1"; the rest of the
      // wording is free to change.
      EXPECT_NE(std::string(e.what()).find(std::string("Settings override \"") + bad + "\""), std::string::npos)
          << e.what();
    }
  }
}
