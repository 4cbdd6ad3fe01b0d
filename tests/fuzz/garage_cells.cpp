// The garage's saved layout: the "Cell n" records and "LastCar", as a damaged or hand-edited
// store may hold them. The input is "LastCar" (four bytes), then the records of cells 1 to 16
// (each ended by a byte 0). The garage opens on them, runs, is paused (which writes the layout
// back), and the main menu opens after it: nothing breaks, and what was written back is a
// record the garage reads without complaint.
#include "content/game.h"
#include "fuzz.h"
#include "garage/GridController.h"
#include "platform/core/engine.h"
#include "state/PrefKeys.h"
#include "state/Prefs.h"
#include "state/SceneIndex.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quiet_log();
  constexpr int kCells = 16;
  fuzz::Bytes in(data, size);
  axle::Engine engine;
  content::install_game(engine, {});
  Prefs::SetInt(PrefKeys::LastCar, in.value<std::int32_t>());
  for (int n = 1; n <= kCells && !in.empty(); ++n) Prefs::SetString(PrefKeys::Cell(n), in.text());

  engine.load_scene_now(SceneIndex::MergeGarage);
  engine.run_frames(3);
  engine.set_application_paused(true);
  engine.set_application_paused(false);
  for (int n = 1; n <= kCells; ++n) {
    const std::string record = Prefs::GetString(PrefKeys::Cell(n));
    bool error = false;
    MergeSystem::GridController::RecordGrade(record, error);
    FUZZ_CHECK(!error, PrefKeys::Cell(n) + " written back as " + record);
  }
  engine.scenes().load(SceneIndex::MainMenu);
  engine.run_frames(2);
  engine.shut_down();
  return 0;
}
