/*
 * Drives the garage's tutorial hands by switching scene objects on and off, with integer flags
 * deciding whether a hint is still due. Start-up picks the buy hand for the visit and disables the
 * select button; after that, the buy and placement calls move the hints along. Some flags are kept
 * in Prefs and the others are reached through GameConstants, so the order of hints depends on both
 * sets.
 */
#include "garage/Tutorial.h"

#include "garage/GridController.h"
#include "platform/core/scene_object.h"
#include "platform/core/wiring.h"
#include "platform/ui/button.h"
#include "state/GameConstants.h"
#include "state/PrefKeys.h"
#include "state/Prefs.h"

namespace MergeSystem {
namespace {

// An empty reference is skipped, so one missing hand doesn't stop the remaining steps of the
// caller.
void set_active(const axle::Ref<axle::SceneObject>& object, bool active) {
  if (axle::SceneObject* o = object.get()) o->set_active(active);
}

}  // namespace

// The callers take 0 as "not done yet", so a key that was never written has to read as 0.
int Tutorial::FirstTime() { return Prefs::GetInt(PrefKeys::FirstTime); }
void Tutorial::FirstTime(int value) { Prefs::SetInt(PrefKeys::FirstTime, value); }
int Tutorial::SecondTime() { return Prefs::GetInt(PrefKeys::Second_Time); }
void Tutorial::SecondTime(int value) { Prefs::SetInt(PrefKeys::Second_Time, value); }
int Tutorial::TirdTime() { return Prefs::GetInt(PrefKeys::Third_Time); }
void Tutorial::TirdTime(int value) { Prefs::SetInt(PrefKeys::Third_Time, value); }
int Tutorial::FourthTime() { return Prefs::GetInt(PrefKeys::Fourth_Time); }
void Tutorial::FourthTime(int value) { Prefs::SetInt(PrefKeys::Fourth_Time, value); }

void Tutorial::SelectUsable(bool usable) {
  axle::SceneObject* o = SelectButton.get();
  if (auto* button = o ? o->get<axle::Button>() : nullptr) button->set_interactable(usable);
}

void Tutorial::start() {
  axle::expect_wired(object(), "Tutorial",
                     {{FirstAddHand, "FirstAddHand"}, {FirstSelectHand, "FirstSelectHand"},
                      {CarMergeHand, "CarMergeHand"}, {secondAddHand1, "secondAddHand1"},
                      {selectHand, "selectHand"}, {SelectButton, "SelectButton"},
                      {GridControler, "GridControler"}});
  // The first visit takes the else branch and sets FirstTime. The second finds SecondTime still 0
  // and shows FirstAddHand; from the third on, no hand is switched on here.
  if (FirstTime() != 0) {
    if (SecondTime() == 0) {
      set_active(FirstAddHand, true);
      set_active(selectHand, false);
      SecondTime(1);
    }
    set_active(FirstSelectHand, false);
    set_active(secondAddHand1, false);
  } else {
    set_active(secondAddHand1, true);
    FirstTime(1);
  }
  SelectUsable(false);
}

void Tutorial::Tutorial1() {
  axle::SceneObject* o = GridControler.get();
  const GridController* grid = o ? o->get<GridController>() : nullptr;
  if (grid && grid->spawncount > 0) {
    set_active(secondAddHand1, false);
    set_active(FirstAddHand, false);
    FirstSlectHand();
  }
}

void Tutorial::FirstSlectHand() {
  // Only the call that finds the flag at 0 shows the hand and enables select; later calls just
  // hide the hand.
  if (GameConstants::FirstSelectHand() != 0) {
    set_active(FirstSelectHand, false);
    return;
  }
  set_active(FirstSelectHand, true);
  SelectUsable(true);
  GameConstants::FirstSelectHand(1);
}

void Tutorial::FirstHandSwitch() {
  if (TirdTime() != 0) {
    MergeHand();
    return;
  }
  TirdTime(1);
}

void Tutorial::MergeHand() {
  if (GameConstants::MergeHand() != 0) return;
  set_active(CarMergeHand, true);
  GameConstants::MergeHand(1);
}

void Tutorial::MergeHand_Deactivate() {
  set_active(CarMergeHand, false);
  SelectHand();
  SelectUsable(true);
}

void Tutorial::SelectHand() {
  // Two flags used in turn allow two showings: the first call sets the GameConstants flag, the
  // second FourthTime, and a third changes nothing.
  if (GameConstants::SelectHand() == 0) {
    set_active(selectHand, true);
    GameConstants::SelectHand(1);
  } else if (FourthTime() == 0) {
    set_active(selectHand, true);
    FourthTime(1);
  }
}

}  // namespace MergeSystem
