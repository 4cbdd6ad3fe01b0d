#include "frontend/PrivacyPolicy.h"

#include "platform/core/engine.h"
#include "platform/device/links.h"
#include "platform/settings/settings.h"
#include "platform/tween/tweens.h"
#include "state/Prefs.h"

#include <string>

int PrivacyPolicy::GetPolicyValue() { return Prefs::GetInt(isPolicy, 0); }

void PrivacyPolicy::SetPolicyValue(int value) { Prefs::SetInt(isPolicy, value); }

void PrivacyPolicy::start() {
  if (GetPolicyValue() != 0) {
    if (axle::SceneObject* p = policyPanel.get()) p->set_active(false);
    return;
  }
  if (axle::SceneObject* p = policyPanel.get()) p->set_active(true);
  engine().time().set_scale(0.0f);
}

void PrivacyPolicy::Accept() {
  engine().time().set_scale(1.0f);
  if (axle::SceneObject* p = policyPanel.get()) p->set_active(false);
  if (axle::SceneObject* logo = gameLogo.get()) {
    if (auto* tweens = engine().get<axle::Tweens>())
      tweens->move_local(logo->transform(), axle::Vec3(0.0f), kLogoSeconds).ease(axle::Ease::OutBounce);
  }
  SetPolicyValue(1);
}

void PrivacyPolicy::Later() {
  if (axle::SceneObject* p = policyPanel.get()) p->set_active(false);
  // The consent held the game at time scale 0; a menu left there would look frozen (its
  // timed calls and the vehicle podium would stand still), so time runs again.
  engine().time().set_scale(1.0f);
}

void PrivacyPolicy::PrivacyPolicyRedirection() {
  const auto* settings = engine().get<axle::Settings>();
  auto* links = engine().get<axle::Links>();
  if (!settings || !links) return;
  const std::string url = settings->get_string("links.privacy_policy");
  if (!url.empty()) links->open(url);
}
