// The colour-safe look (and high contrast, which wears the same hazards on a darker road) seen
// as players with each common colour-vision deficiency see it: the hazards (a mine, a barrier,
// a gate, the finish) are drawn one at a time on the road by the real course builder under the
// standard day, photographed from where a driver sees them, and each photograph is passed
// through the Machado (2009) simulation of protanopia, deuteranopia and tritanopia at full
// severity. In every vision each hazard (the brighter quarter of its pixels) must stand off the
// road by a luminance contrast ratio of at least 3:1 (WCAG's ratio for the parts of a picture
// that must be seen), and the hazards must differ from each other in brightness (ratio 1.25 at
// least, so none can pass for another) and in the shape of their outline.
#include "../platform/render/render_fixture.h"

#include "level/course_builder.h"
#include "level/courses.h"
#include "platform/fx/light.h"
#include "platform/render/screenshot.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace level {
namespace {

using axle::Color;
using axle::Picture;
using axle::Vec2;
using axle::Vec3;

constexpr float kContrast = 3.0f;          // each hazard against the road
constexpr float kBrightnessApart = 1.25f;  // any two hazards, (L + 0.05) over (L + 0.05)

struct Vision {
  const char* name;
  glm::mat3 m;  // linear RGB to linear RGB; glm is column-major, so the rows are transposed below
};

glm::mat3 rows(float a, float b, float c, float d, float e, float f, float g, float h, float i) {
  return glm::transpose(glm::mat3(a, b, c, d, e, f, g, h, i));
}

// Machado, Oliveira and Fernandes, "A Physiologically-based Model for Simulation of Color
// Vision Deficiency" (2009), severity 1.0.
const std::array<Vision, 4> kVisions = {{
    {"typical", glm::mat3(1.0f)},
    {"protanopia", rows(0.152286f, 1.052583f, -0.204868f, 0.114503f, 0.786281f, 0.099216f, -0.003882f, -0.048116f,
                        1.051998f)},
    {"deuteranopia", rows(0.367322f, 0.860646f, -0.227968f, 0.280085f, 0.672501f, 0.047413f, -0.011820f, 0.042940f,
                          0.968881f)},
    {"tritanopia", rows(1.255528f, -0.076749f, -0.178779f, -0.078411f, 0.930809f, 0.147602f, 0.004733f, 0.691367f,
                        0.303900f)},
}};

float linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

// Relative luminance of a screen colour as someone with that vision sees it.
float luminance(const Color& c, const Vision& v) {
  const glm::vec3 seen = glm::clamp(v.m * glm::vec3(linear(c.r), linear(c.g), linear(c.b)), 0.0f, 1.0f);
  return 0.2126f * seen.r + 0.7152f * seen.g + 0.0722f * seen.b;
}
float ratio(float a, float b) { return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f); }

struct Hazard {
  const char* name;
  PieceType type;  // the finish is no piece: it is placed by the course
  bool finish = false;
};
const std::array<Hazard, 4> kHazards = {{
    {"mine", PieceType::Mine},
    {"barrier", PieceType::Hurdle},
    {"gate", PieceType::Gate},
    {"finish", PieceType::Prop, true},
}};

constexpr float kAhead = 10.0f;  // metres from the camera to the hazard

// A straight road north with one hazard on it kAhead metres on (or none); the finish is far
// behind the camera unless it is the hazard.
Course course_with(const Hazard* h) {
  Course c;
  c.title = "colour-safe";
  c.roads.push_back({8.0f, {Vec2(0.0f, -60.0f), Vec2(0.0f, 80.0f)}});
  c.spawn = Vec2(0.0f, -10.0f);
  c.finish = Vec2(0.0f, -55.0f);
  c.finish_heading = 180.0f;
  c.finish_width = 8.0f;
  if (h && h->finish) {
    c.finish = Vec2(0.0f, kAhead);
    c.finish_heading = 0.0f;
  } else if (h) {
    Piece p;
    p.type = h->type;
    p.at = Vec2(0.0f, kAhead);
    p.width = 8.0f;
    c.pieces.push_back(p);
  }
  return c;
}

struct Seen {
  std::vector<Color> pixels;  // the hazard's
  std::vector<bool> mask;     // over the picture
  int w = 0, h = 0;
};

float mean_luminance(const std::vector<Color>& pixels, const Vision& v) {
  double sum = 0.0;
  for (const Color& c : pixels) sum += luminance(c, v);
  return pixels.empty() ? 0.0f : static_cast<float>(sum / static_cast<double>(pixels.size()));
}

// A hazard's brightness: that of its brighter quarter of pixels, the colour that catches the
// eye against the road (its dark stripes and posts are there for the pattern).
float hazard_luminance(const std::vector<Color>& pixels, const Vision& v) {
  std::vector<float> l;
  l.reserve(pixels.size());
  for (const Color& c : pixels) l.push_back(luminance(c, v));
  if (l.empty()) return 0.0f;
  const auto at = l.begin() + static_cast<std::ptrdiff_t>(l.size() * 3 / 4);
  std::nth_element(l.begin(), at, l.end());
  return *at;
}

// The outline's proportions: how wide its bounding box is for its height, and how much of
// that box it fills.
struct Outline {
  float aspect = 0.0f, fill = 0.0f;
};
Outline outline_of(const Seen& s) {
  int x0 = s.w, y0 = s.h, x1 = -1, y1 = -1, n = 0;
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x)
      if (s.mask[static_cast<std::size_t>(y * s.w + x)]) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
        ++n;
      }
  if (n == 0) return {};
  const float bw = static_cast<float>(x1 - x0 + 1), bh = static_cast<float>(y1 - y0 + 1);
  return {bw / bh, static_cast<float>(n) / (bw * bh)};
}

class ColourSafeLook : public axle::test::RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    axle::RenderSettings& rs = fx->render_settings();
    rs.ambient = axle::rgb(0x8A9AB0);  // the standard day (docs/look.md)
    rs.fog.enabled = false;
    axle::SceneObject& sun = engine.create_object("Sun");
    sun.transform().set_rotation(axle::Quat(Vec3(0.0f, 0.0f, 1.0f), glm::normalize(Vec3(0.45f, -0.8f, 0.35f))));
    sun.add<axle::Light>(axle::LightType::Directional, axle::rgb(0xFFF3DC), 1.0f);
    // A driver's eye: a little above and behind, looking down the road.
    const float pitch = std::atan2(2.6f, kAhead);
    add_camera(Vec3(0.0f, 3.0f, 0.0f), glm::angleAxis(pitch, Vec3(1.0f, 0.0f, 0.0f)));
  }

  Picture photograph(const Hazard* h, const CourseLook& look, const std::string& keep_as) {
    if (root) engine.destroy(*root);
    engine.run_frames(1);
    root = &engine.create_object("Level");
    build_course(*root, course_with(h), nullptr, look_named("plain"), look);
    engine.run_frames(2);
    Picture p = frame();
    keep(p, keep_as);
    return p;
  }

  // What differs from the bare road is the hazard.
  static Seen hazard_in(const Picture& with, const Picture& without) {
    Seen s;
    s.w = with.width;
    s.h = with.height;
    s.mask.assign(static_cast<std::size_t>(s.w * s.h), false);
    for (int y = 0; y < s.h; ++y)
      for (int x = 0; x < s.w; ++x) {
        const Color a = with.pixel(x, y), b = without.pixel(x, y);
        if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 0.12f) continue;
        s.mask[static_cast<std::size_t>(y * s.w + x)] = true;
        s.pixels.push_back(a);
      }
    return s;
  }

  void check_look(const CourseLook& look, const std::string& name) {
    const Picture road = photograph(nullptr, look, name + "_road.png");
    // The road just before the hazards, across the middle of its lane.
    std::vector<Color> road_pixels;
    for (int y = road.height - 40; y < road.height - 10; ++y)
      for (int x = road.width / 2 - 40; x < road.width / 2 + 40; ++x) road_pixels.push_back(road.pixel(x, y));

    std::array<Seen, kHazards.size()> seen;
    for (std::size_t i = 0; i < kHazards.size(); ++i) {
      seen[i] = hazard_in(photograph(&kHazards[i], look, name + "_" + kHazards[i].name + ".png"), road);
      ASSERT_GT(seen[i].pixels.size(), 200u) << kHazards[i].name << " is hardly seen at " << kAhead << " m";
    }

    for (const Vision& v : kVisions) {
      const float road_l = mean_luminance(road_pixels, v);
      std::array<float, kHazards.size()> l{};
      for (std::size_t i = 0; i < kHazards.size(); ++i) {
        l[i] = hazard_luminance(seen[i].pixels, v);
        std::printf("%-12s %-8s luminance %.3f, against the road (%.3f) %.2f:1\n", v.name, kHazards[i].name, l[i], road_l,
                    ratio(l[i], road_l));
        EXPECT_GE(ratio(l[i], road_l), kContrast) << kHazards[i].name << " against the road, " << v.name;
      }
      for (std::size_t i = 0; i < kHazards.size(); ++i)
        for (std::size_t j = i + 1; j < kHazards.size(); ++j)
          EXPECT_GE(ratio(l[i], l[j]), kBrightnessApart)
              << kHazards[i].name << " and " << kHazards[j].name << " are as bright as each other, " << v.name;
    }

    // Outlines: no two alike in both their proportions and how full they are.
    std::array<Outline, kHazards.size()> o;
    for (std::size_t i = 0; i < kHazards.size(); ++i) {
      o[i] = outline_of(seen[i]);
      std::printf("%-8s outline %.2f wide for its height, %.0f %% full\n", kHazards[i].name, o[i].aspect, o[i].fill * 100.0f);
    }
    for (std::size_t i = 0; i < kHazards.size(); ++i)
      for (std::size_t j = i + 1; j < kHazards.size(); ++j) {
        const bool proportions = std::max(o[i].aspect, o[j].aspect) / std::min(o[i].aspect, o[j].aspect) >= 1.3f;
        const bool fullness = std::abs(o[i].fill - o[j].fill) >= 0.15f;
        EXPECT_TRUE(proportions || fullness) << kHazards[i].name << " and " << kHazards[j].name << " have one outline";
      }
  }

  axle::SceneObject* root = nullptr;
};

TEST_F(ColourSafeLook, EveryHazardStandsOffTheRoadAndFromTheOthersInEveryVision) {
  // The colour-safe look, and high contrast, which wears its hazards on a darker road.
  const struct {
    const char* name;
    const CourseLook& look;
  } looks[] = {{"colour_safe", course_look(false, true)}, {"high_contrast", course_look(true, false)}};
  for (const auto& [look_name, look] : looks) {
    SCOPED_TRACE(look_name);
    std::printf("%s:\n", look_name);
    check_look(look, look_name);
  }
}

}  // namespace
}  // namespace level
