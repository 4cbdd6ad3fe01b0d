// The level selection's controller: shows the level panel of the mode chosen in the menu, opens
// its level buttons up to the mode's stored progress (every level while a try-any-level reward
// is in force), scrolls the panel towards the progress, and starts the chosen level.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/object.h"

#include <vector>

namespace LevelModes {
struct LevelMode;
}
namespace axle {
class SceneObject;
class ScrollView;
class Text;
}  // namespace axle

class LevelSelection : public axle::Behaviour {
 public:
  /// The scene's level selection; set when the object is created.
  inline static axle::Ref<LevelSelection> Instance;

  static constexpr double kScrollSeconds = 1.0;

  // Set in the scene.
  std::vector<axle::Ref<axle::SceneObject>> levelTypes;       // by level-content index
  std::vector<axle::Ref<axle::SceneObject>> Levels;           // timer, 40
  std::vector<axle::Ref<axle::SceneObject>> careerLvls;       // 5
  std::vector<axle::Ref<axle::SceneObject>> nightModeLevels;  // 10
  std::vector<axle::Ref<axle::SceneObject>> rainModeLevels;   // 20
  std::vector<axle::Ref<axle::ScrollView>> ScrollAllLevels;   // 0 night, 1 rain, 2 timer
  axle::Ref<axle::Text> cash;
  axle::Ref<axle::SceneObject> loadingPanel;
  axle::Ref<axle::Text> userName_Text;
  int generateRandomLevels = 0;

  void LoadLevel(int i);
  void OnClick(int Index);
  void Back();
  void SetScrolRect(axle::ScrollView* scrollBar, int CurrentLevel);
  void wait();
  /// Opens every level of every mode, the hidden panels' too: the try-any-level pass.
  void OpenEveryLevel();


 protected:
  void awake() override;
  void start() override;

 private:
  /// The buttons of a mode's panel.
  std::vector<axle::Ref<axle::SceneObject>>* ButtonsOf(const LevelModes::LevelMode& mode);

  int unlockLevel = 0;
};
