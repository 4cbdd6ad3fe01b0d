// How a surface looks: a colour, a main texture by name, an emission. Materials are shared
// and mutable on purpose: switching the sky material's main texture from day to night is
// seen by everything drawn with it.
#pragma once

#include "platform/core/math.h"
#include "platform/fx/color.h"

#include <memory>
#include <string>

namespace axle {

struct Material {
  std::string name;
  Color color = kWhite;
  /// A name in the texture registry; empty for none (the colour alone).
  std::string main_texture;
  Vec2 texture_scale{1.0f};
  Vec2 texture_offset{0.0f};
  /// Light the surface gives off by itself (lamps, brake lights), added after lighting.
  Color emission = kBlack;
  /// Ignore the scene's lights (sky, sprites, glows).
  bool unlit = false;
};

using MaterialPtr = std::shared_ptr<Material>;

inline MaterialPtr make_material(const Color& color = kWhite, std::string main_texture = {}) {
  auto m = std::make_shared<Material>();
  m->color = color;
  m->main_texture = std::move(main_texture);
  return m;
}

}  // namespace axle
