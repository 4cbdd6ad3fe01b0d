#include "level/ExplosionPartiales.h"

#include "level/CourseTags.h"
#include "platform/core/scene_object.h"

void ExplosionPartiales::on_trigger_enter(axle::SceneObject& other) {
  if (!other.compare_tag(CourseTags::kPlayer) || !explosionMaterials) return;
  axle::Transform* at = explosionPosition.get();
  // The template places the effect relative to its parent.
  engine().instantiate(explosionMaterials, at ? &at->object() : nullptr);
}
