#include "state/DailyRewards.h"

#include "platform/core/log.h"
#include "platform/json/json.h"
#include "state/Prefs.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>

namespace {

// A test offset is kept within the calendar's span (10,000 years), so no sum with it overflows.
constexpr long long kMaxDebugHours = 10'000LL * 366 * 24;

// Whole hours of a span, truncated toward zero.
long long whole_hours(DailyRewards::TimeSpan span) {
  return std::chrono::duration_cast<std::chrono::hours>(span).count();
}

}  // namespace

void DailyRewards::start() {
  if (IsLeaving()) return;
  InitializeTimer();
}

void DailyRewards::InitializeTimer() {
  InitializeDate();
  debugTime = std::chrono::hours(std::clamp<long long>(Prefs::GetInt(DEBUG_TIME), -kMaxDebugHours, kMaxDebugHours));
  // A player who sets the device's clock while the game runs is seen at once, as on resume.
  if (auto* clock = engine().get<axle::LocalClock>(); clock && clockHook_ == 0) {
    clockHook_ = clock->add_change_hook([self = axle::Ref<DailyRewards>(this)] {
      if (DailyRewards* c = self.get()) c->ClockMoved(true);
    });
  }
  CheckRewards();
  onInitialize.invoke(false, "");
}

void DailyRewards::on_destroy() {
  if (clockHook_ == 0) return;
  if (auto* clock = engine().get<axle::LocalClock>()) clock->remove_change_hook(clockHook_);
  clockHook_ = 0;
}

void DailyRewards::on_application_pause(bool paused) { ClockMoved(!paused); }

void DailyRewards::ClockMoved(bool reread) {
  if (!isInitialized || IsLeaving()) return;
  if (reread) RefreshTime();
  CheckRewards();
}

void DailyRewards::CheckRewards() {
  const std::string stored = Prefs::GetString(LAST_REWARD_TIME);
  lastReward = Prefs::GetInt(LAST_REWARD);
  if (stored.empty()) {
    availableReward = 1;
    return;
  }
  const auto parsed = axle::DateTime::parse_round_trip(stored);
  if (!parsed) {
    // The game only ever writes the round-trip form; anything else (a damaged save, a hand
    // edit) counts as a lost streak. Said once per value: this check runs on every refresh.
    if (stored != reportedBadTime_) {
      axle::log::error("Daily reward: the saved last claim time " + axle::json::quote(stored) +
                       " is not a date-time; the streak starts again at day 1");
      reportedBadTime_ = stored;
    }
    availableReward = 1;
    lastReward = 0;
    return;
  }
  lastRewardTime = *parsed;

  const TimeSpan elapsed = now.plus(debugTime) - lastRewardTime;
  const long long hours = whole_hours(elapsed);
  axle::log::info(" Last claim was " + std::to_string(hours) + " hours ago.");
  // A clock set back counts as time passed: only the distance matters.
  const long long days = std::llabs(hours) / 24;
  const int count = static_cast<int>(rewards.size());
  if (days == 0) {
    availableReward = 0;
  } else if (days == 1) {
    // A saved day beyond the cycle (a shorter list, a damaged save) ends the cycle too,
    // rather than offering a day that does not exist.
    if (lastReward >= count) {
      availableReward = 1;
      lastReward = 0;
    } else {
      if (lastReward < 0) lastReward = 0;
      availableReward = lastReward + 1;
      axle::log::info(" Player can claim prize " + std::to_string(availableReward));
    }
  } else {
    availableReward = 1;
    lastReward = 0;
    axle::log::info(" Prize reset ");
  }
}

void DailyRewards::ClaimPrize() {
  if (availableReward >= 1) {
    const int day = availableReward;
    // The coins and the record of the claim are saved together, so a claim is never paid
    // twice or recorded unpaid.
    Prefs::Transaction([&] {
      onClaimPrize.invoke(day);
      axle::log::info(" Reward [" + GetReward(day).ToString() + "] Claimed!");
      Prefs::SetInt(LAST_REWARD, day);
      Prefs::SetString(LAST_REWARD_TIME, now.plus(debugTime).to_round_trip());
      Prefs::SetInt(DEBUG_TIME, static_cast<int>(std::clamp<long long>(whole_hours(debugTime), INT_MIN, INT_MAX)));
    });
  } else if (availableReward == 0) {
    axle::log::error("Error! The player is trying to claim the same reward twice.");
  }
  CheckRewards();
}

Reward DailyRewards::GetReward(int day) const {
  if (day < 1 || day > static_cast<int>(rewards.size())) return {};
  return rewards[static_cast<std::size_t>(day - 1)];
}

DailyRewards::TimeSpan DailyRewards::GetTimeDifference() const {
  return (lastRewardTime - now) - debugTime + std::chrono::hours(24);
}

void DailyRewards::Reset() {
  Prefs::DeleteKey(LAST_REWARD);
  Prefs::DeleteKey(LAST_REWARD_TIME);
  Prefs::DeleteKey(DEBUG_TIME);
}
