// State that scenes hand to each other within a run (static fields, back to their defaults at
// every process start, never saved) and the integer properties backed by preference keys.
#pragma once

#include <array>
#include <string_view>

class GameConstants {
 public:
  enum class GameMode { TimerMode = 0, Merge = 1, CareerMode = 2, NightMode = 3, RainMode = 4 };

  GameConstants() = delete;

  // Static fields, in declared order, with their process-start defaults.
  inline static GameConstants* Instance = nullptr;
  inline static int currentCar = 0;
  inline static int SpecialCurrentCar = 0;
  inline static int CurrentLevel = 0;
  inline static int completedLevels = 0;
  inline static int controls = 0;
  inline static std::array<int, 48> Awards = [] {
    std::array<int, 48> a{};
    a.fill(300);
    return a;
  }();
  inline static int rewardValue = 0;
  inline static int DriveOrReverse = 0;
  inline static int CamShift = 0;
  inline static bool isHomePressed = false;
  inline static bool isNextPressed = false;
  inline static bool isSelectPressed = false;
  inline static bool isBackPressed = false;
  inline static bool isStoreVehicalPressed = false;
  inline static GameMode SelectedMode = GameMode::TimerMode;

  /// Puts every static field back to its default, as a new process would see them.
  static void ResetStatics();

  // Preference-backed properties: the read is the key's integer read with default 0.
  static int Current_Level();
  static void Current_Level(int value);
  static int Garage_Mode();
  static void Garage_Mode(int value);
  static int Current_Car();
  static void Current_Car(int value);
  static int CareerModeHandTetorial();
  static void CareerModeHandTetorial(int value);
  static int IsComingFromMergeScene();
  static void IsComingFromMergeScene(int value);
  static int IsComingFromStoreScene();
  static void IsComingFromStoreScene(int value);
  static int FirstSelectHand();
  static void FirstSelectHand(int value);
  static int MergeHand();
  static void MergeHand(int value);
  static int SelectHand();
  static void SelectHand(int value);
  static int TimerUI();
  static void TimerUI(int value);
  static int PlayBtnHand();
  static void PlayBtnHand(int value);
};
