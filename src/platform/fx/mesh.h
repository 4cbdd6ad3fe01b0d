// Triangle meshes built from simple solids in code (box, sphere, cylinder, capsule, plane,
// cone, wedge, tapered box) and combined into bigger shapes with MeshBuilder (a vehicle body of boxes and
// four wheel cylinders). A mesh is shared read-only by every renderer that shows it.
//
// Conventions: solids are centred on the origin; cylinder, capsule and cone stand along +y.
// Triangles wind so that cross(b - a, c - a) points out of the solid, and each vertex normal
// points out too. In this engine's world (x right, y up, z forward) that makes front faces
// clockwise on screen: a GL renderer sets glFrontFace(GL_CW).
#pragma once

#include "platform/core/math.h"
#include "platform/fx/color.h"

#include <glm/mat4x4.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace axle {

struct Bounds {
  Vec3 min{0.0f};
  Vec3 max{0.0f};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
  bool contains(const Vec3& p, float slack = 1e-5f) const;
};

struct Mesh {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  /// Empty, or one per vertex (combined meshes carry each part's colour here).
  std::vector<Color> colors;
  /// Three per triangle.
  std::vector<std::uint32_t> indices;
  Bounds bounds;

  std::size_t vertex_count() const { return positions.size(); }
  std::size_t triangle_count() const { return indices.size() / 3; }
  /// Set bounds from the positions (builders do this; call it after editing by hand).
  void recompute_bounds();
};

using MeshPtr = std::shared_ptr<const Mesh>;

/// Hand a finished mesh over for sharing.
MeshPtr share(Mesh mesh);

namespace meshes {

/// A box of the given edge lengths; every face has its own vertices and uvs 0..1.
Mesh box(const Vec3& size = Vec3(1.0f));
/// segments around the y axis (at least 3), rings from pole to pole (at least 2).
Mesh sphere(float radius = 0.5f, int segments = 24, int rings = 16);
/// Axis along y, flat caps.
Mesh cylinder(float radius = 0.5f, float height = 1.0f, int segments = 24);
/// Axis along y; height is the whole length, caps included (at least 2 x radius).
Mesh capsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int cap_rings = 6);
/// Apex up (+y), base down.
Mesh cone(float radius = 0.5f, float height = 1.0f, int segments = 24);
/// A ramp: full width along x, rising from the bottom at -z to the top at +z, so a vehicle
/// driving forward (+z) climbs it. The back (+z) face is vertical.
Mesh wedge(const Vec3& size = Vec3(1.0f));
/// A box narrowing upward: its bottom face base (x, z) wide at y = -height / 2, its top face
/// top (x, z) at +height / 2, shifted by top_shift_z along z (a vehicle's cabin: the
/// windscreen and rear window are its sloping ends).
Mesh tapered_box(const Vec2& base, const Vec2& top, float height, float top_shift_z = 0.0f);
/// A flat rectangle in the xz plane facing +y (one-sided), split into cells per side.
Mesh plane(const Vec2& size = Vec2(10.0f), int cells = 1);

}  // namespace meshes

/// Puts parts together into one mesh, each placed by a matrix and tinted by a colour (kept
/// in the vertex colours). Mirroring matrices keep the triangles facing out.
class MeshBuilder {
 public:
  MeshBuilder& add(const Mesh& part, const glm::mat4& placement, const Color& color = kWhite);
  MeshBuilder& add(const Mesh& part, const Vec3& position, const Quat& rotation = kIdentity,
                   const Vec3& scale = Vec3(1.0f), const Color& color = kWhite);
  std::size_t part_count() const { return parts_; }
  Mesh build() const;

 private:
  Mesh mesh_;
  std::size_t parts_ = 0;
};

}  // namespace axle
