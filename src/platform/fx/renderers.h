// What gets drawn: a MeshRenderer shows a shared mesh with a material, a SpriteRenderer a
// flat coloured picture (a garage cell). Enabled on an active object means drawn.
#pragma once

#include "platform/core/component.h"
#include "platform/fx/color.h"
#include "platform/fx/material.h"
#include "platform/fx/mesh.h"

#include <string>

namespace axle {

class MeshRenderer final : public Component {
 public:
  /// A fresh white material when none is given.
  explicit MeshRenderer(MeshPtr mesh = nullptr, MaterialPtr material = nullptr);

  const MeshPtr& mesh() const { return mesh_; }
  void set_mesh(MeshPtr mesh) { mesh_ = std::move(mesh); }
  /// Never null. Shared with whoever else holds it; edit it to change them all.
  const MaterialPtr& material() const { return material_; }
  void set_material(MaterialPtr material);
  /// This renderer's own tint, multiplied with the material's colour (white: none).
  const Color& color() const { return color_; }
  void set_color(const Color& color) { color_ = color; }
  /// Material colour times tint: what a renderer uses as the base colour.
  Color final_color() const { return material_->color * color_; }
  bool cast_shadows = true;

  /// The mesh's bounds carried into the world (an axis-aligned box around them).
  Bounds world_bounds() const;

 protected:
  void on_enable() override;
  void on_disable() override;

 private:
  MeshPtr mesh_;
  MaterialPtr material_;
  Color color_ = kWhite;
};

/// A picture on a rectangle in the object's local xy plane, centred, facing -z (the side a
/// camera looking along +z sees). The texture is optional; the colour tints it.
class SpriteRenderer final : public Component {
 public:
  explicit SpriteRenderer(std::string sprite = {}, const Color& color = kWhite,
                          const Vec2& size = Vec2(1.0f));

  const std::string& sprite() const { return sprite_; }
  const Color& color() const { return color_; }
  void set_color(const Color& color) { color_ = color; }
  const Vec2& size() const { return size_; }
  void set_size(const Vec2& size) { size_ = size; }
  /// Sprites draw in rising order after the opaque scene.
  int sorting_order = 0;

 protected:
  void on_enable() override;
  void on_disable() override;

 private:
  std::string sprite_;
  Color color_;
  Vec2 size_;
};

}  // namespace axle
