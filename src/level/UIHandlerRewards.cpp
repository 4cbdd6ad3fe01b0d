// The display's rewarded offers: skip a failed level, double the coins of a clear, revive a
// failed run where it stopped. Each asks the rewarded-ad service for an ad; the reward runs
// only once the player has earned it.
#include "ads/MediationManager.h"
#include "analytics/AnalyticsConnection.h"
#include "level/CarHandler.h"
#include "level/PlayedLevel.h"
#include "level/RunOutcome.h"
#include "level/UIHandler.h"
#include "level/UIHandlerShared.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/tween/tweens.h"
#include "platform/ui/button.h"
#include "state/Coins.h"
#include "state/GameConstants.h"
#include "state/Prefs.h"
#include "state/Progress.h"
#include "state/Vorn_CoinsManager.h"

namespace {

// The double reward's coins, and the wallet of whatever scene is up told of them.
void PayDoubleReward() {
  Coins::Add(UIHandler::kDoubleReward);
  if (Vorn_CoinsManager* wallet = Vorn_CoinsManager::Instance.get()) wallet->UpdateTextCoins();
}

}  // namespace

// The coins are the player's whatever the level does before they come: Next tapped as the
// video closes (the reward comes 0.15 s later), or a second video that plays on over the next
// level, which the first double's move on loads.
void UIHandler::DoubleReward() {
  if (MediationManager* ads = MediationManager::instance.get())
    ads->ShowRewardedAd(RewardAction(*this, &UIHandler::GiveDoubleReward, PayDoubleReward));
}

void UIHandler::OnSkipLevel() { AskForFailOffer(&UIHandler::GiveRewardSkipLevel); }
void UIHandler::OnClickReviveButton() { AskForFailOffer(&UIHandler::GiveReviveReward); }

// A revive or a skip pays only in the run it was bought in, so the fail panel's controls wait
// while its video is up and until its reward has come: Restart or Home tapped as the video
// closes would leave the level before the reward could revive the run or skip the level.
void UIHandler::AskForFailOffer(void (UIHandler::*reward)()) {
  MediationManager* ads = MediationManager::instance.get();
  if (!ads) return;
  HoldFailOffers(true);
  RewardAction action(*this, [this, reward] {
    HoldFailOffers(false);
    (this->*reward)();
  });
  action.if_unpaid([this](RewardAction::Unpaid) { HoldFailOffers(false); });
  ads->ShowRewardedAd(std::move(action));
}

void UIHandler::HoldFailOffers(bool held) {
  axle::SceneObject* fail = Fail.get();
  if (!fail || fail->child_count() == 0) return;
  for (axle::Button* b : fail->child(0).get_in_children<axle::Button>(true)) b->set_interactable(!held);
}

void UIHandler::GiveRewardSkipLevel() {
  const LevelModes::LevelMode* mode = Mode();
  const int L = PlayedLevel::Index();
  nextLevel_ = L;
  const bool career = GameConstants::SelectedMode == GameConstants::GameMode::CareerMode;
  Prefs::Transaction([&] {
    if (!mode) return;
    const int progress = Progress::Get(*mode);
    if (career) {
      axle::log::info("CareerLevel" + std::to_string(progress));
      axle::log::info("current levl" + std::to_string(L));
    }
    if (progress < L) return;
    AdvanceProgress(*mode, L, progress);
    if (career) axle::log::info("OnComplete " + std::to_string(GameConstants::Current_Level()));
  });
  // Past the mode's last level the menu opens on the mode choice.
  if (!LoadNextOrMenu(nextLevel_)) GameConstants::isSelectPressed = true;
}

void UIHandler::GiveDoubleReward() {
  PayDoubleReward();
  Updatereward();
  // Real time: the complete panel holds the game at time scale 0.
  if (auto* tweens = engine().get<axle::Tweens>()) {
    axle::Ref<UIHandler> self(this);
    tweens->delayed_call(kDoubleRewardDelay, [self] {
      if (UIHandler* ui = self.get()) ui->OnNext();
    }, axle::Clock::Real).link(*this);
  }
}

void UIHandler::GiveReviveReward() {
  if (AnalyticsConnection* a = AnalyticsConnection::instance.get()) a->QVT_Revive_Click();
  uihandler::SetActive(Fail, false);
  SetVehicleKinematic(false);
  // The failed run stopped the rain's sound; it falls on as the run goes on.
  if (GameConstants::SelectedMode == GameConstants::GameMode::RainMode)
    if (axle::AudioSource* rain = rainSound.get()) rain->play();
  // The run goes on from where it stopped, so reaching the finish clears the level again,
  // also after the clock ran out (it stays at "GameOver!": the revive bought the time).
  RunOutcome::Revive();
}
