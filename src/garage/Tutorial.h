// The garage's pointing hands for a new player: at the buy control, at the select control and
// over a merge. Each is shown a limited number of times over the first visits, tracked by
// once-only flags. The select control starts every visit disabled; the first buy press in
// the player's life and every placement after a merge enable it.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace axle {
class SceneObject;
}

namespace MergeSystem {

class Tutorial : public axle::Behaviour {
 public:
  // Set in the scene.
  axle::Ref<axle::SceneObject> FirstAddHand;     // at the buy control, on the second visit
  axle::Ref<axle::SceneObject> FirstSelectHand;  // at the select control, after the first buy press
  axle::Ref<axle::SceneObject> CarMergeHand;     // over a merge
  axle::Ref<axle::SceneObject> secondAddHand1;   // at the buy control, on the first visit
  axle::Ref<axle::SceneObject> selectHand;       // at the select control, after merges
  axle::Ref<axle::SceneObject> SelectButton;     // carries the select control's button
  axle::Ref<axle::SceneObject> GridControler;    // carries the grid controller

  // Once-only flags: 0 until done, then 1.
  static int FirstTime();
  static void FirstTime(int value);
  static int SecondTime();
  static void SecondTime(int value);
  static int TirdTime();
  static void TirdTime(int value);
  static int FourthTime();
  static void FourthTime(int value);

  /// The buy press (every one, before the purchase itself).
  void Tutorial1();
  void FirstSlectHand();
  /// Its first press in the player's life arms it; later ones show the merge hand, once.
  void FirstHandSwitch();
  void MergeHand();
  /// After every placement: the merge hand goes, the select hand may come, select is usable.
  void MergeHand_Deactivate();
  void SelectHand();

 protected:
  void start() override;

 private:
  void SelectUsable(bool usable);
};

}  // namespace MergeSystem
