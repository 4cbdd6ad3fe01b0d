// Canvas scaling and its place in the UI system's list of canvases.
#include "platform/ui/canvas.h"

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>

namespace axle {

// Blends the width and height ratios as powers of two. A 640 x 1440 screen against 1280 x 720
// gives logs -1 and 1, which cancel at match 0.5, so the scale is 1.
float Canvas::scale_for(const Vec2& screen, const Vec2& reference, float match) {
  // Keeps zero and negative sizes out of the divisions and logarithms below; rect() also divides
  // by this result.
  if (reference.x <= 0.0f || reference.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f) return 1.0f;
  const float m = std::clamp(match, 0.0f, 1.0f);
  const float by_width = std::log2(screen.x / reference.x);
  const float by_height = std::log2(screen.y / reference.y);
  return std::exp2(by_width + (by_height - by_width) * m);
}

Vec2 Canvas::screen_size() const {
  const Input* input = engine().get<Input>();
  return input ? input->screen_size() : Vec2(1280.0f, 720.0f);
}

float Canvas::scale() const { return scale_for(screen_size(), reference_size, match); }

ScreenRect Canvas::rect() const { return {Vec2(0.0f), screen_size() / scale()}; }

// At scale 2 a 2560 x 1440 screen has a 1280 x 720 rect, which the mapping doubles back to pixels
// with no offset.
UiPlacement Canvas::placement() const { return {rect(), {Vec2(scale()), Vec2(0.0f)}}; }

void Canvas::on_enable() {
  if (UiSystem* ui = engine().get<UiSystem>()) ui->enlist(*this);
}

void Canvas::on_disable() {
  if (UiSystem* ui = engine().get<UiSystem>()) ui->delist(*this);
}

}  // namespace axle
