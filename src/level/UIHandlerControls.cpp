// The display's drive controls: the steering scheme (remembered in "ControlSwitch"), the
// drive/reverse gear with its pedals, knobs and reverse lights, the camera's three settings,
// and the press effects of the pedals and steering buttons.
#include "level/CarHandler.h"
#include "level/GamePlay.h"
#include "level/UIHandler.h"
#include "level/UIHandlerShared.h"
#include "level/drive_controls.h"
#include "platform/audio/audio_source.h"
#include "platform/core/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/graphics.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/steering_input.h"
#include "state/GameConstants.h"
#include "state/PrefKeys.h"
#include "state/Prefs.h"

namespace {

using uihandler::SetActive;
using uihandler::SetObjectActive;

// Asks GamePlay for its follow camera first and falls back to the component on its cam object. The
// result is null when neither exists, and set_camera then does nothing.
axle::FollowCamera* follow_camera() {
  GamePlay* gp = GamePlay::Instance.get();
  if (!gp) return nullptr;
  if (axle::FollowCamera* f = gp->FollowCam()) return f;
  return gp->cam ? gp->cam->get<axle::FollowCamera>() : nullptr;
}

void set_camera(float distance, float height) {
  if (axle::FollowCamera* f = follow_camera()) {
    f->set_distance(distance);
    f->set_height(height);
  }
}

void steering_wheel(bool on) { axle::steering_switches() = {.steering_wheel_enabled = on, .tilt_enabled = false}; }
void tilt() { axle::steering_switches() = {.steering_wheel_enabled = false, .tilt_enabled = true}; }

CarHandler* player_handler() {
  axle::SceneObject* car = GamePlay::DrivenCar();
  return car ? car->get<CarHandler>() : nullptr;
}

void scale(axle::SceneObject& control, float s) { control.transform().set_local_scale(axle::Vec3(s)); }

}  // namespace

// The default view is not part of kCameraCycle. With CamShift at 0, the first press of the camera
// button gives entry 0, distance 3 and height 15.
void UIHandler::camDefualtSetting() {
  GameConstants::CamShift = 0;
  set_camera(kDefaultDistance, kDefaultHeight);
}

// Leaves the saved choice alone, because start() calls StoredControls afterwards to apply it over
// this default.
void UIHandler::controlsDefualtSetting() {
  GameConstants::controls = 0;
  steering_wheel(false);
}

void UIHandler::StoredControls() {
  switch (Prefs::GetInt(PrefKeys::ControlSwitch)) {
    case 1:
      steering_wheel(true);
      GameConstants::controls = 1;
      break;
    case 0:
      steering_wheel(false);
      GameConstants::controls = 0;
      break;
    case 2:  // tilt, chosen in the settings (the display's switch goes between the other two)
      tilt();
      GameConstants::controls = 2;
      break;
    default:
      break;  // a value of neither scheme keeps the default
  }
}

// Any non-zero scheme switches to 0, and 0 switches to 1. The choice is saved at once, so
// StoredControls finds it at the next level start.
void UIHandler::ControlsSwitching() {
  if (GameConstants::controls != 0) {
    Prefs::SetInt(PrefKeys::ControlSwitch, 0);
    steering_wheel(false);
    GameConstants::controls = 0;
  } else {
    Prefs::SetInt(PrefKeys::ControlSwitch, 1);
    steering_wheel(true);
    GameConstants::controls = 1;
  }
}

// The drive controls switch the gear's pedals, knobs and marks and keep the gear; the display
// adds the reversing beep and the vehicle's reverse lights.
void UIHandler::DriveOrReverse() {
  if (GameConstants::DriveOrReverse != 0 && GameConstants::DriveOrReverse != 1) return;  // neither gear
  const bool reverse = GameConstants::DriveOrReverse == 0;
  if (axle::AudioSource* a = audioSource.get()) reverse ? a->play() : a->stop();
  if (level::DriveControls* c = controls.get()) c->set_gear(reverse);
  if (CarHandler* car = player_handler()) {
    SetActive(car->carReverseLightL, reverse);
    SetActive(car->carReverseLightR, reverse);
  }
}

// CamShift is the index of the setting the next press applies, not the one in view. At 2 the press
// sets distance 3 and height 8, and (2 + 1) % 3 brings the index back to 0.
void UIHandler::camSwitching() {
  const int shift = GameConstants::CamShift;
  if (shift < 0 || shift > 2) return;
  // The range check above has to come first, since CamShift indexes the array directly.
  const CameraSetting& next = kCameraCycle[shift];
  set_camera(next.distance, next.height);
  GameConstants::CamShift = (shift + 1) % 3;
}

void UIHandler::SwitchSound() {
  if (axle::AudioSource* a = gamePlaySwitchSound.get()) a->play();
  if (axle::AudioSource* a = gamePlaySound.get()) a->stop();
}

// The sizes are the drive controls' (they build each control at its resting size).
using Sizes = level::DriveControls;
void UIHandler::IncreaseDriveScale(axle::SceneObject& control) { scale(control, Sizes::kDrivePedal.held); }
void UIHandler::DecreaseDriveScale(axle::SceneObject& control) { scale(control, Sizes::kDrivePedal.resting); }
void UIHandler::IncreaseReverseScale(axle::SceneObject& control) { scale(control, Sizes::kReversePedal.held); }
void UIHandler::DecreaseReverseScale(axle::SceneObject& control) { scale(control, Sizes::kReversePedal.resting); }
void UIHandler::IncreaseRightScale(axle::SceneObject& control) { scale(control, Sizes::kSteerButton.held); }
void UIHandler::DecreaseRightScale(axle::SceneObject& control) { scale(control, Sizes::kSteerButton.resting); }
void UIHandler::IncreaseLeftScale(axle::SceneObject& control) { scale(control, Sizes::kSteerButton.held); }
void UIHandler::DecreaseLeftScale(axle::SceneObject& control) { scale(control, Sizes::kSteerButton.resting); }
