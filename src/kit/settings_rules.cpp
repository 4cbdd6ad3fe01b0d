#include "kit/settings_rules.h"

#include "platform/ads_sdk/ad_network.h"
#include "platform/analytics_sdk/analytics.h"

#include <limits>

namespace kit {

std::vector<axle::SettingRule> settings_rules() {
  using Kind = axle::SettingRule::Kind;
  constexpr double kIntMax = std::numeric_limits<int>::max();
  return {
      {.path = "app.package_id", .kind = Kind::Text},
      {.path = "links.more", .kind = Kind::Text},
      {.path = "links.listing", .kind = Kind::Text},
      {.path = "links.privacy_policy", .kind = Kind::Text},
      {.path = "ads.rewarded_unit_id", .kind = Kind::Text},
      {.path = "ads.latency_s", .kind = Kind::Number, .min = 0, .max = 600},
      {.path = "ads.fill_rate", .kind = Kind::Number, .min = 0, .max = 1},
      {.path = "ads.seed", .kind = Kind::WholeNumber, .min = 0, .max = kIntMax},
      {.path = "ads.video_seconds", .kind = Kind::Number, .min = 0, .max = 600},
      // Each adapter's readiness: true or false, or a state number of the network's own
      // (states other than ready and not ready are ignored by the game).
      {.path = "ads.adapters", .kind = Kind::FlagMap, .min = std::numeric_limits<int>::min(), .max = kIntMax},
      {.path = "ads.failure", .kind = Kind::Text, .choices = axle::ads::failure_settings()},
      {.path = "ads.paid_value_micros", .kind = Kind::WholeNumber, .min = 0, .max = kIntMax},
      {.path = "ads.currency", .kind = Kind::Text},
      {.path = "analytics.dependency_status", .kind = Kind::Text, .choices = axle::analytics::status_settings()},
      {.path = "window.width", .kind = Kind::WholeNumber, .min = 320, .max = 7680},
      {.path = "window.height", .kind = Kind::WholeNumber, .min = 240, .max = 4320},
      {.path = "window.fullscreen", .kind = Kind::Flag},
      // A notch or rounded corners to keep the controls clear of, in pixels from each edge
      // (the browser reads the phone's own; these stand in for them on the desktop).
      {.path = "window.safe_left", .kind = Kind::WholeNumber, .min = 0, .max = 2000},
      {.path = "window.safe_top", .kind = Kind::WholeNumber, .min = 0, .max = 2000},
      {.path = "window.safe_right", .kind = Kind::WholeNumber, .min = 0, .max = 2000},
      {.path = "window.safe_bottom", .kind = Kind::WholeNumber, .min = 0, .max = 2000},
      {.path = "window.quality", .kind = Kind::Text, .choices = {"auto", "high", "medium", "low"}},
      // Every text's size is multiplied by this (1: as designed); texts still keep to their boxes.
      {.path = "ui.text_scale", .kind = Kind::Number, .min = 0.5, .max = 2},
      {.path = "services.ads", .kind = Kind::Flag},
      {.path = "services.analytics", .kind = Kind::Flag},
      {.path = "daily_rewards.debug", .kind = Kind::Flag},
  };
}

}  // namespace kit
