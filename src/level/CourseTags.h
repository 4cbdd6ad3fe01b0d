// The tags that the driven vehicle and the course's pieces carry, which the run rules, the
// course props and the drive script commands look for: written once, here.
#pragma once

namespace CourseTags {

inline constexpr const char* kPlayer = "Player";  // the vehicle being driven
inline constexpr const char* kFinish = "Finish";
inline constexpr const char* kTurnTable = "TurnTable";    // carries the vehicle while on it
inline constexpr const char* kTurnTable2 = "TurnTable2";  // swings its parent round
inline constexpr const char* kRampCP = "RampCP";          // a ramp checkpoint
inline constexpr const char* kMine = "Mine";
inline constexpr const char* kHurdles = "Hurdles";

}  // namespace CourseTags
