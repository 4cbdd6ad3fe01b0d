// Colours: linear RGBA, each channel 0..1.
#pragma once

#include <glm/vec4.hpp>

namespace axle {

using Color = glm::vec4;

inline const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline const Color kBlack{0.0f, 0.0f, 0.0f, 1.0f};
inline const Color kClear{0.0f, 0.0f, 0.0f, 0.0f};

/// 0xRRGGBB (alpha 1) as a colour, the way artists write them.
constexpr Color rgb(unsigned hex) {
  return {static_cast<float>((hex >> 16) & 0xFF) / 255.0f, static_cast<float>((hex >> 8) & 0xFF) / 255.0f,
          static_cast<float>(hex & 0xFF) / 255.0f, 1.0f};
}

}  // namespace axle
