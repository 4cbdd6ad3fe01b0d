// The engine's lifecycle and frame loop. The frame, top to bottom, is run_frame(); everything
// else here keeps objects, components, routines and timed calls in the states it relies on.
#include "platform/core/engine.h"

#include "platform/core/log.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>

namespace axle {
namespace {

Engine* g_current = nullptr;

// Game code must never take the game down: a hook that throws is reported and skipped.
template <class F>
void guarded(const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    log::error(std::string(what) + " failed: " + e.what());
  } catch (...) {
    log::error(std::string(what) + " failed with an unknown exception");
  }
}

std::string seconds_text(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", s);
  return buf;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Scene manager

void SceneManager::register_scene(int build_index, std::string name, Builder build) {
  scenes_[build_index] = Entry{std::move(name), std::move(build)};
}

bool SceneManager::has_scene(int build_index) const { return scenes_.count(build_index) != 0; }

const std::string& SceneManager::scene_name(int build_index) const {
  static const std::string none;
  auto it = scenes_.find(build_index);
  return it == scenes_.end() ? none : it->second.name;
}

void SceneManager::load(int build_index) {
  if (!has_scene(build_index)) {
    log::error("Scene with build index " + std::to_string(build_index) + " is not registered");
    return;
  }
  pending_ = build_index;
}

// ---------------------------------------------------------------------------------------------
// Construction

Engine::Engine() : main_thread_(std::this_thread::get_id()), previous_current_(g_current) { g_current = this; }

bool Engine::is_main_thread() const { return std::this_thread::get_id() == main_thread_; }

Engine::~Engine() {
  // Objects go first (their components may still talk to systems), then systems, newest first.
  // Nothing made from here on comes to life, so an on_destroy that makes objects cannot keep
  // the teardown going: what it makes is deleted without a hook.
  closing_ = true;
  while (!roots_.empty()) {
    SceneObject* last = roots_.back().get();
    tear_down(*last);
    std::erase_if(roots_, [&](const auto& p) { return p.get() == last; });
  }
  for (auto& r : routines_) {
    if (r.handle) r.handle.destroy();
  }
  routines_.clear();
  while (!systems_.empty()) systems_.pop_back();
  g_current = previous_current_;
}

Engine* Engine::current() { return g_current; }

// ---------------------------------------------------------------------------------------------
// Objects

SceneObject& Engine::create_object(std::string name, SceneObject* parent) {
  std::unique_ptr<SceneObject> owned(new SceneObject(*this, std::move(name)));
  SceneObject& object = *owned;
  object.parent_ = parent;
  object.alive_ = !lifecycle_held() && (!parent || parent->alive_);
  if (parent)
    parent->children_.push_back(std::move(owned));
  else
    roots_.push_back(std::move(owned));
  return object;
}

SceneObject& Engine::instantiate(const Template& recipe, SceneObject* parent) {
  SceneObject& root = create_object(recipe.name, parent);
  root.alive_ = false;
  if (recipe.build) recipe.build(root);
  if (!lifecycle_held() && (!parent || parent->alive_)) bring_to_life(root);
  return root;
}

SceneObject& Engine::instantiate(const Template& recipe, const Vec3& position, const Quat& rotation,
                                 SceneObject* parent) {
  SceneObject& root = create_object(recipe.name, parent);
  root.alive_ = false;
  root.transform().set_position_and_rotation(position, rotation);
  if (recipe.build) recipe.build(root);
  if (!lifecycle_held() && (!parent || parent->alive_)) bring_to_life(root);
  return root;
}

void Engine::destroy(SceneObject& object, double delay) {
  if (object.destroying_) return;
  if (delay > 0.0) {
    delayed_destroys_.push_back({Ref<SceneObject>(object), time_.time() + delay});
    return;
  }
  object.visit([](SceneObject& o) {
    o.destroying_ = true;
    return true;
  });
  destroy_queue_.emplace_back(object);
}

SceneObject* Engine::find(std::string_view path) const {
  const auto slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (const auto& root : roots_) {
    if (root->name() != first) continue;
    if (slash == std::string_view::npos) return root.get();
    if (SceneObject* found = root->find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

std::vector<SceneObject*> Engine::find_with_tag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  visit([&](SceneObject& o) {
    if (!o.active_self()) return false;
    if (o.compare_tag(tag) && !o.destroying()) out.push_back(&o);
    return true;
  });
  return out;
}

void Engine::reparent(SceneObject& object, SceneObject* parent) {
  // A subtree being torn down is walked as it stands; moving into or out of it would hide an
  // object from its teardown or delete one without it.
  if (object.torn_down_ || (parent && parent->torn_down_)) {
    log::error("Cannot move " + object.path() + ": it or its new parent is being destroyed");
    return;
  }
  const bool was_active = object.active_in_hierarchy();
  auto& from = object.parent_ ? object.parent_->children_ : roots_;
  auto it = std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == &object; });
  if (it == from.end()) return;
  std::unique_ptr<SceneObject> owned = std::move(*it);
  from.erase(it);
  object.parent_ = parent;
  (parent ? parent->children_ : roots_).push_back(std::move(owned));
  if (parent) object.survives_loads_ = false;

  if (!object.alive_) {
    if (!lifecycle_held() && (!parent || parent->alive_)) bring_to_life(object);
    return;
  }
  const bool now_active = object.active_in_hierarchy();
  if (was_active && !now_active) sleep_subtree(object);
  if (!was_active && now_active && !lifecycle_held()) wake_subtree(object);
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void Engine::bring_to_life(SceneObject& object) {
  object.visit([](SceneObject& o) {
    o.alive_ = true;
    return true;
  });
  if (object.active_in_hierarchy()) wake_subtree(object);
}

// Every component of the object is created (awake) and then enabled, one after the other,
// before the object's children; objects that are inactive wait for their first activation.
void Engine::wake_subtree(SceneObject& object) {
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    if (!object.active_in_hierarchy() || object.destroying_) return;
    Component& c = *object.components_[i];
    if (!c.awoken_) {
      c.awoken_ = true;
      guarded("awake", [&] { c.awake(); });
    }
    if (c.enabled_ && !c.live_ && object.active_in_hierarchy()) make_live(c);
  }
  for (std::size_t i = 0; i < object.children_.size(); ++i) {
    SceneObject& child = *object.children_[i];
    if (child.active_ && child.alive_) wake_subtree(child);
  }
}

void Engine::sleep_subtree(SceneObject& object) {
  for (auto& c : object.components_) {
    if (c->live_) make_dormant(*c);
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) stop_routines(*b);
  }
  for (std::size_t i = 0; i < object.children_.size(); ++i) {
    SceneObject& child = *object.children_[i];
    if (child.active_) sleep_subtree(child);
  }
}

void Engine::join_live_lists(Behaviour& b, int first, int last) {
  for (int k = first; k <= last; ++k) {
    if (k > 0 && !(b.hooks_ & (1u << k))) continue;  // a hook its type does not declare
    b.live_index_[k] = live_[k].size();
    live_[k].push_back(&b);
  }
}

void Engine::make_live(Component& c) {
  c.live_ = true;
  if (auto* b = dynamic_cast<Behaviour*>(&c)) {
    // The lists of the per-frame hooks take a behaviour once it has started, so that their
    // loops need not ask each one whether it has.
    join_live_lists(*b, 0, b->started_ ? kLiveLists - 1 : 0);
    if (!b->started_ && !b->start_queued_) {
      b->start_queued_ = true;
      pending_starts_.emplace_back(*b);
    }
  }
  guarded("on_enable", [&] { c.on_enable(); });
}

void Engine::make_dormant(Component& c) {
  c.live_ = false;
  if (auto* b = dynamic_cast<Behaviour*>(&c)) {
    for (int k = 0; k < kLiveLists; ++k) {
      const std::size_t i = b->live_index_[k];
      if (i < live_[k].size() && live_[k][i] == b) {
        live_[k][i] = nullptr;
        live_dirty_ = true;
      }
    }
  }
  guarded("on_disable", [&] { c.on_disable(); });
}

void Engine::component_added(SceneObject& object, Component& c) {
  if (!may_wake(object) || !object.active_in_hierarchy()) return;
  c.awoken_ = true;
  guarded("awake", [&] { c.awake(); });
  if (c.enabled_ && !c.live_ && object.active_in_hierarchy()) make_live(c);
}

void Engine::component_enabled_changed(Component& c) {
  SceneObject& object = c.object();
  if (!object.alive_) return;
  if (c.enabled_ && !c.live_ && object.active_in_hierarchy()) {
    if (!may_wake(object)) return;  // it wakes with the scene, or never
    if (!c.awoken_) {
      c.awoken_ = true;
      guarded("awake", [&] { c.awake(); });
    }
    make_live(c);
  } else if (!c.enabled_ && c.live_) {
    make_dormant(c);
  }
}

void Engine::object_active_changed(SceneObject& object, bool was_active_in_hierarchy) {
  if (!object.alive_) return;
  const bool now = object.active_in_hierarchy();
  if (now && !was_active_in_hierarchy && may_wake(object)) wake_subtree(object);
  if (!now && was_active_in_hierarchy) sleep_subtree(object);
}

// Runs the disable and destroy moments of a subtree; the caller deletes it afterwards. The
// whole subtree is marked first, so no hook it runs can wake, enable or move a part of it: a
// component added or enabled from here on gets no hook at all.
void Engine::tear_down(SceneObject& object) {
  if (object.torn_down_) return;  // no hook runs twice
  object.visit([](SceneObject& o) {
    o.destroying_ = true;
    o.torn_down_ = true;
    return true;
  });
  if (object.alive_ && object.active_in_hierarchy()) sleep_subtree(object);
  object.visit([&](SceneObject& obj) {
    for (std::size_t i = 0; i < obj.components_.size(); ++i) {
      Component& c = *obj.components_[i];
      if (c.live_) make_dormant(c);
      if (auto* b = dynamic_cast<Behaviour*>(&c)) stop_routines(*b);
      if (c.awoken_) guarded("on_destroy", [&] { c.on_destroy(); });
    }
    for (auto& s : systems_) s->on_object_destroyed(*this, obj);
    return true;
  });
}

// ---------------------------------------------------------------------------------------------
// Scenes

void Engine::load_scene_now(int build_index) {
  if (!scenes_.has_scene(build_index)) {
    log::error("Scene with build index " + std::to_string(build_index) + " is not registered");
    return;
  }
  // Inside a frame (or a load) the objects running now would be deleted under their feet.
  if (in_frame_ || loading_) {
    log::error("load_scene_now(" + std::to_string(build_index) + ") called inside a frame or a scene load: " +
               "it loads at the end of the frame instead (use scenes().load)");
    scenes_.load(build_index);
    return;
  }
  perform_scene_load(build_index);
}

void Engine::perform_scene_load(int build_index) {
  loading_ = true;
  for (auto& s : systems_) s->on_scene_unloading(*this, build_index);
  // Everything that does not survive loads goes, in scene order. What the old scene's hooks
  // make on the way out is not in this list: it stays for the new scene.
  std::vector<SceneObject*> doomed;
  for (const auto& root : roots_) {
    if (!root->survives_loads_) doomed.push_back(root.get());
  }
  for (SceneObject* root : doomed) {
    tear_down(*root);
    std::erase_if(roots_, [&](const auto& p) { return p.get() == root; });
  }
  compact_live_lists();

  const SceneManager::Entry& entry = scenes_.scenes_.at(build_index);
  scenes_.active_index_ = build_index;
  scenes_.active_name_ = entry.name;
  ++scenes_.loads_;
  log::notice("Scene " + std::to_string(build_index) + " " + entry.name + " loaded at " +
            seconds_text(time_.time()) + " s");

  // While the builder runs nothing comes to life: whatever it makes, instantiates, moves or
  // keeps, and whatever it adds to or wakes in a kept object, is brought to life afterwards,
  // in scene order, once every field the builder sets is in place.
  ++building_;
  guarded("scene build", [&] {
    if (entry.build) entry.build(*this);
  });
  --building_;
  std::vector<Ref<SceneObject>> roots;
  for (const auto& root : roots_) roots.emplace_back(*root);
  for (auto& ref : roots) {
    if (ref) bring_to_life(*ref);
  }
  loading_ = false;
  for (auto& s : systems_) s->on_scene_loaded(*this, build_index);
}

// ---------------------------------------------------------------------------------------------
// Routines and timed calls

void Engine::start_routine(Behaviour& owner, Routine routine) {
  if (routine.done()) return;
  if (!owner.object().active_in_hierarchy() || owner.object().destroying()) {
    log::error("Routine of " + owner.object().name() + " not started: the object is inactive");
    return;
  }
  routines_.push_back({Ref<Behaviour>(owner), routine.release()});
  advance_routine(routines_.back(), true);
}

void Engine::stop_routines(Behaviour& owner) {
  for (auto& r : routines_) {
    if (!r.handle || r.owner.get() != &owner) continue;
    if (r.handle == running_routine_) {
      stop_running_ = true;  // it is on the stack right now; destroyed once it suspends
    } else {
      r.handle.destroy();
    }
    r.handle = {};
  }
}

bool Engine::routine_ready(const Routine::promise_type& p) const {
  switch (p.wait) {
    case Routine::WaitKind::GameSeconds: return time_.time() + kTimeEpsilon >= p.deadline;
    case Routine::WaitKind::RealSeconds: return time_.real_time() + kTimeEpsilon >= p.deadline;
    case Routine::WaitKind::Until: return !p.until || p.until();
    case Routine::WaitKind::NextFrame:
    case Routine::WaitKind::None: return true;
  }
  return true;
}

// Resumes a routine (the first time: runs it to its first wait) and arms its next wait.
void Engine::advance_routine(RoutineEntry& entry, bool first) {
  Routine::Handle h = entry.handle;
  if (!first && !routine_ready(h.promise())) return;
  const Routine::Handle outer = running_routine_;
  const bool outer_stop = stop_running_;
  running_routine_ = h;
  stop_running_ = false;
  h.resume();
  const bool stopped = stop_running_;
  running_routine_ = outer;
  stop_running_ = outer_stop;
  // The vector may have grown inside resume(); find our entry again by handle.
  auto it = std::find_if(routines_.begin(), routines_.end(), [&](const RoutineEntry& e) { return e.handle == h; });
  if (stopped || h.done()) {
    h.destroy();
    if (it != routines_.end()) it->handle = {};
    return;
  }
  auto& p = h.promise();
  if (p.wait == Routine::WaitKind::GameSeconds) p.deadline = time_.time() + p.seconds;
  if (p.wait == Routine::WaitKind::RealSeconds) p.deadline = time_.real_time() + p.seconds;
}

void Engine::run_routines() {
  const std::size_t count = routines_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (!routines_[i].handle) continue;
    if (!routines_[i].owner) {  // its object is gone: so is the routine
      routines_[i].handle.destroy();
      routines_[i].handle = {};
      continue;
    }
    RoutineEntry entry = routines_[i];
    advance_routine(entry, false);
  }
  std::erase_if(routines_, [](const RoutineEntry& e) { return !e.handle; });
}

void Engine::invoke(Behaviour& owner, std::string name, double delay, std::function<void()> fn) {
  timed_calls_.push_back({Ref<Behaviour>(owner), std::move(name), time_.time() + std::max(0.0, delay),
                          timed_order_++, std::move(fn)});
}

void Engine::cancel_invoke(Behaviour& owner, std::string_view name) {
  auto matches = [&](const TimedCall& c) { return c.owner.get() == &owner && (name.empty() || c.name == name); };
  std::erase_if(timed_calls_, matches);
  if (running_calls_) {
    for (auto& c : *running_calls_) {
      if (matches(c)) c.fn = nullptr;
    }
  }
}

bool Engine::is_invoking(const Behaviour& owner, std::string_view name) const {
  return std::any_of(timed_calls_.begin(), timed_calls_.end(),
                     [&](const TimedCall& c) { return c.owner.get() == &owner && c.name == name; });
}

void Engine::run_timed_calls() {
  const double now = time_.time() + kTimeEpsilon;
  std::vector<TimedCall> due;
  for (auto it = timed_calls_.begin(); it != timed_calls_.end();) {
    if (!it->owner) {
      it = timed_calls_.erase(it);
    } else if (it->due <= now) {
      due.push_back(std::move(*it));
      it = timed_calls_.erase(it);
    } else {
      ++it;
    }
  }
  if (due.empty()) return;
  std::sort(due.begin(), due.end(), [](const TimedCall& a, const TimedCall& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  running_calls_ = &due;
  for (auto& call : due) {
    if (!call.fn || !call.owner) continue;
    auto fn = std::move(call.fn);
    call.fn = nullptr;
    guarded(call.name.c_str(), fn);
  }
  running_calls_ = nullptr;
}

// ---------------------------------------------------------------------------------------------
// The frame

void Engine::post(std::function<void()> fn) {
  std::lock_guard lock(posted_mutex_);
  posted_.push_back(std::move(fn));
}

void Engine::drain_posted() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(posted_mutex_);
    batch.swap(posted_);
  }
  for (auto& fn : batch) guarded("posted call", fn);
}

void Engine::run_starts() {
  const std::size_t count = pending_starts_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Behaviour* b = pending_starts_[i].get();
    if (!b) continue;
    b->start_queued_ = false;
    if (!b->live_ || b->started_) continue;  // queued again when it becomes live
    b->started_ = true;
    join_live_lists(*b, 1, kLiveLists - 1);
    guarded("start", [&] { b->start(); });
  }
  pending_starts_.erase(pending_starts_.begin(), pending_starts_.begin() + static_cast<std::ptrdiff_t>(count));
}

void Engine::compact_live_lists() {
  if (!live_dirty_) return;
  for (int k = 0; k < kLiveLists; ++k) {
    std::erase(live_[k], nullptr);
    for (std::size_t i = 0; i < live_[k].size(); ++i) live_[k][i]->live_index_[k] = i;
  }
  live_dirty_ = false;
}

template <class Hook>
void Engine::run_updates(int list, Hook hook) {
  std::vector<Behaviour*>& live = live_[list];
  const std::size_t count = live.size();
  for (std::size_t i = 0; i < count; ++i) {
    Behaviour* b = live[i];
    if (!b) continue;  // gone this frame
    try {
      hook(*b);
    } catch (const std::exception& e) {
      log::error(b->object().name() + ": update failed: " + e.what());
    }
  }
}

void Engine::run_fixed_steps() {
  fixed_accumulator_ += time_.delta();
  int steps = 0;
  const int max_steps = static_cast<int>(kMaxFrame / kFixedStep) + 1;
  while (fixed_accumulator_ + kTimeEpsilon >= kFixedStep && steps < max_steps) {
    run_updates(kFixedList, [](Behaviour& b) { b.fixed_update(); });
    for (auto& s : systems_) s->on_fixed_step(*this, kFixedStep);
    fixed_accumulator_ -= kFixedStep;
    ++steps;
  }
  if (steps == max_steps) fixed_accumulator_ = 0.0;
}

void Engine::flush_destroys() {
  const double now = time_.time() + kTimeEpsilon;
  for (auto it = delayed_destroys_.begin(); it != delayed_destroys_.end();) {
    if (!it->object) {
      it = delayed_destroys_.erase(it);
    } else if (it->due <= now) {
      SceneObject& o = *it->object;
      it = delayed_destroys_.erase(it);
      destroy(o);
    } else {
      ++it;
    }
  }
  // on_destroy may ask for more destroys; keep going until the queue is empty.
  while (!destroy_queue_.empty()) {
    std::vector<Ref<SceneObject>> batch;
    batch.swap(destroy_queue_);
    for (auto& ref : batch) {
      SceneObject* o = ref.get();
      if (!o) continue;
      tear_down(*o);
      auto& siblings = o->parent_ ? o->parent_->children_ : roots_;
      std::erase_if(siblings, [&](const auto& p) { return p.get() == o; });
    }
  }
  compact_live_lists();
}

template <class Hook>
void Engine::run_phase(Hook hook) {
  for (auto& s : systems_) ((*s).*hook)(*this);
}

// One frame, top to bottom. The systems' phases (system.h) are placed here and nowhere else.
void Engine::run_frame(double real_dt) {
  in_frame_ = true;
  if (pacer_) real_dt = pacer_(real_dt);
  time_.begin_frame(std::clamp(real_dt, 0.0, kMaxFrame));
  drain_posted();
  run_phase(&System::on_devices);
  run_phase(&System::on_input);
  run_phase(&System::on_ui);
  run_phase(&System::on_services);
  run_starts();
  run_fixed_steps();  // behaviours' fixed updates, then the systems' fixed step, per step
  run_updates(kUpdateList, [](Behaviour& b) { b.update(); });
  run_routines();
  run_timed_calls();
  run_phase(&System::on_tween);
  run_phase(&System::on_animate);
  run_updates(kLateList, [](Behaviour& b) { b.late_update(); });
  run_phase(&System::on_late);
  run_phase(&System::on_render);
  flush_destroys();
  if (auto next = scenes_.pending_; next) {
    scenes_.pending_.reset();
    perform_scene_load(*next);
  }
  time_.end_frame();
  in_frame_ = false;
}

void Engine::run_frames(std::uint64_t n, double frame_seconds) {
  for (std::uint64_t i = 0; i < n && !quit_requested_; ++i) run_frame(frame_seconds);
}

void Engine::run_for(double seconds, double frame_seconds) {
  const double until = time_.real_time() + seconds - kTimeEpsilon;
  while (time_.real_time() < until && !quit_requested_) run_frame(frame_seconds);
}

void Engine::quit() { quit_requested_ = true; }

void Engine::shut_down() {
  if (shut_down_) return;
  shut_down_ = true;
  for (Behaviour* b : std::vector<Behaviour*>(live_[0])) {
    if (b) guarded("on_application_quit", [&] { b->on_application_quit(); });
  }
  for (auto& s : systems_) s->on_application_quit(*this);
}

void Engine::set_application_paused(bool paused) {
  if (paused == app_paused_) return;
  app_paused_ = paused;
  for (Behaviour* b : std::vector<Behaviour*>(live_[0])) {
    if (b) guarded("on_application_pause", [&] { b->on_application_pause(paused); });
  }
  for (auto& s : systems_) s->on_application_pause(*this, paused);
}

}  // namespace axle
