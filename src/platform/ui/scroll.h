// Scroll views and scrollbars. A scroll view moves its content inside the viewport (the
// content's parent rect) by normalised positions; a linked scrollbar follows it and moves it.
//
// Normalised positions run 0..1 from the start of the content: horizontal 0 shows its left
// edge and 1 its right edge; vertical 0 shows its top and 1 its bottom (y runs down here, as
// everywhere in the UI). When the content fits the viewport it stays at its start.
#pragma once

#include "platform/core/object.h"
#include "platform/ui/rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace axle {

class Scrollbar;

class ScrollView final : public Component {
 public:
  /// What scrolls; its parent's rect is the viewport.
  Ref<UiRect> content;
  bool horizontal = true;
  bool vertical = true;
  /// Hide the content outside the scroll view's rect, for the hit test as for drawing.
  bool clip = true;
  /// Canvas units a wheel notch scrolls.
  float wheel_step = 40.0f;

  UiEvent<Vec2> on_value_changed;

  Vec2 normalized_position() const { return position_; }
  void set_normalized_position(const Vec2& position);
  void set_horizontal_normalized_position(float value);
  void set_vertical_normalized_position(float value);

  /// Link a scrollbar (or none) both ways: moving either moves the other.
  void set_horizontal_scrollbar(Scrollbar* bar);
  void set_vertical_scrollbar(Scrollbar* bar);
  Scrollbar* horizontal_scrollbar() const { return horizontal_bar_.get(); }
  Scrollbar* vertical_scrollbar() const { return vertical_bar_.get(); }

  /// How far the content overhangs the viewport, in canvas units (0 when it fits).
  Vec2 overhang() const;
  /// Scroll by a pointer drag of delta screen pixels (the content follows the finger).
  void drag_by(const Vec2& delta_pixels);
  /// Scroll by wheel notches (dy > 0 towards the start).
  void scroll_wheel(const Vec2& notches);

  /// Put the content where the positions say and size the scrollbars' handles; the layout
  /// pass runs this every frame, after the grids have sized the content.
  void apply();

 private:
  void moved(const Vec2& before);

  Vec2 position_{0.0f};
  Ref<Scrollbar> horizontal_bar_;
  Ref<Scrollbar> vertical_bar_;
};

enum class ScrollbarDirection { LeftToRight, RightToLeft, TopToBottom, BottomToTop };

class Scrollbar final : public Selectable {
 public:
  ScrollbarDirection direction = ScrollbarDirection::LeftToRight;
  /// The handle, placed by anchors inside the bar's rect (its size_delta is left alone).
  Ref<UiRect> handle;

  UiEvent<float> on_value_changed;

  float value() const { return value_; }
  /// Clamped to 0..1; a linked scroll view follows.
  void set_value(float value);
  /// The handle's share of the bar, 0..1 (a linked scroll view sets it: viewport / content).
  float size() const { return size_; }
  void set_size(float size);

  bool vertical_direction() const {
    return direction == ScrollbarDirection::TopToBottom || direction == ScrollbarDirection::BottomToTop;
  }
  /// The value under a screen point (the handle centred there), for a press or drag.
  float value_at(const Vec2& screen_point) const;
  /// Place the handle's anchors for the value and size.
  void place_handle();

 private:
  friend class ScrollView;
  Ref<ScrollView> view_;
  float value_ = 0.0f;
  float size_ = 0.2f;
};

}  // namespace axle
