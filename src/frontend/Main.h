// The main menu's controller: at every start it decides which level modes and the garage entry
// are offered, guides a new player to career mode, opens the mode panel for a player who has
// just chosen a vehicle, and shows that vehicle. Its operations, bound to the menu's controls,
// lead to the vehicle store, the level selection and the garage, pay the rewarded offers and
// run the sound switch, the coin shop and the exit confirmation.
#pragma once

#include "state/GameConstants.h"
#include "platform/core/behaviour.h"
#include "platform/core/object.h"

#include <functional>
#include <vector>

namespace axle {
class SceneObject;
}

class Main : public axle::Behaviour {
 public:
  static constexpr double kPlayDelay = 0.1;  // game seconds before Play loads the store
  static constexpr double kWaitDelay = 1.0;  // game seconds before the menu event is sent
  /// A rewarded coin offer: the operation its control calls, the one that pays it once the
  /// video has been watched, and its coins.
  struct CoinOffer {
    void (Main::*offer)();
    void (Main::*give)();
    int coins;
  };
  /// Every coin offer, the free coins first and then the coin shop's packs in its order: what
  /// each pays is written here and nowhere else (the menu's labels show it from here).
  static const CoinOffer kCoinOffers[5];
  /// The row of kCoinOffers whose offer or give operation is op.
  static const CoinOffer& OfferOf(void (Main::*op)());

  /// The controller of the current main menu.
  inline static axle::Ref<Main> Instance;

  // Scene references, in declared order.
  axle::Ref<axle::SceneObject> ExitPanel;
  axle::Ref<axle::SceneObject> OnImage, OffImage;
  axle::Ref<axle::SceneObject> storeButton;
  axle::Ref<axle::SceneObject> storeModePanel;
  axle::Ref<axle::SceneObject> mainMenuPanel;
  axle::Ref<axle::SceneObject> gameModePanl;
  axle::Ref<axle::SceneObject> settingPanel;
  axle::Ref<axle::SceneObject> crossSettingPanelBtn;
  axle::Ref<axle::SceneObject> timerModeInteractibe, careerModeInteractible, nightModeInteractible,
      rainModeInteractible;
  axle::Ref<axle::SceneObject> careerModeImage, timerModeImage, nightModeImage, rainModeImage,
      garageModeImage;
  axle::Ref<axle::SceneObject> careerModeGlow, timerModeGlow, nightModeGlow, rainModeGlow, garageModeGlow;
  axle::Ref<axle::SceneObject> garageModeAnimation;
  axle::Ref<axle::SceneObject> garageAreaInteractible;
  axle::Ref<axle::SceneObject> backBtnInteractible;
  axle::Ref<axle::SceneObject> coinsPanel;
  axle::Ref<axle::SceneObject> modeLoadingPanel;
  axle::Ref<axle::SceneObject> gameLogo;
  std::vector<axle::Ref<axle::SceneObject>> showSpecialCars;  // one per store vehicle index
  axle::Ref<axle::SceneObject> storeBgPanel;
  /// The showcase index: "SpecialCarSelected" as the most recent menu read it at its start.
  /// It outlives the menu: the driving level reads it after the menu is gone, as
  /// `GameConstants::MenuShowcase`, the one place it is held.
  inline static int& mianMenuSpecialCarNum = GameConstants::MenuShowcase;
  axle::Ref<axle::SceneObject> pressedCoinsClr, pressedItmesClr, pressedWWClr;
  axle::Ref<axle::SceneObject> pressedSoundOnBtn, pressedSoundOffBtn;
  axle::Ref<axle::SceneObject> shopShowCoinPanel;
  axle::Ref<axle::SceneObject> UserPanel, modeScrollerAnimation;
  int SpecislCarIndex = 0;
  bool specialCar = false;
  bool isComingFromSpcialCars = true;
  bool SpecialCarPurchased = false;
  bool SpecialCarBuyButton = true;
  bool SpecialCarLockButton = true;
  int a = 0;

  // Scene flow
  void Play();
  void SelectModePlay();
  void CareerMode();
  void NightMode();
  void RainMode();
  void TimerMode();
  /// Stores the level-content index of the chosen mode (0 timer, 1 career, 2 night, 3 rain).
  void SelectGameMode(int mode);
  void Merge();
  void MergeBtn();
  void Back();
  void MainMenuShowSpecialCars();
  void IsComingFromStoreScene();

  // Rewarded offers and their rewards
  void TryAnyLevel();
  void GetReward250Fun();
  void GetShopReward250Fun();
  void GetReward700Fun();
  void GetReward1200Fun();
  void GetReward1800Fun();
  void Give250Reward();
  void GiveShopReward250();
  void GiveReward700();
  void GiveReward1200();
  void Give1800Reward();
  void GiveRewardTryAnyLevel();

  // Coin shop
  void ShopCoinsPanelCloseOkBtn();
  void StoreBtnClicked();
  void StoreBackBtn();
  void PressedCoinsClr();
  void PressedItemsClr();
  void PressedWWClr();

  // Settings, sound and exit
  void SettingBtn();
  void CrossBtn();
  void SoundOn();
  void SoundOff();
  void PressedSoundOnBtn();
  void PressedSoundOffBtn();
  void Exit();
  void YesExitPanl();
  void NoExitPanel();
  void More();
  void OnRateUs();
  void Wait();

  /// The declared "First Time2" key's accessor; nothing reads or writes it.
  static int FirstTime2();
  static void FirstTime2(int value);

 protected:
  void awake() override;
  void start() override;

 private:
  axle::Routine PlayRoutine();
  void OfferReward(void (Main::*reward)(), std::function<void()> kept);
  void OfferCoins(void (Main::*offer)());
  void GiveCoins(void (Main::*give)());
  void OpenLink(const char* setting);
};
