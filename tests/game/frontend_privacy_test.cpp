// The privacy consent on the main menu: shown with the game held until accepted once; Later
// closes it until the next start and lets time run; the page link leaves it open.
#include "frontend/PrivacyPolicy.h"
#include "frontend_fixture.h"
#include "platform/device/links.h"
#include "platform/settings/settings.h"
#include "platform/ui/rect.h"
#include "state/PrefKeys.h"

namespace {

// Follows the consent from a menu start to the player's answer. The base fixture stores a consent,
// so the set-up here deletes it again; each test then starts the menu, presses a control on the
// panel and reads the time scale, the stored value and the panel. The logo's place on screen
// stands for the opening animation, which can only move once time runs.
class FrontendPrivacy : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    Prefs::DeleteKey(PrefKeys::POLICY);
  }
  axle::Vec2 logo_place() { return axle::ui_placement(at("MainMenu/MainPanel/Logo")).screen().min; }
};

TEST_F(FrontendPrivacy, AStartShowsThePanelAndHoldsTheGameUntilTheConsentIsStored) {
  struct Case {
    bool stored;
    int value;
    bool panel;
  };
  // A missing key reads as 0 and counts the same as a stored 0: the panel is shown. Any other
  // stored value tried here, 7 and -3 included, counts as consent.
  for (const Case c : {Case{false, 0, true}, Case{true, 0, true}, Case{true, 1, false}, Case{true, 7, false},
                       Case{true, -3, false}}) {
    SCOPED_TRACE(c.value);
    if (c.stored)
      Prefs::SetInt(PrefKeys::POLICY, c.value);
    else
      Prefs::DeleteKey(PrefKeys::POLICY);
    // A round that showed the panel leaves the scale at 0, which would otherwise carry over into
    // the next one.
    engine.time().set_scale(1.0f);
    go(SceneIndex::MainMenu);
    EXPECT_EQ(PrivacyPolicy::GetPolicyValue(), c.value);
    EXPECT_EQ(shown("MainMenu/PrivacyPanel"), c.panel);
    EXPECT_EQ(engine.time().scale(), c.panel ? 0.0f : 1.0f);
  }
}

TEST_F(FrontendPrivacy, AcceptLetsTimeRunStoresTheConsentAndDropsTheLogoHome) {
  enter(SceneIndex::MainMenu);
  const axle::Vec2 waiting = logo_place();
  click("MainMenu/PrivacyPanel/Card/Accept");
  EXPECT_FALSE(shown("MainMenu/PrivacyPanel"));
  EXPECT_EQ(engine.time().scale(), 1.0f);
  EXPECT_EQ(PrivacyPolicy::GetPolicyValue(), 1);
  engine.run_for(0.5);
  const axle::Vec2 halfway = logo_place();
  // Brings the total to 1.1 s after Accept, by which time the drop has ended; the reading at 0.5 s
  // only has to lie below the starting place.
  engine.run_for(0.6);
  const axle::Vec2 home = logo_place();
  EXPECT_GT(halfway.y, waiting.y);
  EXPECT_FLOAT_EQ(home.y, 96.0f);  // where the main panel places it
  EXPECT_EQ(at("MainMenu/MainPanel/Logo").transform().local_position(), axle::Vec3(0.0f));

  // Later starts: no panel, and the logo is home from the first frame.
  engine.time().set_scale(0.5f);
  go(SceneIndex::MainMenu);
  EXPECT_FALSE(shown("MainMenu/PrivacyPanel"));
  // Read without any further wait, so an animation that played again would still have the logo on
  // its way.
  EXPECT_FLOAT_EQ(logo_place().y, 96.0f);
}

TEST_F(FrontendPrivacy, LaterClosesThePanelForNowOnly) {
  enter(SceneIndex::MainMenu);
  ASSERT_EQ(engine.time().scale(), 0.0f);
  click("MainMenu/PrivacyPanel/Card/Later");
  EXPECT_FALSE(shown("MainMenu/PrivacyPanel"));
  EXPECT_EQ(engine.time().scale(), 1.0f) << "a menu held at time scale 0 would look frozen";
  // Later writes nothing, not even a 0, which is why the next start asks again.
  EXPECT_FALSE(store().has(PrefKeys::POLICY));
  go(SceneIndex::MainMenu);
  EXPECT_TRUE(shown("MainMenu/PrivacyPanel"));
}

TEST_F(FrontendPrivacy, ThePageLinkOpensThePolicyAndLeavesThePanelOpen) {
  enter(SceneIndex::MainMenu);
  click("MainMenu/PrivacyPanel/Card/ReadPolicy");
  const auto& opened = engine.get<axle::Links>()->opened();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], engine.get<axle::Settings>()->get_string("links.privacy_policy"));
  EXPECT_TRUE(shown("MainMenu/PrivacyPanel"));
  // Having opened the page, the panel must still take the consent.
  click("MainMenu/PrivacyPanel/Card/Accept");
  EXPECT_EQ(PrivacyPolicy::GetPolicyValue(), 1);
}

}  // namespace
