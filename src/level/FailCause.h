// Why a run was lost, in the words the fail panel uses: each danger of a course carries its
// own (a mine, a barrier, a gate's arm, a crusher), and the run rules read it off what the
// vehicle met. The timer's end has its own.
#pragma once

#include "platform/core/component.h"

#include <string>
#include <string_view>

namespace FailCauses {
inline constexpr std::string_view kMine = "You drove onto a mine";
inline constexpr std::string_view kBarrier = "You hit the barrier";
inline constexpr std::string_view kGate = "You hit the gate";
inline constexpr std::string_view kCrusher = "You hit the crusher";
inline constexpr std::string_view kTimeUp = "Time is up";
}  // namespace FailCauses

/// On a danger of the course: what the fail panel says when it ends the run.
class FailCause final : public axle::Component {
 public:
  explicit FailCause(std::string_view says = {}) : text(says) {}
  std::string text;
};
