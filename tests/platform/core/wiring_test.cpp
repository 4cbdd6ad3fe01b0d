// Wiring mistakes speak: a child looked up by a name it does not have and a reference a
// behaviour's scene was to set stop a debug build with a message naming the object and the
// path; with stopping off (a release build) each is one error line, however often it recurs.
#include "platform/core/wiring.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

#include <gtest/gtest.h>

namespace axle {
namespace {

class Wiring : public ::testing::Test {
 protected:
  void SetUp() override {
    log::set_console(false);
    log::clear();
  }
  void TearDown() override { set_wiring_mistakes_stop(true); }

  Engine engine;
  SceneObject& menu = engine.create_object("Menu");
  SceneObject& card = engine.create_object("Card", &menu);
  SceneObject& ok = engine.create_object("OK", &card);
};

TEST_F(Wiring, ADebugBuildStopsOnAMistakeNamingTheObjectAndThePath) {
  ASSERT_TRUE(wiring_mistakes_stop());  // the tests are a debug build
  EXPECT_EQ(expect_child(menu, "Card/OK"), &ok);
  EXPECT_DEATH(expect_child(menu, "Card/Cancel"), "Wiring mistake: \"Menu\" has no child \"Card/Cancel\"");
  EXPECT_DEATH(expect_child<Engine>(menu, "Card/OK", "Engine"), "\"Menu/Card/OK\" has no Engine");
  const Ref<SceneObject> set(ok), unset;
  EXPECT_TRUE(expect_wired(card, "Dialog", {{set, "ok"}}));
  EXPECT_DEATH(expect_wired(card, "Dialog", {{set, "ok"}, {unset, "cancel"}}),
               "\"Menu/Card\": Dialog.cancel was not set by its scene");
}

TEST_F(Wiring, AReleaseBuildLogsEachMistakeOnceAndGoesOn) {
  set_wiring_mistakes_stop(false);
  const Ref<SceneObject> unset;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(expect_child(menu, "Card/Missing"), nullptr);
    EXPECT_FALSE(expect_wired(card, "Dialog", {{unset, "later"}}));
  }
  int errors = 0;
  for (const log::Line& l : log::lines()) errors += l.level == log::Level::Error;
  EXPECT_EQ(errors, 2);
  EXPECT_TRUE(log::contains("Wiring mistake: \"Menu\" has no child \"Card/Missing\""));
  EXPECT_TRUE(log::contains("Wiring mistake: \"Menu/Card\": Dialog.later was not set by its scene"));
}

}  // namespace
}  // namespace axle
