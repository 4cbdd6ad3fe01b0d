/*
 * Turns grades into vehicles for the grid and shows the matching showcase model. GridController
 * asks for a vehicle when it restores, or when the player buys, and places the returned object
 * itself; SpawnCar adds each one to the bin that FlushBin later hides. Select and Back both save
 * the grid through Leaving, wait behind the loading screen, then load the main menu.
 */
#include "garage/CarSpawner.h"

#include "analytics/AnalyticsConnection.h"
#include "garage/GridController.h"
#include "garage/Vorn_ReferenceManager.h"
#include "platform/core/scene_object.h"
#include "platform/core/wiring.h"
#include "platform/ui/graphics.h"
#include "state/GameConstants.h"
#include "state/PrefKeys.h"
#include "state/Prefs.h"
#include "state/SceneIndex.h"

#include <string>

namespace MergeSystem {
namespace {

void set_active(const axle::Ref<axle::SceneObject>& object, bool active) {
  if (axle::SceneObject* o = object.get()) o->set_active(active);
}

}  // namespace

void CarSpawner::start() {
  axle::expect_wired(object(), "CarSpawner",
                     {{loading, "loading"}, {getFreeCoinsPanel, "getFreeCoinsPanel"},
                      {mergeAreaRewardText, "mergeAreaRewardText"}});
  if (axle::Text* t = mergeAreaRewardText.get())
    t->text = std::to_string(Prefs::GetInt(PrefKeys::TotalScore));
}

axle::SceneObject* CarSpawner::SpawnCar(const axle::Vec3& position, int type) {
  // Every spawn overwrites the stored type, restored vehicles included, so after a restore it
  // holds the grade of the last one, which GridController's start reads for the showcase.
  lastCar = type;
  Prefs::SetInt(PrefKeys::LastCar, type);
  if (type < 0 || type >= static_cast<int>(GridcarPrefabs.size())) return nullptr;
  axle::SceneObject& car =
      engine().instantiate(GridcarPrefabs[static_cast<std::size_t>(type)].prefab, position, axle::kIdentity);
  gaarbej.emplace_back(car);
  return &car;
}

axle::SceneObject* CarSpawner::SpawnNewCar(const axle::Vec3& position, CarLevel carlevel) {
  for (std::size_t i = 0; i < GridcarPrefabs.size(); ++i) {
    // What is passed on is the template's index, not the grade: level3, found at index 2, spawns
    // and stores type 2.
    if (GridcarPrefabs[i].level == carlevel) return SpawnCar(position, static_cast<int>(i));
  }
  return nullptr;
}

void CarSpawner::MergeCar(int Id) {
  // All models are hidden first, so an Id outside the list leaves none showing, though it is still
  // stored below.
  for (const auto& model : PlayercarPrefabs) set_active(model, false);
  if (Id >= 0 && Id < static_cast<int>(PlayercarPrefabs.size()))
    set_active(PlayercarPrefabs[static_cast<std::size_t>(Id)], true);
  Prefs::SetInt(PrefKeys::MainMenuCarNum, Id);
}

// Unlike MergeCar, this stores nothing.
void CarSpawner::ActiveCar(int Id) {
  for (const auto& car : cars) {
    if (axle::Transform* t = car.get()) t->object().set_active(false);
  }
  if (Id >= 0 && Id < static_cast<int>(cars.size())) {
    if (axle::Transform* t = cars[static_cast<std::size_t>(Id)].get()) t->object().set_active(true);
  }
}

void CarSpawner::FlushBin() {
  for (const auto& car : gaarbej) set_active(car, false);
}

void CarSpawner::GetFreeCoinsPanelCloseOkBtn() { set_active(getFreeCoinsPanel, false); }

void CarSpawner::Leaving() {
  if (loading) loading->object().set_active(true);
  // Whatever is on the grid now, a vehicle in hand included, is what the next visit finds.
  Vorn_ReferenceManager* locator = Vorn_ReferenceManager::instance.get();
  // Passing true replaces "LastCar" with the showcase grade: after a merge to level4 and then a
  // level1 purchase it holds 0, and this writes 3.
  if (GridController* grid = locator ? locator->gridController.get() : nullptr) grid->SaveLayout(true);
}

void CarSpawner::Select() {
  if (AnalyticsConnection* analytics = AnalyticsConnection::instance.get()) analytics->MergeCarEXIT();
  start_routine(dia_Select());
}

void CarSpawner::Back() {
  if (AnalyticsConnection* analytics = AnalyticsConnection::instance.get()) analytics->MergeCarEXIT();
  start_routine(dia_Back());
}

axle::Routine CarSpawner::dia_Select() {
  GameConstants::isSelectPressed = true;
  GameConstants::IsComingFromMergeScene(1);
  Leaving();
  co_await axle::wait_seconds(kLeaveSeconds);
  // Only Select resets this; Back leaves the stored value as it was.
  Prefs::SetInt(PrefKeys::InAppSpecialCar, 0);
  engine().scenes().load(SceneIndex::MainMenu);
}

axle::Routine CarSpawner::dia_Back() {
  GameConstants::isBackPressed = true;
  Leaving();
  co_await axle::wait_seconds(kLeaveSeconds);
  engine().scenes().load(SceneIndex::MainMenu);
}

}  // namespace MergeSystem
