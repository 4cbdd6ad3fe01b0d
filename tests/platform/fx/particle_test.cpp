// Particle effects on game time: a burst emits then dies, stop() lets the particles in the
// air finish, looping keeps the rate, shapes put particles where they say, and a seed gives
// the same particles every run.
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/fx/fx.h"
#include "platform/fx/particle_effect.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <cmath>

namespace axle {
namespace {

// Runs particle effects through whole engine frames and checks how many particles exist, where
// they are and when they end. burst_of() gives settings whose only source is a single burst, and
// make() puts an effect with given settings on a new object. A frame advances game time by 1/60 s,
// so the frame counts in the tests are times: 30 frames are half a second. Effects built from
// burst_of() wait for play(), while those from default settings start by themselves when enabled.
ParticleSettings burst_of(int n) {
  ParticleSettings s;
  s.looping = false;
  s.rate = 0.0f;
  s.burst = n;
  s.duration = 0.1f;
  // Equal ends make the random range a single value, so every particle dies at the same age and
  // the tests can count frames exactly.
  s.lifetime = {0.5f, 0.5f};
  s.speed = {2.0f, 2.0f};
  s.shape = EmitShape::Point;
  s.play_on_enable = false;
  return s;
}

class FxParticles : public ::testing::Test {
 protected:
  void SetUp() override { log::set_console(false); }
  ParticleEffect& make(const ParticleSettings& s, const Vec3& at = Vec3(0.0f)) {
    SceneObject& o = engine.create_object("Effect");
    o.transform().set_position(at);
    return o.add<ParticleEffect>(s);
  }
  Engine engine;
  Fx& fx = engine.emplace_system<Fx>();
};

TEST_F(FxParticles, ABurstEmitsOnceThenDies) {
  ParticleEffect& fx_burst = make(burst_of(20), {1, 2, 3});
  EXPECT_FALSE(fx_burst.is_alive());
  fx_burst.play();
  engine.run_frames(2);
  EXPECT_EQ(fx_burst.particle_count(), 20u);
  for (const Particle& p : fx_burst.particles()) {
    // Out from the point in every direction at the start speed.
    EXPECT_NEAR(glm::length(p.position - Vec3(1, 2, 3)), 2.0f * p.age, 1e-4f);
  }
  engine.run_frames(6);  // past the 0.1 s cycle: no second burst
  // Emitting and alive are separate states: after 8 frames, about 0.13 s, the 0.1 s cycle is over
  // but the particles live for 0.5 s.
  EXPECT_FALSE(fx_burst.is_emitting());
  EXPECT_TRUE(fx_burst.is_alive());
  EXPECT_EQ(fx_burst.emitted(), 20u);
  engine.run_frames(24);  // half a second after the burst
  EXPECT_EQ(fx_burst.particle_count(), 0u);
  EXPECT_FALSE(fx_burst.is_alive());
}

TEST_F(FxParticles, StopEndsEmissionButLetsParticlesFinishTheirLives) {
  ParticleSettings s;
  s.rate = 60.0f;
  s.lifetime = {1.0f, 1.0f};
  ParticleEffect& rain = make(s);
  engine.run_frames(30);  // plays on enable
  const std::size_t in_air = rain.particle_count();
  // Half a second at 60 per second is 30 particles; one fewer is accepted for rounding at a
  // frame's edge.
  EXPECT_GE(in_air, 29u);
  rain.stop();
  EXPECT_FALSE(rain.is_emitting());
  engine.run_frames(1);
  EXPECT_LE(rain.particle_count(), in_air);
  const std::uint64_t emitted = rain.emitted();
  // With the frame before, this is 59 frames since the stop, about 0.98 s, just short of the 1 s
  // lifetime. The three frames that follow pass it.
  engine.run_frames(58);
  EXPECT_TRUE(rain.is_alive());  // the last ones were born just before the stop
  EXPECT_EQ(rain.emitted(), emitted);
  engine.run_frames(3);
  EXPECT_FALSE(rain.is_alive());

  rain.play();
  engine.run_frames(10);
  EXPECT_GT(rain.particle_count(), 0u);
  // Passing true removes the particles at once, with no frame needed, unlike the plain stop()
  // above.
  rain.stop(true);
  EXPECT_EQ(rain.particle_count(), 0u);
}

TEST_F(FxParticles, ALoopKeepsItsRateAndBurstsEveryCycleUpToTheCap) {
  ParticleSettings s;
  s.rate = 30.0f;
  s.burst = 5;
  s.duration = 0.5f;
  s.lifetime = {10.0f, 10.0f};
  ParticleEffect& loop = make(s);
  engine.run_frames(110);  // 1.83 s: 55 from the rate, 5 at the start of each of 4 cycles
  EXPECT_NEAR(static_cast<double>(loop.emitted()), 55.0 + 4.0 * 5.0, 1.0);
  EXPECT_TRUE(loop.is_emitting());

  // In 60 frames the rate alone would give about 30 particles and none would die within their 10
  // s, so only the cap can hold the count at 12.
  s.max_particles = 12;
  ParticleEffect& capped = make(s);
  engine.run_frames(60);
  EXPECT_EQ(capped.particle_count(), 12u);
}

TEST_F(FxParticles, ShapesPlaceAndAimParticlesInTheObjectsFrame) {
  ParticleSettings cone;
  cone.shape = EmitShape::Cone;
  cone.cone_angle = 20.0f;
  cone.radius = 0.5f;
  cone.rate = 600.0f;
  cone.speed = {1.0f, 3.0f};
  ParticleEffect& jet = make(cone, {0, 1, 0});
  jet.transform().set_euler_angles({90, 0, 0});  // its +y now points along world +z
  const Vec3 aim = jet.transform().up();

  ParticleSettings box;
  box.shape = EmitShape::Box;
  box.box_size = {10, 1, 10};
  // A negative speed sends particles against the direction they are aimed, so this unturned box
  // rains downwards.
  box.speed = {-15.0f, -15.0f};
  box.rate = 600.0f;
  ParticleEffect& rain = make(box, {0, 20, 0});

  engine.run_frames(1);
  // One frame at 600 per second gives about 10 particles. Without this check an empty effect would
  // skip the loop and pass.
  ASSERT_GT(jet.particle_count(), 5u);
  for (const Particle& p : jet.particles()) {
    // Rounding can push the dot product slightly past 1, where acos returns NaN, so it is clamped
    // first.
    const float angle =
        glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(p.velocity), aim), -1.0f, 1.0f)));
    EXPECT_LE(angle, 20.0f + 1e-3f);
  }
  ASSERT_GT(rain.particle_count(), 5u);
  for (const Particle& p : rain.particles()) {
    // The box is centred on the object, so a size of 10 reaches 5 to either side.
    EXPECT_LE(std::abs(p.position.x), 5.0f);
    EXPECT_LE(std::abs(p.position.z), 5.0f);
    EXPECT_LT(p.velocity.y, 0.0f);  // falling
  }
}

TEST_F(FxParticles, TheSameSeedGivesTheSameParticles) {
  ParticleSettings s = burst_of(8);
  s.speed = {1.0f, 4.0f};
  s.gravity = {0, -9.81f, 0};
  ParticleEffect& a = make(s);
  ParticleEffect& b = make(s);
  // Set after a and b are made, so those two share the default seed and c differs from them in
  // nothing but its seed.
  s.seed = 7;
  ParticleEffect& c = make(s);
  for (ParticleEffect* e : {&a, &b, &c}) e->play();
  engine.run_frames(10);
  ASSERT_EQ(a.particle_count(), 8u);
  bool differs = false;
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(a.particles()[i].position, b.particles()[i].position);
    differs = differs || a.particles()[i].position != c.particles()[i].position;
  }
  EXPECT_TRUE(differs);
}

TEST_F(FxParticles, APaletteGivesEachParticleOneOfItsColoursThroughItsLife) {
  ParticleSettings s = burst_of(60);
  s.lifetime = {1.0f, 1.0f};
  s.color = Color(1.0f, 1.0f, 1.0f, 1.0f);
  s.end_color = Color(1.0f, 1.0f, 1.0f, 0.0f);  // fades out
  s.palette = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1)};
  ParticleEffect& e = make(s);
  e.play();
  engine.run_frames(31);  // about half way through their lives
  ASSERT_EQ(e.particle_count(), 60u);
  int seen[3] = {0, 0, 0};
  for (const Particle& p : e.particles()) {
    const int k = p.color.r > 0.0f ? 0 : p.color.g > 0.0f ? 1 : 2;
    ++seen[k];
    // Its own colour, whole, and the fade over life on top.
    EXPECT_EQ(p.tint, s.palette[static_cast<std::size_t>(k)]);
    EXPECT_NEAR(p.color[k], 1.0f, 1e-5f);
    EXPECT_NEAR(p.color.a, 1.0f - p.age / p.lifetime, 1e-4f);
  }
  for (int n : seen) EXPECT_GT(n, 5);
}

TEST_F(FxParticles, PausedTimeFreezesAndDeactivationClears) {
  ParticleSettings s;
  s.rate = 60.0f;
  ParticleEffect& e = make(s);
  engine.run_frames(10);
  const std::size_t n = e.particle_count();
  const Vec3 first = e.particles().front().position;
  // At scale 0 the frames still run but game time stands still, so nothing is emitted, ages or
  // moves.
  engine.time().set_scale(0.0f);
  engine.run_frames(30);
  EXPECT_EQ(e.particle_count(), n);
  EXPECT_EQ(e.particles().front().position, first);
  engine.time().set_scale(1.0f);

  e.object().set_active(false);
  // Checked without running a frame: deactivation itself must clear the particles and take the
  // effect off the list.
  EXPECT_EQ(e.particle_count(), 0u);
  EXPECT_FALSE(e.is_alive());
  EXPECT_TRUE(fx.particle_effects().empty());
  e.object().set_active(true);  // plays again on enable
  EXPECT_TRUE(e.is_emitting());
  EXPECT_EQ(fx.particle_effects().size(), 1u);
}

}  // namespace
}  // namespace axle
