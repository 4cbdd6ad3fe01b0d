// The merge garage entered straight from the game (no splash, so no ad or analytics service),
// with its grid, spawner and cells at hand and the pointer aimed at cells or world points
// through the real input path.
#pragma once

#include "garage/scenes.h"
#include "state/SceneIndex.h"
#include "frontend_fixture.h"
#include "garage/CarSpawner.h"
#include "garage/CellScript.h"
#include "garage/GridController.h"
#include "garage/Tutorial.h"
#include "garage/Vorn_ReferenceManager.h"
#include "platform/script/script.h"
#include "state/PrefKeys.h"

#include <string>

class GarageTest : public FrontendTest {
 protected:
  void enter_garage() { enter(SceneIndex::MergeGarage); }

  MergeSystem::GridController& grid() {
    return *MergeSystem::Vorn_ReferenceManager::instance->gridController;
  }
  MergeSystem::CarSpawner& spawner() { return *MergeSystem::Vorn_ReferenceManager::instance->carSpawner; }
  MergeSystem::GridCell& cell(int n) {
    MergeSystem::GridCell* c = grid().CellAt(n);
    if (!c) ADD_FAILURE() << "no Cell " << n;
    return c ? *c : *grid().CellAt(1);
  }
  /// "free", or the grade of the vehicle on the cell as "level1" ... "level15".
  std::string holds(int n) {
    const axle::SceneObject* car = cell(n).placedObject.get();
    const auto* script = car ? car->get<MergeSystem::CellScript>() : nullptr;
    return script ? "level" + std::to_string(MergeSystem::GradeNumber(script->level) + 1) : "free";
  }
  MergeSystem::CellScript* vehicle_on(int n) {
    axle::SceneObject* car = cell(n).placedObject.get();
    return car ? car->get<MergeSystem::CellScript>() : nullptr;
  }
  /// The saved record of cell n, before the garage is entered.
  void seed(int n, const std::string& record) { Prefs::SetString(PrefKeys::Cell(n), record); }
  std::string record(int n) { return Prefs::GetString(PrefKeys::Cell(n)); }

  axle::Vec2 screen_of(const axle::Vec3& world) {
    axle::Vec2 point;
    const auto error = axle::screen_point_of(engine, world, point);
    if (error) ADD_FAILURE() << *error;
    return point;
  }
  axle::Vec2 screen_of(int n) { return screen_of(cell(n).cellPosition); }
  void down(const axle::Vec2& p) { axle::UiDriver::pointer_down(engine, p); }
  void move(const axle::Vec2& p) { axle::UiDriver::pointer_move(engine, p); }
  void up(const axle::Vec2& p) { axle::UiDriver::pointer_up(engine, p); }
  /// Lift the vehicle on cell from, carry it over to, and let go there; then let it settle.
  void drag(int from, const axle::Vec2& to) {
    down(screen_of(from));
    move(to);
    engine.run_frames(20);
    up(to);
    engine.run_for(0.5);
  }
  void drag(int from, int to) { drag(from, screen_of(to)); }
};
