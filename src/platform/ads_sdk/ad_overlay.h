// The full-screen face of a rewarded ad: a "Rewarded video" panel, a countdown bar and a
// close control. The network drives it from the main thread; the face only shows and
// reports the player's taps.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace axle {
class Engine;
}

namespace axle::ads {

struct OverlayModel {
  std::string title = "Rewarded video";
  double seconds_left = 0.0;
  float fraction_left = 1.0f;  // of the countdown bar
  bool reward_earned = false;
};

class AdOverlay {
 public:
  virtual ~AdOverlay() = default;
  /// The ad comes on screen; on_close and on_click are the player's close control and tap.
  virtual void open(const OverlayModel& model, std::function<void()> on_close, std::function<void()> on_click) = 0;
  virtual void update(const OverlayModel& model) = 0;
  virtual void close() = 0;
};

/// The overlay as scene objects that survive scene loads: "RewardedAdOverlay" with a
/// "Panel" holding the title, "Panel/Countdown" (its x scale is the share left) and
/// "Panel/Close".
std::unique_ptr<AdOverlay> make_scene_overlay(Engine& engine);

}  // namespace axle::ads

#include "platform/core/component.h"

namespace axle::ads {

/// What the scene overlay's panel shows, for whatever draws it (and for tests).
class AdOverlayPanel final : public Component {
 public:
  OverlayModel model;
  std::function<void()> on_close;
  std::function<void()> on_click;
};

}  // namespace axle::ads
