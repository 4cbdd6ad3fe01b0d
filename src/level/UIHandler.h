// The driving level's display and the owner of a run's outcome: the complete and fail panels
// with the coins and progress of a clear, the level start with its dressing for day, night
// or rain, pause and resume, home and the two restarts, the drive controls' gear, steering
// scheme, camera and press effects, and the three rewarded offers of the panels.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/fx/material.h"

#include <string>
#include <vector>

namespace axle {
class AudioSource;
class Button;
class Image;
class SceneObject;
class Text;
}  // namespace axle

namespace LevelModes {
struct LevelMode;
}
namespace level {
class DriveControls;
}

class UIHandler : public axle::Behaviour {
 public:
  /// Real seconds from the double reward to the next level.
  static constexpr double kDoubleRewardDelay = 1.2;
  static constexpr int kDoubleReward = 600;
  // The follow camera: the level's starting view and the camera button's cycle.
  static constexpr float kDefaultDistance = 1.48f, kDefaultHeight = 4.93f;
  struct CameraSetting {
    float distance, height;
  };
  static constexpr CameraSetting kCameraCycle[3] = {{3.0f, 15.0f}, {4.0f, 10.0f}, {3.0f, 8.0f}};

  inline static axle::Ref<UIHandler> manager;
  axle::Ref<axle::SceneObject> Complete;
  axle::Ref<axle::SceneObject> Fail;  // children 0, 1, 2: its content groups
  axle::Ref<axle::SceneObject> Pause;
  axle::Ref<axle::SceneObject> Objective;
  /// The drive controls, which own the gear's pedals, knobs and marks (the Drive and Reverse
  /// buttons, DNob and RNob, drive and reverse) and their sizes.
  axle::Ref<level::DriveControls> controls;
  axle::Ref<axle::Text> lvlNum;
  axle::Ref<axle::Text> score;
  axle::Ref<axle::AudioSource> audioSource;
  axle::Ref<axle::AudioSource> gamePlaySound;
  axle::Ref<axle::SceneObject> timerPanel;
  axle::Ref<axle::SceneObject> moreTimeMark;  // under the timer while the more-time assist is on
  axle::Ref<axle::AudioSource> gamePlaySwitchSound;
  axle::Ref<axle::AudioSource> carEngineSound;
  axle::Ref<axle::Text> levelsCounterText;
  std::vector<axle::Ref<axle::SceneObject>> nightModeLight;
  std::vector<axle::Ref<axle::SceneObject>> SpecialCarFrontLight;
  axle::Ref<axle::SceneObject> gamePlayDirectionLight;
  axle::Ref<axle::SceneObject> rainParticles;
  std::string dayTexture, nighTexture;  // texture names
  axle::MaterialPtr material;           // the sky
  axle::Ref<axle::AudioSource> rainSound;
  axle::Ref<axle::SceneObject> SkipBtn;

  // Outcome
  void OnComplete();
  /// At the finish, before OnComplete: the clear's coins fly into the display's balance
  /// (none on a rewarded try or in a replay, which pay nothing).
  void CountInAward();
  void OnNext();
  void OnFail();
  void Updatereward();
  void noAds();
  void dummyReward();

  // Drive controls and camera
  void ControlsSwitching();
  void DriveOrReverse();
  void camSwitching();
  void SwitchSound();
  void IncreaseDriveScale(axle::SceneObject& control);
  void DecreaseDriveScale(axle::SceneObject& control);
  void IncreaseReverseScale(axle::SceneObject& control);
  void DecreaseReverseScale(axle::SceneObject& control);
  void IncreaseRightScale(axle::SceneObject& control);
  void DecreaseRightScale(axle::SceneObject& control);
  void IncreaseLeftScale(axle::SceneObject& control);
  void DecreaseLeftScale(axle::SceneObject& control);

  // Rewarded offers
  void OnSkipLevel();
  void DoubleReward();
  void OnClickReviveButton();

  // Start, pause and restarts
  void OK();
  void OnPause();
  void OnResume();
  void OnHome();
  void CompletePanelRestart();
  void Restart();

  /// Shows one of the fail panel's content groups (0 the offers, 1 no video, 2 the goal).
  void ShowFailGroup(int group);

  // Replays
  /// The complete or the fail panel is up: the run has shown its outcome.
  bool OutcomeShown() const;
  /// Plays the run just driven again from its start (the pause and complete panels' "Watch
  /// replay"): a run still going ends here, and the level is watched, paying nothing.
  void WatchReplay();
  /// The replay panel's way on: the replay again, the level for real, or home.
  void WatchAgain();
  void PlayReplayedLevel();
  /// A replay is on screen (watched, or ended and showing its panel).
  bool Watching() const;

 protected:
  void awake() override;
  void start() override;
  void on_application_pause(bool paused) override;

 private:
  void camDefualtSetting();
  void controlsDefualtSetting();
  void StoredControls();
  void DressLevel();
  void GiveRewardSkipLevel();
  void GiveDoubleReward();
  void GiveReviveReward();
  void AskForFailOffer(void (UIHandler::*reward)());
  /// The fail panel's offers and ways out, not usable while a revive or a skip is on its way.
  void HoldFailOffers(bool held);

  /// The level is being driven: time runs and no panel is up.
  bool Driving() const;
  /// The time scale while driving: 1, or the player's slower game speed outside timer levels.
  /// Pauses still stop time at 0; the recorder keeps every frame's scale, so a slowed run
  /// plays back as it was driven.
  static float DrivingScale();
  void SetVehicleKinematic(bool kinematic);
  void SetNightLights(bool on);
  void HidePanels();
  const LevelModes::LevelMode* Mode() const;
  /// What a clear or a skip of the played level does when it is at or below the mode's
  /// progress (read as progress): the progress and "Current Level" go up by one.
  void AdvanceProgress(const LevelModes::LevelMode& mode, int level, int progress);
  /// The next-level rule: loads the mode's level next (0-based) when there is one, else the
  /// main menu with the next mode opened; false when it went to the menu.
  bool LoadNextOrMenu(int next);

  bool TryLevel = false;
  bool advancedLevel_ = false;  // the last clear moved "Current Level" on
  int nextLevel_ = 0;           // the level Next plays: the one after a clear that advanced, else this one
};
