// Saved state and the statics that scenes hand to each other.
#include "game_fixture.h"
#include "state/GameConstants.h"
#include "state/LevelModes.h"
#include "state/PrefKeys.h"
#include "state/Prefs.h"

using GameConstantsTest = GameTest;

TEST_F(GameConstantsTest, StaticsStartAtTheirDefaultsEveryProcessStart) {
  GameConstants::SpecialCurrentCar = 7;
  GameConstants::isSelectPressed = true;
  GameConstants::SelectedMode = GameConstants::GameMode::RainMode;
  GameConstants::Awards[39] = 1;
  GameConstants::ResetStatics();
  EXPECT_EQ(GameConstants::SpecialCurrentCar, 0);
  EXPECT_FALSE(GameConstants::isSelectPressed);
  EXPECT_FALSE(GameConstants::isHomePressed);
  EXPECT_EQ(GameConstants::SelectedMode, GameConstants::GameMode::TimerMode);
  EXPECT_EQ(GameConstants::Awards.size(), 48u);
  for (int award : GameConstants::Awards) EXPECT_EQ(award, 300);
  EXPECT_EQ(GameConstants::Instance, nullptr);
}

TEST_F(GameConstantsTest, PropertiesReadAndWriteTheirKeys) {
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
  int value = 1;
  for (const Case& c : cases) {
    EXPECT_EQ(c.get(), 0) << c.key;  // absent reads 0
    c.set(++value);
    EXPECT_EQ(Prefs::GetInt(c.key), value) << c.key;
    EXPECT_EQ(c.get(), value) << c.key;
  }
}

TEST_F(GameConstantsTest, AbsentKeysReadTheirDefaults) {
  EXPECT_EQ(Prefs::GetInt(PrefKeys::TotalScore), 0);
  EXPECT_FALSE(Prefs::HasKey(PrefKeys::TotalScore));
  EXPECT_EQ(Prefs::GetFloat(PrefKeys::Sound), 0.0f);
  EXPECT_EQ(Prefs::GetString(PrefKeys::User_Name), "");
  EXPECT_EQ(PrefKeys::Unlocked(0), "Unlocked0");
  EXPECT_EQ(PrefKeys::Unlocked(14), "Unlocked14");
  EXPECT_EQ(PrefKeys::Cell(12), "Cell 12");
}

TEST(LevelModesTable, BothEncodingsAgree) {
  using GM = GameConstants::GameMode;
  const std::pair<GM, int> pairs[] = {{GM::TimerMode, 0}, {GM::CareerMode, 1}, {GM::NightMode, 2}, {GM::RainMode, 3}};
  for (auto [mode, index] : pairs) {
    EXPECT_EQ(static_cast<int>(mode), index == 0 ? 0 : index + 1);
    EXPECT_EQ(LevelModes::ContentIndexOf(mode), index);
  }
  EXPECT_FALSE(LevelModes::ContentIndexOf(GM::Merge));
  EXPECT_EQ(LevelModes::Info(LevelModes::Career)->level_count, 5);
  EXPECT_EQ(LevelModes::Info(LevelModes::Night)->level_count, 10);
  EXPECT_EQ(LevelModes::Info(LevelModes::Rain)->level_count, 20);
  EXPECT_EQ(LevelModes::Info(LevelModes::Timer)->level_count, 40);
  EXPECT_EQ(LevelModes::Info(LevelModes::Rain)->unlocks_key, "TimerInteractible");
  EXPECT_EQ(LevelModes::Info(4), nullptr);
}
