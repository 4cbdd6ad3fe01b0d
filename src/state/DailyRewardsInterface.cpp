/*
 * Drives the daily-reward window from the calendar on the same object: awake finds the calendar,
 * on_enable subscribes to its events, and start builds the day cells and wires the buttons. A
 * running update moves the calendar's clock on, then writes the countdown or, once that has run
 * out, calls UpdateUI, which has the calendar check itself and passes the result to cells and
 * buttons. A claim click goes to the calendar, whose onClaimPrize event comes back to OnClaimPrize
 * to show and credit the prize. UpdateUI sets readyToClaim, and while that is true the countdown
 * rests.
 */
#include "state/DailyRewardsInterface.h"

#include "platform/core/scene_object.h"
#include "platform/core/wiring.h"
#include "platform/ui/button.h"
#include "platform/ui/graphics.h"
#include "platform/ui/grid_layout.h"
#include "platform/ui/rect.h"
#include "platform/ui/scroll.h"
#include "state/DailyRewardUI.h"
#include "state/Coins.h"
#include "state/DailyRewards.h"
#include "state/Vorn_CoinsManager.h"

#include <algorithm>
#include <chrono>

// Like the two helpers below, skips a reference whose get() gives null, so callers can pass scene
// fields unchecked.
void DailyRewardsInterface::Show(const axle::Ref<axle::SceneObject>& object, bool active) {
  if (axle::SceneObject* o = object.get()) o->set_active(active);
}

void DailyRewardsInterface::Show(const axle::Ref<axle::Button>& button, bool active) {
  if (axle::Button* b = button.get()) b->object().set_active(active);
}

void DailyRewardsInterface::SetText(const axle::Ref<axle::Text>& text, const std::string& value) {
  if (axle::Text* t = text.get()) t->text = value;
}

// The calendar has to be found here, because on_enable subscribes through dailyRewards and does
// nothing while it is empty. loadsSeen_ starts at the current count, so that only loads counted
// from here on hide the window.
void DailyRewardsInterface::awake() {
  Show(canvas, false);
  dailyRewards = object().get<DailyRewards>();
  loadsSeen_ = engine().scenes().loads();
}

void DailyRewardsInterface::on_enable() {
  if (DailyRewards* calendar = dailyRewards.get()) {
    claimListener_ = calendar->onClaimPrize.add(*this, &DailyRewardsInterface::OnClaimPrize);
    initializeListener_ = calendar->onInitialize.add(*this, &DailyRewardsInterface::OnInitialize);
  }
}

// Removes exactly the two listeners whose ids on_enable kept. Without this, enabling again would
// leave OnClaimPrize subscribed twice and credit a prize twice.
void DailyRewardsInterface::on_disable() {
  if (DailyRewards* calendar = dailyRewards.get()) {
    calendar->onClaimPrize.remove(claimListener_);
    calendar->onInitialize.remove(initializeListener_);
  }
}

void DailyRewardsInterface::start() {
  if (object().destroying()) return;  // the copy of a reloaded scene, on its way out
  axle::expect_wired(object(), "DailyRewardsInterface",
                     {{canvas, "canvas"}, {panelDebug, "panelDebug"},
                      {buttonAdvanceDay, "buttonAdvanceDay"}, {buttonAdvanceHour, "buttonAdvanceHour"},
                      {buttonReset, "buttonReset"}, {buttonReloadScene, "buttonReloadScene"},
                      {panelReward, "panelReward"}, {textReward, "textReward"},
                      {buttonCloseReward, "buttonCloseReward"}, {imageReward, "imageReward"},
                      {buttonClaim, "buttonClaim"}, {buttonClose, "buttonClose"},
                      {buttonCloseWindow, "buttonCloseWindow"}, {textTimeDue, "textTimeDue"},
                      {dailyRewardsGroup, "dailyRewardsGroup"}, {scrollRect, "scrollRect"}});
  // The cells come first, since the UpdateUI call at the end of start walks dailyRewardsUI.
  InitializeDailyRewardsUI();
  if (panelDebug) Show(panelDebug, isDebug);
  // UpdateUI later picks claim or close; without a calendar it returns early and close stays
  // hidden.
  Show(buttonClose, false);

  // Handlers hold a Ref and look the window up at each click, so a button that outlives the window
  // does nothing. The actions are plain function pointers, which cannot capture, hence the window
  // parameter.
  const axle::Ref<DailyRewardsInterface> self(this);
  auto bind = [&](const axle::Ref<axle::Button>& button, void (*action)(DailyRewardsInterface&)) {
    if (axle::Button* b = button.get()) {
      b->on_click.add([self, action] {
        if (DailyRewardsInterface* window = self.get()) action(*window);
      });
    }
  };
  // The UpdateUI call checks the calendar again and sets readyToClaim from the result, so the
  // false written here lasts only when there is no calendar.
  bind(buttonClaim, [](DailyRewardsInterface& w) {
    if (DailyRewards* calendar = w.dailyRewards.get()) calendar->ClaimPrize();
    w.readyToClaim = false;
    w.UpdateUI();
  });
  bind(buttonCloseReward, [](DailyRewardsInterface& w) {
    Show(w.panelReward, false);
    Show(w.canvas, w.dailyRewards && w.dailyRewards->keepOpen);
  });
  bind(buttonClose, [](DailyRewardsInterface& w) { Show(w.canvas, false); });
  bind(buttonCloseWindow, [](DailyRewardsInterface& w) { Show(w.canvas, false); });
  bind(buttonAdvanceDay, [](DailyRewardsInterface& w) {
    if (DailyRewards* calendar = w.dailyRewards.get()) calendar->debugTime += std::chrono::hours(24);
    w.UpdateUI();
  });
  bind(buttonAdvanceHour, [](DailyRewardsInterface& w) {
    if (DailyRewards* calendar = w.dailyRewards.get()) calendar->debugTime += std::chrono::hours(1);
    w.UpdateUI();
  });
  // Clearing readyToClaim lets the next update run CheckTimeDifference again, which refreshes the
  // cells if the difference is zero or less.
  bind(buttonReset, [](DailyRewardsInterface& w) {
    if (DailyRewards* calendar = w.dailyRewards.get()) {
      calendar->Reset();
      calendar->debugTime = {};
      calendar->lastRewardTime = axle::DateTime::min();
    }
    w.readyToClaim = false;
  });
  bind(buttonReloadScene, [](DailyRewardsInterface& w) {
    axle::SceneManager& scenes = w.engine().scenes();
    scenes.load(scenes.active_index());
  });
  UpdateUI();
}

void DailyRewardsInterface::update() {
  if (object().destroying()) return;
  // The window belongs to the scene it was opened in: whatever loads next starts without it.
  if (const std::uint64_t loads = engine().scenes().loads(); loads != loadsSeen_) {
    loadsSeen_ = loads;
    Show(panelReward, false);
    Show(canvas, false);
  }
  // The clock moves before the countdown is worked out. TickTime does nothing until the calendar's
  // clock has been started.
  if (DailyRewards* calendar = dailyRewards.get()) calendar->TickTime();
  CheckTimeDifference();
}

// Appends without clearing, so it is meant to run once per window; start is its caller here.
void DailyRewardsInterface::InitializeDailyRewardsUI() {
  DailyRewards* calendar = dailyRewards.get();
  axle::GridLayout* grid = dailyRewardsGroup.get();
  if (!calendar || !grid || !dayCellTemplate) return;
  const int days = static_cast<int>(calendar->rewards.size());
  for (int d = 1; d <= days; ++d) {
    axle::SceneObject& copy = engine().instantiate(dayCellTemplate, &grid->object());
    DailyRewardUI* cell = copy.get<DailyRewardUI>();
    // The template needs a DailyRewardUI on its root: a copy without one stays in the grid but
    // gets no entry, and SnapToReward relies on entry k being day k + 1.
    if (!cell) continue;
    copy.set_name(dayCellTemplate.name + std::to_string(d));  // a path of its own for each day
    copy.transform().set_local_scale({1.0f, 1.0f, 0.0f});
    cell->day = d;
    cell->reward = calendar->GetReward(d);
    cell->Initialize();
    dailyRewardsUI.emplace_back(cell);
  }
}

void DailyRewardsInterface::UpdateUI() {
  DailyRewards* calendar = dailyRewards.get();
  if (!calendar) return;
  calendar->CheckRewards();
  bool available = false;
  for (const auto& ref : dailyRewardsUI) {
    DailyRewardUI* cell = ref.get();
    if (!cell) continue;
    // Days start at 1, so an availableReward of 0 matches no cell. With lastReward 3 and
    // availableReward 4, days 1 to 3 are claimed, day 4 is available and day 5 onwards is
    // unavailable.
    if (cell->day == calendar->availableReward) {
      cell->state = DailyRewardState::UNCLAIMED_AVAILABLE;
      available = true;
    } else if (cell->day <= calendar->lastReward) {
      cell->state = DailyRewardState::CLAIMED;
    } else {
      cell->state = DailyRewardState::UNCLAIMED_UNAVAILABLE;
    }
    cell->Refresh();
  }
  Show(buttonClaim, available);
  Show(buttonClose, !available);
  // Only the claimable case writes the text here; otherwise CheckTimeDifference fills in the
  // countdown.
  if (available) {
    SnapToReward();
    SetText(textTimeDue, "You can claim your reward!");
  }
  readyToClaim = available;
}

void DailyRewardsInterface::SnapToReward() {
  DailyRewards* calendar = dailyRewards.get();
  axle::ScrollView* view = scrollRect.get();
  if (!calendar || !view || dailyRewardsUI.empty()) return;
  if (axle::SceneObject* root = canvas.get()) axle::rebuild_layout(*root);
  const int last = static_cast<int>(dailyRewardsUI.size()) - 1;
  // lastReward counts from 1 but is used as an index from 0, which gives the following day: 3
  // picks entry 3, day 4. After the last day of a 7-day cycle, 7 is clamped to 6.
  const int index = std::clamp(calendar->lastReward, 0, last);
  DailyRewardUI* cell = dailyRewardsUI[static_cast<std::size_t>(index)].get();
  axle::UiRect* content = view->content.get();
  // The child count is a divisor below, so an empty content stops here.
  if (!cell || !content || content->object().child_count() == 0) return;
  const axle::SceneObject& parent = content->object();
  std::size_t sibling = 0;
  for (std::size_t i = 0; i < parent.child_count(); ++i) {
    if (&parent.child(i) == &cell->object()) sibling = i;
  }
  // Sibling 3 of 7 children gives 3/7, about 0.43; the value stays below 1.
  view->set_vertical_normalized_position(static_cast<float>(sibling) / static_cast<float>(parent.child_count()));
}

void DailyRewardsInterface::CheckTimeDifference() {
  if (readyToClaim) return;
  DailyRewards* calendar = dailyRewards.get();
  if (!calendar) return;
  const auto difference = calendar->GetTimeDifference();
  // UpdateUI overwrites this true with what the calendar's check finds.
  if (difference.count() <= 0) {
    readyToClaim = true;
    UpdateUI();
    SnapToReward();
  } else {
    // Parts of a second are cut off, so 23 h 59 min 59.9 s reads 23:59:59 and the last moments
    // read 00:00:00.
    SetText(textTimeDue, "Come back in " + DailyRewards::GetFormattedTime(difference) + " for your next reward");
  }
}

void DailyRewardsInterface::OnClaimPrize(int day) {
  Show(panelReward, true);
  const Reward prize = dailyRewards ? dailyRewards->GetReward(day) : Reward{};
  if (axle::Image* picture = imageReward.get()) picture->sprite = prize.sprite;
  // An amount of 500 is named before the unit; an amount below 1 leaves just the unit in the
  // sentence.
  SetText(textReward, prize.reward >= 1
                          ? "You got " + std::to_string(prize.reward) + " " + prize.unit + "!"
                          : "You got " + prize.unit + "!");
  ActualReward = prize.reward;
  Coins::Add(prize.reward);
  // Comes after Coins::Add, so that the wallet's text is refreshed with the new total.
  if (Vorn_CoinsManager* wallet = Vorn_CoinsManager::Instance.get()) wallet->UpdateTextCoins();
}

void DailyRewardsInterface::OnInitialize(bool error, std::string /*errorMessage*/) {
  if (error) return;
  DailyRewards* calendar = dailyRewards.get();
  if (!calendar) return;
  // Both values are read before UpdateUI, whose fresh check may change availableReward.
  const bool keepOpen = calendar->keepOpen;
  const bool claimable = calendar->availableReward > 0;
  UpdateUI();
  Show(canvas, keepOpen || claimable);
  // UpdateUI scrolls only when a day can be claimed; this call covers a window opened by keepOpen
  // alone.
  SnapToReward();
  CheckTimeDifference();
}
