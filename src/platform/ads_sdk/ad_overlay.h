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
  virtual void open(const OverlayModel& model, std::function<void()> on_close,
                    std::function<void()> on_click) = 0;
  virtual void update(const OverlayModel& model) = 0;
  virtual void close() = 0;
};

/// The overlay as UI objects that survive scene loads, on a canvas drawn over every other
/// (kCanvasOrder) whose full-screen panel catches the pointer, so nothing of the game under
/// it can be pressed while an ad shows:
///   RewardedAdOverlay                 the canvas
///   RewardedAdOverlay/Panel           the ad itself: a tap on it is a click on the ad
///   RewardedAdOverlay/Panel/Title     "Rewarded video"
///   RewardedAdOverlay/Panel/TimeLeft  "Reward in 3 s", then "Reward earned"
///   RewardedAdOverlay/Panel/Countdown a bar whose fill is the share of the video left
///   RewardedAdOverlay/Panel/Close     the close control
std::unique_ptr<AdOverlay> make_scene_overlay(Engine& engine);

inline constexpr int kCanvasOrder = 10'000;
inline constexpr const char* kOverlayPanel = "RewardedAdOverlay/Panel";
inline constexpr const char* kOverlayClose = "RewardedAdOverlay/Panel/Close";

}  // namespace axle::ads
