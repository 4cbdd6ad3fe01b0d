/*
 * Turns press and release of the brake control into the state of both brake lights. The driven car
 * is looked up anew on each change; without one, or without its CarHandler, the press is still
 * recorded but no light changes.
 */
#include "level/BrakeLight.h"

#include "level/CarHandler.h"
#include "level/GamePlay.h"
#include "platform/core/scene_object.h"

void BrakeLight::Booltrue() {
  isPressing = true;
  BrakeFun();
}

void BrakeLight::Boolfalse() {
  isPressing = false;
  BrakeFun();
}

void BrakeLight::BrakeFun() {
  axle::SceneObject* car = GamePlay::DrivenCar();
  CarHandler* handler = car ? car->get<CarHandler>() : nullptr;
  if (!handler) return;
  if (axle::SceneObject* l = handler->carBrakeLightL.get()) l->set_active(isPressing);
  if (axle::SceneObject* r = handler->carBrakeLightR.get()) r->set_active(isPressing);
}
