// The run rules on every drivable vehicle: the finish clears the level, a mine fails it, a
// hurdle costs the run's single life; turntables carry the vehicle, ramp checkpoints keep a
// respawn point and make hurdles harmless while the vehicle is between two of them. Also
// holds the vehicle's brake and reverse lights for the drive controls. What ends a run is
// seen to: a mine throws the vehicle up and all but stops it, a counted hurdle hit knocks it
// back, each with the camera shaking, and the run keeps the cause for the fail panel.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace axle {
class SceneObject;
class Transform;
}  // namespace axle

class CarHandler : public axle::Behaviour {
 public:
  static constexpr double kCompleteDelay = 2.0;  // game seconds from the finish to the panel
  static constexpr double kFailDelay = 2.0;      // from a mine
  static constexpr double kLivesDelay = 1.0;     // from the hurdle hit that took the last life

  axle::Ref<axle::Transform> rampCp;
  axle::Vec3 carRott{0.0f};
  inline static int lives = 1;
  inline static bool isShowingAd = false;
  bool onRamp = false;
  axle::Ref<axle::SceneObject> carBrakeLightL, carBrakeLightR;
  axle::Ref<axle::SceneObject> carReverseLightL, carReverseLightR;

  /// Waits until no ad is being shown, then puts the vehicle back on the last ramp checkpoint
  /// with the rotation it had there, and lets it go. For scene events: start_routine(RespawnCar()).
  axle::Routine RespawnCar();
  void RampBoolToggle();

  void on_trigger_enter(axle::SceneObject& other) override;
  void on_trigger_exit(axle::SceneObject& other) override;
  void on_collision_enter(axle::SceneObject& other) override;

 protected:
  void start() override;
  void fixed_update() override;

 private:
  axle::Routine CompleteRoutine();
  axle::Routine FailRoutine();
  axle::Routine LivesRoutine();
  axle::Routine SpendMine(axle::Ref<axle::SceneObject> mine);
  void SetKinematic(bool kinematic);
  void Vibrate();
  /// The blast of a mine: the vehicle thrown up with most of its speed gone, the camera shaken.
  void Blast(axle::SceneObject& mine);
  /// A counted hurdle hit: the vehicle knocked back and turned a little, sparks where it hit,
  /// the camera shaken.
  void Knock(const axle::SceneObject& hurdle);
  void ShakeCamera(float metres, float seconds);

  axle::Vec3 speedBefore_{0.0f};  // the body's velocity before the latest physics step
};
