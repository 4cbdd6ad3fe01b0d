// The daily-reward window: a cell per day of the cycle in a scrolling grid, the claim button
// (or close, when nothing can be claimed), the countdown to the next day, the panel that says
// what a claim won, and a debug panel that moves the calendar's clock. It lives on the
// calendar's object, so it lasts the whole run; any scene load hides it.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace axle {
class Button;
class GridLayout;
class Image;
class ScrollView;
class SceneObject;
class Text;
}  // namespace axle

class DailyRewards;
class DailyRewardUI;

class DailyRewardsInterface : public axle::Behaviour {
 public:
  // Set in the scene; every object may be left empty, and is then skipped.
  axle::Ref<axle::SceneObject> canvas;  // the window's root, hidden when created
  axle::Template dayCellTemplate;       // one day cell, with a DailyRewardUI on its root
  int ActualReward = 0;                 // the amount the last claim credited
  bool isDebug = false;
  axle::Ref<axle::SceneObject> panelDebug;
  axle::Ref<axle::Button> buttonAdvanceDay;
  axle::Ref<axle::Button> buttonAdvanceHour;
  axle::Ref<axle::Button> buttonReset;
  axle::Ref<axle::Button> buttonReloadScene;
  axle::Ref<axle::SceneObject> panelReward;  // what a claim won
  axle::Ref<axle::Text> textReward;
  axle::Ref<axle::Button> buttonCloseReward;
  axle::Ref<axle::Image> imageReward;
  axle::Ref<axle::Button> buttonClaim;
  axle::Ref<axle::Button> buttonClose;  // shown when nothing can be claimed
  axle::Ref<axle::Button> buttonCloseWindow;
  axle::Ref<axle::Text> textTimeDue;  // the countdown, or that a reward can be claimed
  axle::Ref<axle::GridLayout> dailyRewardsGroup;
  axle::Ref<axle::ScrollView> scrollRect;
  /// A reward can be claimed now, so the countdown stands still.
  bool readyToClaim = false;
  std::vector<axle::Ref<DailyRewardUI>> dailyRewardsUI;  // in day order
  axle::Ref<DailyRewards> dailyRewards;                  // on the same object

  /// Makes a cell per day of the cycle under the grid.
  void InitializeDailyRewardsUI();
  /// Cells, buttons and status from a fresh check of the calendar.
  void UpdateUI();
  /// Scrolls to the day after the last one claimed.
  void SnapToReward();
  /// The countdown, or the refresh once it has run out.
  void CheckTimeDifference();
  /// A claim: the reward panel, and the coins credited.
  void OnClaimPrize(int day);
  void OnInitialize(bool error, std::string errorMessage);

 protected:
  void awake() override;
  void on_enable() override;
  void on_disable() override;
  void start() override;
  void update() override;

 private:
  static void Show(const axle::Ref<axle::SceneObject>& object, bool active);
  static void Show(const axle::Ref<axle::Button>& button, bool active);
  static void SetText(const axle::Ref<axle::Text>& text, const std::string& value);

  std::size_t claimListener_ = 0;
  std::size_t initializeListener_ = 0;
  std::uint64_t loadsSeen_ = 0;
};
