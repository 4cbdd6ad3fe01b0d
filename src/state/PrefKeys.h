// Every preference key of the game, spelled exactly as stored (blanks and underscores
// included). Nothing else in the game writes a key name by hand.
#pragma once

#include <string>
#include <string_view>

namespace PrefKeys {

// Coins and player identity
inline constexpr std::string_view TotalScore = "TotalScore";
inline constexpr std::string_view User_Name = "User_Name";
inline constexpr std::string_view First_Time_Name = "First_Time_Name";

// Level progress
inline constexpr std::string_view SelectedMode = "SelectedMode";
inline constexpr std::string_view CurrentLevel = "Current Level";
inline constexpr std::string_view Levels = "Levels";  // timer mode
inline constexpr std::string_view LevelsCareer = "LevelsCareer";
inline constexpr std::string_view LevelsNight = "LevelsNight";
inline constexpr std::string_view LevelsRain = "LevelsRain";
inline constexpr std::string_view RewardedLevelPlay = "RewardedLevelPlay";

// Mode unlocks and main-menu flow
inline constexpr std::string_view CareerInteractible = "CareerInteractible";
inline constexpr std::string_view NightInteractible = "NightInteractible";
inline constexpr std::string_view RainInteractible = "RainInteractible";
inline constexpr std::string_view TimerInteractible = "TimerInteractible";
inline constexpr std::string_view ModeInteractible = "ModeInteractible";
inline constexpr std::string_view FT = "FT";
inline constexpr std::string_view Sound = "Sound";
inline constexpr std::string_view IsComingFromStoreScene = "IsComingFromStoreScene";
inline constexpr std::string_view CareerModeHandTetorial = "CareerModeHandTetorial";
inline constexpr std::string_view MergeBtn = "MergeBtn";
inline constexpr std::string_view Garage_Mode = "Garage_Mode";
inline constexpr std::string_view POLICY = "POLICY";
inline constexpr std::string_view FirstTime2 = "First Time2";

// Vehicles and driving
inline constexpr std::string_view SpecialCarSelected = "SpecialCarSelected";
inline constexpr std::string_view InAppSpecialCar = "InAppSpecialCar";
inline constexpr std::string_view Obj = "Obj";
inline constexpr std::string_view ControlSwitch = "ControlSwitch";
/// 1: no ghost of the best run drives beside the player (the settings' switch); 0 or absent: it does.
inline constexpr std::string_view GhostOff = "GhostOff";
/// Ownership of store vehicle i: "Unlocked" followed by i in decimal (Unlocked0, Unlocked7).
inline std::string Unlocked(int i) { return "Unlocked" + std::to_string(i); }

// Play-your-way options (the settings' pages; state/Options.h reads and writes every one)
inline constexpr std::string_view TextSize = "TextSize";            // int step, 0 normal
inline constexpr std::string_view HighContrast = "HighContrast";    // int 0/1
inline constexpr std::string_view ColourSafe = "ColourSafe";        // int 0/1
inline constexpr std::string_view ReducedMotion = "ReducedMotion";  // int 0/1
inline constexpr std::string_view Captions = "Captions";            // int 0/1
inline constexpr std::string_view MusicVolume = "MusicVolume";      // float 0..1, absent 1
inline constexpr std::string_view EffectsVolume = "EffectsVolume";  // float 0..1, absent 1
inline constexpr std::string_view EngineVolume = "EngineVolume";    // float 0..1, absent 1
inline constexpr std::string_view Vibration = "Vibration";          // int 0/1, absent 1
inline constexpr std::string_view SteeringSensitivity = "SteeringSensitivity";  // float 0..1, absent 0.5
inline constexpr std::string_view OneHanded = "OneHanded";  // int 0 off, 1 every control on the left, 2 right
inline constexpr std::string_view AutoGas = "AutoGas";      // int 0/1
inline constexpr std::string_view HoldToTap = "HoldToTap";  // int 0/1: a tap latches a pedal or a turn
inline constexpr std::string_view MoreTime = "MoreTime";    // int step, 0 off
inline constexpr std::string_view GameSpeed = "GameSpeed";  // int step, 0 full speed
/// The key a player put on a drive action ("Key Gas"), text; absent: the built-in key.
inline std::string KeyBinding(std::string_view action) { return "Key " + std::string(action); }
/// The controller button a player put on a drive action ("Pad Gas"), text.
inline std::string PadBinding(std::string_view action) { return "Pad " + std::string(action); }

// Merge garage
inline constexpr std::string_view LastCar = "LastCar";
/// Saved content of grid cell n, counted from 1 ("Cell 1", "Cell 2", ...).
inline std::string Cell(int n) { return "Cell " + std::to_string(n); }
inline constexpr std::string_view Current_CarIndex = "Current_CarIndex";
inline constexpr std::string_view MainMenuCarNum = "MainMenuCarNum";
inline constexpr std::string_view IsComingFromMergeScene = "IsComingFromMergeScene";
inline constexpr std::string_view FirstTime = "First Time";
inline constexpr std::string_view Second_Time = "Second_Time";
inline constexpr std::string_view Third_Time = "Third_Time";
inline constexpr std::string_view Fourth_Time = "Fourth_Time";
inline constexpr std::string_view MergeHand = "MergeHand";
inline constexpr std::string_view SelectHand = "SelectHand";
inline constexpr std::string_view First_SelectHand = "First_SelectHand";
inline constexpr std::string_view SecondTime = "Second Time";

// Declared with accessors, used by no flow
inline constexpr std::string_view TimerUI = "TimerUI";
inline constexpr std::string_view PlayBtnHand = "PlayBtnHand";

// Daily-reward calendar
inline constexpr std::string_view LastReward = "LastReward";
inline constexpr std::string_view LastRewardTime = "LastRewardTime";
inline constexpr std::string_view DebugTime = "DebugTime";

}  // namespace PrefKeys
