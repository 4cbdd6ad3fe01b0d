/*
 * Reads and writes RGBA8 pixels as float colours, and keeps pictures by name, either finished or
 * as a recipe to paint on first use. A name is in textures_ or in recipes_, never in both: add()
 * drops a recipe, generate_later() drops a finished picture, and find() turns the one into the
 * other. Both kinds of registration raise version_, while painting a recipe in find() does not.
 */
#include "platform/fx/texture.h"

#include <algorithm>
#include <cmath>

namespace axle {
namespace {
std::uint8_t to_byte(float v) {
  // Rounds to the nearest step after clamping: 0.5 gives 127.5 and so 128.
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

Color Texture::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return kClear;
  // Widened before multiplying, so large pictures do not overflow int. In a picture 4 wide, x 1
  // and y 2 give (2 * 4 + 1) * 4 = 36.
  const std::size_t at =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  return Color(rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]) / 255.0f;
}

void Texture::set_pixel(int x, int y, const Color& c) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  const std::size_t at =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  // Makes room when rgba is still empty or short; new bytes are zero, which is transparent black.
  // At the right length it changes nothing.
  rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  for (int i = 0; i < 4; ++i) rgba[at + static_cast<std::size_t>(i)] = to_byte(c[i]);
}

namespace {

Texture paint(std::string name, int width, int height, const std::function<Color(float u, float v)>& fn) {
  // A negative size becomes 0, so the loops do not run and fn is not called.
  Texture t{std::move(name), std::max(0, width), std::max(0, height), {}};
  t.rgba.resize(static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4);
  for (int y = 0; y < t.height; ++y) {
    for (int x = 0; x < t.width; ++x) {
      // Samples pixel centres: a width of 4 gives u = 0.125, 0.375, 0.625 and 0.875.
      const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(t.width);
      const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(t.height);
      t.set_pixel(x, y, fn(u, v));
    }
  }
  return t;
}

}  // namespace

TexturePtr TextureRegistry::add(Texture texture) {
  texture.rgba.resize(static_cast<std::size_t>(std::max(0, texture.width)) *
                      static_cast<std::size_t>(std::max(0, texture.height)) * 4);
  // Copied out first, because the texture is moved from before the name is used as the key.
  std::string name = texture.name;
  recipes_.erase(name);
  auto ptr = std::make_shared<const Texture>(std::move(texture));
  textures_[std::move(name)] = ptr;
  ++version_;
  return ptr;
}

TexturePtr TextureRegistry::generate(std::string name, int width, int height,
                                     const std::function<Color(float u, float v)>& fn) {
  return add(paint(std::move(name), width, height, fn));
}

void TextureRegistry::generate_later(std::string name, int width, int height,
                                     std::function<Color(float u, float v)> fn) {
  // Without this find() would go on returning the old picture. Pointers already handed out keep
  // theirs alive.
  textures_.erase(name);
  // fn is kept until the picture is painted or the name registered again, so whatever it refers to
  // must live that long.
  recipes_[std::move(name)] = {width, height, std::move(fn)};
  ++version_;
}

TexturePtr TextureRegistry::find(std::string_view name) const {
  const std::string key(name);
  if (auto it = textures_.find(key); it != textures_.end()) return it->second;
  auto recipe = recipes_.find(key);
  if (recipe == recipes_.end()) return nullptr;
  // Painted once, as add() would have it; the registry's version stays, since the picture
  // under the name is the one it always was.
  auto ptr = std::make_shared<const Texture>(paint(key, recipe->second.width, recipe->second.height, recipe->second.paint));
  // Only after painting, since the painter is called through this iterator.
  recipes_.erase(recipe);
  textures_[key] = ptr;
  return ptr;
}

// True for a recipe too, and asking does not paint it.
bool TextureRegistry::contains(std::string_view name) const {
  const std::string key(name);
  return textures_.contains(key) || recipes_.contains(key);
}

}  // namespace axle
