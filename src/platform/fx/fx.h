// The Fx system: what a renderer reads each frame (live mesh and sprite renderers, lights,
// cameras, particle effects; the sky, ambient light and fog; the textures; the screen size)
// and the clock of everything that moves by itself (animators, animations, particles), which
// it advances on game time after the frame's updates, with the tweens.
//
// Add it once at start: engine.emplace_system<Fx>(). Components register while they are live
// (enabled on an active object), so every list holds exactly what should be drawn or lit.
#pragma once

#include "platform/core/math.h"
#include "platform/core/system.h"
#include "platform/fx/color.h"
#include "platform/fx/material.h"
#include "platform/fx/texture.h"

#include <vector>

namespace axle {

class Animation;
class Animator;
class Camera;
class Engine;
class Light;
class MeshRenderer;
class ParticleEffect;
class SpriteRenderer;

enum class FogMode { Linear, Exponential, ExponentialSquared };

struct Fog {
  bool enabled = false;
  Color color{0.6f, 0.65f, 0.7f, 1.0f};
  FogMode mode = FogMode::Linear;
  /// Linear fog: clear up to start, fully fogged from end (scene units from the camera).
  float start = 30.0f;
  float end = 200.0f;
  /// Exponential fogs: thickness per scene unit.
  float density = 0.01f;
  /// How much of a surface at distance shows through: 1 clear, 0 all fog (1 when disabled).
  float visibility(float distance) const;
};

struct RenderSettings {
  /// The sky: its colour, and its main texture when it names one. Shared, so the driving
  /// level can switch the picture between day and night on the material it holds.
  MaterialPtr sky = make_material(rgb(0x8CC8F0));
  Color ambient{0.4f, 0.4f, 0.45f, 1.0f};
  float ambient_intensity = 1.0f;
  Fog fog;
};

class Fx final : public System {
 public:
  RenderSettings& render_settings() { return settings_; }
  const RenderSettings& render_settings() const { return settings_; }
  TextureRegistry& textures() { return textures_; }
  const TextureRegistry& textures() const { return textures_; }

  /// The drawable size in pixels; the window sets it, headless runs keep 1280 x 720.
  Vec2 screen_size() const { return screen_size_; }
  void set_screen_size(const Vec2& pixels);

  // --- What is live, in the order it became live ---------------------------------------
  const std::vector<MeshRenderer*>& mesh_renderers() const { return mesh_renderers_; }
  const std::vector<SpriteRenderer*>& sprite_renderers() const { return sprite_renderers_; }
  const std::vector<Light*>& lights() const { return lights_; }
  const std::vector<Camera*>& cameras() const { return cameras_; }
  const std::vector<ParticleEffect*>& particle_effects() const { return particle_effects_; }
  const std::vector<Animator*>& animators() const { return animators_; }
  const std::vector<Animation*>& animations() const { return animations_; }

  /// The camera flagged main, else the first live camera tagged "MainCamera", else null.
  Camera* main_camera() const;

  void on_animate(Engine& engine) override;

  // --- For the components themselves ---------------------------------------------------
  void enlist(MeshRenderer& c) { mesh_renderers_.push_back(&c); }
  void enlist(SpriteRenderer& c) { sprite_renderers_.push_back(&c); }
  void enlist(Light& c) { lights_.push_back(&c); }
  void enlist(Camera& c) { cameras_.push_back(&c); }
  void enlist(ParticleEffect& c) { particle_effects_.push_back(&c); }
  void enlist(Animator& c) { animators_.push_back(&c); }
  void enlist(Animation& c) { animations_.push_back(&c); }
  void delist(MeshRenderer& c);
  void delist(SpriteRenderer& c);
  void delist(Light& c);
  void delist(Camera& c);
  void delist(ParticleEffect& c);
  void delist(Animator& c);
  void delist(Animation& c);

 private:
  RenderSettings settings_;
  TextureRegistry textures_;
  Vec2 screen_size_{1280.0f, 720.0f};
  std::vector<MeshRenderer*> mesh_renderers_;
  std::vector<SpriteRenderer*> sprite_renderers_;
  std::vector<Light*> lights_;
  std::vector<Camera*> cameras_;
  std::vector<ParticleEffect*> particle_effects_;
  std::vector<Animator*> animators_;
  std::vector<Animation*> animations_;
};

}  // namespace axle
