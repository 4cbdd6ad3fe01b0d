// Images' fill and the listener failure report of UI events.
#include "platform/ui/graphics.h"

#include "platform/core/log.h"
#include "platform/ui/ui_event.h"

#include <algorithm>
#include <string>

namespace axle {

namespace detail {
void report_listener_failure(const char* what) {
  log::error(std::string("UI event listener failed: ") + what);
}
}  // namespace detail

void Image::set_fill_amount(float amount) { fill_amount_ = std::clamp(amount, 0.0f, 1.0f); }

ScreenRect Image::filled_rect(const ScreenRect& rect) const {
  ScreenRect r = rect;
  // Both axes are scaled here, but each straight fill moves just one edge along one axis. With x
  // from 100 to 300 and a fill of 0.25, size.x is 50: LeftToRight ends at 150 and RightToLeft
  // starts at 250.
  const Vec2 size = rect.size() * fill_amount_;
  switch (fill_direction) {
    case FillDirection::LeftToRight:
      r.max.x = rect.min.x + size.x;
      break;
    case FillDirection::RightToLeft:
      r.min.x = rect.max.x - size.x;
      break;
    case FillDirection::TopToBottom:
      r.max.y = rect.min.y + size.y;
      break;
    case FillDirection::BottomToTop:
      r.min.y = rect.max.y - size.y;
      break;
    case FillDirection::None:
    case FillDirection::Radial:
      break;
  }
  // None and Radial arrive here with the rect untouched.
  return r;
}

}  // namespace axle
