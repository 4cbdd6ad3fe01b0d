/*
 * Builds an object around its engine pointer and embedded transform, and answers questions by
 * walking the tree, upward for activity and paths, downward for lookups. Changes to the active
 * flag and the component list are made here first and then reported to the engine, which therefore
 * sees the new state.
 */
#include "platform/core/scene_object.h"

#include "platform/core/engine.h"

namespace axle {

SceneObject::SceneObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {
  transform_.object_ = this;
}

SceneObject::~SceneObject() = default;

bool SceneObject::active_in_hierarchy() const {
  for (const SceneObject* o = this; o; o = o->parent_) {
    if (!o->active_) return false;
  }
  return true;
}

void SceneObject::set_active(bool active) {
  if (active == active_) return;
  // Read before the flag flips, as the old state cannot be recomputed afterwards; under an
  // inactive ancestor it is false either way.
  const bool was = active_in_hierarchy();
  active_ = active;
  engine_->object_active_changed(*this, was);
}

// The first child with a matching name wins, without backtracking into a later sibling of the same
// name. An empty path gives this object itself.
SceneObject* SceneObject::find(std::string_view path) const {
  const SceneObject* at = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const SceneObject* next = nullptr;
    for (const auto& c : at->children_) {
      if (c->name_ == part) {
        next = c.get();
        break;
      }
    }
    if (!next) return nullptr;
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<SceneObject*>(at);
}

std::string SceneObject::path() const {
  std::string p = name_;
  for (const SceneObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
  return p;
}

void SceneObject::dont_destroy_on_load() {
  if (parent_) transform_.set_parent(nullptr, true);  // only roots survive a load
  survives_loads_ = true;
}

void SceneObject::attach(std::unique_ptr<Component> component) {
  component->object_ = this;
  Component& c = *component;
  components_.push_back(std::move(component));
  engine_->component_added(*this, c);
}

}  // namespace axle
