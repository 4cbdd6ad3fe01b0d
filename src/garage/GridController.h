// The garage grid: builds its cells when enabled and restores the saved layout onto them,
// runs the pointer every frame (lift, carry, put down, merge, hover colours), sends a vehicle
// back with a jump, settles merged and restored vehicles and keeps the showcase reference,
// buys new vehicles, and writes the layout back.
//
// The layout is written whenever it changes (a purchase, a put-down, a merge, the end of a
// jump back) and when the garage is left, paused or quit, so a bought vehicle is never lost.
// A purchase writes the coins it cost and the layout in one transaction.
#pragma once

#include "garage/CarLevel.h"
#include "garage/GridCell.h"
#include "garage/Node.h"
#include "platform/core/behaviour.h"
#include "platform/core/color.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

#include <string>
#include <string_view>
#include <vector>

namespace axle {
class AudioSource;
class Transform;
}  // namespace axle

namespace MergeSystem {

class CellScript;
class Tutorial;

/// A plane as a unit normal and a distance: the points p with dot(normal, p) + distance == 0.
struct GridPlane {
  axle::Vec3 normal{0.0f, 1.0f, 0.0f};
  float distance = 0.0f;
};

class GridController : public axle::Behaviour {
 public:
  /// Coins a new garage vehicle costs.
  static constexpr int kNewCarPrice = 500;
  /// Above a cell's centre: a vehicle put down by the pointer, and one settled (merge,
  /// restore, the end of a jump back).
  static constexpr float kPutDownHeight = 0.5f;
  static constexpr float kSettleHeight = 0.2f;
  /// The jump back to the cell a vehicle was lifted from.
  static constexpr float kJumpHeight = 1.0f;
  static constexpr double kJumpSeconds = 0.09;
  /// Placement: the vehicle's uniform scale, reached over this long with an out-back ease.
  static constexpr float kPlacedScale = 0.21f;
  static constexpr double kPlaceSeconds = 0.6;
  static constexpr const char* kBadRecord = "Garage: unreadable saved cell ";
  static constexpr const char* kPurchaseNotSaved =
      "Garage: the purchase could not be saved; nothing was bought";

  // --- Set in the scene ----------------------------------------------------------------
  axle::Ref<Tutorial> tutorail;  // may be empty for placing, needed for buying
  axle::Template gridCellPrefab;
  int height = 0;  // rows, along world z
  int width = 0;   // columns, along world x
  axle::Color MouseHover = axle::kWhite;
  axle::Color NoMouseHover = axle::kWhite;
  axle::Ref<axle::AudioSource> audioSource1;     // a purchase
  axle::Ref<axle::AudioSource> mergeSound;       // a placement while a reference exists
  axle::Ref<axle::AudioSource> MergeSceneSound;  // the scene starts

  // --- Working state -------------------------------------------------------------------
  std::vector<axle::Ref<GridCell>> cellData;  // every cell, in creation order
  axle::Ref<axle::SceneObject> mergedCar;     // the showcase reference vehicle
  bool isDraging = false;
  axle::Vec3 smoothMousePosition{0.0f};
  GridPlane plane;
  std::vector<std::vector<Node>> nodes;  // [Xcode][Ycode]
  int carNum = 0;                        // grade of the showcase vehicle, saved as "LastCar"
  int spawncount = 0;                    // buy presses in this visit

  /// The buy step (the buy control): a level1 vehicle on the first free cell for kNewCarPrice
  /// coins.
  void SpawnCar();
  /// Writes the layout and "LastCar", then loads the main menu. Run when the application quits.
  void SaveCellData();
  /// Sends the lifted vehicle back to the cell it came from, with a short jump.
  void UndoObject();
  /// Settles obj on gridcell (a merge result or a restored vehicle) and moves the showcase
  /// reference to it when its grade is not lower.
  void PlaceMergedItem(GridCell* gridcell, axle::SceneObject* obj);

  /// Writes every cell's record in one transaction, counting a lifted (or returning) vehicle
  /// on the cell it was lifted from. "LastCar" stays as the last vehicle made set it, unless
  /// withShowcase: then it takes the showcase grade carNum, as on leaving, pausing and quitting.
  void SaveLayout(bool withShowcase = false);

  /// A point on the grid plane snapped to the cell lattice: x and z to the nearest whole
  /// number, halves to the even one, at height 0.
  static axle::Vec3 SnapToLattice(const axle::Vec3& p);
  /// The record text of one cell: state, id and grade joined by "-".
  static std::string RecordText(int state, int ID, int level);
  /// The grade a saved record holds, or -1 when the record leaves its cell free; error is set
  /// when the record says occupied but its grade cannot be used.
  static int RecordGrade(std::string_view record, bool& error);

  // For tests and tools.
  axle::Transform* SelectedObject() const { return selectedObject.get(); }
  GridCell* PrevCell() const { return prevCell.get(); }
  GridCell* CellAt(int n) const;  // the cell named "Cell n", or null

 protected:
  void on_enable() override;
  void start() override;
  void update() override;
  void on_application_pause(bool paused) override;
  void on_application_quit() override;

 private:
  void CreateGrid();
  void LoadCellData();
  void GetMousePositionOnGrid();
  void SetCellData(const std::string& name, int state, int ID, int level);
  bool PressOnControls() const;

  axle::Ref<axle::Transform> selectedObject;
  axle::Ref<GridCell> prevCell;
  axle::Ref<CellScript> cellScript;
  axle::Ref<axle::SceneObject> returning_;  // the vehicle in hand while it jumps home
  axle::Vec3 mousePos{0.0f};
  bool built_ = false;
};

}  // namespace MergeSystem
