// A scene object: a name, a tag, an active flag, a transform, components and child objects.
// Objects are owned by their parent (or, for roots, by the engine); everything else reaches
// them through Ref.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/component.h"
#include "platform/core/transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace axle {

class SceneObject final : public Object {
 public:
  ~SceneObject() override;

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag) { tag_ = std::move(tag); }
  bool compare_tag(std::string_view tag) const { return tag_ == tag; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool active_self() const { return active_; }
  /// Active itself and every ancestor active.
  bool active_in_hierarchy() const;
  void set_active(bool active);

  SceneObject* parent() const { return parent_; }
  std::size_t child_count() const { return children_.size(); }
  SceneObject& child(std::size_t index) const { return *children_[index]; }
  /// The descendant at a slash-separated path of names ("Panel/Ok"), active or not.
  SceneObject* find(std::string_view path) const;
  /// Path of names from the root, joined by '/'.
  std::string path() const;

  /// Attach a new T. The only way a component joins an object, so every behaviour's per-frame
  /// hooks are known from its type here.
  template <class T, class... Args>
  T& add(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    if constexpr (std::is_base_of_v<Behaviour, T>) static_cast<Behaviour&>(ref).hooks_ = Behaviour::hooks_of<T>();
    attach(std::move(owned));
    return ref;
  }
  template <class T>
  T* get() const {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  /// Components of type T on this object and its descendants, in scene order.
  template <class T>
  std::vector<T*> get_in_children(bool include_inactive = false) const {
    std::vector<T*> out;
    visit([&](const SceneObject& o) {
      if (!include_inactive && !o.active_in_hierarchy()) return false;
      for (const auto& c : o.components_) {
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
      }
      return true;
    });
    return out;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  Engine& engine() const { return *engine_; }
  /// Destroy was asked for; the object goes at the end of the frame.
  bool destroying() const { return destroying_; }
  /// Keep this root object when another scene loads.
  void dont_destroy_on_load();
  bool survives_loads() const { return survives_loads_; }

  /// Depth-first walk of this object and its descendants; f returns false to skip children.
  template <class F>
  void visit(F&& f) {
    if (!f(*this)) return;
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->visit(f);
  }
  template <class F>
  void visit(F&& f) const {
    if (!f(*this)) return;
    for (const auto& c : children_) static_cast<const SceneObject&>(*c).visit(f);
  }

 private:
  friend class Engine;
  friend class Transform;
  SceneObject(Engine& engine, std::string name);

  void attach(std::unique_ptr<Component> component);

  Engine* engine_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool active_ = true;
  bool destroying_ = false;
  bool survives_loads_ = false;
  bool alive_ = false;  // brought to life: lifecycle moments run (false while being built)
  bool torn_down_ = false;  // its destroy moments have begun: no hook wakes anything in it again
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace axle
