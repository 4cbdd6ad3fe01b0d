/*
 * Runs the main menu. On start it sets the mode buttons, their lock images and glows from the
 * stored preferences, then adjusts them for a return from the store and brings the sound switch in
 * line with the stored volume. After that the button handlers take over: they open panels, record
 * the chosen mode and load the next scene, or offer coins and a level pass for a rewarded ad. What
 * must outlast the menu goes into Prefs or GameConstants, where the next scenes and the next start
 * of the menu read it.
 */
#include "frontend/Main.h"

#include "ads/MediationManager.h"
#include "analytics/AnalyticsConnection.h"
#include "frontend/LevelSelection.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/wiring.h"
#include "platform/device/links.h"
#include "platform/settings/settings.h"
#include "platform/ui/button.h"
#include "state/Coins.h"
#include "state/GameConstants.h"
#include "state/PrefKeys.h"
#include "state/Options.h"
#include "state/Prefs.h"
#include "state/SceneIndex.h"
#include "state/Vorn_CoinsManager.h"

#include <string>
#include <utility>

namespace {

using axle::Ref;
using axle::SceneObject;

// Both helpers skip a reference that is unset or whose object is gone, so handlers can name any
// piece of the menu without checking it first.
void show(const Ref<SceneObject>& object) {
  if (SceneObject* o = object.get()) o->set_active(true);
}
void hide(const Ref<SceneObject>& object) {
  if (SceneObject* o = object.get()) o->set_active(false);
}
/// Enable or disable the button on a mode or panel button's object.
void enable(const Ref<SceneObject>& object, bool interactable) {
  if (SceneObject* o = object.get()) {
    if (auto* b = o->get<axle::Button>()) b->set_interactable(interactable);
  }
}

// Null while no analytics object is alive, so callers test the result before reporting.
AnalyticsConnection* analytics() { return AnalyticsConnection::instance.get(); }

}  // namespace

void Main::awake() {
  axle::expect_wired(object(), "Main",
                     {{ExitPanel, "ExitPanel"}, {OnImage, "OnImage"}, {OffImage, "OffImage"},
                      {storeButton, "storeButton"}, {storeModePanel, "storeModePanel"},
                      {mainMenuPanel, "mainMenuPanel"}, {gameModePanl, "gameModePanl"},
                      {settingPanel, "settingPanel"}, {crossSettingPanelBtn, "crossSettingPanelBtn"},
                      {timerModeInteractibe, "timerModeInteractibe"},
                      {careerModeInteractible, "careerModeInteractible"},
                      {nightModeInteractible, "nightModeInteractible"},
                      {rainModeInteractible, "rainModeInteractible"},
                      {careerModeImage, "careerModeImage"}, {timerModeImage, "timerModeImage"},
                      {nightModeImage, "nightModeImage"}, {rainModeImage, "rainModeImage"},
                      {garageModeImage, "garageModeImage"}, {careerModeGlow, "careerModeGlow"},
                      {timerModeGlow, "timerModeGlow"}, {nightModeGlow, "nightModeGlow"},
                      {rainModeGlow, "rainModeGlow"}, {garageModeGlow, "garageModeGlow"},
                      {garageModeAnimation, "garageModeAnimation"},
                      {garageAreaInteractible, "garageAreaInteractible"},
                      {backBtnInteractible, "backBtnInteractible"}, {coinsPanel, "coinsPanel"},
                      {modeLoadingPanel, "modeLoadingPanel"}, {gameLogo, "gameLogo"},
                      {storeBgPanel, "storeBgPanel"}, {pressedCoinsClr, "pressedCoinsClr"},
                      {pressedItmesClr, "pressedItmesClr"}, {pressedWWClr, "pressedWWClr"},
                      {pressedSoundOnBtn, "pressedSoundOnBtn"},
                      {pressedSoundOffBtn, "pressedSoundOffBtn"},
                      {shopShowCoinPanel, "shopShowCoinPanel"}});
  Instance = this;
}

// The order of the steps matters, because later ones overwrite earlier ones: stored unlocks first,
// then the lock that holds until Merge has been pressed, then the state after a visit to the
// store, and the sound switch last.
void Main::start() {
  if (GameConstants::isSelectPressed) show(gameModePanl);

  if (Prefs::GetInt(PrefKeys::CareerInteractible) != 0) {
    enable(careerModeInteractible, true);
    hide(careerModeGlow);
    hide(careerModeImage);
  } else {
    enable(careerModeInteractible, false);
    show(careerModeGlow);
    show(careerModeImage);
  }

  // Each mode from here on puts out the glow of the one before it when it is unlocked, so the glow
  // moves to the furthest open mode. With night and rain open and timer locked, night's glow is
  // lit here, rain's step hides it, and rain's stays lit.
  if (Prefs::GetInt(PrefKeys::NightInteractible) != 0) {
    axle::log::info("Night");
    enable(nightModeInteractible, true);
    hide(careerModeGlow);
    show(nightModeGlow);
    hide(nightModeImage);
  } else {
    enable(nightModeInteractible, false);
    hide(nightModeGlow);
    show(nightModeImage);
  }

  if (Prefs::GetInt(PrefKeys::RainInteractible) != 0) {
    enable(rainModeInteractible, true);
    show(rainModeGlow);
    hide(nightModeGlow);
    hide(rainModeImage);
  } else {
    enable(rainModeInteractible, false);
    hide(rainModeGlow);
    show(rainModeImage);
  }

  if (Prefs::GetInt(PrefKeys::TimerInteractible) != 0) {
    enable(timerModeInteractibe, true);
    show(timerModeGlow);
    hide(rainModeGlow);
    hide(timerModeImage);
  } else {
    enable(timerModeInteractibe, false);
    hide(timerModeGlow);
    show(timerModeImage);
  }

  // The menu's analytics event goes out after this delay.
  invoke("Wait", kWaitDelay, [this] { Wait(); });
  show(pressedSoundOnBtn);

  // The index must be read before the call below, which picks the vehicle from it.
  mianMenuSpecialCarNum = Prefs::GetInt(PrefKeys::SpecialCarSelected);
  MainMenuShowSpecialCars();

  // Merge() stores this flag. Until then career is locked again whatever its own preference said
  // above, and so is the back button; a return from the store can still reopen career further
  // down.
  if (Prefs::GetInt(PrefKeys::ModeInteractible) == 0) {
    enable(careerModeInteractible, false);
    show(careerModeImage);
    enable(backBtnInteractible, false);
  }

  // The time scale belongs to the engine, so a value set by the scene before would otherwise carry
  // over into the menu.
  engine().time().set_scale(1.0f);
  IsComingFromStoreScene();

  Options::Apply();
  auto* audio = engine().get<axle::Audio>();
  // The flag is missing only on the first run, which stores full volume; later runs keep the
  // volume the player left.
  if (Prefs::GetInt(PrefKeys::FT) != 0) {
    if (audio) audio->set_master_volume(Prefs::GetFloat(PrefKeys::Sound));
  } else {
    Prefs::SetFloat(PrefKeys::Sound, 1.0f);
    if (audio) audio->set_master_volume(Prefs::GetFloat(PrefKeys::Sound));
    Prefs::SetInt(PrefKeys::FT, 1);
  }

  // The sound switch shows what is stored: the steps above always light "on", which would
  // show a muted game as playing sound after a restart.
  if (Prefs::GetFloat(PrefKeys::Sound) == 0.0f) {
    PressedSoundOffBtn();
    // OnImage is up while the sound is off and OffImage while it is on, the same pairing that
    // SoundOn and SoundOff leave.
    show(OnImage);
    hide(OffImage);
  } else {
    hide(OnImage);
    show(OffImage);
  }
}

// The calls qualified with GameConstants are a stored flag's getter and, with an argument, its
// setter. While the flag is 0 this just shows the main menu and sets it, so the store handling
// below starts with the next time the menu opens.
void Main::IsComingFromStoreScene() {
  if (GameConstants::IsComingFromStoreScene() == 0) {
    show(mainMenuPanel);
    GameConstants::IsComingFromStoreScene(1);
    return;
  }
  // Non-zero once the guided return below has happened: career opens and the other modes keep what
  // start() gave them.
  if (GameConstants::CareerModeHandTetorial() != 0) {
    enable(careerModeInteractible, true);
    hide(careerModeImage);
    show(garageModeAnimation);
  } else {
    // The first return from the store: career is the one way on.
    enable(careerModeInteractible, true);
    hide(careerModeImage);
    enable(nightModeInteractible, false);
    hide(nightModeGlow);
    show(nightModeImage);
    enable(rainModeInteractible, false);
    hide(rainModeGlow);
    show(rainModeImage);
    enable(timerModeInteractibe, false);
    hide(timerModeGlow);
    show(timerModeImage);
    enable(garageAreaInteractible, false);
    hide(garageModeGlow);
    show(garageModeImage);
    hide(garageModeAnimation);
    enable(backBtnInteractible, false);
    // Marks the guided return as done, so the other modes are closed this way only once.
    GameConstants::CareerModeHandTetorial(1);
  }
  // The flag is used up here, so it acts on one return only. It has to come after start() has
  // shown the mode panel for isSelectPressed: with both flags set, the panel is hidden again and
  // the main menu wins.
  if (GameConstants::isHomePressed) {
    GameConstants::isHomePressed = false;
    show(mainMenuPanel);
    hide(gameModePanl);
  }
}

// --- Scene flow ----------------------------------------------------------------------------

void Main::Play() { start_routine(PlayRoutine()); }

// Loads whatever follows the active scene by build index, which from the main menu is the vehicle
// store. Renumbering the scenes would change where Play leads.
axle::Routine Main::PlayRoutine() {
  co_await axle::wait_seconds(kPlayDelay);
  engine().scenes().load(engine().scenes().active_index() + 1);
}

void Main::SelectModePlay() {
  if (auto* a = analytics()) a->QVT_Play_Click();
  engine().scenes().load(SceneIndex::VehicleStore);
}

// The four mode handlers follow one pattern: the loading panel goes up first, the mode is
// recorded, and the level selection is loaded, so the choice is in place before that scene wakes.
void Main::CareerMode() {
  show(modeLoadingPanel);
  GameConstants::SelectedMode = GameConstants::GameMode::CareerMode;
  engine().scenes().load(SceneIndex::LevelSelection);
}

void Main::NightMode() {
  show(modeLoadingPanel);
  GameConstants::SelectedMode = GameConstants::GameMode::NightMode;
  engine().scenes().load(SceneIndex::LevelSelection);
}

void Main::RainMode() {
  show(modeLoadingPanel);
  GameConstants::SelectedMode = GameConstants::GameMode::RainMode;
  engine().scenes().load(SceneIndex::LevelSelection);
}

void Main::TimerMode() {
  show(modeLoadingPanel);
  GameConstants::SelectedMode = GameConstants::GameMode::TimerMode;
  engine().scenes().load(SceneIndex::LevelSelection);
}

// Stores the number by which the level selection picks its panel: 0 timer, 1 career, 2 night, 3
// rain. It loads nothing itself, and the number has to be stored before that scene starts.
void Main::SelectGameMode(int mode) {
  show(modeLoadingPanel);
  Prefs::SetInt(PrefKeys::SelectedMode, mode);
}

void Main::Merge() {
  if (auto* a = analytics()) a->MergeCar();
  show(modeLoadingPanel);
  // Ends the lock that start() puts on career and the back button.
  Prefs::SetInt(PrefKeys::ModeInteractible, 1);
  GameConstants::SelectedMode = GameConstants::GameMode::Merge;
  engine().scenes().load(SceneIndex::VehicleStore);
}

// The first press only stores the flag and stays in the menu. A later press, or any press once
// Garage_Mode is non-zero, loads the garage.
void Main::MergeBtn() {
  if (Prefs::GetInt(PrefKeys::MergeBtn) != 0 || GameConstants::Garage_Mode() != 0) {
    engine().scenes().load(SceneIndex::MergeGarage);
  } else {
    Prefs::SetInt(PrefKeys::MergeBtn, 1);
  }
}

void Main::Back() {
  show(mainMenuPanel);
  hide(gameModePanl);
}

// Hides every vehicle first, so at most one is left standing. With four vehicles, index 2 shows
// the third and index 7 falls back to the first; an empty list shows nothing.
void Main::MainMenuShowSpecialCars() {
  for (const auto& car : showSpecialCars) hide(car);
  const int n = static_cast<int>(showSpecialCars.size());
  if (mianMenuSpecialCarNum >= 0 && mianMenuSpecialCarNum < n) {
    show(showSpecialCars[static_cast<std::size_t>(mianMenuSpecialCarNum)]);
  } else if (n > 0) {
    // A stored index the showcase does not cover (a damaged save): the podium shows the
    // vehicle every player owns rather than standing empty.
    show(showSpecialCars[0]);
  }
}

// --- Rewarded offers -----------------------------------------------------------------------

// Each offer hands the service its reward, and what the player keeps of it when the menu is
// gone by the time the reward comes (Play loads the store 0.1 s after its press, and the ad
// plays on over it): the coins, or the pass for every level.
void Main::OfferReward(void (Main::*reward)(), std::function<void()> kept) {
  // The service is created by the splash and survives loads. When there is none, the press does
  // nothing and no reward is given.
  if (MediationManager* ads = MediationManager::instance.get())
    ads->ShowRewardedAd(RewardAction(*this, reward, std::move(kept)));
}
// The second reward captures nothing of the menu, since it runs when the menu is gone. It stores
// the same pass as GiveRewardTryAnyLevel, so the player keeps it either way.
void Main::TryAnyLevel() {
  OfferReward(&Main::GiveRewardTryAnyLevel, [] {
    Prefs::SetInt(PrefKeys::RewardedLevelPlay, 1);
    // A mode pressed as the video closed: the level selection is up already, and opens now.
    if (LevelSelection* levels = LevelSelection::Instance.get()) levels->OpenEveryLevel();
  });
}
// Each row ties the method that offers a reward to the method that gives it and to the amount.
// Both ways of paying out read the amount from here, so they cannot differ.
const Main::CoinOffer Main::kCoinOffers[5] = {
    {&Main::GetReward250Fun, &Main::Give250Reward, 250},
    {&Main::GetShopReward250Fun, &Main::GiveShopReward250, 250},
    {&Main::GetReward700Fun, &Main::GiveReward700, 700},
    {&Main::GetReward1200Fun, &Main::GiveReward1200, 1200},
    {&Main::GetReward1800Fun, &Main::Give1800Reward, 1800},
};

// Matches either method of a row, so offering and giving share one lookup. A new offer needs its
// own row: a method not in the table would get the first one's 250 coins.
const Main::CoinOffer& Main::OfferOf(void (Main::*op)()) {
  for (const CoinOffer& o : kCoinOffers)
    if (o.offer == op || o.give == op) return o;
  return kCoinOffers[0];  // every operation of the table is in it
}

// The fallback only adds the coins, because the wallet text and the coin panel went with the menu.
// The amount is copied into it, so it needs nothing from this object.
void Main::OfferCoins(void (Main::*offer)()) {
  const CoinOffer& o = OfferOf(offer);
  OfferReward(o.give, [coins = o.coins] { Coins::Add(coins); });
}
// Each of these passes its own address as the key to the table. GetReward700Fun finds the third
// row: with the menu still up GiveReward700 adds the 700, and with the menu gone the fallback adds
// the same 700.
void Main::GetReward250Fun() { OfferCoins(&Main::GetReward250Fun); }
void Main::GetShopReward250Fun() { OfferCoins(&Main::GetShopReward250Fun); }
void Main::GetReward700Fun() { OfferCoins(&Main::GetReward700Fun); }
void Main::GetReward1200Fun() { OfferCoins(&Main::GetReward1200Fun); }
void Main::GetReward1800Fun() { OfferCoins(&Main::GetReward1800Fun); }

void Main::GiveCoins(void (Main::*give)()) {
  // The coins are added before the wallet refreshes its text, so that the text can show the new
  // balance.
  Coins::Add(OfferOf(give).coins);
  if (Vorn_CoinsManager* wallet = Vorn_CoinsManager::Instance.get()) wallet->UpdateTextCoins();
  show(shopShowCoinPanel);
}
void Main::Give250Reward() { GiveCoins(&Main::Give250Reward); }
void Main::GiveShopReward250() { GiveCoins(&Main::GiveShopReward250); }
void Main::GiveReward700() { GiveCoins(&Main::GiveReward700); }
void Main::GiveReward1200() { GiveCoins(&Main::GiveReward1200); }
void Main::Give1800Reward() { GiveCoins(&Main::Give1800Reward); }

// Opens the mode buttons for this visit only: no mode's own preference is written, and start()
// goes by those the next time. What lasts is the pass, which makes the level selection open every
// level.
void Main::GiveRewardTryAnyLevel() {
  hide(careerModeImage);
  hide(nightModeImage);
  hide(rainModeImage);
  hide(timerModeImage);
  enable(careerModeInteractible, true);
  enable(nightModeInteractible, true);
  enable(rainModeInteractible, true);
  enable(timerModeInteractibe, true);
  Prefs::SetInt(PrefKeys::RewardedLevelPlay, 1);
}

// --- Coin shop -----------------------------------------------------------------------------

void Main::ShopCoinsPanelCloseOkBtn() { hide(shopShowCoinPanel); }

// The shop button is hidden while the shop is open; StoreBackBtn brings it back.
void Main::StoreBtnClicked() {
  if (auto* a = analytics()) a->QVT_Shop_Click();
  hide(storeButton);
  show(storeModePanel);
}

void Main::StoreBackBtn() {
  show(mainMenuPanel);
  hide(storeBgPanel);
  // The shop button went away when the shop opened; without it back, the shop could not be
  // opened again until the menu reloads.
  show(storeButton);
}

// The three tab handlers each light one marker and put out the other two, so one is lit after any
// press.
void Main::PressedCoinsClr() {
  show(pressedCoinsClr);
  hide(pressedItmesClr);
  hide(pressedWWClr);
}
void Main::PressedItemsClr() {
  show(pressedItmesClr);
  hide(pressedCoinsClr);
  hide(pressedWWClr);
}
void Main::PressedWWClr() {
  show(pressedWWClr);
  hide(pressedCoinsClr);
  hide(pressedItmesClr);
}

// --- Settings, sound and exit --------------------------------------------------------------

void Main::SettingBtn() { show(settingPanel); }
void Main::CrossBtn() { hide(crossSettingPanelBtn); }

// The volume is stored first and then applied from the store, so the two agree. Without an audio
// service the choice is still kept for the next start.
void Main::SoundOn() {
  Prefs::SetFloat(PrefKeys::Sound, 1.0f);
  if (auto* audio = engine().get<axle::Audio>()) audio->set_master_volume(Prefs::GetFloat(PrefKeys::Sound));
  Options::Vibrate();
  hide(OnImage);
  show(OffImage);
}

void Main::SoundOff() {
  // Stored as exactly 0, which start() compares against to show the switch as off.
  Prefs::SetFloat(PrefKeys::Sound, 0.0f);
  if (auto* audio = engine().get<axle::Audio>()) audio->set_master_volume(Prefs::GetFloat(PrefKeys::Sound));
  Options::Vibrate();
  show(OnImage);
  hide(OffImage);
}

// Changes only the look of the switch; the volume and the stored value belong to SoundOn and
// SoundOff. start() uses its counterpart below to show a muted game.
void Main::PressedSoundOnBtn() {
  show(pressedSoundOnBtn);
  hide(pressedSoundOffBtn);
}
void Main::PressedSoundOffBtn() {
  hide(pressedSoundOnBtn);
  show(pressedSoundOffBtn);
}

void Main::Exit() { show(ExitPanel); }
void Main::YesExitPanl() { engine().quit(); }
void Main::NoExitPanel() { hide(ExitPanel); }

// Takes the name of a setting, not an address. A setting that is empty, or a missing service,
// makes the press do nothing.
void Main::OpenLink(const char* setting) {
  const auto* settings = engine().get<axle::Settings>();
  auto* links = engine().get<axle::Links>();
  if (!settings || !links) return;
  const std::string url = settings->get_string(setting);
  if (!url.empty()) links->open(url);
}

void Main::More() { OpenLink("links.more"); }

// The press is reported even if no page opens after it.
void Main::OnRateUs() {
  if (auto* a = analytics()) a->QVT_Rate_Click();
  const auto* settings = engine().get<axle::Settings>();
  auto* links = engine().get<axle::Links>();
  if (!settings || !links) return;
  const std::string listing = settings->get_string("links.listing");
  const std::string package = settings->get_string("app.package_id");
  // The package id is appended as it stands, so the listing setting has to end exactly where the
  // id begins.
  if (!listing.empty()) links->open(listing + package);
}

void Main::Wait() {
  if (auto* a = analytics()) a->MainMenu();
}

// The pair reads and writes one stored number, which counts as 0 until it is first set.
int Main::FirstTime2() { return Prefs::GetInt(PrefKeys::FirstTime2, 0); }
void Main::FirstTime2(int value) { Prefs::SetInt(PrefKeys::FirstTime2, value); }
