/*
 * Stores RGBA8 pictures and shares them by name. generate() calls a paint function at each pixel
 * centre, writes the colours through set_pixel() and hands the result to add(), which sizes the
 * buffer, files it as const and bumps the version. find() gives null for an unknown name.
 */
#include "platform/fx/texture.h"

#include <algorithm>
#include <cmath>

namespace axle {
namespace {
std::uint8_t to_byte(float v) {
  // Clamping first keeps the result within 0..255; 0.5 becomes 127.5, which rounds to 128.
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

Color Texture::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return kClear;
  const std::size_t at =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  return Color(rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]) / 255.0f;
}

void Texture::set_pixel(int x, int y, const Color& c) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  const std::size_t at =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  // Extends a short buffer with zero bytes before the write; at full size it changes nothing.
  rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  for (int i = 0; i < 4; ++i) rgba[at + static_cast<std::size_t>(i)] = to_byte(c[i]);
}

TexturePtr TextureRegistry::add(Texture texture) {
  texture.rgba.resize(static_cast<std::size_t>(std::max(0, texture.width)) *
                      static_cast<std::size_t>(std::max(0, texture.height)) * 4);
  // Copied before the move below empties the texture it comes from.
  std::string name = texture.name;
  auto ptr = std::make_shared<const Texture>(std::move(texture));
  // Replacing an entry leaves holders of the old pointer with the old picture.
  textures_[std::move(name)] = ptr;
  ++version_;
  return ptr;
}

TexturePtr TextureRegistry::generate(std::string name, int width, int height,
                                     const std::function<Color(float u, float v)>& fn) {
  Texture t{std::move(name), std::max(0, width), std::max(0, height), {}};
  t.rgba.resize(static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4);
  for (int y = 0; y < t.height; ++y) {
    for (int x = 0; x < t.width; ++x) {
      // Half a pixel in: width 4 gives u = 0.125, 0.375, 0.625 and 0.875.
      const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(t.width);
      const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(t.height);
      t.set_pixel(x, y, fn(u, v));
    }
  }
  return add(std::move(t));
}

TexturePtr TextureRegistry::find(std::string_view name) const {
  auto it = textures_.find(std::string(name));
  return it == textures_.end() ? nullptr : it->second;
}

}  // namespace axle
