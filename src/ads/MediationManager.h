// The rewarded-ad service: keeps one rewarded ad loaded, shows it when a caller asks for a
// reward, and runs the caller's action 0.15 s of real time after the player has earned it.
// Callers reach it through MediationManager::instance and do nothing while that is empty.
#pragma once

#include "platform/core/behaviour.h"

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace axle::ads {
class RewardedAd;
}

/// A reward waiting for its ad: a parameterless operation of a behaviour, held by Ref. If
/// the owner is gone by the time the reward comes (its scene was left), running it does
/// nothing, so a late reward never reaches a dead object.
class RewardAction {
 public:
  RewardAction() = default;
  /// Any callable, tied to owner's lifetime.
  RewardAction(axle::Behaviour& owner, std::function<void()> fn) : owner_(owner), fn_(std::move(fn)) {}
  /// One of the owner's own operations: RewardAction(*this, &Main::Give250Reward).
  template <class T>
  requires std::derived_from<T, axle::Behaviour> RewardAction(T& owner, void (T::*operation)())
      : owner_(static_cast<axle::Behaviour&>(owner)), fn_([&owner, operation] { (owner.*operation)(); }) {}

  explicit operator bool() const { return static_cast<bool>(fn_); }
  /// Runs the action if its owner still exists; true when it ran.
  bool operator()() const {
    if (!fn_ || !owner_) return false;
    fn_();
    return true;
  }

 private:
  axle::Ref<axle::Behaviour> owner_;
  std::function<void()> fn_;
};

class MediationManager : public axle::Behaviour {
 public:
  /// Between the reward being earned and the action running, on real time.
  static constexpr double kRewardDelay = 0.15;

  /// The service object that registered first; empty until then.
  inline static axle::Ref<MediationManager> instance;

  /// The rewarded ad unit (a setting, written by the scene before the object starts).
  std::string _RewardedAdUnitId;

  MediationManager();
  ~MediationManager() override;

  /// Keeps action as the pending reward (replacing any other), then shows the held ad if it
  /// can be shown, else starts a new load and shows nothing.
  void ShowRewardedAd(RewardAction action);
  /// The same without touching the pending reward.
  void OnClickShowRewardedAd();
  /// Runs the pending reward, if any, and clears it.
  void AllRewardedAds_Success();
  /// Replaces the held ad by a newly loading one.
  void RequestRewardedAd();
  /// Destroys and forgets the held ad, if any.
  void DestroyRewardedAd();
  /// An info line with the held ad's response info.
  void LogResponseInfoRewarded();

  /// The held rewarded ad (empty until a load succeeds). The ad network's threads change it
  /// too, so this is a copy taken under the lock.
  std::shared_ptr<axle::ads::RewardedAd> _rewardedAd() const;
  /// A reward is waiting to be earned.
  bool HasPendingAction() const { return static_cast<bool>(action); }

  /// What the network's threads share with this object; they never touch the object itself.
  struct Shared;

 protected:
  void awake() override;
  void start() override;
  void on_destroy() override;

 private:
  void ShowHeldAd();

  RewardAction action;  // main thread only
  std::shared_ptr<Shared> shared_;
};
