#include "kit/hud_icons.h"

#include "platform/ui/ui_system.h"

#include "kit/sdf_shapes.h"
#include "platform/core/engine.h"
#include "platform/fx/fx.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <functional>

namespace kit {
namespace {

using axle::Color;
using axle::Vec2;

using namespace sdf;

const char* name_of(HudIcon icon) {
  switch (icon) {
    case HudIcon::Pad: return "hud/pad";
    case HudIcon::RoundPad: return "hud/round_pad";
    case HudIcon::Left: return "hud/left";
    case HudIcon::Right: return "hud/right";
    case HudIcon::Drive: return "hud/drive";
    case HudIcon::Reverse: return "hud/reverse";
    case HudIcon::Brake: return "hud/brake";
    case HudIcon::Pause: return "hud/pause";
    case HudIcon::Camera: return "hud/camera";
    case HudIcon::Steering: return "hud/steering";
    case HudIcon::Knob: return "hud/knob";
  }
  return "hud/pad";
}

// The white shape of an icon, as a signed distance.
float icon_distance(HudIcon icon, Vec2 p) {
  switch (icon) {
    case HudIcon::Left: return chevron(Vec2(p.y, p.x), -0.2f, 0.13f);
    case HudIcon::Right: return chevron(Vec2(p.y, -p.x), -0.2f, 0.13f);
    case HudIcon::Drive: return std::min(chevron(p, -0.45f, 0.11f), chevron(p, -0.05f, 0.11f));
    case HudIcon::Reverse: return std::min(chevron(-p, -0.45f, 0.11f), chevron(-p, -0.05f, 0.11f));
    case HudIcon::Brake: {
      // A stop sign's bar in a ring: unlike the pause mark, it reads as "stop" at a glance.
      const float bar = rounded(p, Vec2(0.3f, 0.09f), 0.04f);
      return std::min(ring(p, 0.52f, 0.08f), bar);
    }
    case HudIcon::Pause: return std::min(box(p - Vec2(-0.22f, 0.0f), Vec2(0.11f, 0.42f)), box(p - Vec2(0.22f, 0.0f), Vec2(0.11f, 0.42f)));
    case HudIcon::Camera: {
      const float body = rounded(p - Vec2(0.0f, 0.08f), Vec2(0.55f, 0.36f), 0.1f);
      const float top = box(p - Vec2(-0.18f, -0.34f), Vec2(0.18f, 0.08f));
      const float lens = circle(p - Vec2(0.0f, 0.08f), 0.2f);
      return std::max(std::min(body, top), -lens);
    }
    case HudIcon::Steering: {
      const float rim = ring(p, 0.5f, 0.08f);
      const float hub = circle(p, 0.12f);
      const float spokes = std::min(segment(p, Vec2(-0.45f, 0.05f), Vec2(0.45f, 0.05f), 0.07f), segment(p, Vec2(0.0f), Vec2(0.0f, 0.48f), 0.07f));
      return std::min({rim, hub, spokes});
    }
    default: return 1.0f;
  }
}

}  // namespace

std::string hud_sprite(axle::Engine& engine, HudIcon icon) {
  // For a player who asked for high contrast the glass is all but opaque and darker, so the
  // world does not show through behind the letters and icons on it.
  const auto* ui = engine.get<axle::UiSystem>();
  const bool glass = icon == HudIcon::Pad || icon == HudIcon::RoundPad;
  const bool solid = glass && ui && ui->high_contrast;
  const std::string name = std::string(name_of(icon)) + (solid ? "/solid" : "");
  auto* fx = engine.get<axle::Fx>();
  if (!fx || fx->textures().contains(name)) return name;
  const int size = 128;
  const float px = 2.0f / static_cast<float>(size);
  std::function<Color(float, float)> paint;
  if (icon == HudIcon::Pad || icon == HudIcon::RoundPad || icon == HudIcon::Knob) {
    // Dark glass with a light rim: the face is see-through, the rim marks the edge.
    paint = [icon, px, solid](float u, float v) {
      const Vec2 p(u * 2.0f - 1.0f, v * 2.0f - 1.0f);
      const float d = icon == HudIcon::Pad ? rounded(p, Vec2(0.97f), 0.3f) : circle(p, 0.97f);
      if (icon == HudIcon::Knob) return Color(1.0f, 1.0f, 1.0f, cover(d, px));
      const float inside = cover(d, px);
      const float rim = cover(std::abs(d + 0.05f) - 0.035f, px);
      const float shade = (solid ? 0.02f : 0.08f) + 0.1f * (1.0f - v);  // a little lighter at the top
      Color face(shade, shade + 0.02f, shade + 0.06f, (solid ? 0.92f : 0.6f) * inside);
      return Color(face.r + (1.0f - face.r) * rim, face.g + (1.0f - face.g) * rim, face.b + (1.0f - face.b) * rim,
                   std::max(face.a, 0.85f * rim));
    };
  } else {
    paint = [icon, px](float u, float v) {
      const Vec2 p(u * 2.0f - 1.0f, v * 2.0f - 1.0f);
      return Color(1.0f, 1.0f, 1.0f, cover(icon_distance(icon, p), px));
    };
  }
  fx->textures().generate(name, size, size, paint);
  return name;
}

}  // namespace kit
