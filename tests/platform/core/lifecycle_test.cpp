// The engine's lifecycle rules: creation and enabling order, first activation, start before
// the first update, destroy at the end of the frame, refs that go empty.
#include "platform/core/engine.h"
#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace axle {
namespace {

// The engine calls the hooks itself, so behaviours reach the running test's list through this
// global. It is null between tests, and hooks then record nothing.
std::vector<std::string>* g_events = nullptr;

class Recorder : public Behaviour {
 public:
  explicit Recorder(std::string id) : id_(std::move(id)) {}
  void awake() override { note("awake"); }
  void on_enable() override { note("enable"); }
  void start() override { note("start"); }
  void update() override { note("update"); }
  void on_disable() override { note("disable"); }
  void on_destroy() override { note("destroy"); }

 private:
  // Builds entries such as "a1:awake". The tests compare whole ordered lists of them, so a
  // missing, extra or misplaced hook call fails.
  void note(const char* what) {
    if (g_events) g_events->push_back(id_ + ":" + what);
  }
  std::string id_;
};

class CoreLifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    log::set_console(false);
    g_events = &events;
  }
  // Members are destroyed in reverse order, so events goes before engine. Hooks that run while the
  // engine closes would write into a dead vector if the pointer were still set.
  void TearDown() override { g_events = nullptr; }
  // Hands over the events so far and leaves the same vector empty, so g_events stays valid and
  // each check sees only what happened since the last one.
  std::vector<std::string> take() { return std::exchange(events, {}); }

  Engine engine;
  std::vector<std::string> events;
};

using Events = std::vector<std::string>;

TEST_F(CoreLifecycle, SceneLoadCreatesAndEnablesObjectByObjectInSceneOrder) {
  engine.scenes().register_scene(0, "Test", [](Engine& e) {
    SceneObject& a = e.create_object("A");
    a.add<Recorder>("a1");
    a.add<Recorder>("a2");
    SceneObject& child = e.create_object("Child", &a);
    child.add<Recorder>("c");
    SceneObject& sleeping = e.create_object("Sleeping");
    // Switched off before the behaviour is added, so s gets neither awake nor enable during the
    // load.
    sleeping.set_active(false);
    sleeping.add<Recorder>("s");
    e.create_object("B").add<Recorder>("b");
  });
  engine.load_scene_now(0);
  EXPECT_EQ(take(), (Events{"a1:awake", "a1:enable", "a2:awake", "a2:enable", "c:awake", "c:enable", "b:awake",
                            "b:enable"}));

  // Start runs on the next frame, before the first update, once.
  engine.run_frames(2);
  EXPECT_EQ(take(), (Events{"a1:start", "a2:start", "c:start", "b:start", "a1:update", "a2:update", "c:update",
                            "b:update", "a1:update", "a2:update", "c:update", "b:update"}));

  // The inactive object is created on its first activation and starts on the next frame.
  engine.find("Sleeping")->set_active(true);
  // No frame has run in between: both hooks are called inside set_active.
  EXPECT_EQ(take(), (Events{"s:awake", "s:enable"}));
  engine.find("A")->set_active(false);
  EXPECT_EQ(take(), (Events{"a1:disable", "a2:disable", "c:disable"}));
  engine.run_frames(1);
  // Sleeping stands before B in the scene, yet b updates first: s joined when b was already
  // running.
  EXPECT_EQ(take(), (Events{"s:start", "b:update", "s:update"}));
}

TEST_F(CoreLifecycle, DisabledBehaviourIsAwakeButNotStartedUntilEnabled) {
  SceneObject& o = engine.create_object("O");
  Recorder& r = o.add<Recorder>("r");
  EXPECT_EQ(take(), (Events{"r:awake", "r:enable"}));
  r.set_enabled(false);
  engine.run_frames(1);
  EXPECT_EQ(take(), (Events{"r:disable"}));
  r.set_enabled(true);
  engine.run_frames(1);
  EXPECT_EQ(take(), (Events{"r:enable", "r:start", "r:update"}));
}

TEST_F(CoreLifecycle, DestroyTakesEffectAtTheEndOfTheFrameAndRefsGoEmpty) {
  SceneObject& parent = engine.create_object("Parent");
  SceneObject& child = engine.create_object("Child", &parent);
  Recorder& r = child.add<Recorder>("r");
  Ref<SceneObject> parent_ref(parent);
  Ref<Recorder> recorder_ref(r);
  engine.run_frames(1);
  take();

  engine.destroy(parent);
  EXPECT_TRUE(parent_ref);  // still there until the frame ends
  EXPECT_TRUE(parent.destroying());
  engine.run_frames(1);
  EXPECT_FALSE(parent_ref);
  EXPECT_FALSE(recorder_ref);
  EXPECT_EQ(recorder_ref.get(), nullptr);
  // The doomed object still gets this frame's update, then disable and destroy. r goes because its
  // object's parent does.
  EXPECT_EQ(take(), (Events{"r:update", "r:disable", "r:destroy"}));
  EXPECT_EQ(engine.find("Parent"), nullptr);
}

TEST_F(CoreLifecycle, DelayedDestroyWaitsForGameTime) {
  SceneObject& o = engine.create_object("O");
  Ref<SceneObject> ref(o);
  engine.destroy(o, 0.5);
  // Frames are 1/60 s: 29 make 0.483 s, short of the 0.5 s delay, and 31 make 0.517 s, past it.
  // The exact moment, where rounding could decide, is not tested.
  engine.run_frames(29);
  EXPECT_TRUE(ref);
  engine.run_frames(2);
  EXPECT_FALSE(ref);
}

TEST_F(CoreLifecycle, ARefToAReusedSlotStaysEmpty) {
  Ref<SceneObject> old;
  {
    SceneObject& o = engine.create_object("Old");
    old = o;
    engine.destroy(o);
    engine.run_frames(1);
  }
  SceneObject& fresh = engine.create_object("Fresh");  // may take the same slot
  // A ref that remembered only its slot could now find Fresh. The check holds whether or not the
  // slot was reused.
  EXPECT_FALSE(old);
  EXPECT_TRUE(Ref<SceneObject>(fresh));
}

TEST_F(CoreLifecycle, TemplatesBuildFreshTreesThatComeToLifeTogether) {
  Template recipe{"Crate", [](SceneObject& root) {
                    root.set_tag("Crate");
                    root.add<Recorder>("root");
                    SceneObject& lid = root.engine().create_object("Lid", &root);
                    lid.add<Recorder>("lid");
                  }};
  SceneObject& a = engine.instantiate(recipe, Vec3(1, 2, 3), kIdentity);
  SceneObject& b = engine.instantiate(recipe);
  EXPECT_EQ(take(), (Events{"root:awake", "root:enable", "lid:awake", "lid:enable", "root:awake", "root:enable",
                            "lid:awake", "lid:enable"}));
  EXPECT_NE(&a, &b);
  EXPECT_EQ(a.transform().position(), Vec3(1, 2, 3));
  EXPECT_EQ(b.transform().position(), Vec3(0, 0, 0));
  ASSERT_NE(a.find("Lid"), nullptr);
  EXPECT_EQ(engine.find_with_tag("Crate").size(), 2u);
}

TEST_F(CoreLifecycle, AThrowingUpdateIsLoggedAndTheFrameGoesOn) {
  struct Thrower : Behaviour {
    void update() override { throw std::runtime_error("boom"); }
  };
  engine.create_object("Bad").add<Thrower>();
  // Made after Bad, so its update comes after the throw and shows that the frame went on.
  engine.create_object("Good").add<Recorder>("good");
  take();
  log::clear();
  engine.run_frames(1);
  EXPECT_EQ(take(), (Events{"good:start", "good:update"}));
  EXPECT_TRUE(log::contains("boom", true));
}


// A probe whose awake reports a field the scene builder sets after adding it.
class Probe : public Behaviour {
 public:
  int value = 0;
  // Tells the cases apart: -1 means awake never ran, 0 that it ran before the builder set value, 7
  // that it ran afterwards.
  int seen = -1;
  void awake() override {
    seen = value;
    if (g_events) g_events->push_back("probe:awake");
  }
};

TEST_F(CoreLifecycle, ObjectsMadeWhileASceneBuildsComeToLifeWithTheSceneInSceneOrder) {
  SceneObject& keeper = engine.create_object("Keeper");
  // Has to outlast the scene loads below, since two of the ways look it up by name.
  keeper.dont_destroy_on_load();
  const Template probe_template{"Probe", [](SceneObject& root) { root.add<Probe>(); }};
  struct Way {
    const char* name;
    std::function<Probe&(Engine&)> make;
    bool under_keeper;  // the probe ends up in the kept object, which comes first in scene order
  };
  // The way that adds to Keeper has to stay last: the clean-up at the end of its round destroys
  // Keeper itself, and a later way could no longer find it.
  const Way ways[] = {
      {"instantiated", [&](Engine& e) -> Probe& { return *e.instantiate(probe_template).get<Probe>(); }, false},
      {"moved out to be a root",
       [](Engine& e) -> Probe& {
         SceneObject& child = e.create_object("Child", &e.create_object("Holder"));
         Probe& p = child.add<Probe>();
         child.transform().set_parent(nullptr);
         return p;
       },
       false},
      {"marked to survive loads",
       [](Engine& e) -> Probe& {
         SceneObject& child = e.create_object("Child", &e.create_object("Holder"));
         Probe& p = child.add<Probe>();
         child.dont_destroy_on_load();
         return p;
       },
       false},
      {"made under a kept object", [](Engine& e) -> Probe& { return e.create_object("Child", e.find("Keeper")).add<Probe>(); },
       true},
      {"added to a kept object", [](Engine& e) -> Probe& { return e.find("Keeper")->add<Probe>(); }, true},
  };
  engine.scenes().register_scene(0, "Empty", [](Engine&) {});
  int index = 1;
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    Ref<Probe> probe;
    // Captures way and probe by reference, so this scene may be loaded only within its own round;
    // the rising index keeps earlier ones out of use.
    engine.scenes().register_scene(index, "Scene", [&](Engine& e) {
      e.create_object("First").add<Recorder>("first");
      Probe& p = way.make(e);
      p.value = 7;
      probe = p;
      e.create_object("Last").add<Recorder>("last");
    });
    // Clears away the previous round's First and Last, whose disable and destroy events the take
    // below throws out.
    engine.load_scene_now(0);
    take();
    engine.load_scene_now(index++);
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->seen, 7);
    // Keeper existed before the scene, so a probe on or under it wakes ahead of First; otherwise
    // the probe wakes between First and Last, where the builder made it. Probe records awake only,
    // so it has no enable entry.
    const Events in_order = way.under_keeper ? Events{"probe:awake", "first:awake", "first:enable", "last:awake", "last:enable"}
                                             : Events{"first:awake", "first:enable", "probe:awake", "last:awake", "last:enable"};
    EXPECT_EQ(take(), in_order);
    // A scene load would not remove a probe that is kept, so each round destroys its own before
    // the next.
    engine.destroy(probe->object());
    engine.run_frames(1);
  }
}

// An on_destroy that makes objects: the new ones never come to life while the engine closes,
// and during a scene load they stay for the next scene; either way teardown ends and no hook
// runs twice or on an object that is being torn down.
int g_spawner_destroys = 0;

class Spawner : public Behaviour {
 public:
  void on_destroy() override {
    if (++g_spawner_destroys > 5) return;  // a teardown that repeats would go on for ever
    // If the new object came to life, its own Spawner would be counted too when torn down, and
    // would make yet another.
    engine().create_object("Spawned").add<Spawner>();
    // From here on the hook tries to wake something on an object already being torn down; if that
    // worked, a Recorder event would show it.
    object().add<Recorder>("late");
    if (Recorder* r = object().get<Recorder>()) r->set_enabled(true);
    object().set_active(true);
  }
};

TEST_F(CoreLifecycle, TeardownEndsWhenOnDestroyMakesObjects) {
  g_spawner_destroys = 0;
  {
    Engine closing;
    SceneObject& s = closing.create_object("S");
    s.add<Spawner>();
    s.add<Recorder>("r").set_enabled(false);
    take();
  }
  EXPECT_EQ(g_spawner_destroys, 1);
  // r was disabled already, so teardown gives it destroy without a second disable, and late leaves
  // no trace.
  EXPECT_EQ(take(), (Events{"r:destroy"}));

  g_spawner_destroys = 0;
  engine.scenes().register_scene(0, "Spawning", [](Engine& e) { e.create_object("S").add<Spawner>(); });
  engine.scenes().register_scene(1, "Next", [](Engine&) {});
  engine.load_scene_now(0);
  engine.scenes().load(1);
  engine.run_frames(1);
  // The spawned object lives on in scene 1, so its own on_destroy has not run.
  EXPECT_EQ(g_spawner_destroys, 1);
  EXPECT_EQ(engine.scenes().active_index(), 1);
  EXPECT_EQ(engine.roots().size(), 1u);  // the one made during the load, now part of the next scene
  EXPECT_TRUE(take().empty());
}

// The engine calls a per-frame hook only for types that declare it (themselves or a class
// between them and Behaviour), decided from the type; calling the base hook changes nothing.
struct Counted : Behaviour {
  int updates = 0;
};
struct Plain : Counted {};
struct Direct : Counted {
  void update() override { ++updates; }
};
struct Inherited : Direct {};
struct CallsBase : Counted {
  void update() override {
    Behaviour::update();
    ++updates;
  }
};
struct OverridesCallingBase : Direct {
  void update() override { Direct::update(); }
};
// The override is private here, so code outside the class cannot name it to test for it. Such a
// hook counts as declared; treating it as absent would silently drop its updates.
class HiddenOverride : public Counted {
  void update() override { ++updates; }
};
// The name is brought into the class, but it is still Behaviour's own function, so no hook counts
// as declared.
struct UsesBase : Counted {
  using Behaviour::update;
};

// A new engine for each type keeps the counts apart. start and the first update share a frame, so
// five frames give five updates.
template <class T>
int updates_in_five_frames() {
  Engine engine;
  T& t = engine.create_object("O").add<T>();
  engine.run_frames(5);
  return t.updates;
}

TEST(CoreHooks, EveryTypeThatDeclaresAHookIsCalledEveryFrame) {
  EXPECT_EQ(updates_in_five_frames<Direct>(), 5);
  EXPECT_EQ(updates_in_five_frames<Inherited>(), 5);
  EXPECT_EQ(updates_in_five_frames<CallsBase>(), 5);
  EXPECT_EQ(updates_in_five_frames<OverridesCallingBase>(), 5);
  EXPECT_EQ(updates_in_five_frames<HiddenOverride>(), 5);

  EXPECT_EQ(Behaviour::hooks_of<Plain>(), 0u);
  EXPECT_EQ(Behaviour::hooks_of<UsesBase>(), 0u);
  EXPECT_EQ(Behaviour::hooks_of<Direct>(), Behaviour::kUpdateHook);
  EXPECT_EQ(Behaviour::hooks_of<Inherited>(), Behaviour::kUpdateHook);
  EXPECT_EQ(Behaviour::hooks_of<HiddenOverride>(), Behaviour::kUpdateHook);  // not visible: assumed declared
}

}  // namespace
}  // namespace axle
