// State that scenes hand to each other within a run (static fields, back to their defaults at
// every process start, never saved) and the integer properties backed by preference keys.
#pragma once

#include <array>
#include <string_view>

class GameConstants {
 public:
  enum class GameMode { TimerMode = 0, Merge = 1, CareerMode = 2, NightMode = 3, RainMode = 4 };

  GameConstants() = delete;

 private:
  // The static fields' process-start values, written once: each field below is one of these,
  // and ResetStatics starts them all over from here.
  struct Statics {
    GameConstants* Instance = nullptr;
    int currentCar = 0;
    int SpecialCurrentCar = 0;
    int CurrentLevel = 0;
    int completedLevels = 0;
    int controls = 0;
    std::array<int, 48> Awards = Filled(300);
    int rewardValue = 0;
    int DriveOrReverse = 0;
    int CamShift = 0;
    bool isHomePressed = false;
    bool isNextPressed = false;
    bool isSelectPressed = false;
    bool isBackPressed = false;
    bool isStoreVehicalPressed = false;
    GameMode SelectedMode = GameMode::TimerMode;
    int menuShowcase = 0;
  };
  static constexpr std::array<int, 48> Filled(int value) {
    std::array<int, 48> a{};
    for (int& v : a) v = value;
    return a;
  }
  static Statics statics_;  // defined below the class, once Statics is complete

 public:
  // Static fields, in declared order.
  inline static GameConstants*& Instance = statics_.Instance;
  inline static int& currentCar = statics_.currentCar;
  inline static int& SpecialCurrentCar = statics_.SpecialCurrentCar;
  inline static int& CurrentLevel = statics_.CurrentLevel;
  inline static int& completedLevels = statics_.completedLevels;
  inline static int& controls = statics_.controls;
  inline static std::array<int, 48>& Awards = statics_.Awards;
  inline static int& rewardValue = statics_.rewardValue;
  inline static int& DriveOrReverse = statics_.DriveOrReverse;
  inline static int& CamShift = statics_.CamShift;
  inline static bool& isHomePressed = statics_.isHomePressed;
  inline static bool& isNextPressed = statics_.isNextPressed;
  inline static bool& isSelectPressed = statics_.isSelectPressed;
  inline static bool& isBackPressed = statics_.isBackPressed;
  inline static bool& isStoreVehicalPressed = statics_.isStoreVehicalPressed;
  inline static GameMode& SelectedMode = statics_.SelectedMode;

  /// The main menu's showcase index ("SpecialCarSelected" as the most recent menu read it at
  /// its start), held here so that it outlives the menu and the driving level reads it without
  /// knowing the menu. The menu names it `Main::mianMenuSpecialCarNum`.
  inline static int& MenuShowcase = statics_.menuShowcase;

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

inline GameConstants::Statics GameConstants::statics_;
