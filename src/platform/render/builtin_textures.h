// Pictures the game draws with, painted in code and registered by name in the Fx texture
// registry: the day and night skies and the particle shapes. The renderer registers them when
// it first draws (painting them takes a moment that headless runs need not spend); scenes name
// them by these constants in every build.
#pragma once

#include <string_view>

namespace axle {

class TextureRegistry;

namespace textures {

/// Skies for the sky material's main texture. Longitude runs left to right (wrapping), the
/// zenith is the top row, the horizon the middle and the nadir the bottom row.
inline constexpr std::string_view kSkyDay = "sky/day";
inline constexpr std::string_view kSkyNight = "sky/night";
/// Particle shapes (ParticleSettings::texture): a soft round puff (the default for effects
/// that name none), a rain streak, a four-pointed sparkle. A particle's size is the height of
/// its quad and the quad takes its picture's proportions, so rain streaks come out tall and thin.
inline constexpr std::string_view kParticleSoft = "particle/soft";
inline constexpr std::string_view kParticleRain = "particle/rain";
inline constexpr std::string_view kParticleSpark = "particle/spark";
/// A plain white pixel: what a surface without a texture samples.
inline constexpr std::string_view kWhite = "white";

}  // namespace textures

/// Paints and registers every picture above (again when called again).
void register_builtin_textures(TextureRegistry& registry);

}  // namespace axle
