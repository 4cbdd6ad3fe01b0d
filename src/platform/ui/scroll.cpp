// Scroll views move their content by writing its anchored position; scrollbars mirror them.
#include "platform/ui/scroll.h"

#include "platform/core/scene_object.h"

#include <algorithm>

namespace axle {
namespace {

struct ContentFrame {
  ScreenRect viewport;  // the content's parent rect
  ScreenRect content;   // the content's rect, in the same layout space
  UiMapping mapping;    // that layout space to screen pixels
};

bool content_frame(const UiRect* content, ContentFrame& out) {
  // Content without a parent has no viewport. Callers then leave the scroll position and the bars
  // alone, and overhang() reports zero.
  if (!content || !content->object().parent()) return false;
  const UiPlacement parent = ui_placement(*content->object().parent());
  out.viewport = parent.rect;
  // This is the rect before the content's own scale, so overhang and position are measured in the
  // parent's layout units.
  out.content = content->local_rect(parent.rect);
  out.mapping = parent.mapping;
  return true;
}

Vec2 clamp01(const Vec2& v) { return glm::clamp(v, Vec2(0.0f), Vec2(1.0f)); }

}  // namespace

// --- ScrollView ----------------------------------------------------------------------------

void ScrollView::set_normalized_position(const Vec2& position) {
  const Vec2 before = position_;
  position_ = clamp01(position);
  // The clamped value is what gets compared: asking for 1.2 while at 1 leaves the position
  // unchanged and raises no event.
  moved(before);
}

void ScrollView::set_horizontal_normalized_position(float value) {
  set_normalized_position(Vec2(value, position_.y));
}

void ScrollView::set_vertical_normalized_position(float value) {
  set_normalized_position(Vec2(position_.x, value));
}

void ScrollView::moved(const Vec2& before) {
  // This runs even when the position is unchanged, and before the event, so listeners find the
  // content and the bars already in place.
  apply();
  if (position_ == before) return;
  on_value_changed.invoke(position_);
}

void ScrollView::set_horizontal_scrollbar(Scrollbar* bar) {
  // A replaced bar must drop its reference to this view; linking the same bar again keeps it.
  if (Scrollbar* old = horizontal_bar_.get(); old && old != bar) old->view_.reset();
  horizontal_bar_ = bar;
  if (bar) bar->view_ = this;
  // A newly linked bar takes the view's position and handle size at once.
  apply();
}

void ScrollView::set_vertical_scrollbar(Scrollbar* bar) {
  if (Scrollbar* old = vertical_bar_.get(); old && old != bar) old->view_.reset();
  vertical_bar_ = bar;
  if (bar) bar->view_ = this;
  apply();
}

Vec2 ScrollView::overhang() const {
  ContentFrame f;
  if (!content_frame(content.get(), f)) return Vec2(0.0f);
  return glm::max(f.content.size() - f.viewport.size(), Vec2(0.0f));
}

void ScrollView::drag_by(const Vec2& delta_pixels) {
  ContentFrame f;
  if (!content_frame(content.get(), f)) return;
  const Vec2 over = glm::max(f.content.size() - f.viewport.size(), Vec2(0.0f));
  // Pixels become layout units, since the overhang is in those: 60 pixels at scale 2 are 30 units,
  // which is 0.1 of an overhang of 300. The floor keeps a scale of zero from dividing by zero.
  const Vec2 units = delta_pixels / glm::max(f.mapping.scale, Vec2(1e-6f));
  Vec2 next = position_;
  // Content that follows the finger to the right shows more of its start.
  if (horizontal && over.x > 0.0f) next.x -= units.x / over.x;
  // The overhang test also guards the division: an axis whose content fits does not move.
  if (vertical && over.y > 0.0f) next.y -= units.y / over.y;
  set_normalized_position(next);
}

void ScrollView::scroll_wheel(const Vec2& notches) {
  const Vec2 over = overhang();
  Vec2 next = position_;
  // A plain wheel turns a list that only scrolls sideways, as players expect.
  const float along_x = vertical ? notches.x : notches.x - notches.y;
  // With a step of 40 and an overhang of 400, one notch moves the position by 0.1.
  if (horizontal && over.x > 0.0f) next.x += along_x * wheel_step / over.x;
  if (vertical && over.y > 0.0f) next.y -= notches.y * wheel_step / over.y;
  set_normalized_position(next);
}

void ScrollView::apply() {
  UiRect* c = content.get();
  ContentFrame f;
  if (!content_frame(c, f)) return;
  const Vec2 over = glm::max(f.content.size() - f.viewport.size(), Vec2(0.0f));
  const Vec2 wanted = f.viewport.min - position_ * over;
  // Shifting by the difference works for whatever anchors and pivot the content has. With a
  // viewport 0..100, content 400 tall and position 0.5, the overhang is 300 and the wanted top
  // -150; a top now at -120 moves by -30.
  c->anchored_position += wanted - f.content.min;

  // Content of 400 in a viewport of 100 gives a handle share of 0.25; content that fits gives 1, a
  // handle filling the bar.
  const Vec2 share =
      glm::clamp(f.viewport.size() / glm::max(f.content.size(), Vec2(1e-6f)), Vec2(0.0f), Vec2(1.0f));
  // The bars follow silently here and report a changed value afterwards, so a listener that
  // reads the view sees it already moved.
  Scrollbar* bars[2] = {horizontal_bar_.get(), vertical_bar_.get()};
  bool changed[2] = {false, false};
  for (int axis = 0; axis < 2; ++axis) {
    Scrollbar* bar = bars[axis];
    if (!bar) continue;
    // This must be read before value_ is overwritten below, or no change would ever be reported.
    changed[axis] = bar->value_ != position_[axis];
    bar->size_ = share[axis];
    bar->value_ = position_[axis];
    bar->place_handle();
  }
  for (int axis = 0; axis < 2; ++axis) {
    // The bars are fetched again because a listener called for the first axis may have unlinked or
    // replaced the second one.
    Scrollbar* bar = (axis == 0 ? horizontal_bar_ : vertical_bar_).get();
    if (changed[axis] && bar) bar->on_value_changed.invoke(bar->value_);
  }
}

// --- Scrollbar -----------------------------------------------------------------------------

void Scrollbar::set_value(float value) {
  value = std::clamp(value, 0.0f, 1.0f);
  if (value == value_) return;
  value_ = value;
  place_handle();
  on_value_changed.invoke(value_);
  // value_ is already stored, so when the view applies its position it finds this bar in agreement
  // and does not raise the bar's event a second time.
  if (ScrollView* view = view_.get()) {
    if (view->horizontal_scrollbar() == this) view->set_horizontal_normalized_position(value_);
    if (view->vertical_scrollbar() == this) view->set_vertical_normalized_position(value_);
  }
}

void Scrollbar::set_size(float size) {
  size_ = std::clamp(size, 0.0f, 1.0f);
  place_handle();
}

void Scrollbar::place_handle() {
  UiRect* h = handle.get();
  if (!h) return;
  // The handle's start can only range over what its size leaves free: size 0.25 and value 0.5 give
  // a start of 0.375 and an end of 0.625.
  const float travel = 1.0f - size_;
  float start = 0.0f;
  switch (direction) {
    case ScrollbarDirection::LeftToRight:
    case ScrollbarDirection::TopToBottom:
      start = value_ * travel;
      break;
    case ScrollbarDirection::RightToLeft:
    case ScrollbarDirection::BottomToTop:
      // In these directions value 0 puts the handle at the far end, so the value is mirrored.
      start = (1.0f - value_) * travel;
      break;
  }
  if (vertical_direction()) {
    h->anchor_min = Vec2(0.0f, start);
    h->anchor_max = Vec2(1.0f, start + size_);
  } else {
    h->anchor_min = Vec2(start, 0.0f);
    h->anchor_max = Vec2(start + size_, 1.0f);
  }
}

float Scrollbar::value_at(const Vec2& screen_point) const {
  const ScreenRect r = ui_placement(object()).screen();
  const int axis = vertical_direction() ? 1 : 0;
  const float length = r.max[axis] - r.min[axis];
  const float travel = length * (1.0f - size_);
  // A handle that fills the bar, or a bar of no length, has nowhere to go, so the value stays as
  // it is.
  if (travel <= 0.0f) return value_;
  // Half the handle is taken off so that its centre meets the point: on a bar 200 long with size
  // 0.25, a point 100 along gives (100 - 25) / 150 = 0.5.
  const float t = std::clamp((screen_point[axis] - r.min[axis] - length * size_ * 0.5f) / travel, 0.0f, 1.0f);
  const bool reversed =
      direction == ScrollbarDirection::RightToLeft || direction == ScrollbarDirection::BottomToTop;
  return reversed ? 1.0f - t : t;
}

}  // namespace axle
