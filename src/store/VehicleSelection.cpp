/*
 * Runs the vehicle store: browsing, buying with coins, earning coins by video, and leaving for the
 * main menu. The index currentCar ties it together: Next and Pre move it, and update reads it to
 * refresh the price, the padlock and the choice of Buy or Select, so a purchase only has to change
 * the saved data. The 3D view is hidden while a dialog or the loading screen is up, and whatever
 * returns the player to the store has to show it again. The scene must set currentCar and fill
 * Bikes and prices before start runs.
 */
#include "store/VehicleSelection.h"

#include "ads/MediationManager.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/wiring.h"
#include "platform/fx/particle_effect.h"
#include "platform/ui/button.h"
#include "platform/ui/graphics.h"
#include "state/Coins.h"
#include "state/GameConstants.h"
#include "state/PrefKeys.h"
#include "state/Prefs.h"
#include "state/SceneIndex.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

namespace {

using axle::Ref;
using axle::SceneObject;


void set_active(const Ref<SceneObject>& object, bool active) {
  if (SceneObject* o = object.get()) o->set_active(active);
}
template <class C>
void set_active_of(const Ref<C>& component, bool active) {
  if (C* c = component.get()) c->object().set_active(active);
}
// An unset reference counts as inactive, so a dialog that isn't wired can't hold RestoreView back.
bool is_active(const Ref<SceneObject>& object) {
  const SceneObject* o = object.get();
  return o && o->active_self();
}

}  // namespace

void VehicleSelection::awake() {
  axle::expect_wired(object(), "VehicleSelection",
                     {{CarSpwnParticle, "CarSpwnParticle"}, {CarBuyParticle, "CarBuyParticle"},
                      {buy, "buy"}, {price, "price"}, {TotalEarning, "TotalEarning"},
                      {priceImg, "priceImg"}, {select, "select"}, {cashDialog, "cashDialog"},
                      {Bikes3D, "Bikes3D"}, {blncFill, "blncFill"}, {speedFill, "speedFill"},
                      {accelFill, "accelFill"}, {imgLock, "imgLock"}, {left, "left"}, {right, "right"},
                      {loading, "loading"}, {noAdsPanel, "noAdsPanel"}});
  Instance = this;
  if (auto* audio = engine().get<axle::Audio>()) audio->set_master_volume(Prefs::GetFloat(PrefKeys::Sound));
  // The leave routines wait in game seconds, so a time scale left at 0 would keep them on the
  // loading screen.
  engine().time().set_scale(1.0f);
}

void VehicleSelection::start() {
  B = 0;
  SpecislCarIndex = Prefs::GetInt(PrefKeys::SpecialCarSelected);
  // The view may open on any vehicle (the one last confirmed): each arrow is usable while there
  // is a vehicle its way.
  const int n = static_cast<int>(Bikes.size());
  if (axle::Button* l = left.get()) l->set_interactable(currentCar > 0);
  if (axle::Button* r = right.get()) r->set_interactable(currentCar < n - 1);
  Extras(currentCar);
}

// An index outside the list costs 0, which IsLocked takes as free.
int VehicleSelection::PriceOf(int index) const {
  if (index < 0 || index >= static_cast<int>(prices.size())) return 0;
  return prices[static_cast<std::size_t>(index)];
}

// A priced vehicle 3 is locked while its key reads 0 and open once Unlock has stored 3 there. A
// free vehicle needs no key.
bool VehicleSelection::IsLocked(int index) const {
  // Owned means the key holds the vehicle's own index, so an absent key (0) owns vehicle 0.
  return PriceOf(index) != 0 && Prefs::GetInt(PrefKeys::Unlocked(index)) != index;
}

void VehicleSelection::update() {
  // Unlock charges this stored amount and doesn't look the price up again.
  currCarPrice = PriceOf(currentCar);
  ShowBalance();
  const bool locked = IsLocked(currentCar);
  if (locked) {
    set_active(priceImg, true);
    if (axle::Text* t = price.get()) t->text = "$ " + std::to_string(currCarPrice);
  } else {
    if (axle::Text* t = price.get()) t->text = " ";
    set_active(priceImg, false);
  }
  // Buy and Select occupy the same rectangle on screen, so these opposite flags keep one of them
  // showing at a time.
  set_active(buy, locked);
  set_active(imgLock, locked);
  set_active(select, !locked);
}

void VehicleSelection::ShowBalance() {
  if (axle::Text* t = TotalEarning.get()) t->text = std::to_string(Prefs::GetInt(PrefKeys::TotalScore));
}

// The bars follow from the vehicle's place in the list. Index 0 gives 0.3, 0.25 and 0.2; index 3
// gives 1.2 capped to 1, then 1 and 0.8; from index 4 on all three are full.
void VehicleSelection::Extras(int j) {
  const float x = static_cast<float>(j + 1);
  if (axle::Image* i = blncFill.get()) i->set_fill_amount(std::min(1.0f, x * 0.3f));
  if (axle::Image* i = speedFill.get()) i->set_fill_amount(std::min(1.0f, x * 0.25f));
  if (axle::Image* i = accelFill.get()) i->set_fill_amount(std::min(1.0f, x * 0.2f));
}

// Indexes out of range are ignored, so a saved index can be passed unchecked.
void VehicleSelection::ShowBike(int index, bool shown) {
  if (index < 0 || index >= static_cast<int>(Bikes.size())) return;
  if (axle::Transform* t = Bikes[static_cast<std::size_t>(index)].get()) t->object().set_active(shown);
}

void VehicleSelection::Next() {
  const int n = static_cast<int>(Bikes.size());
  if (n == 0) return;
  B += 1;
  if (axle::ParticleEffect* p = CarSpwnParticle.get()) p->play();
  // The old vehicle is hidden before currentCar moves, since that index is what tells which one is
  // on show.
  ShowBike(currentCar, false);
  // The last index wraps to 0, so currentCar stays valid even when called there. With 15 vehicles,
  // 13 steps to 14 and the right arrow is then disabled.
  currentCar = (currentCar + 1) % n;
  ShowBike(currentCar, true);
  Extras(currentCar);
  if (axle::Button* r = right.get()) r->set_interactable(currentCar != n - 1);
  if (axle::Button* l = left.get()) l->set_interactable(true);
  // Select confirms the vehicle on show. (The browse count B is that index only when the view
  // opened on the first vehicle.)
  SpecislCarIndex = currentCar;
}

void VehicleSelection::Pre() {
  const int n = static_cast<int>(Bikes.size());
  if (n == 0) return;
  B -= 1;
  if (axle::ParticleEffect* p = CarSpwnParticle.get()) p->play();
  ShowBike(currentCar, false);
  currentCar -= 1;
  if (currentCar < 0) currentCar = n - 1;
  ShowBike(currentCar, true);
  Extras(currentCar);
  const bool first = currentCar == 0;
  if (axle::Button* l = left.get()) l->set_interactable(!first);
  if (axle::Button* r = right.get()) r->set_interactable(true);
  SpecislCarIndex = currentCar;
}

void VehicleSelection::PlayClick() {
  if (auto* source = object().get<axle::AudioSource>()) source->play_one_shot(kClickClip);
}

void VehicleSelection::Unlock() {
  PlayClick();
  // A balance equal to the price is enough and leaves 0. On a shortfall nothing is charged, and
  // the 3D view makes way for the cash dialog.
  if (Coins::Balance() < currCarPrice) {
    set_active(Bikes3D, false);
    set_active(cashDialog, true);
    return;
  }
  // The coins and the vehicle they bought are saved together or not at all.
  const int bought = currentCar;
  const int cost = currCarPrice;
  Prefs::Transaction([&] {
    Coins::Add(-std::int64_t{cost});
    // IsLocked tests for the vehicle's own index, so the next update swaps Buy for Select.
    Prefs::SetInt(PrefKeys::Unlocked(bought), bought);
  });
  if (axle::ParticleEffect* p = CarBuyParticle.get()) p->play();
}

void VehicleSelection::Ok() {
  set_active(cashDialog, false);
  set_active(Bikes3D, true);
}

void VehicleSelection::Select() { start_routine(dia_Select()); }
void VehicleSelection::Back() { start_routine(dia_Back()); }

axle::Routine VehicleSelection::dia_Select() {
  // Saved before the wait, so the choice is stored without depending on the scene load.
  Prefs::SetInt(PrefKeys::SpecialCarSelected, SpecislCarIndex);
  GameConstants::isSelectPressed = true;
  GameConstants::SpecialCurrentCar = currentCar;
  set_active(Bikes3D, false);
  set_active_of(loading, true);
  co_await axle::wait_seconds(kLeaveSeconds);
  engine().scenes().load(SceneIndex::MainMenu);
}

axle::Routine VehicleSelection::dia_Back() {
  GameConstants::isHomePressed = true;
  set_active(Bikes3D, false);
  set_active_of(loading, true);
  co_await axle::wait_seconds(kLeaveSeconds);
  engine().scenes().load(SceneIndex::MainMenu);
}

void VehicleSelection::show_RewardedVideo() {
  PlayClick();
  GameConstants::rewardValue = 1;
  // The 3D view stays hidden here; what RequestCashVideo leads to decides what is shown next.
  set_active(cashDialog, false);
}

void VehicleSelection::RequestCashVideo() {
  MediationManager* ads = MediationManager::instance.get();
  if (!ads) return NoCashVideo();
  // The coins are the player's even if the store is left while the ad plays.
  RewardAction reward(*this, &VehicleSelection::GiveRewardLevel, [] { Coins::Add(kVideoReward); });
  // Has to be set before the reward is moved into the ad call below.
  reward.if_unpaid([this](RewardAction::Unpaid why) {
    // Closed early: the vehicle comes back. No ad came on screen: the no-video panel says so.
    if (why == RewardAction::Unpaid::ClosedEarly)
      RestoreView();
    else
      NoCashVideo();
  });
  ads->ShowRewardedAd(std::move(reward));
}

void VehicleSelection::NoCashVideo() {
  if (noAdsPanel)
    set_active_of(noAdsPanel, true);
  else
    RestoreView();
}

void VehicleSelection::RestoreView() {
  // Not while leaving (the loading screen is up) or while a dialog is open again.
  if ((loading && loading->object().active_self()) || is_active(cashDialog)) return;
  if (noAdsPanel && noAdsPanel->object().active_self()) return;
  set_active(Bikes3D, true);
}

void VehicleSelection::GiveRewardLevel() {
  Coins::Add(kVideoReward);
  ShowBalance();
  set_active(cashDialog, false);
  set_active(Bikes3D, true);
}

void VehicleSelection::DummyReward() {
  PlayClick();
  Coins::Add(kDummyReward);
  ShowBalance();
  set_active(Bikes3D, true);
  set_active(cashDialog, false);
}

void VehicleSelection::noAdsCancel() {
  PlayClick();
  set_active(cashDialog, false);
  set_active(Bikes3D, true);
  set_active_of(noAdsPanel, false);
}

void VehicleSelection::SpecialCar() {
  SpecislCarIndex = Prefs::GetInt(PrefKeys::SpecialCarSelected);
  // Hiding every vehicle first leaves just the saved one visible, whichever was on show.
  for (int i = 0; i < static_cast<int>(Bikes.size()); ++i) ShowBike(i, false);
  ShowBike(SpecislCarIndex, true);
  Prefs::SetInt(PrefKeys::InAppSpecialCar, 1);
}
