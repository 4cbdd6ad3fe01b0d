/*
 * Plays the ramp's tween when the player's tag enters, and does nothing if the ramp or its
 * animation is absent.
 */
#include "level/RampAnimation.h"

#include "level/CourseTags.h"
#include "platform/core/scene_object.h"
#include "platform/tween/tween_animation.h"

void RampAnimation::on_trigger_enter(axle::SceneObject& other) {
  if (!other.compare_tag(CourseTags::kPlayer)) return;
  if (axle::SceneObject* ramp = rampAnimation.get())
    if (auto* animation = ramp->get<axle::TweenAnimation>()) animation->play();
}
