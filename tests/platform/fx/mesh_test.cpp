// The mesh builders: every solid is closed (each edge shared by exactly two triangles that
// run it in opposite directions), its faces and normals point outward, and it encloses the
// volume it should; combining parts keeps all of that and carries the parts' colours.
#include "platform/fx/mesh.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <tuple>

namespace axle {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

using Key = std::tuple<long, long, long>;
Key key_of(const Vec3& p) {
  return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

// Checks the solid is closed and outward-facing around centre; returns its signed volume.
float check_closed_outward(const Mesh& m, const Vec3& centre, const std::string& name) {
  EXPECT_EQ(m.indices.size() % 3, 0u) << name;
  EXPECT_EQ(m.normals.size(), m.vertex_count()) << name;
  EXPECT_EQ(m.uvs.size(), m.vertex_count()) << name;
  std::map<std::pair<Key, Key>, int> edges;
  float volume = 0.0f;
  for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    const std::uint32_t ia = m.indices[t], ib = m.indices[t + 1], ic = m.indices[t + 2];
    EXPECT_LT(std::max({ia, ib, ic}), m.vertex_count()) << name;
    const Vec3 a = m.positions[ia], b = m.positions[ib], c = m.positions[ic];
    const Vec3 cross = glm::cross(b - a, c - a);
    EXPECT_GT(glm::length(cross), 1e-7f) << name << ": degenerate triangle " << t / 3;
    const Vec3 face = glm::normalize(cross);
    // Convex solids: a face looks away from the centre, and so do its corners' normals.
    EXPECT_GT(glm::dot(face, (a + b + c) / 3.0f - centre), 0.0f) << name << ": inward face " << t / 3;
    for (std::uint32_t i : {ia, ib, ic})
      EXPECT_GT(glm::dot(face, m.normals[i]), 0.0f) << name << ": normal " << i;
    volume += glm::dot(a, glm::cross(b, c)) / 6.0f;
    ++edges[{key_of(a), key_of(b)}];
    ++edges[{key_of(b), key_of(c)}];
    ++edges[{key_of(c), key_of(a)}];
  }
  int open = 0;
  for (const auto& [edge, count] : edges) {
    auto back = edges.find({edge.second, edge.first});
    if (count != 1 || back == edges.end() || back->second != 1) ++open;
  }
  EXPECT_EQ(open, 0) << name << ": edges not shared by exactly one opposite triangle";
  return volume;
}

TEST(FxMesh, SolidsAreClosedFaceOutwardAndHoldTheirVolume) {
  struct Case {
    std::string name;
    Mesh mesh;
    float volume;
    float tolerance;  // fraction: round solids are a little smaller than the true ones
    Vec3 size;
    Vec3 centre{0.0f};  // a point well inside (the wedge's slope runs through the origin)
  };
  const Case cases[] = {
      {"box", meshes::box({1, 2, 3}), 6.0f, 1e-4f, {1, 2, 3}},
      {"sphere", meshes::sphere(1.0f, 32, 16), 4.0f / 3.0f * kPi, 0.04f, {2, 2, 2}},
      {"coarse sphere", meshes::sphere(1.0f, 3, 2), 1.0f, 0.01f, {0, 2, 0}},
      {"cylinder", meshes::cylinder(0.5f, 2.0f, 32), kPi * 0.25f * 2.0f, 0.02f, {1, 2, 1}},
      {"capsule",
       meshes::capsule(0.5f, 3.0f, 32, 8),
       kPi * 0.25f * 2.0f + 4.0f / 3.0f * kPi * 0.125f,
       0.03f,
       {1, 3, 1}},
      {"round capsule", meshes::capsule(0.5f, 1.0f, 16, 4), 4.0f / 3.0f * kPi * 0.125f, 0.08f, {1, 1, 1}},
      {"cone", meshes::cone(1.0f, 2.0f, 48), kPi * 2.0f / 3.0f, 0.02f, {2, 2, 2}},
      {"wedge", meshes::wedge({2, 1, 4}), 4.0f, 1e-4f, {2, 1, 4}, {0.0f, -1.0f / 6.0f, 2.0f / 3.0f}},
      // Bottom 2 x 4, top 1 x 2 shifted 0.5 back: h / 6 x (bottom + top + 4 x middle).
      {"tapered box", meshes::tapered_box({2, 4}, {1, 2}, 1.0f, -0.5f), (8.0f + 2.0f + 4.0f * 4.5f) / 6.0f, 1e-4f,
       {2, 1, 4}, {0.0f, 0.0f, -0.1f}},
  };
  for (const Case& c : cases) {
    const float v = check_closed_outward(c.mesh, c.centre, c.name);
    if (c.name == "coarse sphere") {
      EXPECT_GT(v, 0.0f) << c.name;  // three segments: a double pyramid, but still closed
      continue;
    }
    EXPECT_NEAR(v, c.volume, c.volume * c.tolerance) << c.name;
    EXPECT_NEAR(c.mesh.bounds.size().y, c.size.y, 1e-4f) << c.name;
    EXPECT_NEAR(c.mesh.bounds.center().y, 0.0f, 1e-4f) << c.name;
    EXPECT_LE(c.mesh.bounds.size().x, c.size.x + 1e-4f) << c.name;
  }
}

TEST(FxMesh, TheWedgeRisesTowardForwardAndItsSlopeFacesTheApproach) {
  const Mesh w = meshes::wedge({2, 1, 4});
  // The slope is the face whose normal leans up and back (toward -z, where a car comes from).
  bool found = false;
  for (const Vec3& n : w.normals) {
    if (n.y > 0.1f && n.z < -0.1f) {
      EXPECT_NEAR(n.y, 4.0f / std::sqrt(17.0f), 1e-4f);
      found = true;
    }
  }
  EXPECT_TRUE(found);
  for (const Vec3& p : w.positions) {
    if (p.y > 0.0f) {
      EXPECT_FLOAT_EQ(p.z, 2.0f);  // the high edge is at the front
    }
  }
}

TEST(FxMesh, ThePlaneFacesUpAndSpansItsSize) {
  const Mesh p = meshes::plane({4, 6}, 3);
  EXPECT_EQ(p.vertex_count(), 16u);
  EXPECT_EQ(p.triangle_count(), 18u);
  for (std::size_t t = 0; t < p.indices.size(); t += 3) {
    const Vec3 a = p.positions[p.indices[t]], b = p.positions[p.indices[t + 1]],
               c = p.positions[p.indices[t + 2]];
    EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f);
  }
  EXPECT_EQ(p.bounds.min, Vec3(-2, 0, -3));
  EXPECT_EQ(p.bounds.max, Vec3(2, 0, 3));
}

TEST(FxMesh, AVehicleOfBoxesAndWheelsStaysClosedAndKeepsItsPartColours) {
  const Color body(0.8f, 0.1f, 0.1f, 1.0f), tyre(0.1f, 0.1f, 0.1f, 1.0f);
  const Mesh wheel = meshes::cylinder(0.35f, 0.3f, 16);
  const Quat on_side = glm::angleAxis(kPi / 2.0f, Vec3(0, 0, 1));
  MeshBuilder car;
  car.add(meshes::box({2, 0.6f, 4}), {0, 0.5f, 0}, kIdentity, Vec3(1), body);
  car.add(meshes::box({1.6f, 0.5f, 2}), {0, 1.05f, -0.2f}, kIdentity, Vec3(1), body);
  for (float x : {-1.2f, 1.2f}) {
    for (float z : {-1.3f, 1.3f}) car.add(wheel, {x, 0.35f, z}, on_side, Vec3(1), tyre);
  }
  const Mesh m = car.build();
  EXPECT_EQ(car.part_count(), 6u);

  float volume = 0.0f;
  // The parts are convex but the whole is not: check each part about its own centre.
  std::size_t first_vertex = 0, first_index = 0;
  const Mesh parts[] = {meshes::box({2, 0.6f, 4}), meshes::box({1.6f, 0.5f, 2}), wheel, wheel, wheel, wheel};
  const Vec3 centres[] = {{0, 0.5f, 0},         {0, 1.05f, -0.2f},    {-1.2f, 0.35f, -1.3f},
                          {-1.2f, 0.35f, 1.3f}, {1.2f, 0.35f, -1.3f}, {1.2f, 0.35f, 1.3f}};
  for (int i = 0; i < 6; ++i) {
    Mesh piece;
    piece.positions.assign(m.positions.begin() + static_cast<long>(first_vertex),
                           m.positions.begin() + static_cast<long>(first_vertex + parts[i].vertex_count()));
    piece.normals.assign(m.normals.begin() + static_cast<long>(first_vertex),
                         m.normals.begin() + static_cast<long>(first_vertex + parts[i].vertex_count()));
    piece.uvs.resize(piece.positions.size());
    for (std::size_t k = 0; k < parts[i].indices.size(); ++k) {
      piece.indices.push_back(m.indices[first_index + k] - static_cast<std::uint32_t>(first_vertex));
    }
    volume += check_closed_outward(piece, centres[i], "part " + std::to_string(i));
    first_vertex += parts[i].vertex_count();
    first_index += parts[i].indices.size();
  }
  const float wheel_volume = kPi * 0.35f * 0.35f * 0.3f;
  EXPECT_NEAR(volume, 2 * 0.6f * 4 + 1.6f * 0.5f * 2 + 4 * wheel_volume, 0.05f);

  ASSERT_EQ(m.colors.size(), m.vertex_count());
  EXPECT_EQ(m.colors.front(), body);
  EXPECT_EQ(m.colors.back(), tyre);
  EXPECT_NEAR(m.bounds.min.x, -1.35f, 1e-4f);
  EXPECT_NEAR(m.bounds.max.y, 1.3f, 1e-4f);
  EXPECT_NEAR(m.bounds.min.y, 0.0f, 1e-4f);
}

TEST(FxMesh, AMirroredOrSquashedPartStillFacesOutward) {
  MeshBuilder b;
  b.add(meshes::sphere(1.0f, 16, 8), {0, 0, 0}, kIdentity, {-1.0f, 0.5f, 2.0f});
  const float sphere = check_closed_outward(meshes::sphere(1.0f, 16, 8), Vec3(0.0f), "sphere");
  const float v = check_closed_outward(b.build(), Vec3(0.0f), "mirrored ellipsoid");
  EXPECT_NEAR(v, sphere, 1e-4f);  // the scale's determinant is -1: same size, turned inside out unless fixed
}

}  // namespace
}  // namespace axle
