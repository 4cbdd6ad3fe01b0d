// Textures by name: RGBA8 pictures made in code (the sky's day and night pictures, road
// markings), kept in a small registry that materials name them from.
#pragma once

#include "platform/fx/color.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace axle {

/// The pictures the renderer paints and registers when it first draws (headless runs never
/// paint them); scenes name them by these constants in every build.
namespace textures {

/// Skies for the sky material's main texture. Longitude runs left to right (wrapping), the
/// zenith is the top row, the horizon the middle and the nadir the bottom row.
inline constexpr std::string_view kSkyDay = "sky/day";
inline constexpr std::string_view kSkyNight = "sky/night";
/// Low storm cloud all over after dark, lighter toward a hazy horizon; no stars, no moon.
inline constexpr std::string_view kSkyStorm = "sky/storm";
/// Particle shapes (ParticleSettings::texture): a soft round puff (the default for effects
/// that name none), a rain streak, a four-pointed sparkle. A particle's size is the height of
/// its quad and the quad takes its picture's proportions, so rain streaks come out tall and thin.
inline constexpr std::string_view kParticleSoft = "particle/soft";
inline constexpr std::string_view kParticleRain = "particle/rain";
inline constexpr std::string_view kParticleSpark = "particle/spark";
/// A plain white pixel: what a surface without a texture samples.
inline constexpr std::string_view kWhite = "white";

}  // namespace textures

struct Texture {
  std::string name;
  int width = 0;
  int height = 0;
  /// Rows top to bottom, 4 bytes (R, G, B, A) a pixel.
  std::vector<std::uint8_t> rgba;

  /// The pixel at column x, row y (row 0 at the top); transparent black outside.
  Color pixel(int x, int y) const;
  void set_pixel(int x, int y, const Color& c);
};

using TexturePtr = std::shared_ptr<const Texture>;

class TextureRegistry {
 public:
  /// Register (or replace) a texture under its name.
  TexturePtr add(Texture texture);
  /// A texture painted by fn(u, v) for each pixel centre, u left to right and v top to
  /// bottom, both 0..1.
  TexturePtr generate(std::string name, int width, int height,
                      const std::function<Color(float u, float v)>& fn);
  /// The same picture, painted only when it is first asked for: one that a few scenes show
  /// (the skies: driving levels only) then costs the others nothing.
  void generate_later(std::string name, int width, int height, std::function<Color(float u, float v)> fn);
  /// The texture under name (painted now when it was to be painted later), or null.
  TexturePtr find(std::string_view name) const;
  bool contains(std::string_view name) const;
  std::size_t size() const { return textures_.size() + recipes_.size(); }
  /// Counts every add; a renderer re-uploads when it changes.
  std::uint64_t version() const { return version_; }

 private:
  struct Recipe {
    int width = 0;
    int height = 0;
    std::function<Color(float u, float v)> paint;
  };
  // find() paints a recipe into a texture: both are its cache.
  mutable std::unordered_map<std::string, TexturePtr> textures_;
  mutable std::unordered_map<std::string, Recipe> recipes_;
  std::uint64_t version_ = 0;
};

}  // namespace axle
