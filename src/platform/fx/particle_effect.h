// Particle effects: rain, an explosion, sparkles around a bought vehicle. A small, seeded
// simulation on game time, so the same run gives the same particles; a renderer draws
// particles() as coloured, sized points or quads.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/fx/color.h"

#include <cstdint>
#include <string>
#include <vector>

namespace axle {

/// Where particles are born. Point: at the object, flying out in every direction (a
/// burst). Cone: from a disc of radius around the object's +y, within angle degrees of it.
/// Box: anywhere in a box of box_size centred on the object, flying along its +y (give a
/// negative speed for rain falling from a box in the sky).
enum class EmitShape { Point, Cone, Box };

struct Range {
  float min;
  float max;
};

struct ParticleSettings {
  /// Seconds of one emission cycle.
  float duration = 1.0f;
  /// Start a new cycle when one ends; otherwise emission stops after one cycle.
  bool looping = true;
  /// Particles per second while emitting.
  float rate = 10.0f;
  /// Particles at the start of every cycle (a one-burst effect: looping off, rate 0).
  int burst = 0;
  int max_particles = 500;
  /// Seconds each particle lives, scene units per second it starts with.
  Range lifetime{1.0f, 1.0f};
  Range speed{1.0f, 1.0f};
  Range size{0.1f, 0.1f};
  /// Size at the end of life as a fraction of the start size.
  float end_size = 1.0f;
  /// Colour over a particle's life, from start to end.
  Color color = kWhite;
  Color end_color = kWhite;
  /// When not empty, each particle is born with one of these, picked at random, and takes
  /// the colour over life times it (confetti of many colours in one effect, one draw).
  std::vector<Color> palette;
  /// Acceleration in scene units per s^2, in world axes (0, -9.81, 0 for real falling).
  Vec3 gravity{0.0f};
  EmitShape shape = EmitShape::Cone;
  /// Cone: half angle in degrees, and the radius of the disc particles start from.
  float cone_angle = 25.0f;
  float radius = 0.0f;
  Vec3 box_size{1.0f};
  /// Particles stay where they were born in the world (true) or move with the object.
  bool world_space = true;
  bool play_on_enable = true;
  std::uint32_t seed = 1;
  /// Optional texture name for the renderer.
  std::string texture;
};

struct Particle {
  /// World position (world_space) or position relative to the object.
  Vec3 position;
  Vec3 velocity;
  Color color;
  Color tint{1.0f};  // its pick of the palette (white without one)
  float size;
  float start_size;
  float age;
  float lifetime;
};

class ParticleEffect final : public Component {
 public:
  explicit ParticleEffect(ParticleSettings settings = {});

  const ParticleSettings& settings() const { return settings_; }
  /// New settings take effect at once (the random sequence restarts from the seed).
  void set_settings(ParticleSettings settings);

  /// Start emitting from the start of a cycle; a playing effect carries on.
  void play();
  /// Stop emitting; the particles in the air finish their lives unless clear is set.
  void stop(bool clear = false);
  bool is_emitting() const { return emitting_; }
  /// Emitting, or particles still alive.
  bool is_alive() const { return emitting_ || !particles_.empty(); }

  const std::vector<Particle>& particles() const { return particles_; }
  std::size_t particle_count() const { return particles_.size(); }
  Vec3 world_position(const Particle& p) const;
  /// Particles emitted since the component was made.
  std::uint64_t emitted() const { return emitted_; }

  /// One step of dt game seconds (the Fx system calls it every frame).
  void advance(float dt);

 protected:
  void on_enable() override;
  void on_disable() override;

 private:
  float random01();
  float random_in(const Range& r) { return r.min + (r.max - r.min) * random01(); }
  void emit(int count);

  ParticleSettings settings_;
  std::vector<Particle> particles_;
  std::uint32_t rng_;
  bool emitting_ = false;
  bool burst_due_ = false;
  float cycle_time_ = 0.0f;
  float rate_carry_ = 0.0f;
  std::uint64_t emitted_ = 0;
  bool reported_missing_ = false;
};

}  // namespace axle
