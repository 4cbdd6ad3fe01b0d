#include "ads/MediationNetworkManager.h"

#include "platform/ads_sdk/ad_network.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

void MediationNetworkManager::start() {
  auto* network = engine().get<axle::ads::AdNetwork>();
  if (!network) return;
  // The completion comes on the network's thread: it touches nothing but the log.
  network->initialize([](const axle::ads::InitializationStatus& status) {
    for (const auto& [name, adapter] : status.adapter_status_map()) {
      switch (adapter.initialization_state) {
        case axle::ads::AdapterState::NotReady:
          axle::log::info("Adapter: " + name + " not ready.");
          break;
        case axle::ads::AdapterState::Ready:
          axle::log::info("Adapter: " + name + " is initialized.");
          break;
        default:
          break;  // a state of the network's own: nothing to say
      }
    }
  });
}
