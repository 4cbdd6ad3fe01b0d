/*
 * Reads a light's position and direction from its object's transform on each call, and keeps the
 * Fx list in step with enabling and disabling.
 */
#include "platform/fx/light.h"

#include "platform/core/engine.h"
#include "platform/fx/fx.h"

namespace axle {

Light::Light(LightType t, const Color& c, float i) : type(t), color(c), intensity(i) {}

Vec3 Light::position() const { return transform().position(); }
Vec3 Light::direction() const { return transform().forward(); }

void Light::on_enable() {
  if (Fx* fx = engine().get<Fx>()) fx->enlist(*this);
}

void Light::on_disable() {
  if (Fx* fx = engine().get<Fx>()) fx->delist(*this);
}

}  // namespace axle
