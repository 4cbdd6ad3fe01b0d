// The display's replays: "Watch replay" on the pause and complete panels, and the replay
// panel's ways on once a replay has played.
#include "level/PlayedLevel.h"
#include "level/Replays.h"
#include "level/RunRecorder.h"
#include "level/UIHandler.h"
#include "level/UIHandlerShared.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "state/GameConstants.h"
#include "state/SceneIndex.h"

bool UIHandler::OutcomeShown() const {
  const auto shown = [](const axle::Ref<axle::SceneObject>& panel) { return panel && panel->active_self(); };
  return shown(Complete) || shown(Fail);
}

bool UIHandler::Watching() const {
  const level::Replays* replays = level::Replays::of(engine());
  return replays && replays->watching();
}

namespace {

void watch(axle::Engine& engine, const level::Replay& run) {
  level::Replays* replays = level::Replays::of(engine);
  std::string why;
  if (!replays || !replays->play(run, &why)) {
    axle::log::error("The replay cannot be watched: " + why);
    return;
  }
  engine.scenes().load(SceneIndex::Gameplay);
}

}  // namespace

void UIHandler::WatchReplay() {
  level::Replays* replays = level::Replays::of(engine());
  if (!replays || Watching()) return;
  // A run still being driven (the pause panel) ends here, as a restart would end it.
  if (level::RunRecorder* recorder = level::RunRecorder::Instance.get()) recorder->End();
  const level::Replay* last = replays->last();
  if (!last) return;
  HidePanels();
  watch(engine(), *last);
}

void UIHandler::WatchAgain() {
  level::Replays* replays = level::Replays::of(engine());
  if (!replays || !replays->watching()) return;
  const level::Replay again = replays->watched();
  replays->stop();
  watch(engine(), again);
}

void UIHandler::PlayReplayedLevel() {
  level::Replays* replays = level::Replays::of(engine());
  if (!replays || !replays->watching()) return;
  const int level = replays->watched().level_index;
  replays->stop();
  // The level of the replay, for real: a clear that moved "Current Level" on is played again.
  GameConstants::Current_Level(level);
  engine().scenes().load(SceneIndex::Gameplay);
}
