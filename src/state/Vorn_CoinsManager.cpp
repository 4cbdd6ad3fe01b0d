/*
 * Shows the coin balance, level and player name on their labels, and takes payments. The balance
 * lives in the preferences, not here, so labels are redrawn after each change. The name entry is
 * polled every frame.
 */
#include "state/Vorn_CoinsManager.h"

#include "platform/core/scene_object.h"
#include "platform/tween/tween_animation.h"
#include "platform/ui/button.h"
#include "platform/ui/graphics.h"
#include "platform/ui/input_field.h"
#include "platform/ui/utf8.h"
#include "state/Coins.h"
#include "state/PrefKeys.h"
#include "state/Prefs.h"

#include <string>

namespace {
void set_active(const axle::Ref<axle::SceneObject>& object, bool active) {
  if (axle::SceneObject* o = object.get()) o->set_active(active);
}
}  // namespace

// The latest one to wake takes over Instance, through which the daily-reward window refreshes the
// coin labels.
void Vorn_CoinsManager::awake() { Instance = this; }

void Vorn_CoinsManager::start() {
  if (axle::Text* t = name_Text.get()) t->text = Prefs::GetString(PrefKeys::User_Name);
  set_active(showEnoughCoinsPanel, false);
  // Only a missing balance is written, so an existing one, even 0, is left untouched.
  if (!Prefs::HasKey(PrefKeys::TotalScore)) {
    Prefs::SetInt(PrefKeys::TotalScore, 0);
    Prefs::Save();
  }
  UpdateTextCoins();
  UpdateLevlsText();
  // The name entry appears on each start until CloseInputField stores 1.
  set_active(closeInputFeildText, Prefs::GetInt(PrefKeys::First_Time_Name) == 0);
}

void Vorn_CoinsManager::update() { CraeteUserName(); }

void Vorn_CoinsManager::UpdateTextCoins() {
  const std::string balance = std::to_string(Prefs::GetInt(PrefKeys::TotalScore));
  for (const auto& text : coinPrice) {
    if (axle::Text* t = text.get()) t->text = balance;
  }
}

void Vorn_CoinsManager::UpdateLevlsText() {
  // As stored: the 0-based index, no +1.
  const std::string level = std::to_string(Prefs::GetInt(PrefKeys::CurrentLevel));
  for (const auto& text : levlstext) {
    if (axle::Text* t = text.get()) t->text = level;
  }
}

// Not a mere query: on success the amount is already charged, so callers must not deduct it again.
// A balance of 500 covers 500; 499 shows the panel, charges nothing and returns false.
bool Vorn_CoinsManager::RequiredAmount(int amount) {
  const int balance = Prefs::GetInt(PrefKeys::TotalScore);
  if (balance < amount) {
    set_active(showEnoughCoinsPanel, true);
    if (axle::TweenAnimation* animation = panelAnimation.get())
      axle::TweenAnimation::restart_by_id(animation->object(), kPanelAnimationId);
    return false;
  }
  DetectCoins(amount);
  return true;
}

void Vorn_CoinsManager::DetectCoins(int amount) {
  const int balance = Prefs::GetInt(PrefKeys::TotalScore);
  // Checked again because this can be called directly; a short balance is then left as it is,
  // without a panel.
  if (balance >= amount) {
    // Widened before negation, since the lowest int has no positive counterpart in int.
    Coins::Add(-std::int64_t{amount});
    UpdateTextCoins();
  }
}

void Vorn_CoinsManager::AddCoins(int cash) {
  Coins::Add(cash);
  UpdateTextCoins();
}

// DisplayText and displayText are separate fields: the first is measured, the second supplies the
// name. An empty entry leaves the stored name alone and disables the confirm button.
void Vorn_CoinsManager::CraeteUserName() {
  // Characters, not bytes: a name in any script counts by what was typed.
  const std::size_t typed = DisplayText ? axle::utf8::length(DisplayText->text) : 0;
  if (typed > 0) {
    if (axle::InputField* field = displayText.get()) {
      const std::string& name = field->text();
      if (axle::Text* t = name_Text.get()) t->text = name;
      // An unchanged name is neither written nor flushed again by the store: this stays free
      // for every frame the entry sits there with the same text.
      Prefs::SetString(PrefKeys::User_Name, name);
      Prefs::Save();
    }
  }
  if (axle::Button* confirm = confermButton.get()) confirm->set_interactable(typed > 0);
}

void Vorn_CoinsManager::CloseInputField() {
  Prefs::SetInt(PrefKeys::First_Time_Name, 1);
  set_active(closeInputFeildText, false);
}

void Vorn_CoinsManager::OpenDailyRewardPanel() {
  set_active(openDailyRewardPanel, true);
  set_active(openDailyRewardPanel1, true);
}
