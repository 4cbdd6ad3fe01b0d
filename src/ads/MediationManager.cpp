#include "ads/MediationManager.h"

#include "platform/ads_sdk/ad_network.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/tween/tweens.h"

#include <mutex>

using axle::ads::AdError;
using axle::ads::RewardedAd;

// The network calls back on its own threads, and may do so after this object is gone. Its
// handlers hold this block weakly and touch only the held ad, new loads and the log; the
// pending action stays with the object, on the main thread.
struct MediationManager::Shared {
  mutable std::mutex mutex;
  std::shared_ptr<RewardedAd> ad;
  std::string unit_id;
  axle::ads::AdNetwork* network = nullptr;  // systems outlive every scene object
  axle::Tweens* tweens = nullptr;
  axle::Ref<MediationManager> owner;  // copied across threads, resolved on the main thread only
};

namespace {

using SharedPtr = std::shared_ptr<MediationManager::Shared>;
using WeakShared = std::weak_ptr<MediationManager::Shared>;

void destroy_held(MediationManager::Shared& s) {
  std::shared_ptr<RewardedAd> ad;
  {
    std::lock_guard lock(s.mutex);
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
  std::shared_ptr<RewardedAd> replaced;
  {
    std::lock_guard lock(s->mutex);
    replaced = std::exchange(s->ad, ad);
  }
  // Two loads were in flight: the older ad is no longer reachable, so let the network drop it.
  if (replaced && replaced != ad) replaced->destroy();
  register_event_handlers(weak, *ad);
}

void request(const SharedPtr& s) {
  destroy_held(*s);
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

void register_event_handlers(const WeakShared& weak, RewardedAd& ad) {
  ad.set_on_paid([](const axle::ads::AdValue& value) {
    axle::log::info("Rewarded ad paid " + std::to_string(value.value) + " " + value.currency_code + ".");
  });
  ad.set_on_impression_recorded([] { axle::log::info("Rewarded ad recorded an impression."); });
  ad.set_on_clicked([] { axle::log::info("Rewarded ad was clicked."); });
  ad.set_on_full_screen_content_opened([] { axle::log::info("Rewarded ad full screen content opened."); });
  ad.set_on_full_screen_content_closed([weak] {
    if (SharedPtr s = weak.lock()) request(s);  // the closed ad goes, a fresh one loads
    axle::log::info("Rewarded ad full screen content closed.");
  });
  ad.set_on_full_screen_content_failed([](const std::optional<AdError>& error) {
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
  }
  if (ad) ad->destroy();
}

void MediationManager::ShowRewardedAd(RewardAction newAction) {
  action = std::move(newAction);
  ShowHeldAd();
}

void MediationManager::OnClickShowRewardedAd() { ShowHeldAd(); }

void MediationManager::ShowHeldAd() {
  std::shared_ptr<RewardedAd> ad = _rewardedAd();
  if (!ad || !ad->can_show_ad()) {
    RequestRewardedAd();
    return;
  }
  WeakShared weak = shared_;
  // Network thread: the reward is only scheduled here; it runs from the delayed call on the
  // main thread, on real time so that it also comes while the game is paused.
  ad->show([weak](const axle::ads::Reward&) {
    SharedPtr s = weak.lock();
    if (!s || !s->tweens) return;
    s->tweens->delayed_call(
        kRewardDelay,
        [owner = s->owner] {
          if (MediationManager* manager = owner.get()) manager->AllRewardedAds_Success();
        },
        axle::Clock::Real);
  });
}

void MediationManager::AllRewardedAds_Success() {
  // Cleared before it runs, so an action that asks for another ad keeps its new one.
  RewardAction pending = std::exchange(action, {});
  if (pending) pending();
}

void MediationManager::RequestRewardedAd() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->unit_id = _RewardedAdUnitId;
  }
  request(shared_);
}

void MediationManager::DestroyRewardedAd() { destroy_held(*shared_); }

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
