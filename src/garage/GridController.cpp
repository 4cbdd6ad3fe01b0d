#include "garage/GridController.h"

#include "garage/CarSpawner.h"
#include "garage/CellScript.h"
#include "garage/Tutorial.h"
#include "garage/Vorn_ReferenceManager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/fx/camera.h"
#include "platform/fx/renderers.h"
#include "platform/input/input.h"
#include "platform/tween/tweens.h"
#include "platform/ui/ui_system.h"
#include "state/Options.h"
#include "state/GameConstants.h"
#include "state/PrefKeys.h"
#include "state/Prefs.h"
#include "state/SceneIndex.h"
#include "state/Vorn_CoinsManager.h"

#include <glm/geometric.hpp>

#include <charconv>
#include <cmath>
#include <limits>

namespace MergeSystem {
namespace {

// Returns null when the locator is absent or holds no spawner, so callers test the result first.
CarSpawner* spawner() {
  Vorn_ReferenceManager* locator = Vorn_ReferenceManager::instance.get();
  return locator ? locator->carSpawner.get() : nullptr;
}

Vorn_CoinsManager* wallet() {
  Vorn_ReferenceManager* locator = Vorn_ReferenceManager::instance.get();
  return locator ? locator->coinsManager.get() : nullptr;
}

void play(const axle::Ref<axle::AudioSource>& source) {
  if (axle::AudioSource* s = source.get()) s->play();
}

CellScript* script_of(const axle::SceneObject* vehicle) {
  return vehicle ? vehicle->get<CellScript>() : nullptr;
}

// A whole text as a decimal number without sign, or -1.
int decimal(std::string_view text) {
  int value = -1;
  if (text.empty()) return -1;
  // The whole text must be consumed: "12" gives 12, while "12a" stops early and gives -1. The sign
  // test is separate because from_chars accepts a minus, so "-0" would otherwise pass as 0. A
  // number too large for int also ends as -1.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.front() == '-' || text.front() == '+')
    return -1;
  return value;
}

}  // namespace

// --- Building and restoring ----------------------------------------------------------------

void GridController::on_enable() {
  // Built once per visit: enabling the controller again must not lay a second grid.
  if (built_) return;
  built_ = true;
  CreateGrid();
  // The cells must exist first, because restoring walks cellData and uses the cell names as keys.
  LoadCellData();
  const axle::Vec3 position = transform().position();
  plane.normal = axle::Vec3(0.0f, 1.0f, 0.0f);
  // With the grid at height 2 the distance is -2, so a point at height 2 gives 2 - 2 = 0 and lies
  // on the plane.
  plane.distance = -glm::dot(plane.normal, position);
}

void GridController::CreateGrid() {
  // A negative size is clamped to zero before the unsigned conversion, which would turn it into a
  // huge count; the loops below then make no cells.
  nodes.assign(static_cast<std::size_t>(std::max(width, 0)),
               std::vector<Node>(static_cast<std::size_t>(std::max(height, 0))));
  int counter = 1;
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      const axle::Vec3 at(static_cast<float>(x), 0.0f, static_cast<float>(y));
      // The copy keeps the rotation its template gives it.
      axle::SceneObject& cell = engine().instantiate(gridCellPrefab);
      cell.transform().set_position(at);
      cell.transform().set_parent(&transform(), true);
      // The name doubles as the preference key of the cell's record. Numbers run along z first:
      // with height 3, the cell at x 1, y 0 is number 4. Changing the height therefore assigns
      // saved records to different places.
      cell.set_name(PrefKeys::Cell(counter));
      // The id is the child index the cell has just received, so it has to be read after
      // set_parent.
      const int id = static_cast<int>(object().child_count()) - 1;
      Node node(true, nullptr, at, cell.transform(), id, x, y);
      nodes[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = node;
      if (GridCell* gridCell = cell.get<GridCell>()) {
        gridCell->SetData(node);
        cellData.emplace_back(gridCell);
      }
      ++counter;
    }
  }
}

int GridController::RecordGrade(std::string_view record, bool& error) {
  error = false;
  // The fields are split at every "-": state, cell id (unused) and grade.
  std::vector<std::string_view> parts;
  std::size_t from = 0;
  // "1-4-2" splits into "1", "4" and "2", which means occupied with grade 2, or level3. An empty
  // record still yields one empty part, so parts[0] exists and the cell counts as free. "1-4" and
  // "1-4-15" are occupied without a usable grade and set error.
  for (;;) {
    const std::size_t dash = record.find('-', from);
    parts.push_back(
        record.substr(from, dash == std::string_view::npos ? std::string_view::npos : dash - from));
    if (dash == std::string_view::npos) break;
    from = dash + 1;
  }
  if (parts[0] != "1") return -1;
  const int grade = parts.size() >= 3 ? decimal(parts[2]) : -1;
  if (grade < 0 || grade >= kCarLevelCount) {
    error = true;
    return -1;
  }
  return grade;
}

void GridController::LoadCellData() {
  carNum = Prefs::GetInt(PrefKeys::LastCar);
  for (const auto& ref : cellData) {
    GridCell* cell = ref.get();
    if (!cell) continue;
    const std::string name = cell->object().name();
    const std::string record = Prefs::GetString(name);
    bool error = false;
    const int grade = RecordGrade(record, error);
    if (error) axle::log::error(kBadRecord + name + ": \"" + record + "\"");
    if (grade < 0) continue;
    CarSpawner* s = spawner();
    // The grade is used directly as the template index, so the order of the templates has to
    // follow the grades. SpawnCar also overwrites LastCar for each vehicle restored here.
    axle::SceneObject* vehicle = s ? s->SpawnCar(cell->cellPosition, grade) : nullptr;
    if (vehicle) PlaceMergedItem(cell, vehicle);
  }
}

// --- Scene start and leaving ---------------------------------------------------------------

void GridController::start() {
  play(MergeSceneSound);
  if (Vorn_CoinsManager* w = wallet()) w->UpdateTextCoins();
  // The showcase shows the saved grade: that of the last vehicle restored, if any.
  carNum = Prefs::GetInt(PrefKeys::LastCar);
  if (CarSpawner* s = spawner()) s->MergeCar(carNum);
}

std::string GridController::RecordText(int state, int ID, int level) {
  return std::to_string(state) + "-" + std::to_string(ID) + "-" + std::to_string(level);
}

void GridController::SetCellData(const std::string& name, int state, int ID, int level) {
  Prefs::SetString(name, RecordText(state, ID, level));
}

void GridController::SaveLayout(bool withShowcase) {
  Prefs::Transaction([&] {
    if (withShowcase) Prefs::SetInt(PrefKeys::LastCar, carNum);
    // A vehicle in hand (or on its way back) still belongs to the cell it was lifted from.
    GridCell* home = selectedObject ? prevCell.get() : nullptr;
    const CellScript* held = selectedObject ? script_of(&selectedObject->object()) : nullptr;
    for (const auto& ref : cellData) {
      GridCell* cell = ref.get();
      if (!cell) continue;
      // A level3 vehicle on the cell with id 4 is written as "1-4-2", and a free cell as "0-0-0",
      // which clears whatever its record held before.
      if (const CellScript* vehicle = script_of(cell->placedObject.get()))
        SetCellData(cell->object().name(), 1, cell->cellID, GradeNumber(vehicle->level));
      else if (cell == home && held)
        SetCellData(cell->object().name(), 1, cell->cellID, GradeNumber(held->level));
      else
        SetCellData(cell->object().name(), 0, 0, 0);
    }
  });
}

void GridController::SaveCellData() {
  SaveLayout(true);
  engine().scenes().load(SceneIndex::MainMenu);
}

void GridController::on_application_pause(bool paused) {
  if (paused) SaveLayout(true);
}

void GridController::on_application_quit() { SaveCellData(); }

// For example, 2.5 becomes 2 and 3.5 becomes 4. A small negative such as -0.3 becomes negative
// zero, which still compares as the same point as 0 in SamePoint.
axle::Vec3 GridController::SnapToLattice(const axle::Vec3& p) {
  // Halves go to the even neighbour: the default rounding mode.
  return axle::Vec3(std::nearbyint(p.x), 0.0f, std::nearbyint(p.z));
}

GridCell* GridController::CellAt(int n) const {
  // Cell numbers start at 1 while the list starts at 0, so n = 1 reads index 0 and n = 0 gives
  // null.
  if (n < 1 || n > static_cast<int>(cellData.size())) return nullptr;
  return cellData[static_cast<std::size_t>(n - 1)].get();
}

// --- The pointer -----------------------------------------------------------------------------

void GridController::update() { GetMousePositionOnGrid(); }

bool GridController::PressOnControls() const {
  const auto* ui = engine().get<axle::UiSystem>();
  const auto* input = engine().get<axle::Input>();
  // Without a UI system or input the answer is false, and the press goes to the grid.
  return ui && input && ui->hit_test(input->pointer_position()).object != nullptr;
}

void GridController::GetMousePositionOnGrid() {
  const auto* input = engine().get<axle::Input>();
  const axle::Camera* camera = axle::Camera::main(engine());
  if (!input || !camera) return;

  const axle::Ray ray = camera->screen_point_to_ray(input->pointer_position());
  const float along = glm::dot(ray.direction, plane.normal);
  if (std::fabs(along) < 8.0f * std::numeric_limits<float>::denorm_min()) return;
  const float enter = (-glm::dot(ray.origin, plane.normal) - plane.distance) / along;
  if (!(enter > 0.0f)) return;
  const axle::Vec3 p = ray.point_at(enter);
  if (isDraging) smoothMousePosition = p;
  mousePos = SnapToLattice(p);

  const bool pressed = input->pointer_pressed();
  const bool released = input->pointer_released();
  const bool held = input->pointer_held();
  // A press on a control or a panel belongs to the UI, not to the vehicles under it.
  const bool press = pressed && !PressOnControls();
  bool changed = false;

  // A vehicle on its way home is out of the hand: a release neither puts it down nor merges it,
  // or it would be on two cells once the jump lands. The hand stays busy until then.
  axle::Transform* hand = returning_ ? nullptr : selectedObject.get();

  for (const auto& ref : cellData) {
    GridCell* cell = ref.get();
    if (!cell) continue;
    const bool over = CellScript::SamePoint(cell->cellPosition, mousePos);
    if (!cell->placedObject) cell->isPlacable = true;

    if (over && cell->isPlacable && !cell->placedObject) {
      if (released && hand) {
        // Put down. The cell it came from is freed before this one is taken: a vehicle put
        // back where it was lifted must leave its cell taken.
        isDraging = false;
        if (GridCell* from = prevCell.get(); from && from != cell && !from->placedObject)
          from->isPlacable = true;
        cell->isPlacable = false;
        CellScript* script = script_of(&hand->object());
        if (script) script->isonGrid = true;
        hand->set_position(cell->cellPosition + axle::Vec3(0.0f, kPutDownHeight, 0.0f));
        cell->placedObject = hand->object();
        if (script) {
          script->isSelected = false;
          script->ActivateComponents(true);
        }
        selectedObject.reset();
        hand = nullptr;
        changed = true;
      }
    } else if (over) {
      // Only an empty hand lifts: a vehicle already lifted, or jumping home, stays the one in hand.
      if (press && cell->placedObject && !selectedObject) {
        axle::SceneObject* vehicle = cell->placedObject.get();
        smoothMousePosition = mousePos;
        isDraging = true;
        selectedObject = vehicle->transform();
        prevCell = cell;
        cell->isPlacable = true;
        cell->placedObject.reset();
        cellScript = script_of(vehicle);
        if (CellScript* s = cellScript.get()) {
          s->isonGrid = false;
          s->ActivateComponents(false);
          s->isSelected = true;
        }
        hand = selectedObject.get();
      }
      if (released && hand && cell->placedObject) {
        CellScript* target = script_of(cell->placedObject.get());
        if (CellScript* s = cellScript.get(); s && target) s->MergerObjects(*target);
        hand = returning_ ? nullptr : selectedObject.get();
      }
    }

    if (auto* sprite = cell->object().get<axle::SpriteRenderer>())
      sprite->set_color(held && over ? MouseHover : NoMouseHover);
  }
  if (changed) SaveLayout();
}

// --- Sending back and settling ---------------------------------------------------------------

void GridController::UndoObject() {
  axle::Transform* vehicle = selectedObject.get();
  GridCell* home = prevCell.get();
  auto* tweens = engine().get<axle::Tweens>();
  if (!vehicle || !home || !tweens) return;
  // One jump home at a time. A second one (every vehicle's dead-zone check asks for it, and a
  // drop during the jump would) ends the same way, and its landing, read from the grid after a
  // later lift, would put this vehicle on that vehicle's cell.
  if (returning_) return;
  isDraging = false;
  returning_ = vehicle->object();
  const axle::Ref<axle::SceneObject> target = vehicle->object();
  const axle::Ref<GridCell> cell = home;
  const axle::Ref<GridController> self = this;
  tweens
      ->jump(*vehicle, home->cellPosition + axle::Vec3(0.0f, kSettleHeight, 0.0f), kJumpHeight, 1,
             kJumpSeconds)
      .link(object())
      .on_complete([self, target, cell] {
        GridController* grid = self.get();
        if (!grid || !target) return;
        grid->returning_.reset();
        if (GridCell* from = cell.get()) {
          from->placedObject = target;
          from->isPlacable = false;
        }
        if (CellScript* s = script_of(target.get())) {
          s->isonGrid = true;
          s->isSelected = false;
          s->ActivateComponents(true);
        }
        grid->selectedObject.reset();
        grid->SaveLayout();
      });
}

void GridController::PlaceMergedItem(GridCell* gridcell, axle::SceneObject* obj) {
  if (!gridcell || !obj) return;
  if (Tutorial* t = tutorail.get()) t->MergeHand_Deactivate();
  isDraging = false;
  gridcell->isPlacable = false;

  if (auto* tweens = engine().get<axle::Tweens>()) {
    const axle::Ref<axle::SceneObject> vehicle = *obj;
    tweens->scale_to(obj->transform(), kPlacedScale, kPlaceSeconds)
        .ease(axle::Ease::OutBack)
        .on_start([vehicle] {
          // The first child is the vehicle's effect: it plays as it comes on.
          if (axle::SceneObject* v = vehicle.get(); v && v->child_count() > 0) v->child(0).set_active(true);
        });
  }

  CellScript* placed = script_of(obj);
  if (placed) placed->isonGrid = true;
  obj->transform().set_position(gridcell->cellPosition + axle::Vec3(0.0f, kSettleHeight, 0.0f));
  gridcell->placedObject = *obj;

  const int grade = placed ? GradeNumber(placed->level) : 0;
  if (mergedCar) {
    Options::Vibrate();
    play(mergeSound);
    const CellScript* reference = script_of(mergedCar.get());
    if (!reference || grade >= GradeNumber(reference->level)) {
      GameConstants::Current_Car(grade);
      if (CarSpawner* s = spawner()) s->MergeCar(grade);
      mergedCar = *obj;
      carNum = grade;
    }
  } else {
    mergedCar = *obj;
    if (CarSpawner* s = spawner()) s->MergeCar(grade);
    GameConstants::Current_Car(grade);
  }
  selectedObject.reset();
}

// --- Buying ------------------------------------------------------------------------------------

void GridController::SpawnCar() {
  spawncount += 1;
  if (Tutorial* t = tutorail.get()) t->Tutorial1();
  if (selectedObject) return;

  GridCell* taken = nullptr;
  axle::SceneObject* bought = nullptr;
  // The coins and the layout that holds what they bought are saved together or not at all.
  const bool saved = Prefs::Transaction([&] {
    for (const auto& ref : cellData) {
      GridCell* cell = ref.get();
      if (!cell || !cell->isPlacable || cell->placedObject) continue;
      Vorn_CoinsManager* w = wallet();
      if (!w || !w->RequiredAmount(kNewCarPrice)) continue;
      CarSpawner* s = spawner();
      axle::SceneObject* vehicle = s ? s->SpawnNewCar(mousePos, CarLevel::level1) : nullptr;
      if (!vehicle) {
        axle::log::error("Garage: no level1 vehicle template to buy");
        return;
      }
      selectedObject = vehicle->transform();
      cell->isPlacable = false;
      cell->placedObject = *vehicle;
      CellScript* script = script_of(vehicle);
      if (script) script->isonGrid = true;
      vehicle->transform().set_position(cell->cellPosition + axle::Vec3(0.0f, kPutDownHeight, 0.0f));
      selectedObject.reset();
      SaveLayout();
      taken = cell;
      bought = vehicle;
      return;
    }
  });
  if (!bought) return;
  if (!saved) {
    // The store took back the coins and the layout (a full disk): the vehicle goes with them,
    // or the next save of the layout would keep it for nothing.
    taken->placedObject.reset();
    taken->isPlacable = true;
    engine().destroy(*bought);
    if (Vorn_CoinsManager* w = wallet()) w->UpdateTextCoins();
    axle::log::error(kPurchaseNotSaved);
    return;
  }
  // The sound of a purchase only for one that is kept.
  play(audioSource1);
}

}  // namespace MergeSystem
