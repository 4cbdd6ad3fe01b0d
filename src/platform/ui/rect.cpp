// Rect layout: from anchors and offsets to layout-space rects, and from there to the screen.
#include "platform/ui/rect.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"

#include <algorithm>
#include <limits>

namespace axle {
namespace {

// The scale of an object's Transform about a point in its parent's layout space.
UiMapping scale_about(const SceneObject& object, const Vec2& point) {
  // Only x and y are read, so a flat UI ignores the Transform's depth scale.
  const Vec3& s = object.transform().local_scale();
  const Vec2 k(s.x, s.y);
  // The offset keeps the point where it is: k * p + p * (1 - k) = p. At scale 2 about x = 100 the
  // offset is -100, so 100 stays at 100 and 110 lands on 120.
  return {k, point * (Vec2(1.0f) - k)};
}

UiPlacement screen_placement(const SceneObject& object) {
  const Input* input = object.engine().get<Input>();
  const Vec2 screen = input ? input->screen_size() : Vec2(1280.0f, 720.0f);
  return {{Vec2(0.0f), screen}, {}};
}

// A disabled canvas counts as no canvas, so the walks up the tree pass over it and its object is
// laid out as a plain rect.
Canvas* own_canvas(const SceneObject& object) {
  Canvas* c = object.get<Canvas>();
  return c && c->enabled() ? c : nullptr;
}

}  // namespace

ScreenRect ScreenRect::intersect(const ScreenRect& other) const {
  ScreenRect r{glm::max(min, other.min), glm::min(max, other.max)};
  // Rects that do not overlap give a max below min; raising it to min makes the result zero-sized,
  // never negative.
  r.max = glm::max(r.max, r.min);
  return r;
}

UiRect& UiRect::fill_parent(float inset) {
  anchor_min = Vec2(0.0f);
  anchor_max = Vec2(1.0f);
  pivot = Vec2(0.5f);
  anchored_position = Vec2(0.0f);
  // local_rect() adds size_delta to the anchors' span, so both margins come off it. In a parent
  // 100 wide an inset of 10 gives a width of 80 about the centre, from 10 to 90.
  size_delta = Vec2(-2.0f * inset);
  return *this;
}

UiRect& UiRect::place(const Vec2& anchor, const Vec2& pivot_point, const Vec2& position, const Vec2& size) {
  anchor_min = anchor_max = anchor;
  pivot = pivot_point;
  anchored_position = position;
  size_delta = size;
  return *this;
}

UiRect& UiRect::spread(const Vec2& position, const Vec2& size, const Vec2& design) {
  for (int a = 0; a < 2; ++a) {
    const float free = design[a] - size[a];
    if (free <= 0.0f) {
      anchor_min[a] = 0.0f;
      anchor_max[a] = 1.0f;
      pivot[a] = 0.0f;
      anchored_position[a] = position[a];
      // Zero or more here, so at the design size the width is 0..1 of the parent plus this, which
      // is exactly size; any extra parent length is added to it.
      size_delta[a] = size[a] - design[a];
    } else {
      // The share of the free room before the box; a box hanging over an edge keeps to it.
      const float f = std::clamp(position[a] / free, 0.0f, 1.0f);
      anchor_min[a] = anchor_max[a] = pivot[a] = f;
      // What is left of the position once the anchor has taken its share. A box 200 wide at 540 in
      // a design of 1280 has 1080 free, so f is 0.5 and this is 0; in a parent of 1480 it starts
      // at 740 - 100 = 640, still centred.
      anchored_position[a] = position[a] - f * free;
      size_delta[a] = size[a];
    }
  }
  return *this;
}

void spread_together(const std::vector<UiRect*>& rects, const Vec2& design) {
  // Where each is at the design size, and the box round them all.
  const ScreenRect parent{Vec2(0.0f), design};
  std::vector<ScreenRect> at;
  ScreenRect all{Vec2(std::numeric_limits<float>::max()), Vec2(std::numeric_limits<float>::lowest())};
  for (const UiRect* r : rects) {
    // Every rect is measured before the second loop changes one, since the box needs them all at
    // their design places.
    at.push_back(r->local_rect(parent));
    all.min = glm::min(all.min, at.back().min);
    all.max = glm::max(all.max, at.back().max);
  }
  UiRect box;
  box.spread(all.min, all.size(), design);
  for (std::size_t i = 0; i < rects.size(); ++i) {
    UiRect& r = *rects[i];
    const Vec2 size = at[i].size();
    for (int a = 0; a < 2; ++a) {
      if (box.anchor_min[a] != box.anchor_max[a]) continue;  // the box stretches: so does each
      const float f = box.anchor_min[a];
      // At the box's anchor, its own offset in the box kept: min = f * (room) + offset in box.
      r.anchor_min[a] = r.anchor_max[a] = f;
      r.pivot[a] = 0.0f;
      r.size_delta[a] = size[a];
      // Two chips 80 wide at 600 and 720 in a design of 1000 make a box 200 wide with f = 0.75 and
      // offset 0. They get -150 and -30: 600 and 720 again at 1000, 750 and 870 at 1200, with the
      // step of 120 between them kept.
      r.anchored_position[a] = box.anchored_position[a] + (at[i].min[a] - all.min[a]) - f * all.size()[a];
    }
  }
}

ScreenRect UiRect::local_rect(const ScreenRect& parent) const {
  const Vec2 lo = parent.min + parent.size() * anchor_min;
  const Vec2 hi = parent.min + parent.size() * anchor_max;
  const Vec2 size = (hi - lo) + size_delta;
  const Vec2 pivot_at = lo + (hi - lo) * pivot + anchored_position;
  const Vec2 min = pivot_at - size * pivot;
  return {min, min + size};
}

ScreenRect UiRect::screen_rect() const { return ui_placement(object()).screen(); }

Vec2 UiRect::screen_scale() const { return ui_placement(object()).mapping.scale; }

Canvas* canvas_of(const SceneObject& object) {
  Canvas* found = nullptr;
  for (const SceneObject* o = &object; o; o = o->parent()) {
    // The walk does not stop at the first canvas: a later find replaces it, which leaves the
    // outermost.
    if (Canvas* c = own_canvas(*o)) found = c;
  }
  return found;
}

Vec2 ui_offset_at(const SceneObject& object, const Vec2& screen_point) {
  const UiPlacement parent = object.parent() ? ui_placement(*object.parent()) : screen_placement(object);
  // The parent's mapping run backwards, from pixels to layout units, then measured from the
  // parent's corner.
  return (screen_point - parent.mapping.offset) / parent.mapping.scale - parent.rect.min;
}

Vec2 ui_reference_size(const SceneObject& object) {
  const SceneObject* parent = object.parent();
  if (const Canvas* c = object.get<Canvas>(); c && (!parent || !canvas_of(*parent))) return c->reference_size;
  const Vec2 outer = parent ? ui_reference_size(*parent) : Vec2(1280.0f, 720.0f);
  if (const UiRect* r = object.get<UiRect>()) return (r->anchor_max - r->anchor_min) * outer + r->size_delta;
  return outer;
}

UiPlacement ui_child_placement(const SceneObject& child, const UiPlacement& parent) {
  UiPlacement out;
  Vec2 pivot(0.5f);
  if (const UiRect* r = child.get<UiRect>()) {
    out.rect = r->local_rect(parent.rect);
    pivot = r->pivot;
  } else {
    out.rect = parent.rect;
  }
  const Vec2 pivot_at = out.rect.min + out.rect.size() * pivot;
  // The child's own scale goes into the mapping only. The rect stays unscaled, so its children are
  // laid out in the unscaled rect and grow with it on screen.
  out.mapping = parent.mapping.then_inner(scale_about(child, pivot_at));
  return out;
}

UiPlacement ui_placement(const SceneObject& object) {
  // The recursion ends at the outermost enabled canvas, whose placement comes from the screen
  // alone. A canvas inside another falls through and is placed like any other child.
  if (Canvas* c = own_canvas(object); c && canvas_of(object) == c) return c->placement();
  const UiPlacement parent = object.parent() ? ui_placement(*object.parent()) : screen_placement(object);
  return ui_child_placement(object, parent);
}

}  // namespace axle
