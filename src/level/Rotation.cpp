/*
 * Turns the object by three separate self-axis rotations each update, so their order matters.
 */
#include "level/Rotation.h"

#include "platform/core/transform.h"

void Rotation::update() {
  axle::Transform& t = transform();
  t.rotate_self(axle::Vec3(0.0f, 0.0f, z));
  t.rotate_self(axle::Vec3(x, 0.0f, 0.0f));
  t.rotate_self(axle::Vec3(0.0f, y, 0.0f));
}
