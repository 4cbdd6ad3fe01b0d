// One cell of the garage grid: which cell it is, where its centre is, and whether a vehicle
// stands on it. After the grid is built these fields are the live state of the cell.
#pragma once

#include "garage/Node.h"
#include "platform/core/behaviour.h"

namespace MergeSystem {

class GridCell : public axle::Behaviour {
 public:
  int cellID = 0;
  int Xcode = 0;
  int Ycode = 0;
  bool isPlacable = true;
  axle::Ref<axle::SceneObject> placedObject;
  axle::Vec3 cellPosition{0.0f};  // never changes once set
  axle::Ref<axle::Transform> obj;

  void SetData(const Node& node);
};

}  // namespace MergeSystem
