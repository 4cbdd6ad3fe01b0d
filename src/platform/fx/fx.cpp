/*
 * Keeps the lists of live components, picks the main camera from them and advances whatever moves
 * by itself. Components enlist and delist themselves, and the lists hold plain pointers in
 * enlisting order. Fog visibility is a separate calculation that depends only on the Fog's own
 * fields.
 */
#include "platform/fx/fx.h"

#include "platform/core/engine.h"
#include "platform/fx/animation.h"
#include "platform/fx/animator.h"
#include "platform/fx/camera.h"
#include "platform/fx/light.h"
#include "platform/fx/particle_effect.h"
#include "platform/fx/renderers.h"

#include <algorithm>
#include <cmath>

namespace axle {

float Fog::visibility(float distance) const {
  if (!enabled) return 1.0f;
  const float d = std::max(0.0f, distance);
  switch (mode) {
    case FogMode::Linear:
      // Avoids dividing by zero or a negative span; the fog becomes a hard step at start.
      if (end <= start) return d < start ? 1.0f : 0.0f;
      // With start 30 and end 200, a distance of 115 gives 85 / 170 = 0.5.
      return std::clamp((end - d) / (end - start), 0.0f, 1.0f);
    case FogMode::Exponential:
      return std::exp(-density * d);
    case FogMode::ExponentialSquared:
      return std::exp(-(density * d) * (density * d));
  }
  return 1.0f;
}

// At least one pixel each way, so camera code can divide by the size.
void Fx::set_screen_size(const Vec2& pixels) { screen_size_ = glm::max(pixels, Vec2(1.0f)); }

Camera* Fx::main_camera() const {
  // Two passes, so a flagged camera wins even over a tagged one enlisted earlier.
  for (Camera* c : cameras_) {
    if (c->main_flag()) return c;
  }
  for (Camera* c : cameras_) {
    if (c->object().compare_tag("MainCamera")) return c;
  }
  return nullptr;
}

void Fx::on_animate(Engine& engine) {
  const auto dt = static_cast<float>(engine.time().delta());
  if (dt <= 0.0f) return;
  // Procedural motions first, then keyframes, then particles, so an effect emits from where
  // its object has just been moved to.
  for (std::size_t i = 0; i < animators_.size(); ++i) animators_[i]->advance(dt);
  for (std::size_t i = 0; i < animations_.size(); ++i) animations_[i]->advance(dt);
  for (std::size_t i = 0; i < particle_effects_.size(); ++i) particle_effects_[i]->advance(dt);
}

void Fx::delist(MeshRenderer& c) { std::erase(mesh_renderers_, &c); }
void Fx::delist(SpriteRenderer& c) { std::erase(sprite_renderers_, &c); }
void Fx::delist(Light& c) { std::erase(lights_, &c); }
void Fx::delist(Camera& c) { std::erase(cameras_, &c); }
void Fx::delist(ParticleEffect& c) { std::erase(particle_effects_, &c); }
void Fx::delist(Animator& c) { std::erase(animators_, &c); }
void Fx::delist(Animation& c) { std::erase(animations_, &c); }

}  // namespace axle
