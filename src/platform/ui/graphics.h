// What the UI draws: texts and images in their objects' rects. The renderer reads these as
// they are; the hit test reads raycast_target.
#pragma once

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/ui/rect.h"

#include <string>

namespace axle {

/// Where a text sits in its rect.
enum class TextAlign {
  TopLeft,
  Top,
  TopRight,
  Left,
  Centre,
  Right,
  BottomLeft,
  Bottom,
  BottomRight,
};

/// A text label. Shown while the component is enabled and its object active.
class Text final : public Component {
 public:
  Text() = default;
  explicit Text(std::string initial) : text(std::move(initial)) {}

  /// UTF-8, any script. Line breaks are kept.
  std::string text;
  /// The font's name; empty for the game's default font.
  std::string font;
  /// Line height in canvas units (scaled to pixels with the rect's screen scale).
  float font_size = 24.0f;
  Color color{0.196f, 0.196f, 0.196f, 1.0f};
  TextAlign alignment = TextAlign::Centre;
  /// Break lines at the rect's width; without it a line is kept whole (and shortened only when
  /// it cannot fit).
  bool wrap = true;
  /// A text too large for its rect is drawn smaller, down to this fraction of its size, before
  /// it is cut with an ellipsis (1: never smaller).
  float shrink_to = 0.75f;
  /// Labels let the pointer through to what is under them unless asked to catch it.
  bool raycast_target = false;
};

/// How a filled image shows its fill fraction: the part drawn grows from one edge (or turns
/// round its centre, clockwise from the top, for Radial).
enum class FillDirection { None, LeftToRight, RightToLeft, TopToBottom, BottomToTop, Radial };

/// A picture (a sprite by name, or a plain colour when the name is empty), tinted by colour.
class Image final : public Component {
 public:
  Image() = default;
  explicit Image(const Color& c, std::string sprite_name = {}) : color(c), sprite(std::move(sprite_name)) {}

  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  std::string sprite;
  /// None draws the whole image whatever the fill amount.
  FillDirection fill_direction = FillDirection::None;
  /// Catches the pointer over its rect, blocking what is drawn under it (a panel background
  /// does this); buttons and fields under it are unreachable.
  bool raycast_target = true;
  /// Keep the sprite's aspect inside the rect instead of stretching it.
  bool preserve_aspect = false;
  /// Over the whole screen (the dim behind a dialog), the 3D world under it may stand still:
  /// while it shows, the window build draws the world once and shows that picture under the
  /// UI, which is still drawn every frame.
  bool freezes_world = false;
  /// Nine-slice: the sprite's outer quarter on each side is drawn this many canvas units
  /// wide and high, unstretched (rounded corners, a lower lip), and only its middle stretches
  /// to the rect. 0 stretches the whole picture.
  float slice = 0.0f;

  float fill_amount() const { return fill_amount_; }
  /// Clamped to 0..1.
  void set_fill_amount(float amount);

  /// The look of the control this image belongs to (normal, pressed, disabled, focused),
  /// set by that control; white when none.
  const Color& tint() const { return tint_; }
  void set_tint(const Color& tint) { tint_ = tint; }
  /// The colour to draw with: colour times the control's tint.
  Color draw_color() const { return color * tint_; }

  /// The part of rect that is drawn for a straight fill (the whole rect for None and Radial;
  /// a radial fill is drawn as a pie of fill_amount turns).
  ScreenRect filled_rect(const ScreenRect& rect) const;

 private:
  float fill_amount_ = 1.0f;
  Color tint_{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace axle
