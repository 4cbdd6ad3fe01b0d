// Script commands for the merge garage: the pointer at a grid cell by its number, and what a
// cell holds right now (its vehicle's grade, or free), so flows never depend on pixels.
#include "garage/scenes.h"
#include "garage/CellScript.h"
#include "garage/GridController.h"
#include "garage/Vorn_ReferenceManager.h"
#include "platform/core/scene_object.h"
#include "platform/script/script.h"
#include "platform/ui/ui_driver.h"

#include <string>

namespace garage {
namespace {

using Failure = std::optional<std::string>;

// The cell "Cell N" for the word N, or why there is none.
Failure find_cell(const std::string& word, MergeSystem::GridCell*& cell) {
  // The locator and its grid are looked up on every command, so no pointer is kept from one scene
  // to the next.
  MergeSystem::Vorn_ReferenceManager* locator = MergeSystem::Vorn_ReferenceManager::instance.get();
  MergeSystem::GridController* grid = locator ? locator->gridController.get() : nullptr;
  if (!grid) return std::string("no garage grid in this scene");
  const auto n = axle::parse_integer(word);
  if (!n) return "\"" + word + "\" is not a cell number";
  // This writes null when the number has no cell, so callers may use the pointer only if no
  // failure came back.
  cell = grid->CellAt(static_cast<int>(*n));
  if (!cell)
    return "the grid has no Cell " + word + " (it has " + std::to_string(grid->cellData.size()) + ")";
  return std::nullopt;
}

// GradeNumber counts from 0 while scripts and badges count from 1, so grade number 4 reads as
// "level5". An object without a CellScript also counts as "free".
std::string holds(const MergeSystem::GridCell& cell) {
  const axle::SceneObject* car = cell.placedObject.get();
  const auto* script = car ? car->get<MergeSystem::CellScript>() : nullptr;
  if (!script) return "free";
  return "level" + std::to_string(MergeSystem::GradeNumber(script->level) + 1);
}

// Builds one handler for any of the pointer actions; only the driver function differs. The handler
// keeps the usage pointer rather than a copy of the text, so it must be given a string that
// outlives the runner, such as a literal.
axle::ScriptRunner::Handler cell_pointer(axle::UiDriver::Result (*act)(axle::Engine&, const axle::Vec2&),
                                         const char* usage) {
  return [act, usage](axle::Engine& engine, const axle::ScriptArgs& a) -> Failure {
    if (a.words.size() != 1) return std::string("expected: ") + usage;
    MergeSystem::GridCell* cell = nullptr;
    if (auto err = find_cell(a.words[0], cell)) return err;
    axle::Vec2 point;
    // The cell's stored position is projected when the command runs, so the point follows the
    // current camera. It aims at the cell and not at the vehicle on it, which means an empty cell
    // works as well.
    if (auto err = axle::screen_point_of(engine, cell->cellPosition, point)) return err;
    return act(engine, point);
  };
}

}  // namespace

// A drag from Cell 2 to Cell 5 is written as three commands: down on 2, move to 5, up on 5.
void add_garage_script_commands(axle::ScriptRunner& runner) {
  runner.add_command("pointer down cell", cell_pointer(axle::UiDriver::pointer_down, "pointer down cell N"),
                     "N  (the pointer at the centre of grid cell N, \"Cell N\")");
  runner.add_command("pointer move cell", cell_pointer(axle::UiDriver::pointer_move, "pointer move cell N"),
                     "N");
  runner.add_command("pointer up cell", cell_pointer(axle::UiDriver::pointer_up, "pointer up cell N"), "N");
  runner.add_command(
      "expect cell",
      [](axle::Engine&, const axle::ScriptArgs& a) -> Failure {
        if (a.words.size() != 2) return std::string("expected: expect cell N levelG|free");
        MergeSystem::GridCell* cell = nullptr;
        if (auto err = find_cell(a.words[0], cell)) return err;
        const std::string found = holds(*cell);
        // The comparison is exact text, so "level05" or "Level5" fails against "level5". It looks
        // once and doesn't wait for a change.
        if (found != a.words[1]) return "Cell " + a.words[0] + " holds " + found;
        return std::nullopt;
      },
      "N levelG|free  (what grid cell N holds now: a vehicle of grade levelG, or nothing)");
}

}  // namespace garage
