// What a player sees of each store vehicle from the chase camera (behind and above) and from
// straight above, measured on the model itself: its triangles drawn into a small depth
// buffer, nearest face wins, and the picture's pixels counted by the colour of their part.
// Every vehicle must show its tyres, its tail lamps and a roof set apart from the body; every
// closed cabin its glass.
#include "kit/vehicles.h"
#include "level/ContactShadow.h"
#include "level_fixture.h"
#include "platform/fx/renderers.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

using axle::Color;
using axle::Mesh;
using axle::Vec3;

// The model as seen looking along view: per colour, the share of the picture's pixels.
std::map<std::array<int, 3>, float> seen(const Mesh& mesh, const Vec3& view) {
  constexpr int kSize = 160;
  const Vec3 d = glm::normalize(view);
  const Vec3 across = glm::normalize(glm::cross(d, Vec3(0, 1, 0)) + (std::abs(d.y) > 0.99f ? Vec3(1, 0, 0) : Vec3(0)));
  const Vec3 up = glm::cross(across, d);
  const auto project = [&](const Vec3& p) { return Vec3(glm::dot(p, across), glm::dot(p, up), glm::dot(p, d)); };
  Vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  for (const Vec3& p : mesh.positions) {
    lo = glm::min(lo, project(p));
    hi = glm::max(hi, project(p));
  }
  const float scale = (kSize - 1) / std::max(hi.x - lo.x, hi.y - lo.y);
  std::vector<float> depth(kSize * kSize, std::numeric_limits<float>::max());
  std::vector<int> owner(kSize * kSize, -1);
  for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    const Vec3 a = mesh.positions[mesh.indices[t]], b = mesh.positions[mesh.indices[t + 1]],
               c = mesh.positions[mesh.indices[t + 2]];
    if (glm::dot(glm::cross(b - a, c - a), d) >= 0.0f) continue;  // facing away
    Vec3 q[3] = {project(a), project(b), project(c)};
    for (Vec3& v : q) v = Vec3((v.x - lo.x) * scale, (v.y - lo.y) * scale, v.z);
    const float area = (q[1].x - q[0].x) * (q[2].y - q[0].y) - (q[2].x - q[0].x) * (q[1].y - q[0].y);
    if (std::abs(area) < 1e-6f) continue;
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({q[0].x, q[1].x, q[2].x}))));
    const int x1 = std::min(kSize - 1, static_cast<int>(std::ceil(std::max({q[0].x, q[1].x, q[2].x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({q[0].y, q[1].y, q[2].y}))));
    const int y1 = std::min(kSize - 1, static_cast<int>(std::ceil(std::max({q[0].y, q[1].y, q[2].y}))));
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
        const float w0 = ((q[1].x - px) * (q[2].y - py) - (q[2].x - px) * (q[1].y - py)) / area;
        const float w1 = ((q[2].x - px) * (q[0].y - py) - (q[0].x - px) * (q[2].y - py)) / area;
        const float w2 = 1.0f - w0 - w1;
        if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f) continue;
        const float z = w0 * q[0].z + w1 * q[1].z + w2 * q[2].z;
        const int i = y * kSize + x;
        if (z < depth[static_cast<std::size_t>(i)]) {
          depth[static_cast<std::size_t>(i)] = z;
          owner[static_cast<std::size_t>(i)] = static_cast<int>(mesh.indices[t]);
        }
      }
    }
  }
  std::map<std::array<int, 3>, float> share;
  int drawn = 0;
  for (int o : owner) drawn += o >= 0;
  for (int o : owner) {
    if (o < 0) continue;
    const Color& c = mesh.colors[static_cast<std::size_t>(o)];
    share[{static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
           static_cast<int>(std::lround(c.b * 255))}] += 1.0f / static_cast<float>(drawn);
  }
  return share;
}

std::array<int, 3> key(const Color& c) {
  return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
          static_cast<int>(std::lround(c.b * 255))};
}

float share_of(const std::map<std::array<int, 3>, float>& picture, const Color& c) {
  const auto it = picture.find(key(c));
  return it == picture.end() ? 0.0f : it->second;
}

// The part colours the model is made of that the picture is about: glass is a shade of its
// data colour, anything bluish-light that is neither body, trim nor wheels.
float glass_share(const std::map<std::array<int, 3>, float>& picture, const kit::StoreVehicle& v) {
  float sum = 0.0f;
  for (const auto& [c, s] : picture) {
    const Vec3 g(v.colors.glass);
    const Vec3 k(static_cast<float>(c[0]) / 255.0f, static_cast<float>(c[1]) / 255.0f, static_cast<float>(c[2]) / 255.0f);
    // The same hue as the glass, darker: k a multiple of the glass colour.
    const float f = glm::dot(k, g) / glm::dot(g, g);
    if (f > 0.3f && f < 1.01f && glm::length(k - g * f) < 0.02f) sum += s;
  }
  return sum;
}

TEST(VehicleLook, EveryVehicleShowsItsTyresLampsRoofAndGlassToTheChaseCamera) {
  const Vec3 chase(0.0f, -0.55f, 1.0f);  // from behind and above, looking ahead and down
  const Vec3 above(0.0f, -1.0f, 0.0f);
  const Color tail = axle::rgb(0xD62828);
  for (const kit::StoreVehicle& v : kit::store_vehicles()) {
    SCOPED_TRACE(v.name);
    const Mesh mesh = kit::vehicle_mesh(v);
    const auto from_chase = seen(mesh, chase), from_above = seen(mesh, above);
    // Tyres beside the body, from both; the tail lamps from behind.
    EXPECT_GT(share_of(from_above, v.colors.wheels), 0.02f);
    EXPECT_GT(share_of(from_chase, v.colors.wheels), 0.02f);
    EXPECT_GT(share_of(from_chase, tail), 0.015f);
    // A roof of its own shade, not the body's colour running from bonnet to boot.
    const bool open = v.shape == kit::VehicleShape::Buggy;
    if (!open) {
      // The roof: lighter than the body in every channel.
      const auto body = key(v.colors.body);
      float roof = 0.0f;
      for (const auto& [c, s] : from_above)
        if (c != body && c[0] >= body[0] && c[1] >= body[1] && c[2] >= body[2]) roof += s;
      EXPECT_GT(roof, 0.03f);
      // Glass round the roof from above, and from the chase camera behind a cabin the cargo
      // box does not hide.
      EXPECT_GT(glass_share(from_above, v), 0.03f);
      if (v.shape != kit::VehicleShape::Truck) {
        EXPECT_GT(glass_share(from_chase, v), 0.03f);
      }
    }
  }
}

// The shadow lies on the road under the vehicle; lifted (a jump), the vehicle leaves it on
// the ground, wider and fainter, and high enough it is gone.
TEST_F(LevelTest, TheContactShadowStaysOnTheGroundAndFadesAsTheVehicleRises) {
  start(1, 0);
  run(1.5);
  axle::SceneObject& shadow = *find(car().name() + "/ContactShadow");
  const auto& blob = *shadow.get<level::ContactShadow>();
  const auto& drawn = *shadow.get<axle::MeshRenderer>();
  const float ground = shadow.transform().position().y;
  EXPECT_NEAR(ground, car().transform().position().y, 0.2f);
  EXPECT_FLOAT_EQ(blob.strength(), 1.0f);
  const float width = shadow.transform().local_scale().x;
  body().set_kinematic(true);
  const axle::Vec3 at = car().transform().position();
  struct Case {
    float up;
    float strength;
  };
  for (const Case c : {Case{1.5f, 0.75f}, Case{3.0f, 0.5f}, Case{7.0f, 0.0f}}) {
    SCOPED_TRACE(c.up);
    car().transform().set_position(at + Vec3(0.0f, c.up, 0.0f));
    engine.run_frames(2);
    EXPECT_NEAR(blob.strength(), c.strength, 0.05f);
    EXPECT_EQ(drawn.enabled(), c.strength > 0.0f);
    if (c.strength <= 0.0f) continue;
    EXPECT_NEAR(shadow.transform().position().y, ground, 0.02f);
    EXPECT_GT(shadow.transform().local_scale().x, width);
    EXPECT_LT(drawn.color().a, 1.0f);
  }
}

}  // namespace
