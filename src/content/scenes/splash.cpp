// Scene 0: the splash. Its behaviour loads the main menu after five seconds. Every run passes
// through it, so it also holds the long-lived services (the analytics sender and the
// rewarded-ad service, which survive loads) and the ad network's start-up.
#include "frontend/Splash.h"
#include "ads/MediationManager.h"
#include "ads/MediationNetworkManager.h"
#include "analytics/AnalyticsConnection.h"
#include "content/scenes/scenes.h"
#include "platform/core/engine.h"
#include "platform/settings/settings.h"

namespace content {

void build_splash(axle::Engine& engine) {
  axle::SceneObject& root = engine.create_object("Splash");
  root.add<Splash>();

  engine.create_object("AnalyticsConnection").add<AnalyticsConnection>();

  auto& ads = engine.create_object("MediationManager").add<MediationManager>();
  if (const auto* settings = engine.get<axle::Settings>())
    ads._RewardedAdUnitId = settings->get_string("ads.rewarded_unit_id");

  engine.create_object("MediationNetworkManager").add<MediationNetworkManager>();
}

}  // namespace content
