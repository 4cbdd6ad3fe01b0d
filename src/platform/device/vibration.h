// Device vibration. Every build counts the requests (tests and scripts read them); the windowed
// build also sets a backend that rumbles a game controller when one is present.
#pragma once

#include "platform/core/system.h"

#include <cstdint>
#include <functional>

namespace axle {

class Vibration final : public System {
 public:
  using Backend = std::function<void()>;

  /// One short vibration: counted, then handed to the backend if there is one.
  void vibrate();
  std::uint64_t count() const { return count_; }

  /// The hook that makes the device shake; empty (the default) only counts.
  void set_backend(Backend backend) { backend_ = std::move(backend); }

 private:
  std::uint64_t count_ = 0;
  Backend backend_;
};

}  // namespace axle
