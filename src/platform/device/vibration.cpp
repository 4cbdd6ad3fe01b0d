// Vibration requests: counted always, passed to the backend when one is set.
#include "platform/device/vibration.h"

#include "platform/core/log.h"

#include <exception>
#include <string>

namespace axle {

void Vibration::vibrate() {
  ++count_;
  if (!backend_) return;
  // A controller that vanished mid-call must not take the game with it.
  try {
    backend_();
  } catch (const std::exception& e) {
    log::error(std::string("Vibration backend failed: ") + e.what());
  }
}

}  // namespace axle
