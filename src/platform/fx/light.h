// Lights: the sun of a day level, the street lamps of a night level, a vehicle's headlights.
// A light shines while it is enabled on an active object; Fx::lights() lists those.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/fx/color.h"

namespace axle {

enum class LightType { Directional, Point, Spot };

class Light final : public Component {
 public:
  explicit Light(LightType type = LightType::Point, const Color& color = kWhite, float intensity = 1.0f);

  LightType type;
  Color color;
  float intensity;
  /// Point and spot lights: how far the light reaches, in scene units.
  float range = 10.0f;
  /// Spot lights: the full angle of the cone, in degrees.
  float spot_angle = 30.0f;
  bool cast_shadows = false;

  /// Where it shines from, and which way (the object's forward, +z): for spot and
  /// directional lights.
  Vec3 position() const;
  Vec3 direction() const;

 protected:
  void on_enable() override;
  void on_disable() override;
};

}  // namespace axle
