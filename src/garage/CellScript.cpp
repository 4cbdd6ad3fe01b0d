/*
 * Moves a lifted vehicle toward the point the grid supplies, and merges it or has it sent back.
 * GridController flips isonGrid and the components when it lifts or places a vehicle, and update
 * acts on that state. On a release over an occupied cell, GridController calls MergerObjects on
 * the vehicle in hand; a match returns to the grid through PlaceMergedItem, while a mismatch or a
 * dead zone goes through UndoObject.
 */
#include "garage/CellScript.h"

#include "garage/CarSpawner.h"
#include "garage/GridCell.h"
#include "garage/GridController.h"
#include "garage/Vorn_ReferenceManager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/fx/camera.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

#include <glm/geometric.hpp>

namespace MergeSystem {

bool CellScript::SamePoint(const axle::Vec3& a, const axle::Vec3& b) {
  const axle::Vec3 d = a - b;
  // Comparing squares avoids a root: points 0.000005 apart give 2.5e-11 and count as equal, points
  // 0.00002 apart give 4e-10 and do not.
  return glm::dot(d, d) < 9.9999994e-11f;
}

CarLevel CellScript::CheckLevel(CarLevel level) {
  // For example, level4 has number 3, becomes 4 and returns as level5.
  const int n = GradeNumber(level);
  if (n < 0 || n >= kCarLevelCount) {
    axle::log::error(kNoCarLevel);
    return CarLevel::level10;
  }
  // The top grade merges into itself.
  return n == kCarLevelCount - 1 ? CarLevel::level15 : static_cast<CarLevel>(n + 1);
}

void CellScript::start() {
  Vorn_ReferenceManager* locator = Vorn_ReferenceManager::instance.get();
  gridController = locator ? locator->gridController : nullptr;
  if (!gridController) axle::log::error(kNoGridController);
}

void CellScript::ActivateComponents(bool active) {
  if (axle::RigidBody* body = rb.get()) body->set_kinematic(!active);
  if (axle::BoxCollider* box = collider.get()) box->set_enabled(active);
}

axle::Vec3 CellScript::MouseWorldPosition() const {
  const axle::Camera* camera = axle::Camera::main(engine());
  const auto* input = engine().get<axle::Input>();
  if (!camera || !input) return transform().position();
  // A screen point needs a depth to become a world point; using the vehicle's own depth keeps the
  // result as far into the view as the vehicle is.
  const float depth = camera->world_to_screen(transform().position()).z;
  const axle::Vec2 pointer = input->pointer_position();
  return camera->screen_to_world(axle::Vec3(pointer.x, pointer.y, depth));
}

bool CellScript::OverDeadZone() const {
  const axle::Camera* camera = axle::Camera::main(engine());
  auto* physics = engine().get<axle::PhysicsWorld>();
  if (!camera || !physics) return false;
  const axle::Vec3 from = camera->transform().position();
  const axle::Vec3 toward = MouseWorldPosition() - from;
  // Normalizing a zero-length vector would divide by zero, so that case ends here as no hit.
  if (glm::dot(toward, toward) <= 0.0f) return false;
  const auto hit = physics->raycast(axle::Ray{from, glm::normalize(toward)});
  return hit && hit->object && hit->object->compare_tag(kDeadZoneTag);
}

void CellScript::update() {
  // The dead-zone ray only matters on the frame the pointer is let go, so only then is it cast.
  const auto* input = engine().get<axle::Input>();
  if (input && input->pointer_released() && OverDeadZone()) {
    // This check comes before the isonGrid return, so placed vehicles run it too; UndoObject does
    // nothing when no vehicle is in hand.
    if (GridController* grid = gridController.get()) grid->UndoObject();
    ActivateComponents(true);
  }
  if (isonGrid) return;

  GridController* grid = gridController.get();
  if (!grid) return;
  const axle::Vec3 target = grid->smoothMousePosition + axle::Vec3(0.0f, kHoverHeight, 0.0f);
  const axle::Vec3 at = transform().position();
  if (SamePoint(at, target)) {
    transform().set_position(target);
    return;
  }
  // A fixed step per frame, not scaled by the frame's length.
  const axle::Vec3 way = target - at;
  const float distance = glm::length(way);
  // At distance 1.0 the vehicle covers a fifth of the way; at 0.15 it lands on the target instead
  // of overshooting.
  transform().set_position(distance <= kFollowStep ? target : at + way * (kFollowStep / distance));
}

void CellScript::on_collision_enter(axle::SceneObject& other) {
  if (!other.compare_tag(kCellTag)) return;
  if (GridCell* cell = other.get<GridCell>()) {
    gridcell = cell;
    // GridController sets the flag back to true on its next pass if the cell holds no placed
    // vehicle.
    cell->isPlacable = false;
  }
}

void CellScript::MergerObjects(CellScript& collided) {
  GridController* grid = gridController.get();
  if (!grid) return;
  if (collided.level != level) {
    grid->UndoObject();
    return;
  }
  // The target's cell is the one it stands on. That is the cell it landed on, except in the
  // moment after a put-down before it has touched its new cell; the stand is right then too.
  GridCell* cell = nullptr;
  for (const auto& ref : grid->cellData) {
    if (GridCell* c = ref.get(); c && c->placedObject == &collided.object()) cell = c;
  }
  if (!cell) cell = collided.gridcell.get();
  CarSpawner* spawner =
      Vorn_ReferenceManager::instance ? Vorn_ReferenceManager::instance->carSpawner.get() : nullptr;
  axle::SceneObject* merged =
      spawner ? spawner->SpawnNewCar(collided.transform().position(), CheckLevel(level)) : nullptr;
  if (!merged || !cell) return;
  // This puts the merged vehicle on the cell and empties the hand, so it has to precede
  // SaveLayout, which would otherwise record the two old vehicles.
  grid->PlaceMergedItem(cell, merged);
  collided.object().set_active(false);
  object().set_active(false);
  grid->SaveLayout();
}

}  // namespace MergeSystem
