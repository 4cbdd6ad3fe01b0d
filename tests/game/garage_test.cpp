// The merge garage: grades, saved records, the grid's making and naming, the pointer step,
// merging, placement and the showcase reference, buying, the tutorial's flags, the locator,
// saving on the way out, and the spawner's showcase and exits.
#include "garage_fixture.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/log.h"
#include "platform/device/vibration.h"
#include "platform/fx/camera.h"
#include "platform/fx/renderers.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_driver.h"

#include <glm/geometric.hpp>

#include <optional>

namespace {

using MergeSystem::CarLevel;
using MergeSystem::CellScript;
using MergeSystem::GridController;

// --- Grades, records, the lattice -------------------------------------------------------------

TEST(GarageGrades, EachGradeMergesIntoTheNextAndTheTopIntoItself) {
  // 14 is the highest grade and maps to itself, so the last row pins the end of the chain: 12
  // gives 13, 13 gives 14, 14 stays 14.
  struct Row {
    int level;
    int next;
  };
  for (const Row r : {Row{0, 1}, Row{2, 3}, Row{12, 13}, Row{13, 14}, Row{14, 14}}) {
    EXPECT_EQ(CellScript::CheckLevel(static_cast<CarLevel>(r.level)), static_cast<CarLevel>(r.next))
        << r.level;
  }
  axle::log::set_console(false);
  // 15 and -1 lie just beyond either end of the grades 0 to 14. Both fall back to level10 and log
  // an error. The log is cleared on each pass, so the message from 15 cannot satisfy the check for
  // -1.
  for (const int outside : {15, -1}) {
    axle::log::clear();
    EXPECT_EQ(CellScript::CheckLevel(static_cast<CarLevel>(outside)), CarLevel::level10);
    EXPECT_TRUE(axle::log::contains("No Car Level Found"));
  }
}

TEST(GarageRecords, OnlyAnOccupiedRecordWithAGradeOfTheTemplatesRestoresAVehicle) {
  struct Row {
    const char* record;
    int grade;  // -1: the cell stays free
    bool error;
  };
  // The first field must be exactly "1" for the record to count as occupied; "01" and "2" simply
  // mean a free cell, without an error. The middle field is not checked and may even be empty. The
  // third must be plain digits from 0 to 14: "15", "x", " 3" and "+3" all raise the error, as does
  // a number too long for an int. A fourth field is ignored.
  const Row rows[] = {
      {"1-5-3", 3, false},   {"1-12-6", 6, false}, {"1-0-0", 0, false},
      {"1-0-14", 14, false}, {"1--3", 3, false},   {"1-5-3-9", 3, false},
      {"0-0-0", -1, false},  {"", -1, false},      {"2-1-1", -1, false},
      {"01-1-1", -1, false}, {"1-5-15", -1, true}, {"1-5-x", -1, true},
      {"1-5-", -1, true},    {"1-5", -1, true},    {"1", -1, true},
      {"1-5- 3", -1, true},  {"1-5-+3", -1, true}, {"1-5-99999999999", -1, true},
  };
  for (const Row& r : rows) {
    // Fresh for each row, so an error raised by an earlier record cannot count for this one.
    bool error = false;
    EXPECT_EQ(GridController::RecordGrade(r.record, error), r.grade) << '"' << r.record << '"';
    EXPECT_EQ(error, r.error) << '"' << r.record << '"';
  }
  EXPECT_EQ(GridController::RecordText(1, 5, 3), "1-5-3");
  EXPECT_EQ(GridController::RecordText(0, 0, 0), "0-0-0");
}

TEST(GarageLattice, APointSnapsToTheNearestCellAndHalvesToTheEvenOne) {
  struct Row {
    axle::Vec3 p;
    axle::Vec3 snapped;
  };
  // Halves round to the even neighbour, not upwards: 0.5 gives 0, 1.5 gives 2, 2.5 gives 2 and 3.5
  // gives 4. Other values go to the nearest whole number, below zero too, so -0.7 gives -1. The
  // height is flattened: y = 0.3 becomes 0.
  const Row rows[] = {
      {{0.5f, 0.3f, 0.2f}, {0, 0, 0}}, {{1.5f, 0, 0}, {2, 0, 0}},      {{2.5f, 0, 2.5f}, {2, 0, 2}},
      {{-0.5f, 0, 3.5f}, {0, 0, 4}},   {{1.49f, 0, 0.51f}, {1, 0, 1}}, {{2.7f, 0, -0.7f}, {3, 0, -1}},
  };
  for (const Row& r : rows)
    EXPECT_EQ(GridController::SnapToLattice(r.p), r.snapped) << r.p.x << ", " << r.p.z;
}

// --- The grid ------------------------------------------------------------------------------------

class GarageGrid : public GarageTest {
 protected:
  /// The garage scene with another grid size.
  void enter_sized(int width, int height) {
    // The size is changed inside the builder, once the stock garage stands but before the grid
    // makes its cells; set any later, it would not affect how many there are. Calling this again
    // in one test registers scene 60 anew with the new size.
    engine.scenes().register_scene(60, "SizedGarage", [width, height](axle::Engine& e) {
      garage::build_merge_garage(e);
      GridController* g = e.find("Grid")->get<GridController>();
      g->width = width;
      g->height = height;
    });
    enter(60);
  }
};

TEST_F(GarageGrid, CellsAreMadeColumnByColumnAndNamedInThatOrder) {
  enter_sized(3, 4);
  // An ASSERT, because the loop below dereferences cells 1 to 12 and would be meaningless with
  // fewer.
  ASSERT_EQ(grid().cellData.size(), 12u);
  for (int n = 1; n <= 12; ++n) {
    const MergeSystem::GridCell& c = cell(n);
    EXPECT_EQ(c.object().name(), "Cell " + std::to_string(n));
    // Numbers run down a column before moving to the next: n = Xcode * height + Ycode + 1. With
    // height 4, cell 5 is 1 * 4 + 0 + 1, the first cell of the second column.
    EXPECT_EQ(c.Xcode * 4 + c.Ycode + 1, n);
    EXPECT_EQ(c.cellID, n - 1) << "its index among the grid's children";
    EXPECT_EQ(c.cellPosition, axle::Vec3(static_cast<float>(c.Xcode), 0.0f, static_cast<float>(c.Ycode)));
    EXPECT_EQ(c.object().transform().position(), c.cellPosition);
    EXPECT_EQ(grid().nodes[static_cast<std::size_t>(c.Xcode)][static_cast<std::size_t>(c.Ycode)].cellID,
              c.cellID);
  }
  EXPECT_EQ(cell(5).Xcode, 1);
  EXPECT_EQ(cell(5).Ycode, 0);
  EXPECT_EQ(grid().CellAt(13), nullptr);

  // An empty grid saved: every cell free, nothing more.
  grid().SaveLayout(true);
  for (int n = 1; n <= 12; ++n) EXPECT_EQ(record(n), "0-0-0") << n;
  EXPECT_FALSE(Prefs::HasKey(PrefKeys::Cell(13)));
}

TEST_F(GarageGrid, AGridWithNoColumnsHasNoCellsAndSavesOnlyTheShowcase) {
  // The height stays at 4, so it is the zero width alone that leaves the grid empty. Saving must
  // still write carNum under LastCar, even though there is no cell to write.
  enter_sized(0, 4);
  EXPECT_TRUE(grid().cellData.empty());
  grid().carNum = 3;
  grid().SaveLayout(true);
  EXPECT_EQ(Prefs::GetInt(PrefKeys::LastCar), 3);
  EXPECT_FALSE(Prefs::HasKey(PrefKeys::Cell(1)));
}

TEST_F(GarageGrid, TheHeightDecidesWhichCellASavedRecordLandsOn) {
  // The key's number, not the record's text, picks the cell. Grade 2 shows up as "level3" because
  // the level names count from 1 and the stored grades from 0.
  seed(5, "1-4-2");
  enter_sized(4, 4);
  EXPECT_EQ(holds(5), "level3");
  EXPECT_EQ(cell(5).Xcode, 1);
  EXPECT_EQ(cell(5).Ycode, 0);

  // Nothing is seeded again: the record is still under cell 5's key. Four cells come before it, so
  // with columns of 4 it opens the second column (1, 0), while with columns of 3 it is one further
  // along, at (1, 1).
  enter_sized(4, 3);
  EXPECT_EQ(holds(5), "level3");
  EXPECT_EQ(cell(5).Xcode, 1);
  EXPECT_EQ(cell(5).Ycode, 1);
}

TEST_F(GarageGrid, EnablingTheControllerAgainBuildsNoSecondGrid) {
  enter_garage();
  // Both the controller's list and the object's children are counted, since a second build could
  // double either one. 16 is the stock garage's 4 by 4.
  grid().set_enabled(false);
  grid().set_enabled(true);
  EXPECT_EQ(grid().cellData.size(), 16u);
  EXPECT_EQ(engine.find("Grid")->child_count(), 16u);
}

// --- The pointer ---------------------------------------------------------------------------------

class GaragePointer : public GarageTest {
 protected:
  void SetUp() override {
    GarageTest::SetUp();
    enter_garage();
  }
  const axle::Color& colour(int n) { return cell(n).object().get<axle::SpriteRenderer>()->color(); }
};

TEST_F(GaragePointer, TheHeldPointerLightsItsCellAndARayMissingThePlaneChangesNoColour) {
  // The grid is empty here, so the press lifts nothing and the colours depend on the pointer
  // alone. All 16 cells are compared, which also catches a second cell left lit.
  down(screen_of(6));
  for (int n = 1; n <= 16; ++n) EXPECT_EQ(colour(n), n == 6 ? grid().MouseHover : grid().NoMouseHover) << n;
  up(screen_of(6));
  for (int n = 1; n <= 16; ++n) EXPECT_EQ(colour(n), grid().NoMouseHover) << n;

  // The camera looks level: through the middle of the screen the ray runs along the plane,
  // and above the middle it points away from it.
  axle::Camera* camera = axle::Camera::main(engine);
  camera->transform().set_position_and_rotation(axle::Vec3(1.5f, 2.0f, -6.0f), axle::kIdentity);
  // A colour chosen by the test, so that a ray missing the plane is caught even if it merely
  // resets the cells to NoMouseHover.
  const axle::Color marked{0.1f, 0.9f, 0.1f, 1.0f};
  for (const auto& c : grid().cellData) c->object().get<axle::SpriteRenderer>()->set_color(marked);
  for (const axle::Vec2 point : {axle::Vec2(640.0f, 360.0f), axle::Vec2(640.0f, 100.0f)}) {
    down(point);
    up(point);
    for (int n = 1; n <= 16; ++n) EXPECT_EQ(colour(n), marked) << n << " at y " << point.y;
  }
  // The camera still looks level, but it stands 2 above the plane, so cell 1 appears below the
  // middle of the screen and the ray through it does come down on the grid.
  down(screen_of(1));
  EXPECT_EQ(colour(1), grid().MouseHover) << "a ray that meets the plane paints again";
}

TEST_F(GaragePointer, APressOnAnotherVehicleWhileOneIsInHandLeavesTheFirstInHand) {
  // Enough for exactly two vehicles at 500 each. They land on cells 1 and 2, and the half second
  // after the clicks lets them settle before one is dragged.
  Prefs::SetInt(PrefKeys::TotalScore, 1000);
  click("Garage/Buy");
  click("Garage/Buy");
  engine.run_for(0.5);
  // Cell 1's vehicle is let go over bare floor, so it stays in hand.
  drag(1, screen_of(axle::Vec3(5.4f, 0.0f, 2.0f)));
  axle::Transform* held = grid().SelectedObject();
  ASSERT_NE(held, nullptr);
  // The press must neither swap the vehicle in hand for the one on cell 2 nor lift both. The
  // release that follows then acts on the first vehicle, with cell 2 as its target.
  down(screen_of(2));
  EXPECT_EQ(grid().SelectedObject(), held);
  EXPECT_EQ(holds(2), "level1") << "the second vehicle stays on its cell";
  // Let go over its own grade: the vehicle in hand merges with it.
  up(screen_of(2));
  engine.run_for(0.2);
  EXPECT_EQ(holds(2), "level2");
  EXPECT_EQ(holds(1), "free");
  EXPECT_EQ(grid().SelectedObject(), nullptr);
}

TEST_F(GaragePointer, APressOnAControlLiftsNothingUnderIt) {
  Prefs::SetInt(PrefKeys::TotalScore, 500);
  click("Garage/Buy");
  engine.run_for(0.5);
  // The free-coins panel covers the grid; its press is the panel's.
  at("Garage/FreeCoins").set_active(true);
  down(screen_of(1));
  EXPECT_EQ(grid().SelectedObject(), nullptr);
  EXPECT_EQ(holds(1), "level1");
  up(screen_of(1));
}

// A vehicle merged onto one that was put down a moment ago, before it has touched its new cell:
// the result belongs on the cell the target stands on, not the one it landed on before.
TEST_F(GaragePointer, AMergeOntoAVehicleJustPutDownTakesTheCellItStandsOn) {
  Prefs::SetInt(PrefKeys::TotalScore, 1000);
  click("Garage/Buy");
  click("Garage/Buy");
  engine.run_for(0.5);
  // LandedCell is the cell a vehicle last touched, which can lag behind the cell that holds it.
  // This confirms the starting state, before the two are made to differ.
  ASSERT_EQ(vehicle_on(1)->LandedCell(), &cell(1));

  // No time is run between this move and the merge. A pause such as run_for(0.5) would let the
  // vehicle touch cell 9, and the two cells would agree again before the merge.
  down(screen_of(1));
  move(screen_of(9));
  up(screen_of(9));
  ASSERT_EQ(holds(9), "level1");
  ASSERT_EQ(vehicle_on(9)->LandedCell(), &cell(1)) << "not landed on Cell 9 yet";
  down(screen_of(2));
  move(screen_of(9));
  up(screen_of(9));
  EXPECT_EQ(holds(9), "level2");
  EXPECT_EQ(holds(1), "free");
  EXPECT_EQ(holds(2), "free");
  // The record reads occupied, cell index 8, grade 1, which is "level2" on cell 9. Had the merge
  // gone by LandedCell, the result would have been saved under cell 1, so that key is checked to
  // be free as well.
  EXPECT_EQ(record(9), "1-8-1");
  EXPECT_EQ(record(1), "0-0-0");
}

TEST_F(GaragePointer, AVehicleDroppedOnAnotherGradeJumpsHomeWithinTheJump) {
  // Grades 2 and 4 differ, so the drop cannot merge and the first vehicle has to go back to cell
  // 1.
  seed(1, "1-0-2");
  seed(2, "1-1-4");
  enter_garage();
  engine.run_for(0.5);
  down(screen_of(1));
  move(screen_of(2));
  engine.run_frames(20);
  up(screen_of(2));
  // Cell 1 is not taken again at the moment of release but by the end of the jump. The extra 0.02
  // s below leaves room for the frame that completes it.
  EXPECT_EQ(holds(1), "free");
  engine.run_for(GridController::kJumpSeconds + 0.02);
  EXPECT_EQ(holds(1), "level3");
  EXPECT_EQ(holds(2), "level5");
  EXPECT_EQ(grid().SelectedObject(), nullptr);
  const axle::Vec3 at = vehicle_on(1)->transform().position();
  EXPECT_NEAR(at.x, 0.0f, 1e-4f);
  EXPECT_NEAR(at.z, 0.0f, 1e-4f);
  EXPECT_LE(at.y, 0.2f + 1e-4f);  // settled 0.2 above the cell, no higher
}

// --- Placement and the showcase reference ---------------------------------------------------------

struct Placement {
  const char* name;
  int reference;  // grade number of the reference vehicle; -1 for none yet
  int placed;
  bool moves;  // the reference and the showcase move to the placed vehicle
};
// GoogleTest finds this by its name and prints the case's name in messages instead of the struct's
// raw bytes.
void PrintTo(const Placement& p, std::ostream* os) { *os << p.name; }

class GaragePlacement : public GarageTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(GaragePlacement, ALaterPlacementVibratesAndSoundsAndMovesTheReferenceUnlessItIsLower) {
  const Placement& p = GetParam();
  enter_garage();
  GridController& g = grid();
  // 7 is none of the grades used in the cases, so a carNum left alone can be told from one that
  // was overwritten.
  g.carNum = 7;
  // The reference is put in place directly rather than through PlaceMergedItem, so the placement
  // under test is the first call to it here. MergeCar makes the showcase agree with the reference,
  // which is what must still be shown when a lower grade leaves it alone.
  if (p.reference >= 0) {
    axle::SceneObject* reference = spawner().SpawnCar(cell(1).cellPosition, p.reference);
    g.mergedCar = *reference;
    spawner().MergeCar(p.reference);
  }
  // Counts are taken before the placement and compared as differences, so anything the setup
  // triggered does not matter.
  const auto vibrations = engine.get<axle::Vibration>()->count();
  const std::size_t sounds = engine.get<axle::Audio>()->recorder()->play_count("merge");

  axle::SceneObject* placed = spawner().SpawnCar(cell(6).cellPosition, p.placed);
  g.PlaceMergedItem(&cell(6), placed);
  EXPECT_EQ(holds(6), "level" + std::to_string(p.placed + 1));
  EXPECT_FALSE(cell(6).isPlacable);
  // Feedback depends on there being a reference already, not on the grade: the first placement is
  // silent, while one lower than the reference still vibrates and sounds once.
  const bool had = p.reference >= 0;
  EXPECT_EQ(engine.get<axle::Vibration>()->count() - vibrations, had ? 1u : 0u);
  EXPECT_EQ(engine.get<axle::Audio>()->recorder()->play_count("merge") - sounds, had ? 1u : 0u);
  const int shown = p.moves ? p.placed : p.reference;
  EXPECT_EQ(g.mergedCar == placed, p.moves);
  EXPECT_EQ(Prefs::GetInt(PrefKeys::MainMenuCarNum), shown);
  EXPECT_TRUE(this->shown("GarageWorld/Showcase/Podium/Vehicle" + std::to_string(shown)));
  // The first placement of a visit sets the reference but keeps the saved showcase grade.
  EXPECT_EQ(g.carNum, !had ? 7 : (p.moves ? p.placed : 7));
  if (p.moves) {
    EXPECT_EQ(Prefs::GetInt(PrefKeys::Current_CarIndex), p.placed);
  }
}

// With a reference of 3, placing 1 leaves it, while 3 and 5 both take over: an equal grade counts
// as a move. The last argument names the tests after their cases, so the names must be unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P(Cases, GaragePlacement,
                         ::testing::Values(Placement{"FirstOfTheVisit", -1, 2, true},
                                           Placement{"LowerThanTheReference", 3, 1, false},
                                           Placement{"SameAsTheReference", 3, 3, true},
                                           Placement{"HigherThanTheReference", 3, 5, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Buying ---------------------------------------------------------------------------------------

struct Purchase {
  const char* name;
  int balance;
  int occupied;   // cells 1 to occupied hold a vehicle before the press
  bool lifted;    // a vehicle is in hand during the press
  int placed_on;  // the cell that gets the new vehicle, or 0
  bool panel;
};
void PrintTo(const Purchase& p, std::ostream* os) { *os << p.name; }

class GarageBuy : public GarageTest, public ::testing::WithParamInterface<Purchase> {};

TEST_P(GarageBuy, AGradeOneVehicleGoesOnTheFirstFreeCellForFiveHundredCoins) {
  const Purchase& p = GetParam();
  // The occupants are grade 4, shown as "level5", so none can be mistaken for a new "level1"
  // vehicle.
  for (int n = 1; n <= p.occupied; ++n) seed(n, "1-" + std::to_string(n - 1) + "-4");
  Prefs::SetInt(PrefKeys::TotalScore, p.balance);
  // A value no purchase would leave: after a successful one LastCar must read 0, the grade of the
  // vehicle bought.
  Prefs::SetInt(PrefKeys::LastCar, 9);
  enter_garage();
  engine.run_for(0.5);
  // Lifting empties cell 1, so there is both a free cell and enough money. The purchase is refused
  // purely because a vehicle is in hand.
  if (p.lifted) down(screen_of(1));
  const int presses = grid().spawncount;

  // Called directly rather than by a click, because in the lifted case the pointer is already held
  // down on cell 1. The press is counted even when nothing is bought.
  grid().SpawnCar();
  EXPECT_EQ(grid().spawncount, presses + 1);
  EXPECT_EQ(shown("Garage/FreeCoins"), p.panel);
  EXPECT_EQ(Prefs::GetInt(PrefKeys::TotalScore), p.placed_on ? p.balance - 500 : p.balance);
  for (int n = p.occupied + 1; n <= 16; ++n) EXPECT_EQ(holds(n), n == p.placed_on ? "level1" : "free") << n;
  if (p.placed_on) {
    EXPECT_EQ(record(p.placed_on), "1-" + std::to_string(p.placed_on - 1) + "-0");
    EXPECT_EQ(Prefs::GetInt(PrefKeys::LastCar), 0);
    const axle::Vec3 at = vehicle_on(p.placed_on)->transform().position();
    // Exact equality works because no frame has run since the purchase, so the vehicle has not
    // started to drop onto its cell.
    EXPECT_EQ(at, cell(p.placed_on).cellPosition + axle::Vec3(0.0f, 0.5f, 0.0f));  // put down 0.5 above it
  }
}

// 499 and 500 sit on either side of the price, and exactly 500 leaves a balance of 0. The full
// grid has 5000 to spend and opens no panel: the free-coins panel answers a lack of money, not a
// lack of room.
INSTANTIATE_TEST_SUITE_P(Cases, GarageBuy,
                         ::testing::Values(Purchase{"OneCoinShort", 499, 13, false, 0, true},
                                           Purchase{"Exactly500", 500, 13, false, 14, false},
                                           Purchase{"OnAnEmptyGrid", 2000, 0, false, 1, false},
                                           Purchase{"EveryCellTaken", 5000, 16, false, 0, false},
                                           Purchase{"WhileAVehicleIsInHand", 500, 1, true, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The tutorial ---------------------------------------------------------------------------------

TEST_F(GarageTest, TheMergeHandComesOnTheSwitchsSecondPressInALifeAndOnlyOnce) {
  enter_garage();
  MergeSystem::Tutorial& tutorial = *at("Garage").get<MergeSystem::Tutorial>();
  const char* hand = "Garage/Hands/MergeHand";
  // The first press just sets Third_Time; the second finds it set, shows the hand and sets
  // MergeHand. The hand is then hidden by the test, so a third press that showed it again would be
  // noticed.
  tutorial.FirstHandSwitch();
  EXPECT_FALSE(shown(hand));
  EXPECT_EQ(pref(PrefKeys::Third_Time), 1);
  tutorial.FirstHandSwitch();
  EXPECT_TRUE(shown(hand));
  EXPECT_EQ(pref(PrefKeys::MergeHand), 1);
  at(hand).set_active(false);
  tutorial.FirstHandSwitch();
  EXPECT_FALSE(shown(hand));
}

TEST_F(GarageTest, SelectStartsDisabledEvenAfterRestoringAndPlacementsShowTheSelectHandTwiceInALife) {
  // Each restored vehicle counts as a placement, so two records are what it takes to use up both
  // SelectHand and Fourth_Time during loading. Both are grade 0, so they can be merged later.
  seed(1, "1-0-0");
  seed(2, "1-1-0");
  enter_garage();
  EXPECT_FALSE(usable("Garage/Select")) << "restoring enabled it, the tutorial's start disabled it again";
  EXPECT_EQ(pref(PrefKeys::SelectHand), 1) << "the restored vehicles' placements";
  EXPECT_EQ(pref(PrefKeys::Fourth_Time), 1);

  // Both select-hand flags are spent: a merge still hides the merge hand and enables Select.
  at("Garage/Hands/SelectHandAgain").set_active(false);
  at("Garage/Hands/MergeHand").set_active(true);
  engine.run_for(0.5);
  drag(1, 2);
  EXPECT_EQ(holds(2), "level2");
  EXPECT_FALSE(shown("Garage/Hands/MergeHand"));
  EXPECT_FALSE(shown("Garage/Hands/SelectHandAgain"));
  EXPECT_TRUE(usable("Garage/Select"));
}

// --- The locator and the vehicles' start ------------------------------------------------------------

TEST_F(GarageTest, ASecondLocatorIsRefusedAndAVehicleWithoutAGridSaysSo) {
  enter_garage();
  MergeSystem::Vorn_ReferenceManager* first = MergeSystem::Vorn_ReferenceManager::instance.get();
  // Cleared so that the message found below comes from the second locator and not from entering
  // the garage.
  axle::log::clear();
  engine.create_object("Locator2").add<MergeSystem::Vorn_ReferenceManager>();
  EXPECT_TRUE(axle::log::contains("Instance Error"));
  EXPECT_EQ(MergeSystem::Vorn_ReferenceManager::instance.get(), first);

  // The prefab is fetched before leaving, because the spawner belongs to the garage scene. The
  // vehicle is then made in a scene without a locator, and one frame lets its start look for the
  // grid.
  axle::Template car = spawner().GridcarPrefabs[0].prefab;
  go(SceneIndex::VehicleStore);
  EXPECT_FALSE(MergeSystem::Vorn_ReferenceManager::instance) << "gone with its scene";
  engine.instantiate(car);
  engine.run_frames(1);
  EXPECT_TRUE(axle::log::contains("Grid Controller Null Exception "));
}

// --- Saving on the way out ----------------------------------------------------------------------------

TEST_F(GarageTest, PausingSavesTheLayoutWithTheVehicleInHandAndQuittingSavesAndGoesToTheMenu) {
  Prefs::SetInt(PrefKeys::TotalScore, 1000);
  enter_garage();
  click("Garage/Buy");
  click("Garage/Buy");
  engine.run_for(0.5);
  // Set after the purchases, since each of them stores its own grade as the last car.
  grid().carNum = 4;
  down(screen_of(2));
  ASSERT_EQ(holds(2), "free");
  engine.set_application_paused(true);
  // Cell 2 is free on the grid while its vehicle is in hand, yet the save records the vehicle
  // there, on the cell it was lifted from. Otherwise a game closed during the pause would lose it.
  EXPECT_EQ(record(2), "1-1-0");
  EXPECT_EQ(Prefs::GetInt(PrefKeys::LastCar), 4);
  engine.set_application_paused(false);

  up(screen_of(5));
  engine.run_for(0.5);
  // Blanked so that the record found after shutting down must have been written by quitting, not
  // by an earlier save.
  Prefs::SetString(PrefKeys::Cell(5), "");
  engine.shut_down();
  EXPECT_EQ(record(5), "1-4-0");
  EXPECT_EQ(engine.scenes().pending_load(), std::optional<int>(SceneIndex::MainMenu));
}

// --- The spawner --------------------------------------------------------------------------------------

TEST_F(GarageTest, TheShowcaseShowsOneModelAndRemembersIt) {
  enter_garage();
  spawner().MergeCar(6);
  engine.run_frames(1);
  // 15 models, one for each grade from 0 to 14. The name on screen counts from 1, so grade 6 reads
  // "GRADE 7".
  for (int i = 0; i < 15; ++i)
    EXPECT_EQ(shown("GarageWorld/Showcase/Podium/Vehicle" + std::to_string(i)), i == 6) << i;
  EXPECT_EQ(pref(PrefKeys::MainMenuCarNum), 6);
  EXPECT_EQ(text("Garage/ShowcaseName"), "GRADE 7  \u00B7  Dune Runner");

  // Erasing index 3 moves the next vehicle into its place. The spawner must look for the grade
  // itself and return null, not hand out whatever now stands at that index.
  spawner().GridcarPrefabs.erase(spawner().GridcarPrefabs.begin() + 3);
  EXPECT_EQ(spawner().SpawnNewCar(cell(1).cellPosition, CarLevel::level4), nullptr);
}

TEST_F(GarageTest, SelectAndBackLeaveAfterASecondAndOnlySelectAsksForTheModePanel) {
  for (const bool select : {false, true}) {
    SCOPED_TRACE(select ? "Select" : "Back");
    // The flags are statics and outlive a scene, so without this the Back pass would leave
    // isBackPressed set for the Select pass.
    GameConstants::ResetStatics();
    enter_garage();
    if (select) {
      // The tutorial's start disables Select, so it has to be enabled before a click can work.
      at("Garage/Select").get<axle::Button>()->set_interactable(true);
      click("Garage/Select");
    } else {
      click("Garage/Back");
    }
    EXPECT_TRUE(shown("Garage/Loading"));
    // 0.9 s and then 1.1 s in total bracket the one-second wait: still in the garage at the first,
    // in the menu at the second.
    engine.run_for(0.9);
    EXPECT_EQ(engine.scenes().active_index(), SceneIndex::MergeGarage);
    engine.run_for(0.2);
    EXPECT_EQ(engine.scenes().active_index(), SceneIndex::MainMenu);
    EXPECT_EQ(GameConstants::isSelectPressed, select);
    EXPECT_EQ(GameConstants::isBackPressed, !select);
    EXPECT_EQ(GameConstants::IsComingFromMergeScene(), select ? 1 : 0);
  }
}

// A vehicle's grade badge sits over it on any screen, a notch at the side included.
TEST_F(GarageTest, TheGradeBadgeSitsOverItsVehicleBesideANotchToo) {
  for (const axle::Insets notch : {axle::Insets{}, axle::Insets{.left = 90, .top = 30}}) {
    // Set before the garage is entered, so the badge is placed with the insets already in force.
    // The first pass has none and serves as the plain case.
    engine.get<axle::Input>()->set_safe_insets(notch);
    seed(6, "1-5-2");
    enter_garage();
    engine.run_frames(2);
    const axle::SceneObject* car = cell(6).placedObject.get();
    ASSERT_NE(car, nullptr);
    // The badge is expected 0.55 above the vehicle's position, projected to the screen, and its
    // centre may be up to 2 units off. A badge shifted by the 90 of the left inset would fail
    // clearly.
    const axle::Vec2 over = screen_of(car->transform().position() + axle::Vec3(0.0f, 0.55f, 0.0f));
    const auto badge = axle::UiDriver::centre_of(engine, "GradeBadges/Badge0");
    ASSERT_TRUE(badge) << badge.error;
    EXPECT_LT(glm::length(*badge - over), 2.0f) << "notch " << notch.left;
  }
}

}  // namespace
