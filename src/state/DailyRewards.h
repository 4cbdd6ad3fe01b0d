// The daily-reward calendar: a cycle of prizes, one a day. Day 1 can be claimed at once; after
// a claim the next day opens 24 hours later and stays open until 48 hours have passed, when
// the streak is lost and the cycle starts over, as it also does after its last day. What was
// claimed last, and when, is saved ("LastReward", "LastRewardTime"); the window that shows
// it is DailyRewardsInterface, on the same object.
#pragma once

#include "state/DailyRewardsCore.h"
#include "state/PrefKeys.h"
#include "state/Reward.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class DailyRewards : public DailyRewardsCore<DailyRewards> {
 public:
  static constexpr std::string_view LAST_REWARD_TIME = PrefKeys::LastRewardTime;
  static constexpr std::string_view LAST_REWARD = PrefKeys::LastReward;
  static constexpr std::string_view DEBUG_TIME = PrefKeys::DebugTime;
  /// The name of the object instance() makes when no calendar exists.
  static constexpr const char* kSingletonObjectName = "DailyRewards (singleton)";

  /// The cycle: entry k is day k + 1. Set in the scene.
  std::vector<Reward> rewards;
  /// When the last claim was, as read back from the store.
  axle::DateTime lastRewardTime;
  /// The day that can be claimed now (from 1), 0 when none.
  int availableReward = 0;
  /// The day claimed last (from 1), 0 when none.
  int lastReward = 0;
  /// Show the window at start even when nothing can be claimed, and leave it open after the
  /// reward panel is closed.
  bool keepOpen = true;
  /// (day), raised by a claim; the window's handler credits the coins.
  axle::UiEvent<int> onClaimPrize;
  /// A test offset on the clock, saved in whole hours with each claim.
  TimeSpan debugTime{0};

  /// Works out availableReward and lastReward from the store and the clock.
  void CheckRewards();
  /// Claims the available day; with none, an error line and nothing else.
  void ClaimPrize();
  /// The entry of a day counted from 1; an empty prize for a day outside the cycle.
  Reward GetReward(int day) const;
  /// Time left until the next day opens (zero or less once it has).
  TimeSpan GetTimeDifference() const;
  /// Deletes the three calendar keys.
  void Reset();
  /// Starts the clock, reads the test offset and checks the rewards (at start).
  void InitializeTimer();

  std::string_view GetLastRewardKey() const { return LAST_REWARD; }
  std::string_view GetLastRewardTimeKey() const { return LAST_REWARD_TIME; }
  std::string_view GetDebugTimeKey() const { return DEBUG_TIME; }

 protected:
  void start() override;
  void on_application_pause(bool paused) override;
  void on_destroy() override;

 private:
  /// The device's clock came back from a pause, or was changed while the game ran.
  void ClockMoved(bool reread);

  std::uint64_t clockHook_ = 0;
  std::string reportedBadTime_;  // the unreadable "LastRewardTime" already reported
};
