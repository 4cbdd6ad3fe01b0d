// The driving scene's loader: shows the chosen vehicle, activates the chosen level of the
// chosen mode, puts the vehicle on its spawn point, holds it still for one real second and
// hands it to the follow camera. Also plays the objective text's letter sound.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/vehicle/follow_camera.h"

#include <string>
#include <string_view>
#include <vector>

namespace axle {
class AudioSource;
class FollowCamera;
class SceneObject;
class Transform;
}  // namespace axle

class GamePlay : public axle::Behaviour {
 public:
  /// Real seconds the vehicle is held still after it is placed.
  static constexpr double kReleaseDelay = 1.0;

  axle::Ref<axle::AudioSource> audioSource;
  std::string textSound;  // a clip name
  /// The scene's loader; set when the object is created (Instance is the same object).
  inline static axle::Ref<GamePlay> manager;
  std::vector<axle::Ref<axle::Transform>> SpecialCars;
  axle::Ref<axle::SceneObject> cam;
  std::vector<axle::Ref<axle::Transform>> Levels;
  std::vector<axle::Ref<axle::Transform>> spawnPoint;
  std::vector<axle::Ref<axle::Transform>> careerLvls;
  std::vector<axle::Ref<axle::Transform>> spawnPointCareer;
  std::vector<axle::Ref<axle::Transform>> nightModeLevels;
  std::vector<axle::Ref<axle::Transform>> spawnPointNight;
  std::vector<axle::Ref<axle::Transform>> rainModeLevels;
  std::vector<axle::Ref<axle::Transform>> spawnPointRain;
  inline static axle::Ref<GamePlay> Instance;

  void ActiveSpecialCar(int SpecislCarIndex);
  void LevelLoader();
  void CameraSetting();
  void PlayTextSound();
  /// A sound that tells the player something (the finish, a timer's last seconds), heard
  /// over whatever else plays.
  void PlayCue(std::string_view clip);

  /// The level roots and the spawn points of a level-content index (0 timer, 1 career,
  /// 2 night, 3 rain).
  std::vector<axle::Ref<axle::Transform>>& LevelRoots(int content);
  std::vector<axle::Ref<axle::Transform>>& SpawnPoints(int content);

  /// The follow camera found on cam (empty before the scene starts).
  axle::FollowCamera* FollowCam() const { return player.get(); }
  /// The vehicle being driven: entry SpecialCurrentCar of SpecialCars, or null.
  axle::SceneObject* PlayerCar() const;
  /// The vehicle being driven in the loaded driving scene, or null (no such scene).
  static axle::SceneObject* DrivenCar();

 protected:
  void awake() override;
  void start() override;

 private:
  axle::Ref<axle::FollowCamera> player;
};
