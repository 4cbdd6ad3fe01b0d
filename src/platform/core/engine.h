// The engine: scene objects and their lifecycle, scenes by build index, time, routines, timed
// calls, systems and the frame loop. One engine is current at a time (Engine::current()),
// which is how static game state reaches the services.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/routine.h"
#include "platform/core/scene_object.h"
#include "platform/core/system.h"
#include "platform/core/time.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace axle {

/// A recipe for an object tree. Creating a copy runs the recipe on a fresh root object with a
/// default transform; nothing live is ever deep-copied.
struct Template {
  std::string name;
  std::function<void(SceneObject& root)> build;
  explicit operator bool() const { return static_cast<bool>(build); }
};

class Engine;

/// Scenes by build index, loads queued to the end of the frame.
class SceneManager {
 public:
  using Builder = std::function<void(Engine&)>;

  void register_scene(int build_index, std::string name, Builder build);
  bool has_scene(int build_index) const;
  const std::string& scene_name(int build_index) const;

  /// Queue a load; it happens at the end of this frame. A later call in the frame wins.
  void load(int build_index);
  std::optional<int> pending_load() const { return pending_; }
  int active_index() const { return active_index_; }
  const std::string& active_name() const { return active_name_; }
  std::uint64_t loads() const { return loads_; }

 private:
  friend class Engine;
  struct Entry {
    std::string name;
    Builder build;
  };
  std::unordered_map<int, Entry> scenes_;
  std::optional<int> pending_;
  int active_index_ = -1;
  std::string active_name_;
  std::uint64_t loads_ = 0;
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The engine of this process's game, or null when none exists.
  static Engine* current();

  // --- Objects ---------------------------------------------------------------------------
  /// A new object, a root of the scene or a child of parent. Active by default.
  SceneObject& create_object(std::string name, SceneObject* parent = nullptr);
  /// Run a template's recipe on a fresh object and bring it to life.
  SceneObject& instantiate(const Template& recipe, SceneObject* parent = nullptr);
  SceneObject& instantiate(const Template& recipe, const Vec3& position, const Quat& rotation,
                           SceneObject* parent = nullptr);
  /// Destroy at the end of the frame (or after delay seconds of game time).
  void destroy(SceneObject& object, double delay = 0.0);

  const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
  /// The watched transforms (Transform::watch) that changed since the last call, each once;
  /// they are noted again at their next change. One system reads it: physics.
  std::vector<Transform*> take_watched_changes() {
    for (Transform* t : watched_changes_) t->noted_ = false;
    return std::exchange(watched_changes_, {});
  }
  /// The object at a path from a root ("MainMenu/ModePanel/Career"), active or not.
  SceneObject* find(std::string_view path) const;
  /// Active objects with the tag, in scene order.
  std::vector<SceneObject*> find_with_tag(std::string_view tag) const;
  /// Depth-first walk of every object, roots in order; f returns false to skip children.
  template <class F>
  void visit(F&& f) const {
    for (std::size_t i = 0; i < roots_.size(); ++i) roots_[i]->visit(f);
  }

  // --- Scenes and time -------------------------------------------------------------------
  SceneManager& scenes() { return scenes_; }
  const SceneManager& scenes() const { return scenes_; }
  /// Load a scene at once (the boot scene). Outside a frame and a load only: inside one it is
  /// an error, and the load is queued to the end of the frame instead, as scenes().load does.
  void load_scene_now(int build_index);
  Time& time() { return time_; }
  const Time& time() const { return time_; }

  // --- The frame -------------------------------------------------------------------------
  /// One frame of real_dt seconds (clamped to kMaxFrame), in the order of the engine's rules.
  void run_frame(double real_dt);
  /// Hands the length of every frame to pacer first, which returns the length to run instead
  /// (and may set the time scale the frame runs at): a replay feeds the frames it recorded.
  /// An empty function lets the runner's lengths through again.
  void set_frame_pacer(std::function<double(double real_dt)> pacer) { pacer_ = std::move(pacer); }
  /// Game time gathered towards the next fixed step (0 to kFixedStep). A replay starts its
  /// run with the same share of a step as the recorded run had.
  double fixed_phase() const { return fixed_accumulator_; }
  void set_fixed_phase(double seconds) { fixed_accumulator_ = seconds; }
  /// Headless: n frames of frame_seconds each on the virtual clock.
  void run_frames(std::uint64_t n, double frame_seconds = kHeadlessFrame);
  /// Headless: frames until at least seconds of real time have passed.
  void run_for(double seconds, double frame_seconds = kHeadlessFrame);

  /// Ask the loop to end after this frame; the quit hooks run then.
  void quit();
  bool quit_requested() const { return quit_requested_; }
  /// Run the quit hooks now (the runner calls this once when its loop ends).
  void shut_down();
  /// The application lost (true) or regained (false) the foreground.
  void set_application_paused(bool paused);
  bool application_paused() const { return app_paused_; }

  /// Safe from any thread: fn runs on the main thread at the start of the next frame.
  void post(std::function<void()> fn);
  /// True on the thread that made the engine (the one every game callback runs on).
  bool is_main_thread() const;

  // --- Systems and services --------------------------------------------------------------
  template <class T>
  T& add_system(std::unique_ptr<T> system) {
    T& ref = *system;
    services_[typeid(T)] = ref_of(ref);
    systems_.push_back(std::move(system));
    return ref;
  }
  template <class T, class... Args>
  T& emplace_system(Args&&... args) {
    return add_system(std::make_unique<T>(std::forward<Args>(args)...));
  }
  template <class T>
  T* get() const {
    auto it = services_.find(typeid(T));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // --- For components (start_routine, invoke, set_active) ---------------------------------
  void start_routine(Behaviour& owner, Routine routine);
  void stop_routines(Behaviour& owner);
  void invoke(Behaviour& owner, std::string name, double delay, std::function<void()> fn);
  void cancel_invoke(Behaviour& owner, std::string_view name);
  bool is_invoking(const Behaviour& owner, std::string_view name) const;
  std::size_t routine_count() const { return routines_.size(); }

 private:
  friend class SceneObject;
  friend class Component;
  friend class Transform;

  template <class T>
  static void* ref_of(T& t) {
    return static_cast<void*>(&t);
  }

  struct RoutineEntry {
    Ref<Behaviour> owner;
    Routine::Handle handle;
  };
  struct TimedCall {
    Ref<Behaviour> owner;
    std::string name;
    double due;
    std::uint64_t order;
    std::function<void()> fn;
  };
  struct DelayedDestroy {
    Ref<SceneObject> object;
    double due;
  };

  // Lifecycle
  bool building() const { return building_ > 0; }
  // Nothing comes to life while a scene builds (it does once the build ends) or the engine
  // closes (it never does).
  bool lifecycle_held() const { return building() || closing_; }
  bool may_wake(const SceneObject& object) const { return object.alive_ && !object.torn_down_ && !lifecycle_held(); }
  void bring_to_life(SceneObject& object);
  void wake_subtree(SceneObject& object);
  void sleep_subtree(SceneObject& object);
  void make_live(Component& c);
  void make_dormant(Component& c);
  void component_added(SceneObject& object, Component& c);
  void component_enabled_changed(Component& c);
  void object_active_changed(SceneObject& object, bool was_active_in_hierarchy);
  void reparent(SceneObject& object, SceneObject* parent);

  // Frame stages
  void drain_posted();
  void run_starts();
  void run_fixed_steps();
  template <class Hook>
  void run_updates(int list, Hook hook);
  template <class Hook>
  void run_phase(Hook hook);
  void run_routines();
  void run_timed_calls();
  void flush_destroys();
  void perform_scene_load(int build_index);
  void tear_down(SceneObject& object);
  void advance_routine(RoutineEntry& entry, bool first);
  bool routine_ready(const Routine::promise_type& p) const;

  friend class Transform;
  // Declared before the objects, so that it outlives them: a transform leaves it as it goes.
  std::vector<Transform*> watched_changes_;
  std::vector<std::unique_ptr<SceneObject>> roots_;
  SceneManager scenes_;
  Time time_;
  int building_ = 0;
  bool loading_ = false;
  bool in_frame_ = false;
  bool closing_ = false;

  // Live behaviours: [0] every one (application events), then one list per hook, holding the
  // behaviours whose type declares it. Slots are nulled on removal and compacted at the end
  // of the frame.
  static constexpr int kLiveLists = 4;
  static constexpr int kUpdateList = 1;  // the list of a hook is the bit of its Behaviour::k*Hook
  static constexpr int kFixedList = 2;
  static constexpr int kLateList = 3;
  static_assert(Behaviour::kUpdateHook == 1u << kUpdateList && Behaviour::kFixedHook == 1u << kFixedList &&
                Behaviour::kLateHook == 1u << kLateList);
  std::vector<Behaviour*> live_[kLiveLists];
  bool live_dirty_ = false;
  void compact_live_lists();
  void join_live_lists(Behaviour& b, int first, int last);
  std::vector<Ref<Behaviour>> pending_starts_;

  std::vector<RoutineEntry> routines_;
  Routine::Handle running_routine_;
  bool stop_running_ = false;
  std::vector<TimedCall> timed_calls_;
  std::uint64_t timed_order_ = 0;
  std::vector<Ref<SceneObject>> destroy_queue_;
  std::vector<DelayedDestroy> delayed_destroys_;
  std::vector<TimedCall>* running_calls_ = nullptr;

  double fixed_accumulator_ = 0.0;
  std::function<double(double)> pacer_;
  bool quit_requested_ = false;
  bool shut_down_ = false;
  bool app_paused_ = false;

  std::thread::id main_thread_;
  std::mutex posted_mutex_;
  std::vector<std::function<void()>> posted_;

  std::vector<std::unique_ptr<System>> systems_;
  std::unordered_map<std::type_index, void*> services_;
  Engine* previous_current_ = nullptr;
};

}  // namespace axle
