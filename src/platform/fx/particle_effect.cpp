/*
 * Simulates one object's particles from a seeded random sequence. Enabling the component enlists
 * it with the engine's Fx system; each advance() then ages and moves the live particles, drops the
 * expired ones and only afterwards calls emit(), so newborn particles start at age 0. play() and
 * stop() set flags and timers that the next advance() acts on. Random draws share the one rng_
 * state, so adding or reordering a draw changes what follows it.
 */
#include "platform/fx/particle_effect.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/fx/fx.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace axle {
namespace {
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// Xorshift turns a zero state into zero again, so a seed of 0 is swapped for a fixed non-zero one.
std::uint32_t seed_state(std::uint32_t seed) { return seed == 0 ? 0x9E3779B9u : seed; }
}  // namespace

ParticleEffect::ParticleEffect(ParticleSettings settings)
    : settings_(std::move(settings)), rng_(seed_state(settings_.seed)) {}

void ParticleEffect::set_settings(ParticleSettings settings) {
  // Live particles keep their velocity, lifetime and tint, but take the new colours, end size and
  // gravity at the next advance().
  settings_ = std::move(settings);
  rng_ = seed_state(settings_.seed);
}

// xorshift32: the same numbers on every platform and library, which std's distributions
// do not promise.
float ParticleEffect::random01() {
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The top 24 bits fit a float exactly, so the result can be 0 but never reaches 1.
  return static_cast<float>(rng_ >> 8) * (1.0f / 16777216.0f);
}

void ParticleEffect::play() {
  if (emitting_) return;
  emitting_ = true;
  burst_due_ = true;
  cycle_time_ = 0.0f;
  rate_carry_ = 0.0f;
}

void ParticleEffect::stop(bool clear) {
  emitting_ = false;
  burst_due_ = false;
  if (clear) particles_.clear();
}

Vec3 ParticleEffect::world_position(const Particle& p) const {
  return settings_.world_space ? p.position : transform().transform_point(p.position);
}

void ParticleEffect::emit(int count) {
  const Transform& t = transform();
  const Quat rot = settings_.world_space ? t.rotation() : kIdentity;
  const Vec3 origin = settings_.world_space ? t.position() : Vec3(0.0f);
  for (int i = 0; i < count; ++i) {
    // At the cap the rest of the request is dropped, not owed to a later step; emitted_ counts
    // only particles really made.
    if (static_cast<int>(particles_.size()) >= settings_.max_particles) return;
    Vec3 offset(0.0f);
    Vec3 dir(0.0f, 1.0f, 0.0f);
    switch (settings_.shape) {
      case EmitShape::Point: {
        // An even height z with an even angle spreads directions evenly over the sphere; two even
        // angles would crowd the poles.
        const float z = 2.0f * random01() - 1.0f;
        const float a = kTwoPi * random01();
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        dir = {r * std::cos(a), z, r * std::sin(a)};
        break;
      }
      case EmitShape::Cone: {
        const float a = kTwoPi * random01();
        const float spread = glm::radians(settings_.cone_angle) * random01();
        // The square root spreads starts evenly over the disc's area. The direction reuses angle
        // a, so particles lean outward from where they start.
        const float disc = settings_.radius * std::sqrt(random01());
        offset = {disc * std::cos(a), 0.0f, disc * std::sin(a)};
        dir = {std::sin(spread) * std::cos(a), std::cos(spread), std::sin(spread) * std::sin(a)};
        break;
      }
      case EmitShape::Box: {
        const Vec3 u(random01() - 0.5f, random01() - 0.5f, random01() - 0.5f);
        offset = u * settings_.box_size;
        break;
      }
    }
    Particle p;
    p.position = origin + rot * offset;
    p.velocity = rot * dir * random_in(settings_.speed);
    // advance() divides by the lifetime, so it must stay above zero.
    p.lifetime = std::max(1e-3f, random_in(settings_.lifetime));
    p.start_size = p.size = random_in(settings_.size);
    if (!settings_.palette.empty()) {
      const auto pick = static_cast<std::size_t>(random01() * static_cast<float>(settings_.palette.size()));
      // Rounding in the float product could reach size(), hence the min.
      p.tint = settings_.palette[std::min(pick, settings_.palette.size() - 1)];
    }
    p.color = settings_.color * p.tint;
    p.age = 0.0f;
    particles_.push_back(p);
    ++emitted_;
  }
}

void ParticleEffect::advance(float dt) {
  if (dt <= 0.0f) return;
  // Gravity is in world axes; a local-space effect feels it through the object's rotation.
  const Vec3 gravity =
      settings_.world_space ? settings_.gravity : glm::inverse(transform().rotation()) * settings_.gravity;
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    const float f = std::min(1.0f, p.age / p.lifetime);
    p.color = (settings_.color + (settings_.end_color - settings_.color) * f) * p.tint;
    p.size = p.start_size * (1.0f + (settings_.end_size - 1.0f) * f);
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (!emitting_) return;
  if (burst_due_) {
    burst_due_ = false;
    emit(settings_.burst);
  }
  float left = dt;
  // A long step is cut at cycle ends: with duration 1 and looping, a dt of 2.5 from a cycle's
  // start runs spans of 1, 1 and 0.5, with a burst at both ends passed.
  while (emitting_ && left > 0.0f) {
    const float duration = std::max(1e-3f, settings_.duration);
    const float span = std::min(left, duration - cycle_time_);
    rate_carry_ += settings_.rate * span;
    // Whole particles are emitted and the fraction is kept: at rate 10 and dt 0.016 each step adds
    // 0.16, so the seventh reaches 1.12, emits one and keeps 0.12.
    const int n = static_cast<int>(rate_carry_);
    rate_carry_ -= static_cast<float>(n);
    emit(n);
    cycle_time_ += span;
    left -= span;
    if (cycle_time_ + 1e-6f >= duration) {
      if (settings_.looping) {
        cycle_time_ = 0.0f;
        emit(settings_.burst);
      } else {
        emitting_ = false;
      }
    }
  }
}

void ParticleEffect::on_enable() {
  if (Fx* fx = engine().get<Fx>()) {
    fx->enlist(*this);
  } else if (!reported_missing_) {
    reported_missing_ = true;
    log::error("ParticleEffect on " + object().name() + " will not move: the engine has no Fx system");
  }
  if (settings_.play_on_enable) play();
}

// Switching an effect's object off clears it: rain that comes back starts afresh.
void ParticleEffect::on_disable() {
  stop(true);
  if (Fx* fx = engine().get<Fx>()) fx->delist(*this);
}

}  // namespace axle
