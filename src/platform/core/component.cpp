/*
 * Forwards component and behaviour calls to the engine reached through the owning object, so
 * routines, timed calls and liveness are kept there, not here. A component must therefore be
 * attached to an object before these calls.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

#include <exception>
#include <string>

namespace axle {

Transform& Component::transform() const { return object_->transform(); }
Engine& Component::engine() const { return object_->engine(); }

void Component::set_enabled(bool enabled) {
  if (enabled == enabled_) return;
  // Stored before the engine is told, because component_enabled_changed reads the new flag to
  // choose between waking and disabling.
  enabled_ = enabled;
  object_->engine().component_enabled_changed(*this);
}

void Behaviour::update() {}
void Behaviour::fixed_update() {}
void Behaviour::late_update() {}

void Behaviour::start_routine(Routine routine) { engine().start_routine(*this, std::move(routine)); }
void Behaviour::stop_all_routines() { engine().stop_routines(*this); }
void Behaviour::invoke(std::string name, double delay, std::function<void()> fn) {
  engine().invoke(*this, std::move(name), delay, std::move(fn));
}
void Behaviour::cancel_invoke(std::string_view name) { engine().cancel_invoke(*this, name); }
bool Behaviour::is_invoking(std::string_view name) const { return engine().is_invoking(*this, name); }

// Returning normally lets resume() return to advance_routine, which then restores its
// running-routine state and destroys the finished coroutine.
void Routine::promise_type::unhandled_exception() {
  // A routine that throws ends there; the game carries on.
  try {
    // Rethrows the exception in flight, since no argument carries it, so the handlers can sort it
    // by type.
    throw;
  } catch (const std::exception& e) {
    log::error(std::string("Routine ended by an exception: ") + e.what());
  } catch (...) {
    log::error("Routine ended by an unknown exception");
  }
}

}  // namespace axle
