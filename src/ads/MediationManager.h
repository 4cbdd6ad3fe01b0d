// The rewarded-ad service: keeps one rewarded ad loaded, shows it when a caller asks for a
// reward, and runs the caller's action 0.15 s of real time after the player has earned it.
// Callers reach it through MediationManager::instance and do nothing while that is empty.
//
// A watched ad pays exactly once, and only the request that showed it:
// - the action travels with the ad it was shown for, so a later request (another ad watched
//   within the 0.15 s) neither takes that reward nor loses its own;
// - the ad on screen is never replaced or destroyed by a load, nor by a request made while
//   it is up; such a request only becomes the pending one;
// - a reward earned and not yet paid is paid at once when the game is paused or quits;
// - a reward whose requester is gone (its scene was left under the ad) still pays what the
//   player keeps (RewardAction's kept part).
#pragma once

#include "platform/core/behaviour.h"

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace axle::ads {
class RewardedAd;
}

/// A reward waiting for its ad: a parameterless operation of a behaviour, held by Ref, so a
/// late reward never reaches a dead object. What the player keeps whatever scene is up by
/// then (coins, a stored flag) goes in `kept`, which runs in the operation's place when the
/// owner is gone; it must not touch scene objects.
class RewardAction {
 public:
  /// Why a request's ad went without paying (for now: the action stays pending).
  enum class Unpaid {
    NoAdReady,     // nothing could be shown; a load has started
    ClosedEarly,   // the player closed the ad before its end
    FailedToOpen,  // the ad could not come on screen
  };

  RewardAction() = default;
  /// Any callable, tied to owner's lifetime.
  RewardAction(axle::Behaviour& owner, std::function<void()> fn, std::function<void()> kept = {})
      : owner_(owner), fn_(std::move(fn)), kept_(std::move(kept)) {}
  /// One of the owner's own operations: RewardAction(*this, &Main::Give250Reward).
  template <class T>
    requires std::derived_from<T, axle::Behaviour>
  RewardAction(T& owner, void (T::*operation)(), std::function<void()> kept = {})
      : RewardAction(static_cast<axle::Behaviour&>(owner), [&owner, operation] { (owner.*operation)(); },
                     std::move(kept)) {}

  /// fn is told, on the main thread and only while the owner exists, when this request's ad
  /// went without paying; a caller that hid its view for the ad brings it back there.
  RewardAction& if_unpaid(std::function<void(Unpaid)> fn) {
    unpaid_ = std::move(fn);
    return *this;
  }

  explicit operator bool() const { return static_cast<bool>(fn_); }
  /// Runs the reward: the operation while its owner exists, else the kept part. True when
  /// something ran.
  bool operator()() const {
    if (fn_ && owner_) {
      fn_();
      return true;
    }
    if (!kept_) return false;
    kept_();
    return true;
  }
  void unpaid(Unpaid why) const {
    if (unpaid_ && owner_) unpaid_(why);
  }

 private:
  axle::Ref<axle::Behaviour> owner_;
  std::function<void()> fn_;
  std::function<void()> kept_;
  std::function<void(Unpaid)> unpaid_;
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
  /// can be shown, and the action goes with that ad; else starts a new load (none while an
  /// ad is on screen: its close loads the next) and tells the action Unpaid::NoAdReady.
  void ShowRewardedAd(RewardAction action);
  /// The same with whatever action is pending.
  void OnClickShowRewardedAd();
  /// Runs the pending reward, if any, and clears it.
  void AllRewardedAds_Success();
  /// Replaces the held ad by a newly loading one; an ad on screen stays until it closes.
  void RequestRewardedAd();
  /// Destroys and forgets the held ad, if any.
  void DestroyRewardedAd();
  /// An info line with the held ad's response info.
  void LogResponseInfoRewarded();

  /// The held rewarded ad (empty until a load succeeds). The ad network's threads change it
  /// too, so this is a copy taken under the lock.
  std::shared_ptr<axle::ads::RewardedAd> _rewardedAd() const;
  /// A reward is waiting for an ad to be shown (not one on screen now).
  bool HasPendingAction() const { return static_cast<bool>(action); }

  /// What the network's threads share with this object; they never touch the object itself.
  struct Shared;

 protected:
  void awake() override;
  void start() override;
  void on_destroy() override;
  void on_application_pause(bool paused) override;
  void on_application_quit() override;

 private:
  struct Shown {
    std::uint64_t show;
    RewardAction action;
  };

  void ShowHeldAd();
  /// The reward of one show, once (from the delayed call, or at once on pause and quit).
  void PayShow(std::uint64_t show);
  /// A show that ended without a reward: its action is pending again.
  void SettleUnpaid(std::uint64_t show, RewardAction::Unpaid why);
  /// Every reward the network has reported and the delay has not yet paid.
  void PayEarnedNow();

  RewardAction action;            // main thread only, as is everything below but shared_
  std::uint64_t action_show_ = 0;  // the show action came back from, when it did
  std::vector<Shown> shown_;      // shows whose outcome has not come yet
  std::shared_ptr<Shared> shared_;
};
