#include "platform/render/icon.h"

#include "platform/ui/palette.h"

#include <algorithm>
#include <cmath>

namespace axle {
namespace {

// 0 outside, 1 inside, a pixel-wide soft edge between (d is a signed distance in pixels).
float coverage(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

Color over(const Color& below, const Color& top, float a) {
  return {below.r + (top.r - below.r) * a, below.g + (top.g - below.g) * a,
          below.b + (top.b - below.b) * a, std::max(below.a, a)};
}

}  // namespace

Texture make_icon(int size) {
  Texture t;
  t.name = "icon";
  t.width = size;
  t.height = size;
  t.rgba.assign(static_cast<std::size_t>(size) * size * 4, 0);
  const float s = static_cast<float>(size);
  const float half = s * 0.5f;
  const float corner = s * 0.22f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float px = static_cast<float>(x) + 0.5f - half;
      const float py = static_cast<float>(y) + 0.5f - half;
      // Rounded square: distance to a box shrunk by the corner radius, minus the radius.
      const float qx = std::max(std::abs(px) - (half - corner), 0.0f);
      const float qy = std::max(std::abs(py) - (half - corner), 0.0f);
      const float box = std::hypot(qx, qy) - corner;
      Color c = kClear;
      c = over(c, palette::kAmber, coverage(box));
      // The tyre: a dark ring, a light rim, a dark hub.
      const float r = std::hypot(px, py);
      c = over(c, palette::kNight, coverage(r - s * 0.34f) * coverage(box));
      c = over(c, palette::kPanelLight, coverage(r - s * 0.2f));
      c = over(c, palette::kNight, coverage(r - s * 0.08f));
      t.set_pixel(x, y, c);
    }
  }
  return t;
}

}  // namespace axle
