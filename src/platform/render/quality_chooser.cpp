#include "platform/render/quality_chooser.h"

#include "platform/core/log.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

namespace axle {
namespace {

constexpr const char* kNames[] = {"low", "medium", "high"};
// Judgements to wait at most before a step up is tried again (each about 1.5 s).
constexpr int kMostWait = 64;
// A step down within this many judgements of the step up counts as the step up failing.
constexpr int kSoon = 4;

std::string name(RenderQuality q) { return kNames[static_cast<int>(q)]; }

}  // namespace

RenderQuality QualityChooser::change(RenderQuality now, RenderQuality next, double ms) {
  log::info("Render quality: " + name(next) + " (frames took " + std::to_string(static_cast<int>(std::lround(ms))) +
            " ms at " + name(now) + ")");
  return next;
}

RenderQuality QualityChooser::frame(RenderQuality now, double seconds, bool drawn) {
  if (now != judged_) {
    // Changed since the last judgement (by us or by hand): measure it afresh.
    stepped_up_ = static_cast<int>(now) == static_cast<int>(judged_) + 1 && up_waiting_;
    stepped_down_ = static_cast<int>(now) == static_cast<int>(judged_) - 1 && !up_waiting_ && before_change_ms_ > 0.0;
    judged_ = now;
    frames_ = 0;
    samples_.clear();
    judgements_at_level_ = 0;
    up_waiting_ = false;
  }
  if (!drawn) {
    if (up_waiting_) return change(now, static_cast<RenderQuality>(static_cast<int>(now) + 1), up_waiting_ms_);
    return now;
  }
  if (++frames_ <= kSettle) return now;
  samples_.push_back(seconds * 1e3);
  if (static_cast<int>(samples_.size()) < kMeasure) return now;
  std::sort(samples_.begin(), samples_.end());
  const std::size_t kept = samples_.size() - samples_.size() / 10;
  const double ms = std::accumulate(samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(kept), 0.0) /
                    static_cast<double>(kept);
  samples_.clear();
  ++judgements_at_level_;
  if (wait_ > 0) --wait_;

  const int level = static_cast<int>(now);
  if (judgements_at_level_ == 1 && ms > 0.0) {
    // What the step just taken really cost.
    if (stepped_up_) step_cost_[static_cast<std::size_t>(level - 1)] = std::clamp(ms / before_change_ms_, 1.0, 10.0);
    if (stepped_down_) step_cost_[static_cast<std::size_t>(level)] = std::clamp(before_change_ms_ / ms, 1.0, 10.0);
  }
  if (ms > kDownMs && now != RenderQuality::Low) {
    if (stepped_up_ && judgements_at_level_ <= kSoon)
      backoff_ = std::min(backoff_ * 2, kMostWait);
    else
      backoff_ = 1;
    wait_ = backoff_;
    up_waiting_ = false;
    before_change_ms_ = ms;
    return change(now, static_cast<RenderQuality>(level - 1), ms);
  }
  up_waiting_ = now != RenderQuality::High && wait_ == 0 && ms * step_cost_[static_cast<std::size_t>(level)] < kUpMs;
  if (up_waiting_) {
    up_waiting_ms_ = ms;
    before_change_ms_ = ms;
  }
  return now;
}

}  // namespace axle
