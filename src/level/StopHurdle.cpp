/*
 * Turns the two wings in opposite directions, Gate1 by -90 degrees and Gate2 by +90, when an
 * object with the player's tag enters. An unset wing is skipped.
 */
#include "level/StopHurdle.h"

#include "level/CourseTags.h"
#include "platform/core/engine.h"
#include "platform/tween/tweens.h"

void StopHurdle::on_trigger_enter(axle::SceneObject& other) {
  if (!other.compare_tag(CourseTags::kPlayer)) return;
  auto* tweens = engine().get<axle::Tweens>();
  if (!tweens) return;
  if (axle::SceneObject* g = Gate1.get()) tweens->rotate_local_by(g->transform(), axle::Vec3(0.0f, 0.0f, -90.0f), kSwingSeconds);
  if (axle::SceneObject* g = Gate2.get()) tweens->rotate_local_by(g->transform(), axle::Vec3(0.0f, 0.0f, 90.0f), kSwingSeconds);
}
