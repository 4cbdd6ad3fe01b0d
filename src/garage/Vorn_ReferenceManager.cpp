#include "garage/Vorn_ReferenceManager.h"

#include "platform/core/log.h"
#include "state/Vorn_CoinsManager.h"

namespace MergeSystem {

void Vorn_ReferenceManager::awake() {
  if (instance) {
    // A second locator in the same scene stays where it is, unregistered.
    axle::log::error(kInstanceError);
    return;
  }
  instance = this;
}

void Vorn_ReferenceManager::Get250Coins1() {
  if (Vorn_CoinsManager* wallet = Vorn_CoinsManager::Instance.get()) wallet->UpdateTextCoins();
}

}  // namespace MergeSystem
