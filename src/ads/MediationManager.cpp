#include "ads/MediationManager.h"

#include "platform/ads_sdk/ad_network.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/tween/tweens.h"

#include <algorithm>
#include <mutex>

using axle::ads::AdError;
using axle::ads::RewardedAd;

// The network calls back on its own threads, and may do so after this object is gone. Its
// handlers hold this block weakly and touch only the held ad, new loads, the show on screen
// and the log; the actions stay with the object, on the main thread, and the handlers reach
// them by show number through the engine's queue or the real-time delayed call.
struct MediationManager::Shared {
  mutable std::mutex mutex;
  std::shared_ptr<RewardedAd> ad;
  std::string unit_id;
  axle::ads::AdNetwork* network = nullptr;  // systems outlive every scene object
  axle::Tweens* tweens = nullptr;
  axle::Engine* engine = nullptr;
  axle::Ref<MediationManager> owner;  // copied across threads, resolved on the main thread only

  // The ad on screen (shown, not yet closed or failed), compared by address only.
  const RewardedAd* on_screen = nullptr;
  std::uint64_t on_screen_show = 0;
  bool on_screen_earned = false;
  std::uint64_t shows = 0;
  // Shows whose reward the network has reported and that are not yet paid.
  std::vector<std::uint64_t> earned;

  // The show on screen is over (lock held): its number if it ended without its reward, else 0.
  std::uint64_t end_show() {
    const std::uint64_t unpaid = on_screen_earned ? 0 : on_screen_show;
    on_screen = nullptr;
    on_screen_show = 0;
    on_screen_earned = false;
    return unpaid;
  }

  // The way from the network's threads to the object: queued, run on the main thread.
  void settle_later(std::uint64_t show, RewardAction::Unpaid why) {
    if (!engine) return;
    engine->post([owner = owner, show, why] {
      if (MediationManager* manager = owner.get()) manager->SettleUnpaid(show, why);
    });
  }
  void pay_later(std::uint64_t show) {
    if (!tweens) return;
    tweens->delayed_call(
        kRewardDelay,
        [owner = owner, show] {
          if (MediationManager* manager = owner.get()) manager->PayShow(show);
        },
        axle::Clock::Real);
  }
};

namespace {

using SharedPtr = std::shared_ptr<MediationManager::Shared>;
using WeakShared = std::weak_ptr<MediationManager::Shared>;

// The held ad goes, unless it is the one on screen (keep_on_screen), which stays until closed.
void destroy_held(MediationManager::Shared& s, bool keep_on_screen) {
  std::shared_ptr<RewardedAd> ad;
  {
    std::lock_guard lock(s.mutex);
    if (keep_on_screen && s.ad && s.ad.get() == s.on_screen) return;
    ad = std::move(s.ad);
    s.ad.reset();
  }
  if (!ad) return;
  axle::log::info("Destroying rewarded ad.");
  ad->destroy();
}

void register_event_handlers(const WeakShared& weak, RewardedAd& ad);

void on_loaded(const WeakShared& weak, std::shared_ptr<RewardedAd> ad, const std::optional<AdError>& error) {
  SharedPtr s = weak.lock();
  if (!s) {  // the service object is gone: nobody will show this ad
    if (ad) ad->destroy();
    return;
  }
  if (error) {
    axle::log::error("Rewarded ad failed to load an ad with error : " + error->to_string());
    return;
  }
  if (!ad) {
    axle::log::error("Unexpected error: Rewarded load event fired with null ad and null error.");
    return;
  }
  const auto info = ad->response_info();
  axle::log::info("Rewarded ad loaded with response : " + (info ? info->to_string() : std::string()));
  std::shared_ptr<RewardedAd> dropped;
  {
    std::lock_guard lock(s->mutex);
    if (s->ad && s->ad.get() == s->on_screen) {
      // A load asked for before this ad came on screen: the ad being watched stays, and its
      // close loads the next one.
      dropped = std::move(ad);
    } else {
      // Two loads were in flight: the older ad is no longer reachable.
      dropped = std::exchange(s->ad, ad);
    }
  }
  if (dropped && dropped != ad) dropped->destroy();
  if (ad) register_event_handlers(weak, *ad);
}

void request(const SharedPtr& s) {
  destroy_held(*s, true);
  axle::log::info("Loading rewarded ad.");
  if (!s->network) return;
  std::string unit_id;
  {
    std::lock_guard lock(s->mutex);
    unit_id = s->unit_id;
  }
  WeakShared weak = s;
  s->network->load_rewarded(std::move(unit_id), axle::ads::AdRequest{},
                            [weak](std::shared_ptr<RewardedAd> ad, std::optional<AdError> error) {
                              on_loaded(weak, std::move(ad), error);
                            });
}

// Network thread: the ad left the screen (closed or failed to open). A show that had not
// earned its reward is settled on the main thread; an earned one is paid by its delayed call.
void ended(MediationManager::Shared& s, const RewardedAd* ad, RewardAction::Unpaid why) {
  std::uint64_t show = 0;
  {
    std::lock_guard lock(s.mutex);
    if (s.on_screen != ad) return;
    show = s.end_show();
  }
  if (show != 0) s.settle_later(show, why);
}

void register_event_handlers(const WeakShared& weak, RewardedAd& ad) {
  const RewardedAd* self = &ad;  // identity only: the handlers never keep the ad alive
  ad.set_on_paid([](const axle::ads::AdValue& value) {
    axle::log::info("Rewarded ad paid " + std::to_string(value.value) + " " + value.currency_code + ".");
  });
  ad.set_on_impression_recorded([] { axle::log::info("Rewarded ad recorded an impression."); });
  ad.set_on_clicked([] { axle::log::info("Rewarded ad was clicked."); });
  ad.set_on_full_screen_content_opened([] { axle::log::info("Rewarded ad full screen content opened."); });
  ad.set_on_full_screen_content_closed([weak, self] {
    if (SharedPtr s = weak.lock()) {
      ended(*s, self, RewardAction::Unpaid::ClosedEarly);
      request(s);  // the closed ad goes, a fresh one loads
    }
    axle::log::info("Rewarded ad full screen content closed.");
  });
  ad.set_on_full_screen_content_failed([weak, self](const std::optional<AdError>& error) {
    if (SharedPtr s = weak.lock()) ended(*s, self, RewardAction::Unpaid::FailedToOpen);
    axle::log::error("Rewarded ad failed to open full screen content with error : " +
                     (error ? error->to_string() : std::string()));
  });
}

}  // namespace

MediationManager::MediationManager() : shared_(std::make_shared<Shared>()) {}
MediationManager::~MediationManager() = default;

void MediationManager::awake() {
  if (!instance) {
    instance = this;
    object().dont_destroy_on_load();
  }
  shared_->owner = this;
  shared_->engine = &engine();
  shared_->network = engine().get<axle::ads::AdNetwork>();
  shared_->tweens = engine().get<axle::Tweens>();
  if (!shared_->network || !shared_->tweens)
    axle::log::error("MediationManager: this game has no ad network or tweens");
}

void MediationManager::start() { RequestRewardedAd(); }

void MediationManager::on_destroy() {
  std::shared_ptr<RewardedAd> ad;
  {
    std::lock_guard lock(shared_->mutex);
    ad = std::move(shared_->ad);
    shared_->ad.reset();
    shared_->end_show();
  }
  if (ad) ad->destroy();
}

void MediationManager::on_application_pause(bool paused) {
  // The game may be killed in the background: a reward already earned is paid now, not
  // when its 0.15 s are up.
  if (paused) PayEarnedNow();
}

void MediationManager::on_application_quit() { PayEarnedNow(); }

void MediationManager::PayEarnedNow() {
  // A reward the network has reported but whose callback is still on its way is counted.
  if (shared_->network) shared_->network->wait_idle();
  std::vector<std::uint64_t> earned;
  {
    std::lock_guard lock(shared_->mutex);
    earned = shared_->earned;
  }
  for (std::uint64_t show : earned) PayShow(show);
}

void MediationManager::ShowRewardedAd(RewardAction newAction) {
  action = std::move(newAction);
  action_show_ = 0;
  ShowHeldAd();
}

void MediationManager::OnClickShowRewardedAd() { ShowHeldAd(); }

void MediationManager::ShowHeldAd() {
  std::shared_ptr<RewardedAd> ad;
  std::uint64_t show = 0;
  bool busy = false;
  {
    // Marked on screen under the lock, so a load completing meanwhile cannot replace it.
    std::lock_guard lock(shared_->mutex);
    busy = shared_->on_screen != nullptr;
    if (!busy && shared_->ad && shared_->ad->can_show_ad()) {
      ad = shared_->ad;
      show = ++shared_->shows;
      shared_->on_screen = ad.get();
      shared_->on_screen_show = show;
      shared_->on_screen_earned = false;
    }
  }
  if (!ad) {
    if (!busy) RequestRewardedAd();
    action.unpaid(RewardAction::Unpaid::NoAdReady);
    return;
  }
  shown_.push_back({show, std::exchange(action, {})});
  action_show_ = 0;
  WeakShared weak = shared_;
  // Network thread: the reward is only scheduled here; it runs from the delayed call on the
  // main thread, on real time so that it also comes while the game is paused.
  ad->show([weak, show](const axle::ads::Reward&) {
    SharedPtr s = weak.lock();
    if (!s) return;
    {
      std::lock_guard lock(s->mutex);
      if (s->on_screen_show == show) s->on_screen_earned = true;
      s->earned.push_back(show);
    }
    s->pay_later(show);
  });
}

void MediationManager::PayShow(std::uint64_t show) {
  {
    std::lock_guard lock(shared_->mutex);
    auto& earned = shared_->earned;
    earned.erase(std::remove(earned.begin(), earned.end(), show), earned.end());
  }
  RewardAction reward;
  const auto it = std::find_if(shown_.begin(), shown_.end(), [&](const Shown& s) { return s.show == show; });
  if (it != shown_.end()) {
    reward = std::move(it->action);
    shown_.erase(it);
  } else if (action && action_show_ == show) {
    // The network reported the close before the reward: the action went back to pending.
    reward = std::exchange(action, {});
    action_show_ = 0;
  }
  reward();
}

void MediationManager::SettleUnpaid(std::uint64_t show, RewardAction::Unpaid why) {
  const auto it = std::find_if(shown_.begin(), shown_.end(), [&](const Shown& s) { return s.show == show; });
  if (it == shown_.end()) return;  // paid already
  RewardAction unpaid = std::move(it->action);
  shown_.erase(it);
  unpaid.unpaid(why);
  // Pending again, unless a later request has taken its place.
  if (!action) {
    action = std::move(unpaid);
    action_show_ = show;
  }
}

void MediationManager::AllRewardedAds_Success() {
  // Cleared before it runs, so an action that asks for another ad keeps its new one.
  RewardAction pending = std::exchange(action, {});
  action_show_ = 0;
  if (pending) pending();
}

void MediationManager::RequestRewardedAd() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->unit_id = _RewardedAdUnitId;
  }
  request(shared_);
}

void MediationManager::DestroyRewardedAd() {
  // Destroying the ad on screen ends its show: unpaid unless the reward was already earned,
  // which the network still reports.
  std::uint64_t unpaid = 0;
  {
    std::lock_guard lock(shared_->mutex);
    if (shared_->ad && shared_->ad.get() == shared_->on_screen) unpaid = shared_->end_show();
  }
  destroy_held(*shared_, false);
  if (unpaid != 0) SettleUnpaid(unpaid, RewardAction::Unpaid::ClosedEarly);
}

void MediationManager::LogResponseInfoRewarded() {
  std::shared_ptr<RewardedAd> ad = _rewardedAd();
  if (!ad) return;
  const auto info = ad->response_info();
  axle::log::info("Rewarded ad response info : " + (info ? info->to_string() : std::string()));
}

std::shared_ptr<RewardedAd> MediationManager::_rewardedAd() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->ad;
}
