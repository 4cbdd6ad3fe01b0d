/*
 * Paints the menu's icons and panel pieces as textures from distance formulas, and hands back the
 * names they are registered under. A request goes through painted, which generates a picture only
 * if its name is not yet in the texture registry; that registry is the only shared state. Icons
 * are worked out in a square from -1 to 1 with y growing downward, where a negative distance is
 * inside the shape. There, min joins shapes, max with a negated shape cuts it out, and subtracting
 * a small number fattens a shape and rounds its corners.
 */
#include "kit/menu_icons.h"

#include "kit/sdf_shapes.h"
#include "platform/core/engine.h"
#include "platform/fx/fx.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace kit {
namespace {

using axle::Color;
using axle::Vec2;
using namespace sdf;

constexpr float kStroke = 0.11f;  // half the width of a line, as the driving display's icons

Vec2 turned(Vec2 p, float radians) {
  const float c = std::cos(radians), s = std::sin(radians);
  return {c * p.x - s * p.y, s * p.x + c * p.y};
}

// Five points up.
float star(Vec2 p, float r, float inner) {
  // Walks the outline once, keeping the nearest edge distance and counting edge crossings to the
  // right of p to learn whether p is inside.
  const float pi = std::numbers::pi_v<float>;
  float d = 1e9f;
  bool inside = false;
  Vec2 prev;
  // Ten corners, but eleven steps: step 0 only sets prev, and step 10 returns to the first corner
  // to close the outline.
  for (int i = 0; i <= 10; ++i) {
    const float a = -pi / 2.0f + static_cast<float>(i) * pi / 5.0f;
    // Even steps are tips and odd ones notches; with r 0.68 and inner 0.45 the notches lie at
    // 0.306.
    const float rr = i % 2 == 0 ? r : r * inner;
    const Vec2 v(std::cos(a) * rr, std::sin(a) * rr);
    // The crossing test divides by the edge's height only after finding its ends on different
    // sides of p.y, so a level edge never divides by zero.
    if (i > 0) {
      d = std::min(d, segment(p, prev, v, 0.0f));
      // Even-odd crossing for inside.
      if ((prev.y > p.y) != (v.y > p.y) && p.x < (v.x - prev.x) * (p.y - prev.y) / (v.y - prev.y) + prev.x)
        inside = !inside;
    }
    prev = v;
  }
  return inside ? -d : d;
}

float icon_distance(MenuIcon icon, Vec2 p) {
  switch (icon) {
    case MenuIcon::Play:
      return triangle(p, Vec2(-0.32f, -0.5f), Vec2(0.56f, 0.0f), Vec2(-0.32f, 0.5f)) - 0.06f;
    case MenuIcon::Back:
      // Swapping x and y lays the chevron on its side. Next negates x to mirror it, and the 0.1
      // shifts each one towards the way it points.
      return chevron(Vec2(p.y, p.x + 0.1f), -0.2f, 0.13f);
    case MenuIcon::Next:
      return chevron(Vec2(p.y, -p.x + 0.1f), -0.2f, 0.13f);
    case MenuIcon::Close:
      return std::min(segment(p, Vec2(-0.42f), Vec2(0.42f), 0.13f), segment(p, Vec2(-0.42f, 0.42f), Vec2(0.42f, -0.42f), 0.13f));
    case MenuIcon::Check:
      return std::min(segment(p, Vec2(-0.52f, 0.02f), Vec2(-0.15f, 0.4f), 0.13f),
                      segment(p, Vec2(-0.15f, 0.4f), Vec2(0.55f, -0.38f), 0.13f));
    case MenuIcon::Lock: {
      const float body = rounded(p - Vec2(0.0f, 0.22f), Vec2(0.48f, 0.36f), 0.1f);
      const Vec2 q = p - Vec2(0.0f, -0.16f);
      // The max with q.y keeps the ring's upper half. It ends at y = -0.16, where the legs carry
      // on down into the body, whose top is at -0.14.
      const float arch = std::max(ring(q, 0.28f, kStroke), q.y);
      const float legs = std::min(segment(p, Vec2(-0.28f, -0.16f), Vec2(-0.28f, 0.0f), kStroke),
                                  segment(p, Vec2(0.28f, -0.16f), Vec2(0.28f, 0.0f), kStroke));
      const float hole = segment(p, Vec2(0.0f, 0.14f), Vec2(0.0f, 0.3f), 0.07f);
      return std::max(std::min({body, arch, legs}), -hole);
    }
    case MenuIcon::Star:
      return star(p + Vec2(0.0f, -0.05f), 0.68f, 0.45f) - 0.03f;
    case MenuIcon::Flag: {
      const float pole = segment(p, Vec2(-0.45f, -0.62f), Vec2(-0.45f, 0.62f), 0.08f);
      const float cloth = rounded(p - Vec2(0.08f, -0.3f), Vec2(0.5f, 0.3f), 0.06f);
      // Chequers cut out of the cloth.
      const Vec2 c = (p - Vec2(-0.42f, -0.6f)) / 0.2f;
      // Cells are 0.2 wide, five by three over the cloth. Left of or above its corner the
      // remainder can be -1, hence the test against 0 and not 1.
      const bool dark = (static_cast<int>(std::floor(c.x)) + static_cast<int>(std::floor(c.y))) % 2 != 0;
      // Dark cells are held at least 0.02 outside the shape, while the pole is joined afterwards
      // and stays whole.
      return std::min(pole, dark ? std::max(cloth, 0.02f) : cloth);
    }
    case MenuIcon::Moon:
      // The second circle, moved up and to the right, bites the disc into a crescent.
      return std::max(circle(p, 0.58f), -circle(p - Vec2(0.3f, -0.2f), 0.5f));
    case MenuIcon::Rain: {
      const float cloud = std::min({circle(p - Vec2(-0.25f, -0.12f), 0.3f), circle(p - Vec2(0.12f, -0.28f), 0.38f),
                                    circle(p - Vec2(0.42f, -0.06f), 0.24f), rounded(p - Vec2(0.06f, 0.0f), Vec2(0.5f, 0.16f), 0.14f)});
      // A huge distance stands for "no shape yet", so the first min always replaces it.
      float drops = 1e9f;
      for (float x : {-0.3f, 0.05f, 0.4f})
        drops = std::min(drops, segment(p, Vec2(x + 0.06f, 0.32f), Vec2(x - 0.06f, 0.6f), 0.08f));
      return std::min(cloud, drops);
    }
    case MenuIcon::Timer: {
      const Vec2 c = p - Vec2(0.0f, 0.12f);
      const float rim = ring(c, 0.5f, kStroke * 0.9f);
      const float hand = segment(c, Vec2(0.0f), Vec2(0.2f, -0.26f), 0.09f);
      const float button = rounded(p - Vec2(0.0f, -0.62f), Vec2(0.16f, 0.08f), 0.04f);
      return std::min({rim, hand, button, circle(c, 0.1f)});
    }
    case MenuIcon::Garage: {
      const float roof = std::min(segment(p, Vec2(-0.62f, -0.1f), Vec2(0.0f, -0.58f), kStroke),
                                  segment(p, Vec2(0.62f, -0.1f), Vec2(0.0f, -0.58f), kStroke));
      float door = 1e9f;
      for (float y : {0.08f, 0.3f, 0.52f}) door = std::min(door, segment(p, Vec2(-0.34f, y), Vec2(0.34f, y), 0.08f));
      const float walls = std::min(segment(p, Vec2(-0.5f, -0.05f), Vec2(-0.5f, 0.62f), kStroke),
                                   segment(p, Vec2(0.5f, -0.05f), Vec2(0.5f, 0.62f), kStroke));
      return std::min({roof, door, walls});
    }
    case MenuIcon::Car: {
      const float body = rounded(p - Vec2(0.0f, 0.1f), Vec2(0.66f, 0.2f), 0.1f);
      const float cabin = rounded(p - Vec2(-0.05f, -0.16f), Vec2(0.36f, 0.16f), 0.1f);
      const float wheels = std::min(circle(p - Vec2(-0.38f, 0.32f), 0.17f), circle(p - Vec2(0.38f, 0.32f), 0.17f));
      const float gaps = std::min(circle(p - Vec2(-0.38f, 0.32f), 0.26f), circle(p - Vec2(0.38f, 0.32f), 0.26f));
      // The wheels are joined after the cut; before it, the 0.26 gaps would remove them. What
      // remains is a clear band 0.09 wide around each 0.17 wheel.
      return std::min(std::max(std::min(body, cabin), -gaps), wheels);
    }
    case MenuIcon::Coins: {
      // A stack of coins seen from the side, and one more standing beside it face on.
      float stack = 1e9f;
      for (int i = 0; i < 3; ++i)
        stack = std::min(stack, rounded(p - Vec2(-0.22f, 0.42f - 0.26f * static_cast<float>(i)), Vec2(0.4f, 0.1f), 0.09f));
      const Vec2 c = p - Vec2(0.36f, 0.1f);
      const float coin = std::max(circle(c, 0.32f), -ring(c, 0.17f, 0.05f));
      // The stack is cut with a circle 0.06 larger than the standing coin, so the two white shapes
      // stay apart.
      return std::min(std::max(stack, -circle(c, 0.38f)), coin);
    }
    case MenuIcon::Gift: {
      const float box_ = rounded(p - Vec2(0.0f, 0.22f), Vec2(0.5f, 0.36f), 0.06f);
      const float lid = rounded(p - Vec2(0.0f, -0.2f), Vec2(0.6f, 0.12f), 0.05f);
      const float bow = std::min(ring(p - Vec2(-0.2f, -0.46f), 0.16f, 0.07f), ring(p - Vec2(0.2f, -0.46f), 0.16f, 0.07f));
      // The ribbon down the middle and the lid's edge as gaps in the white.
      const float gaps = std::min(std::abs(p.x) - 0.05f, std::abs(p.y + 0.05f) - 0.03f);
      // The bow is joined last so that the ribbon's gap does not split it.
      return std::min(std::max(std::min(box_, lid), -gaps), bow);
    }
    case MenuIcon::Video: {
      const float screen = rounded(p, Vec2(0.66f, 0.48f), 0.14f);
      const float play = triangle(p, Vec2(-0.16f, -0.24f), Vec2(0.28f, 0.0f), Vec2(-0.16f, 0.24f)) - 0.03f;
      return std::max(screen, -play);
    }
    case MenuIcon::Gear: {
      const float pi = std::numbers::pi_v<float>;
      float teeth = 1e9f;
      // Turning the sample point, not the tooth, places eight copies 45 degrees apart. They start
      // at 0.38 from the centre, inside the 0.44 disc, so no seam shows.
      for (int i = 0; i < 8; ++i) teeth = std::min(teeth, rounded(turned(p, static_cast<float>(i) * pi / 4.0f) - Vec2(0.0f, -0.52f), Vec2(0.13f, 0.14f), 0.04f));
      return std::max(std::min(circle(p, 0.44f), teeth), -circle(p, 0.18f));
    }
    case MenuIcon::Exit: {
      // The power mark: a ring open at the top and a bar through the gap.
      const float arc = std::max(ring(p - Vec2(0.0f, 0.06f), 0.46f, kStroke), -(std::abs(p.x) - 0.2f + std::max(0.0f, p.y + 0.1f) * 10.0f));
      return std::min(arc, segment(p, Vec2(0.0f, -0.62f), Vec2(0.0f, 0.0f), kStroke));
    }
    case MenuIcon::Shield: {
      const float top = rounded(p - Vec2(0.0f, -0.2f), Vec2(0.5f, 0.4f), 0.12f);
      const float point = triangle(p, Vec2(-0.5f, 0.05f), Vec2(0.5f, 0.05f), Vec2(0.0f, 0.66f)) - 0.04f;
      const float check = std::min(segment(p, Vec2(-0.22f, -0.04f), Vec2(-0.04f, 0.16f), 0.08f),
                                   segment(p, Vec2(-0.04f, 0.16f), Vec2(0.26f, -0.2f), 0.08f));
      return std::max(std::min(top, point), -check);
    }
    case MenuIcon::SoundOn:
    case MenuIcon::SoundOff: {
      const float speaker = std::min(rounded(p - Vec2(-0.42f, 0.0f), Vec2(0.14f, 0.18f), 0.04f),
                                     triangle(p, Vec2(-0.36f, 0.0f), Vec2(0.02f, -0.44f), Vec2(0.02f, 0.44f)) - 0.02f);
      if (icon == MenuIcon::SoundOff)
        return std::min({speaker, segment(p, Vec2(0.24f, -0.2f), Vec2(0.62f, 0.2f), 0.09f),
                         segment(p, Vec2(0.24f, 0.2f), Vec2(0.62f, -0.2f), 0.09f)});
      const Vec2 q = p - Vec2(0.0f, 0.0f);
      // Each max drops the part of a ring left of its limit, leaving arcs that open away from the
      // speaker.
      const float waves = std::min(std::max(ring(q, 0.36f, 0.08f), -q.x + 0.12f), std::max(ring(q, 0.62f, 0.08f), -q.x + 0.2f));
      return std::min(speaker, waves);
    }
    case MenuIcon::More: {
      float d = 1e9f;
      for (float x : {-0.3f, 0.3f})
        for (float y : {-0.3f, 0.3f}) d = std::min(d, rounded(p - Vec2(x, y), Vec2(0.22f), 0.08f));
      return d;
    }
    case MenuIcon::Person:
      // The shoulders are a circle cut flat at y = 0.62; their top at 0.1 leaves a gap below the
      // head, which ends at -0.02.
      return std::min(circle(p - Vec2(0.0f, -0.28f), 0.26f),
                      std::max(circle(p - Vec2(0.0f, 0.66f), 0.56f), p.y - 0.62f));
    case MenuIcon::Trophy: {
      const float cup = std::max(circle(p - Vec2(0.0f, -0.3f), 0.42f), p.y + 0.3f - 0.34f);
      const float top = box(p - Vec2(0.0f, -0.46f), Vec2(0.42f, 0.16f));
      const float handles = std::min(ring(p - Vec2(-0.42f, -0.3f), 0.16f, 0.06f), ring(p - Vec2(0.42f, -0.3f), 0.16f, 0.06f));
      const float stem = box(p - Vec2(0.0f, 0.28f), Vec2(0.08f, 0.2f));
      const float base = rounded(p - Vec2(0.0f, 0.54f), Vec2(0.32f, 0.1f), 0.04f);
      return std::min({std::min(cup, top), handles, stem, base});
    }
  }
  // A value without a case counts as far outside, so its picture comes out empty.
  return 1.0f;
}

const char* name_of(MenuIcon icon) {
  // Indexed by the enumerator's value, so the names must keep the enum's order, which is not the
  // order of the cases above: next comes last here. A new icon needs its name at the matching
  // place.
  static const char* const kNames[] = {"menu/play",  "menu/back",   "menu/close", "menu/check",  "menu/lock",
                                       "menu/star",  "menu/flag",   "menu/moon",  "menu/rain",   "menu/timer",
                                       "menu/garage", "menu/car",   "menu/coins", "menu/gift",   "menu/video",
                                       "menu/gear",  "menu/exit",   "menu/shield", "menu/sound_on", "menu/sound_off",
                                       "menu/more",  "menu/person", "menu/trophy", "menu/next"};
  return kNames[static_cast<int>(icon)];
}

// The name is the only key, so two different pictures must never share one. Without an Fx system
// the name is still returned, but nothing is painted.
std::string painted(axle::Engine& engine, const std::string& name, int w, int h,
                    const std::function<Color(float, float)>& paint) {
  auto* fx = engine.get<axle::Fx>();
  if (fx && !fx->textures().contains(name)) fx->textures().generate(name, w, h, paint);
  return name;
}

}  // namespace

std::string menu_icon(axle::Engine& engine, MenuIcon icon) {
  constexpr int kSize = 96;
  // One pixel's width in the -1 to 1 square, about 0.021, which sets how wide the soft edge is.
  const float px = 2.0f / static_cast<float>(kSize);
  return painted(engine, name_of(icon), kSize, kSize, [icon, px](float u, float v) {
    return Color(1.0f, 1.0f, 1.0f, cover(icon_distance(icon, Vec2(u * 2.0f - 1.0f, v * 2.0f - 1.0f)), px));
  });
}

// Both faces are 64 x 64 with a corner of 16 (the quarter nine-slice keeps whole).
std::string button_face(axle::Engine& engine) {
  return painted(engine, "ui/button", 64, 64, [](float u, float v) {
    const Vec2 p(u * 64.0f - 32.0f, v * 64.0f - 32.0f);
    // Here p is in pixels, so d is too; the half size of 31.5 leaves room for the soft edge within
    // the 64.
    const float d = rounded(p, Vec2(31.5f), 14.0f);
    // The lower lip, a little darker: the button stands off the panel.
    const float lip = v > 0.86f ? 0.7f : v < 0.1f ? 1.0f : 1.0f - 0.06f * (v - 0.1f) / 0.76f;
    // Opacity is 1 half a pixel inside the edge, 0.5 on it and 0 half a pixel outside.
    return Color(lip, lip, lip, std::clamp(0.5f - d, 0.0f, 1.0f));
  });
}

std::string card_face(axle::Engine& engine) {
  return painted(engine, "ui/card", 64, 64, [](float u, float v) {
    const Vec2 p(u * 64.0f - 32.0f, v * 64.0f - 32.0f);
    return Color(1.0f, 1.0f, 1.0f, std::clamp(0.5f - rounded(p, Vec2(31.5f), 14.0f), 0.0f, 1.0f));
  });
}

std::string level_ring(axle::Engine& engine) {
  return painted(engine, "ui/ring", 64, 64, [](float u, float v) {
    const Vec2 p(u * 64.0f - 32.0f, v * 64.0f - 32.0f);
    // The band runs from 7 to 1 pixels inside the outline, six pixels wide, and the middle stays
    // clear.
    return Color(1.0f, 1.0f, 1.0f, std::clamp(0.5f - (std::abs(rounded(p, Vec2(30.0f), 16.0f) + 4.0f) - 3.0f), 0.0f, 1.0f));
  });
}

// The two directions are separate pictures and so need separate names. The fade ignores v, so a
// few rows are enough.
std::string edge_fade(axle::Engine& engine, bool left) {
  return painted(engine, left ? "ui/fade_left" : "ui/fade_right", 32, 4, [left](float u, float) {
    const float t = left ? 1.0f - u : u;
    // Solid at the named side and clear at the other, with a level start and end: t = 0.25 gives
    // about 0.16, t = 0.5 gives 0.5.
    return Color(1.0f, 1.0f, 1.0f, t * t * (3.0f - 2.0f * t));
  });
}

std::string soft_shadow(axle::Engine& engine) {
  return painted(engine, "ui/soft_shadow", 64, 64, [](float u, float v) {
    // The corners lie at about 1.41, and without the limit of 1 the square below would rise again
    // there and tint them.
    const float d = std::min(1.0f, std::hypot(u - 0.5f, v - 0.5f) * 2.0f);
    const float a = (1.0f - d) * (1.0f - d);
    return Color(0.0f, 0.0f, 0.0f, a);
  });
}

}  // namespace kit
