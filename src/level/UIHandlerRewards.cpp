// The display's rewarded offers: skip a failed level, double the coins of a clear, revive a
// failed run where it stopped. Each asks the rewarded-ad service for an ad; the reward runs
// only once the player has earned it.
#include "ads/MediationManager.h"
#include "analytics/AnalyticsConnection.h"
#include "level/CarHandler.h"
#include "level/TimerGameOverLogic.h"
#include "level/UIHandler.h"
#include "level/UIHandlerShared.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/tween/tweens.h"
#include "state/Coins.h"
#include "state/GameConstants.h"
#include "state/Prefs.h"
#include "state/Vorn_CoinsManager.h"

namespace {

void ask_for_ad(UIHandler& self, void (UIHandler::*reward)()) {
  if (MediationManager* ads = MediationManager::instance.get()) ads->ShowRewardedAd(RewardAction(self, reward));
}

}  // namespace

void UIHandler::OnSkipLevel() { ask_for_ad(*this, &UIHandler::GiveRewardSkipLevel); }
void UIHandler::DoubleReward() { ask_for_ad(*this, &UIHandler::GiveDoubleReward); }
void UIHandler::OnClickReviveButton() { ask_for_ad(*this, &UIHandler::GiveReviveReward); }

void UIHandler::GiveRewardSkipLevel() {
  Prefs::Transaction([&] { AdvanceProgress(true); });
  // Past the mode's last level the menu opens on the mode choice.
  if (!LoadNextOrMenu()) GameConstants::isSelectPressed = true;
}

void UIHandler::GiveDoubleReward() {
  Coins::Add(kDoubleReward);
  Updatereward();
  if (Vorn_CoinsManager* wallet = Vorn_CoinsManager::Instance.get()) wallet->UpdateTextCoins();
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
  CarHandler::runLost = false;
  TimerGameOverLogic::timeUp = false;
}
