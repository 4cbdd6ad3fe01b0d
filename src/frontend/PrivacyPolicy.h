// The privacy-policy consent: until the player has accepted once, the consent panel covers the
// menu and the game is held still behind it. Accepting is stored under "POLICY" and brings the
// logo home; "later" only closes the panel until the next start of the menu.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "state/PrefKeys.h"

#include <string_view>

namespace axle {
class SceneObject;
}

class PrivacyPolicy : public axle::Behaviour {
 public:
  /// The preference key of the consent.
  static constexpr std::string_view isPolicy = PrefKeys::POLICY;
  static constexpr double kLogoSeconds = 1.0;

  // Set in the scene.
  axle::Ref<axle::SceneObject> policyPanel;
  axle::Ref<axle::SceneObject> gameLogo;

  /// The stored consent: 0 (also when absent) is not accepted, anything else accepted.
  static int GetPolicyValue();
  static void SetPolicyValue(int value);

  void Accept();
  void Later();
  /// Opens the privacy-policy page; the panel stays open.
  void PrivacyPolicyRedirection();

 protected:
  void start() override;
};
