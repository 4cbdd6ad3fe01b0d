// The canvas: the root of a tree of UI objects, laid out at a reference size and scaled to
// the screen. Canvases are drawn in sort order (then scene order); one drawn over another
// (an ad overlay over the game) gets the pointer first.
//
// The scale rule: the whole reference size fits inside the screen's safe area (the screen
// less its notches and rounded corners), so the scale is the smaller of the two ratios of
// safe area to reference. On a screen of another shape than the reference the canvas is then
// exactly the reference on one side and longer on the other; rects anchored to the edges keep
// to them, and UiRect::spread lets a design's rows and columns share out the extra length.
// The canvas's tree is laid out in the safe area; a rect marked bleed is drawn on out to the
// screen's edges it reaches (a backdrop, a dimming layer).
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/rect.h"

namespace axle {

class Canvas final : public Component {
 public:
  /// The size the UI is designed at, in canvas units.
  Vec2 reference_size{1280.0f, 720.0f};
  /// Higher is drawn later, on top, and is hit first. Equal orders go by scene order.
  int sort_order = 0;
  /// For a canvas inside another: its tree is drawn, and hit, at its own sort order instead of
  /// in its place in the parent's tree (a dialog of one screen over another screen's canvas).
  /// It keeps the place and size its parent gives it; a clipping scroll view above it does not
  /// clip it. Without this a canvas inside another is a plain rect of the parent's tree.
  bool override_sorting = false;

  /// Screen pixels per canvas unit for the current screen.
  float scale() const;
  /// The screen size in pixels (the Input system's, or 1280 x 720 without one).
  Vec2 screen_size() const;
  /// The safe area in screen pixels (the whole screen when the Input system has no insets).
  ScreenRect safe_area() const;
  /// The canvas's own rect in canvas units: the safe area, at least the reference size.
  ScreenRect rect() const;
  /// The canvas root's placement: its rect and the mapping to screen pixels.
  UiPlacement placement() const;

  /// The scale at which reference fits inside area (for tests and tools).
  static float scale_for(const Vec2& area, const Vec2& reference);

 protected:
  void on_enable() override;
  void on_disable() override;
};

}  // namespace axle
