// The record a grid cell is made from when the grid is built: where it is, which cell it is
// and what stands on it. A plain value, not a scene object.
#pragma once

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace axle {
class SceneObject;
class Transform;
}  // namespace axle

namespace MergeSystem {

class Node {
 public:
  int cellID = 0;
  int Xcode = 0;
  int Ycode = 0;
  bool isPlacable = true;
  axle::Ref<axle::SceneObject> placedObject;
  axle::Vec3 cellPosition{0.0f};
  axle::Ref<axle::Transform> obj;

  Node() = default;
  Node(bool isPlacable, axle::Ref<axle::SceneObject> placedObject, const axle::Vec3& cellPosition,
       axle::Ref<axle::Transform> obj, int cellID, int Xcode, int Ycode)
      : cellID(cellID),
        Xcode(Xcode),
        Ycode(Ycode),
        isPlacable(isPlacable),
        placedObject(placedObject),
        cellPosition(cellPosition),
        obj(obj) {}
};

}  // namespace MergeSystem
