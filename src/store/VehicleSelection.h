// The vehicle store: one vehicle at a time in a 3D view, with its price or its owned state and
// three stat bars. The player browses, buys with coins, and confirms the vehicle to drive;
// confirming or leaving returns to the main menu. A short balance opens the cash dialog,
// whose video offer pays coins.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/object.h"

#include <vector>

namespace axle {
class Button;
class Image;
class ParticleEffect;
class SceneObject;
class Text;
class Transform;
}  // namespace axle

class VehicleSelection : public axle::Behaviour {
 public:
  static constexpr double kLeaveSeconds = 1.0;  // game seconds of loading screen before the menu
  static constexpr int kVideoReward = 100;
  static constexpr int kDummyReward = 500;
  static constexpr const char* kClickClip = "click";

  /// The store controller of the current scene.
  inline static axle::Ref<VehicleSelection> Instance;

  // Set in the scene, in declared order.
  std::vector<axle::Ref<axle::Transform>> Bikes;  // the 3D vehicles, one per vehicle index
  axle::Ref<axle::ParticleEffect> CarSpwnParticle;
  axle::Ref<axle::ParticleEffect> CarBuyParticle;
  int currentCar = 0;
  int B = 0;
  std::vector<int> prices;  // coins per vehicle index; 0 is free
  axle::Ref<axle::SceneObject> buy;
  axle::Ref<axle::Text> price;
  axle::Ref<axle::Text> TotalEarning;
  axle::Ref<axle::SceneObject> priceImg;
  axle::Ref<axle::SceneObject> select;
  axle::Ref<axle::SceneObject> cashDialog;
  axle::Ref<axle::SceneObject> Bikes3D;
  axle::Ref<axle::Image> blncFill, speedFill, accelFill;
  axle::Ref<axle::SceneObject> imgLock;
  axle::Ref<axle::Button> left, right;
  axle::Ref<axle::Image> loading;
  axle::Ref<axle::Image> noAdsPanel;
  int SpecislCarIndex = 0;

  void Next();
  void Pre();
  void Unlock();
  void Ok();
  void Select();
  void Back();
  void Extras(int j);
  void show_RewardedVideo();
  void GiveRewardLevel();
  void DummyReward();
  void noAdsCancel();
  void SpecialCar();

  /// The cash dialog's video offer, bound beside show_RewardedVideo: a rewarded ad whose
  /// reward is GiveRewardLevel. When no ad comes on screen, the no-video panel opens; when the
  /// ad is closed before it pays, the 3D view comes back, so the store never stands empty.
  void RequestCashVideo();

  /// Whether the shown vehicle is locked now (priced and not owned).
  bool IsLocked(int index) const;

 protected:
  void awake() override;
  void start() override;
  void update() override;

 private:
  axle::Routine dia_Select();
  axle::Routine dia_Back();
  void NoCashVideo();
  void PlayClick();
  void ShowBike(int index, bool shown);
  int PriceOf(int index) const;
  void ShowBalance();
  void RestoreView();

  int currCarPrice = 0;
};
