// Every engine object (scene objects and their components) has a slot in one registry, so a
// Ref can tell whether its target still exists: a Ref holds {slot, generation} and resolves
// to nothing once the target has been destroyed and its generation moved on.
#pragma once

#include <concepts>
#include <cstdint>

namespace axle {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  std::uint32_t slot() const { return slot_; }
  std::uint32_t generation() const { return generation_; }

 private:
  std::uint32_t slot_;
  std::uint32_t generation_;
};

namespace detail {
/// The object in slot if it still has generation, else null. Main thread only (debug builds
/// stop on a call from another thread).
Object* resolve(std::uint32_t slot, std::uint32_t generation);
/// Number of live objects (for tests and leak checks).
std::size_t live_objects();
}  // namespace detail

/// A weak handle to an engine object. Reads empty when never set or when its target has been
/// destroyed; never dangles. Copyable, comparable, cheap.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) {  // NOLINT: implicit by design, like assigning a scene reference
    if (target) {
      slot_ = target->slot();
      generation_ = target->generation();
    }
  }
  Ref(T& target) : Ref(&target) {}
  template <class U>
    requires std::derived_from<U, T> && (!std::same_as<U, T>)
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  T* get() const {
    if (generation_ == 0) return nullptr;
    return static_cast<T*>(detail::resolve(slot_, generation_));
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }

  void reset() { slot_ = generation_ = 0; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

}  // namespace axle
