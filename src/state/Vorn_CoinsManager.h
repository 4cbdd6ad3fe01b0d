// The coin wallet of a scene: shows the balance ("TotalScore") and the stored level, refuses a
// purchase the player cannot afford with the not-enough-coins panel, takes the player's name
// on first launch and opens the daily-reward panel. It keeps no balance of its own: other
// parts write "TotalScore" and then ask it to refresh its texts.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/object.h"

#include <vector>

namespace axle {
class Button;
class InputField;
class SceneObject;
class Text;
class TweenAnimation;
}  // namespace axle

class Vorn_CoinsManager : public axle::Behaviour {
 public:
  /// The wallet of the current scene; empty while the current scene has none.
  inline static axle::Ref<Vorn_CoinsManager> Instance;

  /// The id of the not-enough-coins panel's animation, restarted when the panel opens.
  static constexpr const char* kPanelAnimationId = "out";

  // Set in the scene. Every one may be left empty; what is missing is skipped.
  std::vector<axle::Ref<axle::Text>> coinPrice;  // every text that shows the balance
  std::vector<axle::Ref<axle::Text>> levlstext;  // every text that shows the stored level
  axle::Ref<axle::SceneObject> showEnoughCoinsPanel;
  axle::Ref<axle::TweenAnimation> panelAnimation;
  axle::Ref<axle::Text> name_Text;
  axle::Ref<axle::Text> DisplayText;                 // the name input's visible text, read for its length
  axle::Ref<axle::InputField> displayText;           // the name input
  axle::Ref<axle::SceneObject> closeInputFeildText;  // the name-entry panel
  axle::Ref<axle::Button> confermButton;
  axle::Ref<axle::SceneObject> openDailyRewardPanel;
  axle::Ref<axle::SceneObject> openDailyRewardPanel1;

  void UpdateTextCoins();
  void UpdateLevlsText();
  /// The spending guard: deducts and returns true when the balance covers amount; otherwise
  /// opens the not-enough-coins panel and returns false, spending nothing.
  bool RequiredAmount(int amount);
  /// Deducts amount when the balance covers it; does nothing otherwise.
  void DetectCoins(int amount);
  void AddCoins(int cash);
  /// Copies a typed name into the name text and the store (every frame).
  void CraeteUserName();
  void CloseInputField();
  void OpenDailyRewardPanel();

 protected:
  void awake() override;
  void start() override;
  void update() override;
};
