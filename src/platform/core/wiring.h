// Mistakes in how a scene was put together: a control bound to nothing, a child looked up by a
// name it does not have, a reference its builder was to set and did not. Left alone each would
// make a control do nothing and say nothing (or crash on a renamed object), so each speaks: a
// debug build stops at once with a message that names the object and the path, and a release
// build logs the message once as an error and goes on as well as the caller can.
#pragma once

#include "platform/core/object.h"
#include "platform/core/scene_object.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace axle {


/// True while a wiring mistake stops the program: in debug builds, unless a test of the
/// release behaviour turns it off.
bool wiring_mistakes_stop();
void set_wiring_mistakes_stop(bool stop);

/// Reports a wiring mistake: stops the program with what, or logs it as an error the first
/// time it is reported.
void wiring_mistake(const std::string& what);

/// The object at path under parent ("Card/OK"), or null after a wiring mistake naming both.
SceneObject* expect_child(const SceneObject& parent, std::string_view path);

/// The T on the object at path under parent, or null after a wiring mistake.
template <class T>
T* expect_child(const SceneObject& parent, std::string_view path, const char* type) {
  SceneObject* o = expect_child(parent, path);
  if (!o) return nullptr;
  if (T* c = o->get<T>()) return c;
  wiring_mistake("\"" + o->path() + "\" has no " + type);
  return nullptr;
}

/// One reference a behaviour expects its scene's builder to set, and its field's name.
struct Wire {
  template <class T>
  Wire(const Ref<T>& ref, std::string_view field_name) : set(static_cast<bool>(ref)), field(field_name) {}
  bool set;
  std::string_view field;
};
/// For a behaviour when it wakes (its builder has set its fields by then): a wiring mistake
/// for each expected reference that is not set, naming the owner's object, its type and the
/// field. True when all of them are.
bool expect_wired(const SceneObject& owner, std::string_view type, std::initializer_list<Wire> wires);

}  // namespace axle
