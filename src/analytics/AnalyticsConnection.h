// The analytics sender: named gameplay moments (a level started, paused, failed or cleared in
// a level mode, and a few button presses) become events of the analytics service. Callers
// reach it through AnalyticsConnection::instance and skip the call while that is empty.
#pragma once

#include "platform/core/behaviour.h"
#include "state/LevelModes.h"

#include <string_view>

class AnalyticsConnection : public axle::Behaviour {
 public:
  /// Game seconds between the scene starting and the dependency check.
  static constexpr double kCheckDelay = 1.0;
  static constexpr std::string_view kLevelParameter = "QVT_Current_Level";

  /// The object that registered first; empty until then.
  inline static axle::Ref<AnalyticsConnection> instance;

  // Level start, by mode.
  void levelstarted_Timer();
  void levelstarted();
  void levelstartedNight();
  void levelstartedRain();
  // Pause, by mode.
  void levelPasueTimer();
  void levelPasueCareer();
  void levelPasueNight();
  void levelPasueRain();
  // Level failed, by mode.
  void levelFailed_Timer();
  void levelFailed();
  void levelFailedNight();
  void levelFailedRain();
  // Level cleared, by mode.
  void _levelCleartimer();
  void _levelClear();
  void levelClearNight();
  void levelClearRain();

  // Buttons: the event name is also the parameter's name and value.
  void MainMenu();
  void QVT_Play_Click();
  void QVT_Shop_Click();
  void QVT_Rate_Click();
  void MergeCar();
  void MergeCarEXIT();
  void QVT_Home_Click();
  void QVT_Revive_Click();

  /// The analytics service's own app-open event, without parameters.
  void button1();

  /// Runs the operation of this name ("levelstarted_Timer", "MergeCar", ...); false, and
  /// nothing sent, when there is none.
  bool Call(std::string_view operation);
  static bool HasOperation(std::string_view operation);
  /// One of a mode's level events, by the table's field (SendLevelEvent(*mode,
  /// &LevelModes::LevelMode::cleared)); nothing while no sender is registered.
  static void SendLevelEvent(const LevelModes::LevelMode& mode, LevelModes::LevelEvent LevelModes::LevelMode::*event);

 protected:
  void awake() override;
  void start() override;

 private:
  void CheckDependencies();
};
