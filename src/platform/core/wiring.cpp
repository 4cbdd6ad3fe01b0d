/*
 * Reports a broken scene reference by aborting or by logging, as one process-wide flag decides.
 * The child lookup and the wired-field check both go through wiring_mistake() and then return null
 * or false, which a caller meets only while the flag is off.
 */
#include "platform/core/wiring.h"

#include "platform/core/log.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>

namespace axle {
namespace {

#ifdef NDEBUG
std::atomic<bool> stop_on_mistake{false};
#else
std::atomic<bool> stop_on_mistake{true};
#endif

}  // namespace

bool wiring_mistakes_stop() { return stop_on_mistake; }
void set_wiring_mistakes_stop(bool stop) { stop_on_mistake = stop; }

void wiring_mistake(const std::string& what) {
  const std::string line = "Wiring mistake: " + what;
  if (stop_on_mistake) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    std::abort();
  }
  // Once each: a scene built again and again says it once, not at every load.
  static std::mutex mutex;
  // Keyed by the full message, so the same missing field on objects with different paths is logged
  // for each path.
  static std::set<std::string> reported;
  {
    const std::lock_guard lock(mutex);
    if (!reported.insert(line).second) return;
  }
  log::error(line);
}

SceneObject* expect_child(const SceneObject& parent, std::string_view path) {
  if (SceneObject* o = parent.find(path)) return o;
  wiring_mistake("\"" + parent.path() + "\" has no child \"" + std::string(path) + "\"");
  return nullptr;
}

bool expect_wired(const SceneObject& owner, std::string_view type, std::initializer_list<Wire> wires) {
  bool all = true;
  for (const Wire& w : wires) {
    // Carries on after a missing wire so that one call can log several; an empty list gives true.
    if (w.set) continue;
    wiring_mistake("\"" + owner.path() + "\": " + std::string(type) + "." + std::string(w.field) +
                   " was not set by its scene");
    all = false;
  }
  return all;
}

}  // namespace axle
