/*
 * Fills one day cell with its label and prize, and switches its colour and overlays by the day's
 * state. Initialize writes the texts and picture, Refresh the look. Both call RememberLook first,
 * because Refresh overwrites the very look that the unclaimed states later restore.
 */
#include "state/DailyRewardUI.h"

#include "platform/core/scene_object.h"
#include "platform/ui/graphics.h"

#include <string>

namespace {
// An unset reference counts as hidden.
bool shown(const axle::Ref<axle::SceneObject>& o) { return o && o->active_self(); }
void show(const axle::Ref<axle::SceneObject>& o, bool active) {
  if (axle::SceneObject* s = o.get()) s->set_active(active);
}
}  // namespace

void DailyRewardUI::awake() { RememberLook(); }

void DailyRewardUI::RememberLook() {
  // A second pass after Refresh could record a claimed day's colour and stamps as the unclaimed
  // look.
  if (remembered_) return;
  remembered_ = true;
  // The unclaimed colour is the background's own, as the cell was drawn.
  if (axle::Image* background = imageRewardBackground.get()) colorUnclaimed = background->color;
  rotatorShown_ = shown(rotatorAnimation);
  stampShown_ = shown(stempImage);
  lockShown_ = shown(lockStemp);
}

void DailyRewardUI::Initialize() {
  RememberLook();
  if (axle::Text* t = textDay.get()) t->text = "Day " + std::to_string(day);
  if (axle::Text* t = textReward.get()) {
    // An amount of 50 with unit "coins" reads "50 coins", or "50" without showRewardName; zero or
    // less shows the unit alone.
    if (reward.reward >= 1)
      t->text = std::to_string(reward.reward) + (showRewardName ? " " + reward.unit : "");
    else
      t->text = reward.unit;
  }
  if (axle::Image* i = imageReward.get()) i->sprite = reward.sprite;
}

void DailyRewardUI::Refresh() {
  RememberLook();
  axle::Image* background = imageRewardBackground.get();
  switch (state) {
    case DailyRewardState::UNCLAIMED_AVAILABLE:
    case DailyRewardState::UNCLAIMED_UNAVAILABLE:
      if (background)
        background->color = state == DailyRewardState::UNCLAIMED_AVAILABLE ? colorClaim : colorUnclaimed;
      // A day claimed before the cycle started over is open again: it looks as built.
      show(rotatorAnimation, rotatorShown_);
      show(stempImage, stampShown_);
      show(lockStemp, lockShown_);
      break;
    case DailyRewardState::CLAIMED:
      // The same colour as a day open to claim, so only the overlays can tell the two apart.
      if (background) background->color = colorClaim;
      show(rotatorAnimation, false);
      show(lockStemp, true);
      show(stempImage, true);
      break;
  }
}
