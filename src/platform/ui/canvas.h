// The canvas: the root of a tree of UI objects, laid out at a reference size and scaled to
// the screen. Canvases are drawn in sort order (then scene order); one drawn over another
// (an ad overlay over the game) gets the pointer first.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/rect.h"

namespace axle {

class Canvas final : public Component {
 public:
  /// The screen size the UI is designed at, in canvas units.
  Vec2 reference_size{1280.0f, 720.0f};
  /// Scale with the screen size, matching the width (0), the height (1) or a blend of both.
  /// The blend is taken in log space, so at 0.5 a screen twice as wide and just as tall
  /// scales by the square root of 2 whichever way round it is: the UI neither overflows a
  /// wide phone nor shrinks to nothing on a narrow one.
  float match = 0.5f;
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
  /// The canvas's own rect in canvas units: (0, 0) to screen size / scale.
  ScreenRect rect() const;
  /// The canvas root's placement: its rect and the mapping to screen pixels.
  UiPlacement placement() const;

  /// The scale for a screen and reference size at a match value (for tests and tools).
  static float scale_for(const Vec2& screen, const Vec2& reference, float match);

 protected:
  void on_enable() override;
  void on_disable() override;
};

}  // namespace axle
