/*
 * Mesh and sprite components enlist with the engine's Fx system while enabled and delist when
 * disabled; without an Fx both steps do nothing. The mesh component also turns its mesh's local
 * box into a world box.
 */
#include "platform/fx/renderers.h"

#include "platform/core/engine.h"
#include "platform/fx/fx.h"

namespace axle {

MeshRenderer::MeshRenderer(MeshPtr mesh, MaterialPtr material)
    : mesh_(std::move(mesh)), material_(material ? std::move(material) : make_material()) {}

void MeshRenderer::set_material(MaterialPtr material) {
  // final_color() dereferences the material unchecked, so null is swapped for a fresh one.
  material_ = material ? std::move(material) : make_material();
}

Bounds MeshRenderer::world_bounds() const {
  const Vec3 p = transform().position();
  if (!mesh_ || mesh_->positions.empty()) return {p, p};
  const glm::mat4 m = transform().world_matrix();
  const Bounds& b = mesh_->bounds;
  // Seeded from a real corner, since starting at zero would stretch the box to the origin.
  Bounds out{Vec3(m * glm::vec4(b.min, 1.0f)), Vec3(m * glm::vec4(b.min, 1.0f))};
  // Bits 0, 1 and 2 of i pick max over min for x, y and z: i = 5 is (max, min, max).
  for (int i = 1; i < 8; ++i) {
    const Vec3 corner((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z);
    const Vec3 w(m * glm::vec4(corner, 1.0f));
    out.min = glm::min(out.min, w);
    out.max = glm::max(out.max, w);
  }
  return out;
}

void MeshRenderer::on_enable() {
  if (Fx* fx = engine().get<Fx>()) fx->enlist(*this);
}

void MeshRenderer::on_disable() {
  if (Fx* fx = engine().get<Fx>()) fx->delist(*this);
}

SpriteRenderer::SpriteRenderer(std::string sprite, const Color& color, const Vec2& size)
    : sprite_(std::move(sprite)), color_(color), size_(size) {}

void SpriteRenderer::on_enable() {
  if (Fx* fx = engine().get<Fx>()) fx->enlist(*this);
}

void SpriteRenderer::on_disable() {
  if (Fx* fx = engine().get<Fx>()) fx->delist(*this);
}

}  // namespace axle
