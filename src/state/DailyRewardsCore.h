// The calendar's base: a singleton that lives for the whole run, and its clock. The clock is
// read from the device once at start and then moved on by every frame's real (unscaled)
// length, so a paused game does not stop the countdown; pause and resume re-read the device.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/device/date_time.h"
#include "platform/device/local_clock.h"
#include "platform/ui/ui_event.h"

#include <chrono>
#include <cstdio>
#include <string>

template <class T>
class DailyRewardsCore : public axle::Behaviour {
 public:
  using TimeSpan = axle::DateTime::Ticks;

  /// The object survives scene loads, and only one instance lives.
  bool isSingleton = true;
  // For an online time source; nothing sets or reads them, so initialisation always succeeds.
  std::string errorMessage;
  bool isErrorConnect = false;
  int maxRetries = 3;
  /// The calendar's clock.
  axle::DateTime now;
  /// (error, message), raised once the clock has started.
  axle::UiEvent<bool, std::string> onInitialize;
  bool isInitialized = false;

  /// The registered instance.
  inline static axle::Ref<T> _instance;

  /// The registered instance; else a calendar found in the loaded scenes; else a new one on an
  /// object of its own that survives every load.
  static T* instance() {
    if (T* registered = _instance.get()) return registered;
    axle::Engine* engine = axle::Engine::current();
    if (!engine) return nullptr;
    T* found = nullptr;
    engine->visit([&](axle::SceneObject& o) {
      if (T* t = o.get<T>(); t && !o.destroying()) found = t;
      return found == nullptr;
    });
    if (!found) {
      axle::SceneObject& holder = engine->create_object(T::kSingletonObjectName);
      holder.dont_destroy_on_load();
      found = &holder.add<T>();
    }
    _instance = found;
    return found;
  }

  void InitializeDate() {
    now = LocalNow();
    isInitialized = true;
  }
  void RefreshTime() { now = LocalNow(); }
  /// Moves the clock on by this frame's unscaled length, once it has started.
  void TickTime() {
    if (isInitialized) now = now.plus_seconds(engine().time().real_delta());
  }

  /// "HH:MM:SS". Hours are the whole hours of the span, days included (a countdown of a day
  /// and ten hours reads 34:00:00, not 10:00:00); each part has at least two digits and a
  /// negative span shows its sign on each part.
  static std::string GetFormattedTime(TimeSpan span) {
    using std::chrono::duration_cast;
    const auto hours = duration_cast<std::chrono::hours>(span);
    const auto minutes = duration_cast<std::chrono::minutes>(span - hours);
    const auto seconds = duration_cast<std::chrono::seconds>(span - hours - minutes);
    return D2(hours.count()) + ":" + D2(minutes.count()) + ":" + D2(seconds.count());
  }

 protected:
  /// Keeps the first calendar: a copy that arrives with a reloaded scene removes its object
  /// (its window with it).
  void awake() override {
    if (isSingleton) object().dont_destroy_on_load();
    T* self = static_cast<T*>(this);
    if (!_instance || _instance.get() == self)
      _instance = self;
    else
      engine().destroy(object());
  }
  /// A copy on its way out (see awake) takes no part in anything.
  bool IsLeaving() const { return object().destroying(); }

  /// The device's local date and time now.
  axle::DateTime LocalNow() const {
    if (const auto* clock = engine().template get<axle::LocalClock>()) return clock->now();
    return axle::DateTime::now_local();
  }

 private:
  static std::string D2(long long v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, v < 0 ? "-%02lld" : "%02lld", v < 0 ? -v : v);
    return buf;
  }
};
