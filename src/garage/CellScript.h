// A garage vehicle: its grade, its body and collider, and what it does on its own. While
// lifted it follows the pointer; on landing it notes the cell under it; released over a dead
// zone it asks to be sent back; dropped on a vehicle of its grade it merges with it.
#pragma once

#include "garage/CarLevel.h"
#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace axle {
class BoxCollider;
class RigidBody;
}  // namespace axle

namespace MergeSystem {

class GridCell;
class GridController;

class CellScript : public axle::Behaviour {
 public:
  static constexpr const char* kNoCarLevel = "No Car Level Found";
  static constexpr const char* kNoGridController = "Grid Controller Null Exception ";
  static constexpr const char* kCellTag = "cell";
  static constexpr const char* kDeadZoneTag = "DeadZone";
  /// How far a lifted vehicle moves toward the pointer each frame, in scene units.
  static constexpr float kFollowStep = 0.2f;
  /// A lifted vehicle hovers this far above the pointer's point on the grid.
  static constexpr float kHoverHeight = 1.0f;

  bool isSelected = false;
  // Set on the vehicle template.
  axle::Ref<axle::BoxCollider> collider;
  axle::Ref<axle::RigidBody> rb;
  CarLevel level = CarLevel::level1;
  bool isonGrid = false;

  /// True: the body is simulated and the collider takes part; false: kinematic, collider off.
  void ActivateComponents(bool active);
  /// This lifted vehicle dropped on collided: the two become one of the next grade on the
  /// target's cell, or, for another grade, this one goes back where it came from.
  void MergerObjects(CellScript& collided);

  /// The successor grade (level15 stays level15).
  static CarLevel CheckLevel(CarLevel level);

  /// The cell the vehicle last landed on; empty until it has landed.
  GridCell* LandedCell() const { return gridcell.get(); }

  /// Equal within 1e-5: the squared distance is below 9.9999994e-11.
  static bool SamePoint(const axle::Vec3& a, const axle::Vec3& b);

 protected:
  void start() override;
  void update() override;

 public:
  void on_collision_enter(axle::SceneObject& other) override;

 private:
  axle::Vec3 MouseWorldPosition() const;
  bool OverDeadZone() const;

  axle::Ref<GridCell> gridcell;
  axle::Ref<GridController> gridController;
};

}  // namespace MergeSystem
