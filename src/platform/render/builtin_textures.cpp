#include "platform/render/builtin_textures.h"

#include "platform/core/color.h"
#include "platform/fx/texture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace axle {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float hash(int x, int y) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8da6b343u ^ static_cast<std::uint32_t>(y) * 0xd8163841u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<float>(h & 0xFFFFFF) / 16777215.0f;
}

float smooth(float t) { return t * t * (3.0f - 2.0f * t); }

// Value noise that wraps every `period` cells along x, so the sky has no seam behind you.
float noise(float x, float y, int period) {
  const int ix = static_cast<int>(std::floor(x));
  const int iy = static_cast<int>(std::floor(y));
  const float fx = smooth(x - static_cast<float>(ix));
  const float fy = smooth(y - static_cast<float>(iy));
  const auto at = [&](int cx, int cy) { return hash(((cx % period) + period) % period, cy); };
  const float a = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * fx;
  const float b = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * fx;
  return a + (b - a) * fy;
}

float fbm(float x, float y, int period) {
  float sum = 0.0f;
  float amp = 0.5f;
  for (int o = 0; o < 4; ++o) {
    sum += amp * noise(x, y, period);
    x *= 2.0f;
    y *= 2.0f;
    period *= 2;
    amp *= 0.5f;
  }
  return sum;
}

Color mix(const Color& a, const Color& b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

// Angle between two directions given by longitude u and elevation e (radians).
float angle_between(float u1, float e1, float u2, float e2) {
  const float c = std::sin(e1) * std::sin(e2) + std::cos(e1) * std::cos(e2) * std::cos(2.0f * kPi * (u1 - u2));
  return std::acos(std::clamp(c, -1.0f, 1.0f));
}

// The skies' own colours, overhead and at the horizon.
constexpr Color kDaySkyTop = rgb(0x2F7BD0);
constexpr Color kDaySkyHorizon = rgb(0xCFE8F5);
constexpr Color kNightSkyTop = rgb(0x050918);
constexpr Color kNightSkyHorizon = rgb(0x1E2B4D);

// The day is smooth; the night's stars want 0.35 degrees a texel both ways to stay sharp.
constexpr int kDayWidth = 512;
constexpr int kDayHeight = 256;
constexpr int kSkyWidth = 1024;
constexpr int kSkyHeight = 512;

Color day_sky(float u, float v) {
  const float e = (0.5f - v) * kPi;  // elevation, radians
  if (e < 0.0f) {
    // Below the horizon: haze fading to a dull ground colour (usually hidden by the course).
    return mix(kDaySkyHorizon, rgb(0x9DB4A0), -e / (0.5f * kPi) * 3.0f);
  }
  const float up = std::pow(e / (0.5f * kPi), 0.55f);
  Color c = mix(kDaySkyHorizon, kDaySkyTop, up);
  // The sun, high in the south-west, with a wide warm glow.
  const float sun = angle_between(u, e, 0.15f, 0.6f);
  c = mix(c, rgb(0xFFF6D8), std::exp(-sun * sun * 14.0f) * 0.55f);
  c = mix(c, rgb(0xFFFFF4), std::clamp((0.045f - sun) * 120.0f, 0.0f, 1.0f));
  // Clouds, thickest a little above the horizon, thinning toward the zenith.
  const float band = std::clamp(1.0f - std::abs(e - 0.35f) / 0.4f, 0.0f, 1.0f);
  if (band <= 0.0f) return {c.r, c.g, c.b, 1.0f};
  const float n = fbm(u * 12.0f, e * 10.0f, 12);
  const float cloud = std::clamp((n - 0.52f) * 3.2f, 0.0f, 1.0f) * band;
  c = mix(c, mix(rgb(0xFFFFFF), rgb(0xC9D6E3), n * 0.6f), cloud * 0.9f);
  c.a = 1.0f;
  return c;
}

Color night_sky(float u, float v) {
  const float e = (0.5f - v) * kPi;
  if (e < 0.0f) return mix(kNightSkyHorizon, rgb(0x0A0E18), -e / (0.5f * kPi) * 3.0f);
  const float up = std::pow(e / (0.5f * kPi), 0.45f);
  Color c = mix(kNightSkyHorizon, kNightSkyTop, up);
  // A warm glow of distant towns along the horizon.
  c = mix(c, rgb(0x4A3A4A), std::exp(-e * 9.0f) * 0.5f);
  // Stars: at most one in each cell of 6 x 6 texels, a texel or so across, fading out near
  // the horizon's haze.
  const float tx = u * kSkyWidth / 6.0f;
  const float ty = v * kSkyHeight / 6.0f;
  const int cx = static_cast<int>(tx);
  const int cy = static_cast<int>(ty);
  const float h = hash(cx + 7, cy + 911);
  if (h > 0.82f) {
    const float px = static_cast<float>(cx) + 0.25f + 0.5f * hash(cx, cy);
    const float py = static_cast<float>(cy) + 0.25f + 0.5f * hash(cy, cx);
    const float d = std::hypot(tx - px, ty - py) * 6.0f;  // in texels
    const float star = std::clamp(1.2f - d, 0.0f, 1.0f) * (0.35f + 0.65f * (h - 0.82f) / 0.18f) *
                       std::clamp(e * 5.0f, 0.0f, 1.0f);
    c = mix(c, rgb(0xF4F6FF), star);
  }
  // The moon, with a faint halo and darker seas.
  const float moon = angle_between(u, e, 0.62f, 0.75f);
  c = mix(c, rgb(0x3A4A78), std::exp(-moon * moon * 30.0f) * 0.5f);
  if (moon < 0.06f) {
    const float sea = fbm(u * 90.0f, e * 40.0f, 90);
    c = mix(c, mix(rgb(0xF2F0E6), rgb(0xB9B8B0), sea), std::clamp((0.06f - moon) * 200.0f, 0.0f, 1.0f));
  }
  c.a = 1.0f;
  return c;
}

Color storm_sky(float u, float v) {
  const float e = (0.5f - v) * kPi;
  if (e < 0.0f) return mix(rgb(0x2A3340), rgb(0x10141A), -e / (0.5f * kPi) * 3.0f);
  const float up = std::pow(e / (0.5f * kPi), 0.5f);
  Color c = mix(rgb(0x3A4452), rgb(0x12161E), up);
  // Heavy cloud in rolls, darker underneath, over the whole sky.
  const float n = fbm(u * 10.0f, e * 7.0f, 10);
  c = mix(c, mix(rgb(0x4C5664), rgb(0x1A1F28), n), 0.55f * std::clamp(1.2f - e, 0.3f, 1.0f));
  c.a = 1.0f;
  return c;
}

Color soft(float u, float v) {
  const float d = std::hypot(u - 0.5f, v - 0.5f) * 2.0f;
  const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
  return {1.0f, 1.0f, 1.0f, a * a * (3.0f - 2.0f * a)};
}

Color rain(float u, float v) {
  // A thin vertical streak, brighter at its head (the bottom) like a falling drop.
  const float across = std::clamp(1.0f - std::abs(u - 0.5f) * 2.2f, 0.0f, 1.0f);
  const float along = std::clamp(std::sin(v * kPi), 0.0f, 1.0f) * (0.4f + 0.6f * v);
  return {0.85f, 0.9f, 1.0f, across * along};
}

Color spark(float u, float v) {
  const float x = std::abs(u - 0.5f) * 2.0f;
  const float y = std::abs(v - 0.5f) * 2.0f;
  const float star = std::clamp(1.0f - (x * y * 14.0f + std::hypot(x, y) * 0.9f), 0.0f, 1.0f);
  const float core = std::clamp(1.0f - std::hypot(x, y) * 3.0f, 0.0f, 1.0f);
  return {1.0f, 1.0f, 1.0f, std::max(star, core)};
}

}  // namespace

void register_builtin_textures(TextureRegistry& registry) {
  // The skies (2.5 MB of pixels) are the driving levels' alone.
  registry.generate_later(std::string(textures::kSkyDay), kDayWidth, kDayHeight, day_sky);
  registry.generate_later(std::string(textures::kSkyNight), kSkyWidth, kSkyHeight, night_sky);
  registry.generate_later(std::string(textures::kSkyStorm), kDayWidth, kDayHeight, storm_sky);
  registry.generate(std::string(textures::kParticleSoft), 32, 32, soft);
  registry.generate(std::string(textures::kParticleRain), 8, 64, rain);
  registry.generate(std::string(textures::kParticleSpark), 32, 32, spark);
  registry.generate(std::string(textures::kWhite), 1, 1, [](float, float) { return kWhite; });
}

}  // namespace axle
