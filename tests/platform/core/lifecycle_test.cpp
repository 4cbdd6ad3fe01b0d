// The engine's lifecycle rules: creation and enabling order, first activation, start before
// the first update, destroy at the end of the frame, refs that go empty.
#include "platform/core/engine.h"
#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace axle {
namespace {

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
  void TearDown() override { g_events = nullptr; }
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
  EXPECT_EQ(take(), (Events{"s:awake", "s:enable"}));
  engine.find("A")->set_active(false);
  EXPECT_EQ(take(), (Events{"a1:disable", "a2:disable", "c:disable"}));
  engine.run_frames(1);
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
  EXPECT_EQ(take(), (Events{"r:update", "r:disable", "r:destroy"}));
  EXPECT_EQ(engine.find("Parent"), nullptr);
}

TEST_F(CoreLifecycle, DelayedDestroyWaitsForGameTime) {
  SceneObject& o = engine.create_object("O");
  Ref<SceneObject> ref(o);
  engine.destroy(o, 0.5);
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
  engine.create_object("Good").add<Recorder>("good");
  take();
  log::clear();
  engine.run_frames(1);
  EXPECT_EQ(take(), (Events{"good:start", "good:update"}));
  EXPECT_TRUE(log::contains("boom", true));
}

}  // namespace
}  // namespace axle
