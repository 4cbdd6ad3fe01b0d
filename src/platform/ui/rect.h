// Rect layout of UI objects: each one's rectangle is placed inside its parent's by anchors, a
// pivot, an offset and a size, the way the renderer and the hit test both read it.
//
// Layout space has x to the right and y down, like screen pixels: anchor (0, 0) is the
// parent's top-left corner and (1, 1) its bottom-right. Units are canvas units (the canvas's
// reference pixels, see canvas.h); screen_rect() turns them into screen pixels.
//
// A UI object's Transform contributes only its local scale (x and y), which grows or shrinks
// its rectangle about its pivot, children included, so a pressed button can grow without
// relayout. Position and rotation of UI objects' Transforms are ignored.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

#include <vector>

namespace axle {

class Canvas;
class SceneObject;

/// An axis-aligned rectangle: min is the top-left corner, max the bottom-right.
struct ScreenRect {
  Vec2 min{0.0f};
  Vec2 max{0.0f};

  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  Vec2 size() const { return max - min; }
  Vec2 centre() const { return (min + max) * 0.5f; }
  /// Inside, edges at min included and edges at max not, so two rects that touch share no
  /// point.
  bool contains(const Vec2& p) const { return p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y; }
  /// The common part (empty, zero-sized, when they do not overlap).
  ScreenRect intersect(const ScreenRect& other) const;
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

/// Where a rectangle in layout space lands on screen: screen = offset + scale * point.
struct UiMapping {
  Vec2 scale{1.0f};
  Vec2 offset{0.0f};
  Vec2 apply(const Vec2& p) const { return offset + scale * p; }
  ScreenRect apply(const ScreenRect& r) const { return {apply(r.min), apply(r.max)}; }
  /// This mapping after inner: first inner, then this.
  UiMapping then_inner(const UiMapping& inner) const {
    return {scale * inner.scale, offset + scale * inner.offset};
  }
};

/// An object's rectangle in its layout space and how that space maps to the screen.
struct UiPlacement {
  ScreenRect rect;    // in the layout space its parent's rect is in
  UiMapping mapping;  // layout space of its children -> screen pixels (its own scale included)
  ScreenRect screen() const { return mapping.apply(rect); }
};

class UiRect final : public Component {
 public:
  /// The corners of the parent's rect that this rect's corners follow, as fractions.
  Vec2 anchor_min{0.5f, 0.5f};
  Vec2 anchor_max{0.5f, 0.5f};
  /// The point of the rect that anchored_position places and local scale grows about.
  Vec2 pivot{0.5f, 0.5f};
  /// The pivot's offset from the anchors' reference point (the anchors' span at the pivot).
  Vec2 anchored_position{0.0f};
  /// The size beyond the anchors' span: with equal anchors, the rect's size.
  Vec2 size_delta{100.0f, 100.0f};
  /// Drawn, and catching the pointer, on out to the screen's edge on each side where it
  /// reaches its canvas's safe area's edge (a backdrop behind a notch); its children are
  /// laid out in the rect itself.
  bool bleed = false;

  /// Stretch over the whole parent, inset by the given margin on every side.
  UiRect& fill_parent(float inset = 0.0f);
  /// Equal anchors at anchor, this pivot, position and size.
  UiRect& place(const Vec2& anchor, const Vec2& pivot_point, const Vec2& position, const Vec2& size);
  /// A box designed at position and size (its top-left corner, in units) inside a parent of
  /// size design, placed so that in a larger parent it keeps its size and its share of the
  /// free room on either side: one at an edge stays at that edge, a centred one stays
  /// centred, and boxes side by side move apart, never together. Along a side where the box
  /// takes the whole design (or more) it stretches with the parent instead.
  UiRect& spread(const Vec2& position, const Vec2& size, const Vec2& design);

  /// The rect in its parent's layout space (before this object's own scale).
  ScreenRect local_rect(const ScreenRect& parent) const;
  /// The rect in screen pixels, from the canvas down through every parent's rect and scale.
  ScreenRect screen_rect() const;
  /// Screen pixels per layout unit of this object's children (canvas scale times the local
  /// scales on the way down): text is drawn at font size times this.
  Vec2 screen_scale() const;
};

/// Rects of one parent that belong together (a column of buttons, a row of chips), spread as
/// the one box that holds them all: each keeps its place in that box, and the box its share of
/// the room in a larger parent (UiRect::spread). design is the parent's design size.
void spread_together(const std::vector<UiRect*>& rects, const Vec2& design);

/// The placement of any object under a canvas (objects without a UiRect fill their parent).
/// An object under no canvas is placed against the whole screen at scale 1.
UiPlacement ui_placement(const SceneObject& object);
/// The placement of a child given its parent's; the layout pass walks down with this.
UiPlacement ui_child_placement(const SceneObject& child, const UiPlacement& parent);
/// Where a screen point (pixels) is from the top-left corner of object's parent's rect, in that
/// parent's layout units: the anchored_position that puts object's pivot there when its anchors
/// are at the parent's top-left corner (a badge over a vehicle in the world).
Vec2 ui_offset_at(const SceneObject& object, const Vec2& screen_point);
/// The outermost enabled canvas above or on object, or null.
Canvas* canvas_of(const SceneObject& object);
/// The size of object's rect when its canvas is at its reference size (the size it was
/// designed at): what UiRect::spread takes as the design of a child's parent.
Vec2 ui_reference_size(const SceneObject& object);

}  // namespace axle
