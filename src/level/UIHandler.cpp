// The display's creation and a run's outcome: the complete panel with its coins and progress,
// the next-level rule, and the fail panel.
#include "level/UIHandler.h"

#include "analytics/AnalyticsConnection.h"
#include "level/FinishCelebration.h"
#include "level/GamePlay.h"
#include "level/PlayedLevel.h"
#include "level/UIHandlerShared.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/graphics.h"
#include "state/Coins.h"
#include "state/GameConstants.h"
#include "state/PrefKeys.h"
#include "state/Prefs.h"
#include "state/Progress.h"
#include "state/SceneIndex.h"

#include <string>

namespace uihandler {

void SetActive(const axle::Ref<axle::SceneObject>& object, bool active) {
  if (axle::SceneObject* o = object.get()) o->set_active(active);
}

void SetText(const axle::Ref<axle::Text>& text, const std::string& value) {
  if (axle::Text* t = text.get()) t->text = value;
}

void Send(const LevelModes::LevelMode* mode, LevelModes::LevelEvent LevelModes::LevelMode::*which) {
  // A replay is no play of the level's: it reports nothing.
  if (UIHandler* ui = UIHandler::manager.get(); ui && ui->Watching()) return;
  if (mode) AnalyticsConnection::SendLevelEvent(*mode, which);
}

// The level passes through PlayedLevel::Clamp with the table's size before the lookup, so callers
// can hand in the played index as it is.
int Award(int level) {
  const int count = static_cast<int>(GameConstants::Awards.size());
  return GameConstants::Awards[static_cast<std::size_t>(PlayedLevel::Clamp(level, count))];
}

}  // namespace uihandler

using uihandler::SetActive;
using uihandler::SetText;

const LevelModes::LevelMode* UIHandler::Mode() const { return PlayedLevel::SelectedMode(); }

void UIHandler::SetVehicleKinematic(bool kinematic) {
  axle::SceneObject* car = GamePlay::DrivenCar();
  if (!car) return;
  if (auto* body = car->get<axle::RigidBody>()) body->set_kinematic(kinematic);
}

// Walks at most the first three children and leaves only the one equal to group active; a group
// outside 0 to 2 hides all three. A panel with fewer children is handled by the child_count()
// bound.
void UIHandler::ShowFailGroup(int group) {
  axle::SceneObject* fail = Fail.get();
  if (!fail) return;
  for (std::size_t i = 0; i < 3 && i < fail->child_count(); ++i) fail->child(i).set_active(static_cast<int>(i) == group);
}

void UIHandler::HidePanels() {
  SetActive(Complete, false);
  SetActive(Fail, false);
  SetActive(Pause, false);
}

void UIHandler::AdvanceProgress(const LevelModes::LevelMode& mode, int level, int progress) {
  Progress::Raise(mode, progress);
  GameConstants::Current_Level(level + 1);
  advancedLevel_ = true;
  nextLevel_ = level + 1;
}

void UIHandler::CountInAward() {
  if (Watching() || Prefs::GetInt(PrefKeys::RewardedLevelPlay) == 1) return;
  if (level::CoinFlight* flight = level::CoinFlight::Instance.get())
    flight->Fly(Coins::Balance(), uihandler::Award(PlayedLevel::Index()));
}

void UIHandler::OnComplete() {
  if (Watching()) return;  // the clear was paid when it was driven
  const LevelModes::LevelMode* mode = Mode();
  const int L = PlayedLevel::Index();
  if (Prefs::GetInt(PrefKeys::RewardedLevelPlay) == 1) {
    // A rewarded try: the level is shown as cleared, but pays and advances nothing.
    TryLevel = true;
    Prefs::SetInt(PrefKeys::RewardedLevelPlay, 0);
    SetActive(Complete, true);
    uihandler::Send(mode, &LevelModes::LevelMode::cleared);
    SetText(score, std::to_string(uihandler::Award(L)));
    advancedLevel_ = false;
    return;
  }
  if (axle::Text* counter = levelsCounterText.get(); counter && lvlNum) counter->text = lvlNum->text;
  SetText(score, std::to_string(uihandler::Award(L)));
  // The coins and the progress of one clear are saved together.
  Prefs::Transaction([&] {
    Coins::Add(uihandler::Award(L));
    advancedLevel_ = false;
    nextLevel_ = L;
    if (!mode) return;
    const int progress = Progress::Get(*mode);
    if (progress < L) return;
    if (GameConstants::SelectedMode == GameConstants::GameMode::RainMode)
      if (axle::AudioSource* rain = rainSound.get()) rain->stop();
    // The event reports the progress before the clear raises it.
    uihandler::Send(mode, &LevelModes::LevelMode::cleared);
    AdvanceProgress(*mode, L, progress);
    // Passing the mode's last level opens the next mode with the clear itself (Next writes it
    // again): Home from this panel, or the game ending here, must not lose it.
    if (nextLevel_ >= mode->level_count && !mode->unlocks_key.empty()) Prefs::SetInt(mode->unlocks_key, 1);
  });
  SetActive(Complete, true);
  engine().time().set_scale(0.0f);
}

void UIHandler::OnNext() {
  HidePanels();
  if (TryLevel) {
    engine().scenes().load(SceneIndex::MainMenu);
    return;
  }
  if (GameConstants::SelectedMode == GameConstants::GameMode::CareerMode)
    axle::log::info("LevelNo" + std::to_string(nextLevel_));
  LoadNextOrMenu(nextLevel_);
}

bool UIHandler::LoadNextOrMenu(int next) {
  // The level played was kept within the mode's levels; so is the one after it. The stored
  // "Current Level" is not asked: a damaged one past the last level would open the next mode
  // without a level of this one passed.
  const LevelModes::LevelMode* mode = Mode();
  if (mode && next < mode->level_count) {
    engine().scenes().load(SceneIndex::Gameplay);
    return true;
  }
  engine().scenes().load(SceneIndex::MainMenu);
  if (mode && !mode->unlocks_key.empty()) Prefs::SetInt(mode->unlocks_key, 1);
  return false;
}

void UIHandler::OnFail() {
  if (Watching()) {
    SetVehicleKinematic(true);  // as in the run: the vehicle froze where it failed
    return;
  }
  if (Prefs::GetInt(PrefKeys::RewardedLevelPlay) == 1) SetActive(SkipBtn, false);
  SetVehicleKinematic(true);
  if (axle::AudioSource* rain = rainSound.get()) rain->stop();
  uihandler::Send(Mode(), &LevelModes::LevelMode::failed);
  SetActive(Fail, true);
  ShowFailGroup(0);
}

// Replaces the award that OnComplete wrote into the same text with the stored total.
void UIHandler::Updatereward() { SetText(score, std::to_string(Prefs::GetInt(PrefKeys::TotalScore))); }

void UIHandler::noAds() { ShowFailGroup(0); }

void UIHandler::dummyReward() {
  noAds();
  const LevelModes::LevelMode& timer = *LevelModes::ByGameMode(GameConstants::GameMode::TimerMode);
  Progress::Raise(timer, Progress::Get(timer));
  engine().scenes().load(SceneIndex::VehicleStore);
}
