// The garage's service locator: the grid controller, the spawner and the garage's coin wallet,
// reached by every garage object through the registered instance. It must register before the
// grid controller is enabled, since restoring the layout already goes through it.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/object.h"

class Vorn_CoinsManager;

namespace MergeSystem {

class CarSpawner;
class GridController;

class Vorn_ReferenceManager : public axle::Behaviour {
 public:
  static constexpr const char* kInstanceError = "Instance Error";

  /// The registered locator; a destroyed one (an earlier visit's) reads empty.
  inline static axle::Ref<Vorn_ReferenceManager> instance;

  // Set in the scene.
  axle::Ref<GridController> gridController;
  axle::Ref<CarSpawner> carSpawner;
  axle::Ref<Vorn_CoinsManager> coinsManager;

  /// Refreshes the coin labels of the current wallet; it grants nothing.
  void Get250Coins1();

 protected:
  void awake() override;
};

}  // namespace MergeSystem
