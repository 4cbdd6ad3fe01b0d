// The object registry behind Ref: a slot table with generations and a free list.
#include "platform/core/object.h"

#include "platform/core/engine.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace axle {
namespace {

struct Slot {
  Object* object = nullptr;
  std::uint32_t generation = 0;
};

struct Registry {
  std::vector<Slot> slots;
  std::vector<std::uint32_t> free;
  std::size_t live = 0;
};

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

Object::Object() {
  Registry& r = registry();
  if (r.free.empty()) {
    r.free.push_back(static_cast<std::uint32_t>(r.slots.size()));
    r.slots.emplace_back();
  }
  slot_ = r.free.back();
  r.free.pop_back();
  Slot& s = r.slots[slot_];
  if (++s.generation == 0) s.generation = 1;  // 0 means "empty ref"
  s.object = this;
  generation_ = s.generation;
  ++r.live;
}

Object::~Object() {
  Registry& r = registry();
  Slot& s = r.slots[slot_];
  s.object = nullptr;
  if (++s.generation == 0) s.generation = 1;
  r.free.push_back(slot_);
  --r.live;
}

namespace detail {

Object* resolve(std::uint32_t slot, std::uint32_t generation) {
#ifndef NDEBUG
  // The registry has no lock: a worker thread reading it races the frame that creates and
  // deletes objects. Work that needs an object goes through Engine::post.
  if (const Engine* engine = Engine::current(); engine && !engine->is_main_thread()) {
    std::fputs("Ref resolved off the main thread: objects belong to the main thread; "
               "post the work there with Engine::post\n",
               stderr);
    std::abort();
  }
#endif
  const Registry& r = registry();
  if (slot >= r.slots.size()) return nullptr;
  const Slot& s = r.slots[slot];
  return s.generation == generation ? s.object : nullptr;
}

std::size_t live_objects() { return registry().live; }

}  // namespace detail
}  // namespace axle
