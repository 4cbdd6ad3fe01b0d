// Makes the garage's vehicles from their templates (a purchase, a merge result, a restored
// vehicle), keeps the showcase (one player-vehicle model by grade) and leaves the garage with
// Select or Back after a loading screen.
#pragma once

#include "garage/CarLevel.h"
#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

#include <vector>

namespace axle {
class Image;
class SceneObject;
class Text;
class Transform;
}  // namespace axle

namespace MergeSystem {

/// A grid vehicle template and the grade its CellScript carries.
struct GridCar {
  axle::Template prefab;
  CarLevel level = CarLevel::level1;
};

class CarSpawner : public axle::Behaviour {
 public:
  /// Game seconds of loading screen before the main menu.
  static constexpr double kLeaveSeconds = 1.0;

  // Set in the scene.
  axle::Ref<axle::Image> loading;
  std::vector<axle::Ref<axle::Transform>> cars;                // among which ActiveCar shows one
  std::vector<GridCar> GridcarPrefabs;                         // template i has grade number i
  std::vector<axle::Ref<axle::SceneObject>> PlayercarPrefabs;  // showcase models by grade
  axle::Ref<axle::SceneObject> getFreeCoinsPanel;
  axle::Ref<axle::Text> mergeAreaRewardText;

  // Working state.
  std::vector<axle::Ref<axle::SceneObject>> gaarbej;  // the bin: every vehicle made this visit
  int lastCar = 0;

  /// A copy of template type at position, unturned; its type is stored as "LastCar".
  axle::SceneObject* SpawnCar(const axle::Vec3& position, int type);
  /// A vehicle of the grade, from the first template that has it; null when none does.
  axle::SceneObject* SpawnNewCar(const axle::Vec3& position, CarLevel carlevel);
  /// Shows showcase model Id alone and remembers it as "MainMenuCarNum".
  void MergeCar(int Id);
  void ActiveCar(int Id);
  /// Deactivates every vehicle made this visit (the bin itself is kept).
  void FlushBin();
  void Select();
  void Back();
  void GetFreeCoinsPanelCloseOkBtn();

 protected:
  void start() override;

 private:
  axle::Routine dia_Select();
  axle::Routine dia_Back();
  void Leaving();
};

}  // namespace MergeSystem
