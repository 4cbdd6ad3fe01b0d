/*
 * Switches between two scene objects as objects tagged as hurdles enter and leave the trigger;
 * other tags change nothing.
 */
#include "level/RedPipeHurdles.h"

#include "level/CourseTags.h"
#include "platform/core/scene_object.h"

namespace {
// Either reference may be empty; the other one is still switched.
void show(const axle::Ref<axle::SceneObject>& on, const axle::Ref<axle::SceneObject>& off) {
  if (axle::SceneObject* o = on.get()) o->set_active(true);
  if (axle::SceneObject* o = off.get()) o->set_active(false);
}
}  // namespace

void RedPipeHurdles::on_trigger_enter(axle::SceneObject& other) {
  if (other.compare_tag(CourseTags::kHurdles)) show(RedPipeLineHurdles, GreenPipeLineHurdles);
}

void RedPipeHurdles::on_trigger_exit(axle::SceneObject& other) {
  if (other.compare_tag(CourseTags::kHurdles)) show(GreenPipeLineHurdles, RedPipeLineHurdles);
}
