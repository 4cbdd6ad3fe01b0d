// Canvas scaling and its place in the UI system's list of canvases.
#include "platform/ui/canvas.h"

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"

#include <algorithm>

namespace axle {

float Canvas::scale_for(const Vec2& area, const Vec2& reference) {
  if (reference.x <= 0.0f || reference.y <= 0.0f || area.x <= 0.0f || area.y <= 0.0f) return 1.0f;
  return std::min(area.x / reference.x, area.y / reference.y);
}

Vec2 Canvas::screen_size() const {
  const Input* input = engine().get<Input>();
  return input ? input->screen_size() : Vec2(1280.0f, 720.0f);
}

ScreenRect Canvas::safe_area() const {
  const Vec2 screen = screen_size();
  const Input* input = engine().get<Input>();
  if (!input) return {Vec2(0.0f), screen};
  const Insets& in = input->safe_insets();
  ScreenRect r{Vec2(in.left, in.top), screen - Vec2(in.right, in.bottom)};
  // Insets set for a larger screen than the one now: keep at least a pixel.
  r.min = glm::clamp(r.min, Vec2(0.0f), screen - Vec2(1.0f));
  r.max = glm::max(r.max, r.min + Vec2(1.0f));
  return r;
}

float Canvas::scale() const { return scale_for(safe_area().size(), reference_size); }

ScreenRect Canvas::rect() const {
  const ScreenRect safe = safe_area();
  const float s = scale();
  return {safe.min / s, safe.max / s};
}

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
