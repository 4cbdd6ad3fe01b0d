// Events of UI controls (a click, a press, a changed value): a list of listeners run in the
// order they were added. A listener that throws is reported in the error log and the others
// still run, so one broken handler cannot take a panel down.
#pragma once

#include "platform/core/object.h"

#include <cstddef>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

namespace axle {

namespace detail {
void report_listener_failure(const char* what);
}

template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  /// Add a listener; the id removes it again.
  std::size_t add(Listener fn) {
    listeners_.push_back({++last_id_, std::move(fn)});
    return last_id_;
  }
  /// Call method on target while target lives; once it is destroyed the call is skipped,
  /// the way a control bound to an operation of a scene object behaves.
  template <class T>
  std::size_t add(T& target, void (T::*method)(Args...)) {
    return add([ref = Ref<T>(target), method](Args... args) {
      if (T* t = ref.get()) (t->*method)(args...);
    });
  }
  void remove(std::size_t id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }
  void clear() { listeners_.clear(); }
  std::size_t size() const { return listeners_.size(); }
  bool empty() const { return listeners_.empty(); }

  /// Runs every listener present when the call began (listeners may add or remove others).
  void invoke(Args... args) const {
    const std::vector<Entry> snapshot = listeners_;
    for (const Entry& e : snapshot) {
      try {
        e.fn(args...);
      } catch (const std::exception& ex) {
        detail::report_listener_failure(ex.what());
      } catch (...) {
        detail::report_listener_failure("an unknown exception");
      }
    }
  }

 private:
  struct Entry {
    std::size_t id;
    Listener fn;
  };
  std::vector<Entry> listeners_;
  std::size_t last_id_ = 0;
};

}  // namespace axle
