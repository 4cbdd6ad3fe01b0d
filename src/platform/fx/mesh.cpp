/*
 * Builds triangle meshes from a few shared routines. Flat-sided solids hand their corners to
 * add_polygon, which gives each face its own vertices and picks the winding from the normal; round
 * solids describe an outline as strips of rings, which lathe turns around the y axis. The plane
 * writes its grid directly. Each solid passes through finish, which sets the bounds last, once the
 * positions are final. MeshBuilder then appends placed and tinted copies of such parts to one
 * mesh, shifting their indices and keeping the vertex arrays equally long.
 */
#include "platform/fx/mesh.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

namespace axle {

// The limits are inclusive, and slack widens the box on each side, so points on a face still count
// after rounding.
bool Bounds::contains(const Vec3& p, float slack) const {
  return p.x >= min.x - slack && p.y >= min.y - slack && p.z >= min.z - slack && p.x <= max.x + slack &&
         p.y <= max.y + slack && p.z <= max.z + slack;
}

void Mesh::recompute_bounds() {
  if (positions.empty()) {
    bounds = {};
    return;
  }
  // Starting from a real vertex rather than zero keeps the origin out of the box when the mesh
  // lies away from it.
  bounds.min = bounds.max = positions.front();
  for (const Vec3& p : positions) {
    bounds.min = glm::min(bounds.min, p);
    bounds.max = glm::max(bounds.max, p);
  }
}

MeshPtr share(Mesh mesh) { return std::make_shared<const Mesh>(std::move(mesh)); }

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Positions, normals and uvs grow together here so that one index fits all three; the returned
// index is what triangles refer to.
std::uint32_t add_vertex(Mesh& m, const Vec3& p, const Vec3& n, const Vec2& uv) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
  return static_cast<std::uint32_t>(m.positions.size() - 1);
}

// A flat convex polygon with its own vertices, fanned from the first corner and wound so
// that it faces along normal.
void add_polygon(Mesh& m, std::initializer_list<Vec3> corners, std::initializer_list<Vec2> uvs,
                 const Vec3& normal) {
  const Vec3 n = glm::normalize(normal);
  std::vector<std::uint32_t> ids;
  auto uv = uvs.begin();
  for (const Vec3& p : corners) ids.push_back(add_vertex(m, p, n, *uv++));
  // This reference points into the positions vector, so it is taken only after the last corner has
  // been added; a later push could move the storage.
  const Vec3& a = m.positions[ids[0]];
  // The first three corners decide the winding for the whole polygon, which therefore needs at
  // least three corners, convex and in order around the edge. Four corners give (0, 1, 2) and (0,
  // 2, 3), or (0, 2, 1) and (0, 3, 2) when flipped.
  const bool flip = glm::dot(glm::cross(m.positions[ids[1]] - a, m.positions[ids[2]] - a), n) < 0.0f;
  for (std::size_t i = 1; i + 1 < ids.size(); ++i) {
    m.indices.push_back(ids[0]);
    m.indices.push_back(ids[flip ? i + 1 : i]);
    m.indices.push_back(ids[flip ? i : i + 1]);
  }
}

// One ring of a solid of revolution: radius and height, the outward normal in the (radial,
// up) plane, and the texture's v. A pole is a single point (drawn as a fan).
struct Ring {
  float r;
  float y;
  Vec2 n;
  float v;
  bool pole = false;
};

// Turns strips of rings around the y axis. Within a strip neighbouring rings are joined by
// a band; strips meet at hard edges (their own vertices, their own normals). Rings go from
// the top of the outline to the bottom, which is what makes the bands face outward.
void lathe(Mesh& m, const std::vector<std::vector<Ring>>& strips, int segments) {
  const float step = 2.0f * kPi / static_cast<float>(segments);
  for (const auto& strip : strips) {
    float r_max = 0.0f;
    bool flat = true;  // a cap: planar texture mapping
    for (const Ring& ring : strip) {
      r_max = std::max(r_max, ring.r);
      // A strip is a cap when none of its normals lean outward; its uvs then come from x and z
      // scaled by the widest ring, which puts the centre at (0.5, 0.5).
      flat = flat && ring.n.x == 0.0f;
    }
    std::vector<std::uint32_t> first;  // first vertex of each ring
    for (const Ring& ring : strip) {
      first.push_back(static_cast<std::uint32_t>(m.positions.size()));
      // An open ring repeats its first position at the end, so that u can reach 1 there instead of
      // running back to 0 across the last segment. A pole gets one vertex per segment, set half a
      // step along, so each fan triangle has a normal and u from its own middle.
      const int count = ring.pole ? segments : segments + 1;
      for (int j = 0; j < count; ++j) {
        const float t = ring.pole ? (static_cast<float>(j) + 0.5f) : static_cast<float>(j);
        const float theta = t * step;
        const float s = std::sin(theta), c = std::cos(theta);
        const float r = ring.pole ? 0.0f : ring.r;
        const Vec3 p(r * s, ring.y, r * c);
        const Vec3 n = glm::normalize(Vec3(ring.n.x * s, ring.n.y, ring.n.x * c));
        const Vec2 uv = flat ? Vec2(0.5f + 0.5f * s * r / r_max, 0.5f + 0.5f * c * r / r_max)
                             : Vec2(t / static_cast<float>(segments), ring.v);
        add_vertex(m, p, n, uv);
      }
    }
    for (std::size_t i = 0; i + 1 < strip.size(); ++i) {
      const Ring& ra = strip[i];
      const Ring& rb = strip[i + 1];
      // Two poles in a row have no width between them, so there is nothing to join.
      if (ra.pole && rb.pole) continue;
      for (int j = 0; j < segments; ++j) {
        const std::uint32_t a0 = first[i] + static_cast<std::uint32_t>(j), a1 = a0 + 1;
        const std::uint32_t b0 = first[i + 1] + static_cast<std::uint32_t>(j), b1 = b0 + 1;
        // A pole has only one vertex per segment, so its triangles use just a0 or b0 on that side;
        // at the last segment a1 or b1 would fall outside the pole's vertices.
        if (ra.pole) {
          m.indices.insert(m.indices.end(), {a0, b0, b1});
        } else if (rb.pole) {
          m.indices.insert(m.indices.end(), {a0, b0, a1});
        } else {
          m.indices.insert(m.indices.end(), {a0, b0, a1, a1, b0, b1});
        }
      }
    }
  }
}

// Rings of a sphere of radius r from pole to pole, split at the equator by a straight band
// of length 2 * half (a capsule; none for a sphere).
std::vector<Ring> rounded_rings(float r, float half, int rings_per_half) {
  std::vector<Ring> out;
  const float top = half + r, bottom = -half - r;
  // The texture's v follows height, not arc length: 0 at the bottom pole and 1 at the top.
  auto v_of = [&](float y) { return (y - bottom) / (top - bottom); };
  for (int hemi = 0; hemi < 2; ++hemi) {
    const float offset = hemi == 0 ? half : -half;
    for (int i = 0; i <= rings_per_half; ++i) {
      // With no straight band both hemispheres would place a ring at the same height, joined by
      // triangles of no area. A capsule keeps both rings, and the band between them is its
      // straight side.
      if (hemi == 1 && i == 0 && half <= 0.0f) continue;  // the sphere's equator, once
      const float phi =
          (static_cast<float>(hemi) + static_cast<float>(i) / static_cast<float>(rings_per_half)) *
          (kPi * 0.5f);
      Ring ring{r * std::sin(phi), offset + r * std::cos(phi), Vec2(std::sin(phi), std::cos(phi)), 0.0f};
      ring.pole = (hemi == 0 && i == 0) || (hemi == 1 && i == rings_per_half);
      ring.v = v_of(ring.y);
      out.push_back(ring);
    }
  }
  return out;
}

Mesh finish(Mesh m) {
  m.recompute_bounds();
  return m;
}

}  // namespace

namespace meshes {

Mesh box(const Vec3& size) {
  Mesh m;
  const Vec3 h = size * 0.5f;
  const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {1.0f, -1.0f}) {
      const Vec3 n = axes[axis] * sign;
      // Taking the next two axes in cyclic order makes u cross v point along the positive axis.
      // For the negative face the corners keep that order and add_polygon reverses the triangles.
      const Vec3 u = axes[(axis + 1) % 3] * h[(axis + 1) % 3];
      const Vec3 v = axes[(axis + 2) % 3] * h[(axis + 2) % 3];
      const Vec3 c = n * h[axis];
      add_polygon(m, {c - u - v, c + u - v, c + u + v, c - u + v}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, n);
    }
  }
  return finish(std::move(m));
}

Mesh sphere(float radius, int segments, int rings) {
  Mesh m;
  // Each hemisphere gets half the rings, so an odd count rounds down: 7 becomes 3 per half, or 6
  // bands in all.
  const int half = std::max(1, std::max(2, rings) / 2);
  lathe(m, {rounded_rings(radius, 0.0f, half)}, std::max(3, segments));
  return finish(std::move(m));
}

Mesh capsule(float radius, float height, int segments, int cap_rings) {
  Mesh m;
  // Half the straight part: height 2 and radius 0.5 leave 0.5, a band of length 1. A height below
  // twice the radius gives 0, which is a plain sphere.
  const float half = std::max(0.0f, height * 0.5f - radius);
  lathe(m, {rounded_rings(radius, half, std::max(1, cap_rings))}, std::max(3, segments));
  return finish(std::move(m));
}

Mesh cylinder(float radius, float height, int segments) {
  Mesh m;
  const float h = height * 0.5f;
  const Vec2 up(0, 1), out(1, 0), down(0, -1);
  // The rim rings appear twice with different normals, once for a cap and once for the side, so
  // lighting keeps a sharp edge there.
  lathe(m,
        {
            {{0, h, up, 0, true}, {radius, h, up, 0}},
            {{radius, h, out, 1}, {radius, -h, out, 0}},
            {{radius, -h, down, 0}, {0, -h, down, 0, true}},
        },
        std::max(3, segments));
  return finish(std::move(m));
}

Mesh cone(float radius, float height, int segments) {
  Mesh m;
  const float h = height * 0.5f;
  // The outline runs by (radius, -height), and (height, radius) is perpendicular to it. Radius 3
  // and height 4 give a normal of (0.8, 0.6).
  const Vec2 slant = glm::normalize(Vec2(height, radius));
  const Vec2 down(0, -1);
  lathe(m,
        {
            {{0, h, slant, 1, true}, {radius, -h, slant, 0}},
            {{radius, -h, down, 0}, {0, -h, down, 0, true}},
        },
        std::max(3, segments));
  return finish(std::move(m));
}

Mesh wedge(const Vec3& size) {
  Mesh m;
  const Vec3 h = size * 0.5f;
  const Vec3 b0(-h.x, -h.y, -h.z), b1(h.x, -h.y, -h.z), b2(h.x, -h.y, h.z), b3(-h.x, -h.y, h.z);
  const Vec3 t2(h.x, h.y, h.z), t3(-h.x, h.y, h.z);
  add_polygon(m, {b0, b1, b2, b3}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0, -1, 0});
  add_polygon(m, {b3, b2, t2, t3}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0, 0, 1});
  // The slope climbs by size.y over size.z, so (0, size.z, -size.y) is at right angles to it,
  // facing up and back; add_polygon brings it to unit length.
  add_polygon(m, {b0, b1, t2, t3}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0, size.z, -size.y});
  add_polygon(m, {b1, b2, t2}, {{0, 0}, {1, 0}, {1, 1}}, {1, 0, 0});
  add_polygon(m, {b0, b3, t3}, {{1, 0}, {0, 0}, {0, 1}}, {-1, 0, 0});
  return finish(std::move(m));
}

Mesh tapered_box(const Vec2& base, const Vec2& top, float height, float top_shift_z) {
  Mesh m;
  const float y = height * 0.5f;
  const Vec2 b = base * 0.5f, t = top * 0.5f;
  // Bottom corners 0-3 and top corners 4-7, each counter-clockwise seen from above.
  const Vec3 c[8] = {{-b.x, -y, -b.y}, {b.x, -y, -b.y}, {b.x, -y, b.y}, {-b.x, -y, b.y},
                     {-t.x, y, top_shift_z - t.y}, {t.x, y, top_shift_z - t.y}, {t.x, y, top_shift_z + t.y},
                     {-t.x, y, top_shift_z + t.y}};
  const Vec3 centre(0.0f, 0.0f, top_shift_z * 0.5f);
  const auto face = [&](int i0, int i1, int i2, int i3) {
    // The cross product's sign depends on the order of the corners, so the normal is turned to
    // point away from the solid's centre. This lets the calls below list corners in either
    // direction, as long as they go around the face.
    Vec3 n = glm::cross(c[i1] - c[i0], c[i2] - c[i0]);
    if (glm::dot(n, (c[i0] + c[i2]) * 0.5f - centre) < 0.0f) n = -n;
    add_polygon(m, {c[i0], c[i1], c[i2], c[i3]}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, n);
  };
  face(0, 1, 2, 3);  // bottom
  face(4, 5, 6, 7);  // top
  face(0, 1, 5, 4);  // back (-z)
  face(3, 2, 6, 7);  // front (+z)
  face(1, 2, 6, 5);  // right
  face(0, 3, 7, 4);  // left
  return finish(std::move(m));
}

Mesh plane(const Vec2& size, int cells) {
  Mesh m;
  const int n = std::max(1, cells);
  const Vec3 up(0, 1, 0);
  for (int iz = 0; iz <= n; ++iz) {
    for (int ix = 0; ix <= n; ++ix) {
      const float u = static_cast<float>(ix) / static_cast<float>(n);
      const float v = static_cast<float>(iz) / static_cast<float>(n);
      add_vertex(m, {(u - 0.5f) * size.x, 0.0f, (v - 0.5f) * size.y}, up, {u, v});
    }
  }
  // Must match the order of the loops above, x fastest. Two cells per side make 9 shared vertices
  // and 8 triangles.
  const auto at = [&](int ix, int iz) { return static_cast<std::uint32_t>(iz * (n + 1) + ix); };
  for (int iz = 0; iz < n; ++iz) {
    for (int ix = 0; ix < n; ++ix) {
      // (x, z) to (x, z + 1) to (x + 1, z): cross of +z and +x is +y.
      m.indices.insert(m.indices.end(), {at(ix, iz), at(ix, iz + 1), at(ix + 1, iz)});
      m.indices.insert(m.indices.end(), {at(ix + 1, iz), at(ix, iz + 1), at(ix + 1, iz + 1)});
    }
  }
  return finish(std::move(m));
}

}  // namespace meshes

MeshBuilder& MeshBuilder::add(const Mesh& part, const glm::mat4& placement, const Color& color) {
  const auto base = static_cast<std::uint32_t>(mesh_.positions.size());
  // The inverse transpose keeps normals perpendicular under uneven scaling: stretching x by 2
  // turns (1, 1, 0) into (0.5, 1, 0) before normalising. The placement must be invertible, so no
  // axis may be scaled to zero.
  const glm::mat3 normal_matrix = glm::transpose(glm::inverse(glm::mat3(placement)));
  for (std::size_t i = 0; i < part.positions.size(); ++i) {
    mesh_.positions.push_back(Vec3(placement * glm::vec4(part.positions[i], 1.0f)));
    // Parts may lack normals, uvs or colours; filling in defaults keeps one entry per vertex, so
    // later parts stay aligned with their indices.
    mesh_.normals.push_back(i < part.normals.size() ? glm::normalize(normal_matrix * part.normals[i])
                                                    : Vec3(0, 1, 0));
    mesh_.uvs.push_back(i < part.uvs.size() ? part.uvs[i] : Vec2(0.0f));
    mesh_.colors.push_back(color * (i < part.colors.size() ? part.colors[i] : kWhite));
  }
  // A mirror turns the winding inside out; swap two corners to keep the faces outward.
  const bool mirrored = glm::determinant(glm::mat3(placement)) < 0.0f;
  for (std::size_t i = 0; i + 2 < part.indices.size(); i += 3) {
    // Part indices count from the part's own first vertex, so they are shifted by the number of
    // vertices already present before this call.
    mesh_.indices.push_back(base + part.indices[i]);
    mesh_.indices.push_back(base + part.indices[mirrored ? i + 2 : i + 1]);
    mesh_.indices.push_back(base + part.indices[mirrored ? i + 1 : i + 2]);
  }
  ++parts_;
  return *this;
}

MeshBuilder& MeshBuilder::add(const Mesh& part, const Vec3& position, const Quat& rotation, const Vec3& scale,
                              const Color& color) {
  // The matrices apply from right to left: scale in the part's own axes, then rotate, then move. A
  // negative scale on one axis mirrors the part, which the matrix overload handles.
  glm::mat4 m = glm::translate(glm::mat4(1.0f), position);
  m *= glm::mat4_cast(rotation);
  m = glm::scale(m, scale);
  return add(part, m, color);
}

Mesh MeshBuilder::build() const {
  // Works on a copy, so the builder can take more parts and build again; add leaves the bounds
  // alone, so they are computed here.
  Mesh m = mesh_;
  m.recompute_bounds();
  return m;
}

}  // namespace axle
