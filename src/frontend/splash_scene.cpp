// Scene 0: the splash. Its behaviour loads the main menu after five seconds. Every run passes
// through it, so it also holds the long-lived services (the analytics sender and the
// rewarded-ad service, which survive loads) and the ad network's start-up.
#include "ads/MediationManager.h"
#include "ads/MediationNetworkManager.h"
#include "analytics/AnalyticsConnection.h"
#include "frontend/Splash.h"
#include "frontend/scenes.h"
#include "kit/ui_kit.h"
#include "platform/core/engine.h"
#include "platform/settings/settings.h"
#include "platform/ui/graphics.h"

namespace frontend {

namespace ui = kit::ui;

namespace {

// Fills the loading bar over the splash's five seconds of game time.
class SplashBar : public axle::Behaviour {
 public:
  axle::Ref<axle::Image> fill;

 protected:
  void start() override { started_at_ = engine().time().time(); }
  void update() override {
    if (fill) fill->set_fill_amount(static_cast<float>((engine().time().time() - started_at_) / Splash::kDelay));
  }

 private:
  double started_at_ = 0.0;
};

}  // namespace

void build_splash(axle::Engine& engine) {
  axle::SceneObject& root = engine.create_object("Splash");
  root.add<Splash>();

  axle::SceneObject& screen = ui::canvas(engine, "SplashScreen");
  ui::backdrop(screen, "Backdrop", ui::kBackdrop);
  ui::panel(screen, "Stripe", {0.0f, 300.0f, ui::kWidth, 8.0f}, ui::kAccent, false);
  ui::label(screen, "Title", ui::centred(800.0f, 140.0f, ui::kWidth * 0.5f, 230.0f), "AXLE", 120.0f, ui::kText,
            axle::TextAlign::Centre, true);
  ui::label(screen, "Tagline", ui::centred(900.0f, 50.0f, ui::kWidth * 0.5f, 370.0f),
            "Obstacle courses, coins and a garage full of cars", ui::kBodySize, ui::kTextDim);
  axle::Image& bar = ui::bar(screen, "Loading", ui::centred(480.0f, 14.0f, ui::kWidth * 0.5f, 560.0f));
  bar.set_fill_amount(0.0f);
  screen.add<SplashBar>().fill = bar;

  create_long_lived_services(engine);
}

void create_long_lived_services(axle::Engine& engine) {
  // Either service can be left out ("services.analytics", "services.ads" set to false), so
  // the game can be played, and tested, the way it runs where they are unavailable.
  const auto* settings = engine.get<axle::Settings>();
  auto enabled = [&](const char* key) { return !settings || settings->get_bool(key, true); };

  if (enabled("services.analytics")) engine.create_object("AnalyticsConnection").add<AnalyticsConnection>();

  if (enabled("services.ads")) {
    auto& ads = engine.create_object("MediationManager").add<MediationManager>();
    if (settings) ads._RewardedAdUnitId = settings->get_string("ads.rewarded_unit_id");
    engine.create_object("MediationNetworkManager").add<MediationNetworkManager>();
  }
}

}  // namespace frontend
