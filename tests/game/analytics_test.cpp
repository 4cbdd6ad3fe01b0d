// The analytics sender in the whole game: every level and button operation sends its one
// event with the exact parameter and log lines, the sender registers once on the splash and
// survives loads, and it checks the service one second after its scene starts.
#include "platform/analytics_sdk/analytics.h"
#include "analytics/AnalyticsConnection.h"
#include "state/SceneIndex.h"
#include "game_fixture.h"
#include "state/LevelModes.h"
#include "state/PrefKeys.h"
#include "state/Prefs.h"

namespace {

using axle::analytics::Analytics;
using axle::analytics::Parameter;
using Operation = void (AnalyticsConnection::*)();

// The engine, the service and the event record are new for each test. Booting is left to the
// tests, so that one can pass settings overrides first, as the failed check does.
class AnalyticsEvents : public ::testing::Test {
 protected:
  // The log is shared by the whole process, so lines left by an earlier test would otherwise
  // satisfy or spoil the checks on text here.
  void SetUp() override {
    axle::log::set_console(false);
    axle::log::clear();
  }
  // The order matters: installing the game puts the service in the engine, where get() finds it,
  // and the observer is set before the game boots so that events sent during the boot would be
  // recorded too.
  void boot(std::vector<std::string> overrides = {}) {
    install_game_with(engine, std::move(overrides));
    analytics = engine.get<Analytics>();
    // Where each event falls among the log lines.
    analytics->set_observer([this](const axle::analytics::Event&) {
      // The number of lines at the moment of sending is also the index of the next line. If 40
      // lines stand before an operation, 41 here means it logged one line before its event, and 40
      // means it logged none.
      sent_after_lines.push_back(static_cast<int>(axle::log::lines().size()));
    });
    content::boot(engine);
  }
  // The mark is a line count taken earlier, which makes it the index of the first line written
  // since. It holds only while the log is not cleared in between; with nothing new the result is
  // empty.
  std::vector<std::string> texts_since(std::size_t mark) const {
    std::vector<std::string> out;
    const auto lines = axle::log::lines();
    for (std::size_t i = mark; i < lines.size(); ++i) out.push_back(lines[i].text);
    return out;
  }
  // Compares whole names over everything sent since the engine was set up, so callers compare with
  // an earlier count or expect a total for the run.
  int count(std::string_view name) const {
    int n = 0;
    for (const auto& e : analytics->events()) n += e.name == name;
    return n;
  }

  axle::Engine engine;
  // Null until boot() has run; it points at the engine's own service.
  Analytics* analytics = nullptr;
  // One entry per event in sending order, so the last belongs to the latest event.
  std::vector<int> sent_after_lines;
};

TEST_F(AnalyticsEvents, EachLevelOperationSendsTheModesProgressWithItsPrefixAndLogLines) {
  // Progress is written after the boot, so the rows pass only if an operation reads it when called
  // and not at start-up.
  boot();
  // Progress per mode, all different, so a wrong key shows.
  Prefs::SetInt(PrefKeys::Levels, 3);
  Prefs::SetInt(PrefKeys::LevelsCareer, 5);
  Prefs::SetInt(PrefKeys::LevelsNight, 12);
  Prefs::SetInt(PrefKeys::LevelsRain, 7);
  Prefs::SetInt(PrefKeys::CurrentLevel, 1);  // the level being played never counts

  // A null before or after means no line is allowed there.
  struct Row {
    const char* op_name;
    Operation op;
    const char* event;
    const char* value;
    const char* before;  // log line before sending
    const char* after;   // log line after sending
  };
  // Strings are compared whole, so their exact spelling is part of the check. For example,
  // levelstartedNight must read 12 from LevelsNight, send QVT_Night_Level_12 and only then log its
  // line, while levelClearNight logs first.
  const Row rows[] = {
      {"levelstarted_Timer", &AnalyticsConnection::levelstarted_Timer, "QVT_LevelStart_Timer",
       "QVT_Timer_Level_3", nullptr, nullptr},
      {"levelstarted", &AnalyticsConnection::levelstarted, "QVT_LevelStart_Career", "QVT_Career_Level_5",
       nullptr, "5Startcareer"},
      {"levelstartedNight", &AnalyticsConnection::levelstartedNight, "QVT_LevelStart_Night",
       "QVT_Night_Level_12", nullptr, "12levelstartedNight"},
      {"levelstartedRain", &AnalyticsConnection::levelstartedRain, "QVT_LevelStart_Rain", "QVT_Rain_Level_7",
       nullptr, "7Startrain"},
      {"levelPasueTimer", &AnalyticsConnection::levelPasueTimer, "QVT_LevelPasue_Timer", "QVT_Timer_Level_3",
       nullptr, nullptr},
      {"levelPasueCareer", &AnalyticsConnection::levelPasueCareer, "QVT_LevelPasue_Career",
       "QVT_Career_Level_5", nullptr, nullptr},
      {"levelPasueNight", &AnalyticsConnection::levelPasueNight, "QVT_LevelPasue_Night", "QVT_Night_Level_12",
       nullptr, nullptr},
      {"levelPasueRain", &AnalyticsConnection::levelPasueRain, "QVT_LevelPasue_Rain", "QVT_Rain_Level_7",
       nullptr, nullptr},
      {"levelFailed_Timer", &AnalyticsConnection::levelFailed_Timer, "QVT_LevelFailed_Timer",
       "QVT_Timer_Level_3", nullptr, nullptr},
      {"levelFailed", &AnalyticsConnection::levelFailed, "QVT_LevelFailed_Career", "QVT_Current_Level_5",
       nullptr, nullptr},
      {"levelFailedNight", &AnalyticsConnection::levelFailedNight, "QVT_LevelFailed_Night",
       "QVT_Night_Level_12", nullptr, nullptr},
      {"levelFailedRain", &AnalyticsConnection::levelFailedRain, "QVT_LevelFailed_Rain", "QVT_Rain_Level_7",
       nullptr, nullptr},
      {"_levelCleartimer", &AnalyticsConnection::_levelCleartimer, "QVT_LevelCleared_Timer",
       "QVT_Timer_Level_3", "LevelCLearDummyTimer3", nullptr},
      {"_levelClear", &AnalyticsConnection::_levelClear, "QVT_LevelCleared_Career", "QVT_Career_Level_5",
       "LevelCLearDummyCareer5", nullptr},
      {"levelClearNight", &AnalyticsConnection::levelClearNight, "QVT_LevelCleared_Night",
       "QVT_Night_Level_12", "LevelCLearDummyNight12", nullptr},
      {"levelClearRain", &AnalyticsConnection::levelClearRain, "QVT_LevelCleared_Rain", "QVT_Rain_Level_7",
       "LevelCLearDummyRain7", nullptr},
  };
  ASSERT_TRUE(AnalyticsConnection::instance);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.op_name);
    // No frame runs between these marks and the checks, so what is new comes from the operation
    // itself.
    const std::size_t mark = axle::log::lines().size();
    const std::size_t events_before = analytics->events().size();
    ((*AnalyticsConnection::instance).*(row.op))();

    // Read without waiting for the service's thread: an operation must have its event recorded by
    // the time it returns.
    const auto events = analytics->events();
    ASSERT_EQ(events.size(), events_before + 1);
    EXPECT_EQ(events.back().name, row.event);
    EXPECT_EQ(events.back().parameters, (std::vector<Parameter>{{"QVT_Current_Level", row.value}}));

    // Compared as a whole list, so a row with neither line also proves that the operation logs
    // nothing.
    std::vector<std::string> expected;
    if (row.before) expected.push_back(row.before);
    if (row.after) expected.push_back(row.after);
    EXPECT_EQ(texts_since(mark), expected);
    // The event went out after the "before" line and ahead of the "after" line.
    EXPECT_EQ(sent_after_lines.back(), static_cast<int>(mark) + (row.before ? 1 : 0));
  }
}

// The driving level sends by mode through the modes' table: each row reaches the operation
// whose event names its own mode.
TEST_F(AnalyticsEvents, TheModesTableSendsEachModesOwnLevelEvents) {
  boot();
  using LM = LevelModes::LevelMode;
  // Pointers to members let one loop pick the same field from each mode's row, and the prefix
  // joined to the mode's word gives the expected name.
  const std::pair<LevelModes::LevelEvent LM::*, std::string_view> events[] = {
      {&LM::started, "QVT_LevelStart_"},
      {&LM::paused, "QVT_LevelPasue_"},
      {&LM::failed, "QVT_LevelFailed_"},
      {&LM::cleared, "QVT_LevelCleared_"}};
  for (const LM& mode : LevelModes::kModes) {
    for (auto [event, prefix] : events) {
      const std::string name = std::string(prefix) + std::string(mode.word);
      const int before = count(name);
      AnalyticsConnection::SendLevelEvent(mode, event);
      EXPECT_EQ(count(name), before + 1) << name;
    }
  }
  // Four events for each of four modes. The total also shows that no call sent a second event
  // under another name.
  EXPECT_EQ(analytics->events().size(), 16u);
}

// No progress has been stored, so a missing key must read as 0 and still be sent.
TEST_F(AnalyticsEvents, AFreshInstallSendsProgressZero) {
  boot();
  AnalyticsConnection::instance->levelstarted_Timer();
  AnalyticsConnection::instance->levelFailed();
  EXPECT_TRUE(
      analytics->has_event("QVT_LevelStart_Timer", Parameter{"QVT_Current_Level", "QVT_Timer_Level_0"}));
  EXPECT_TRUE(
      analytics->has_event("QVT_LevelFailed_Career", Parameter{"QVT_Current_Level", "QVT_Current_Level_0"}));
}

TEST_F(AnalyticsEvents, ButtonEventsCarryTheirOwnNameAsParameterAndValue) {
  boot();
  const std::pair<Operation, const char*> rows[] = {
      {&AnalyticsConnection::MainMenu, "QVT_MainMenu_Click"},
      {&AnalyticsConnection::QVT_Play_Click, "QVT_Play_Click"},
      {&AnalyticsConnection::QVT_Shop_Click, "QVT_Shop_Click"},
      {&AnalyticsConnection::QVT_Rate_Click, "QVT_Rate_Click"},
      {&AnalyticsConnection::MergeCar, "QVT_MergeCar_Click"},
      {&AnalyticsConnection::MergeCarEXIT, "QVT_MergeCar_Exit"},
      {&AnalyticsConnection::QVT_Home_Click, "QVT_Home_Click"},
      {&AnalyticsConnection::QVT_Revive_Click, "QVT_Revive_Click"},
  };
  // Taken once ahead of the loop, so the check at the end covers every button, button1 included.
  const std::size_t mark = axle::log::lines().size();
  for (const auto& [op, name] : rows) {
    SCOPED_TRACE(name);
    ((*AnalyticsConnection::instance).*op)();
    const auto last = analytics->events().back();
    EXPECT_EQ(last.name, name);
    EXPECT_EQ(last.parameters, (std::vector<Parameter>{{name, name}}));
  }
  // Unlike the rows above, this one sends the predefined app-open event with no parameters.
  AnalyticsConnection::instance->button1();
  EXPECT_EQ(analytics->events().back().name, axle::analytics::kEventAppOpen);
  EXPECT_TRUE(analytics->events().back().parameters.empty());
  EXPECT_TRUE(texts_since(mark).empty());  // buttons log nothing
}

TEST_F(AnalyticsEvents, TheSenderRegistersOnTheSplashSurvivesAndChecksOneSecondAfterStart) {
  boot();
  ASSERT_TRUE(AnalyticsConnection::instance);
  const axle::Ref<AnalyticsConnection> first = AnalyticsConnection::instance;
  EXPECT_EQ(&first->object(), engine.find("AnalyticsConnection"));

  engine.run_frames(1);  // the scene starts; the check is a second of game time away
  AnalyticsConnection::instance->QVT_Play_Click();  // sent before the check: still handed over
  EXPECT_TRUE(analytics->has_event("QVT_Play_Click"));

  // Stops just short of the one-second delay; the further 0.05 s carries the clock past it.
  engine.run_for(0.98);
  // Lets the service's thread finish, so that a count of 0 means not sent rather than not yet
  // recorded.
  analytics->wait_idle();
  EXPECT_EQ(count(axle::analytics::kEventLogin), 0);
  engine.run_for(0.05);
  analytics->wait_idle();
  EXPECT_EQ(count(axle::analytics::kEventLogin), 1);
  EXPECT_TRUE(axle::log::contains("Analytics SDK is available."));

  engine.run_for(4.5);
  // Fatal, because the instance check below proves survival only once the splash has been left.
  ASSERT_EQ(engine.scenes().active_index(), SceneIndex::MainMenu);
  EXPECT_EQ(AnalyticsConnection::instance, first);
  analytics->wait_idle();
  EXPECT_EQ(count(axle::analytics::kEventLogin), 1);  // once per run
}

TEST_F(AnalyticsEvents, ASecondSenderKeepsTheFirstAsInstanceButRunsItsOwnCheck) {
  boot();
  // Long enough for the first sender's check, which accounts for one of the two logins counted at
  // the end.
  engine.run_for(1.5);
  const axle::Ref<AnalyticsConnection> first = AnalyticsConnection::instance;
  engine.scenes().load(SceneIndex::Splash);
  // One frame for the load and one for the new scene's start, from which the second sender's delay
  // runs.
  engine.run_frames(2);
  std::vector<AnalyticsConnection*> senders;
  engine.visit([&](axle::SceneObject& o) {
    if (auto* a = o.get<AnalyticsConnection>()) senders.push_back(a);
    return true;
  });
  ASSERT_EQ(senders.size(), 2u);
  EXPECT_EQ(AnalyticsConnection::instance, first);
  for (auto* s : senders) EXPECT_FALSE(s->object().destroying());

  engine.run_for(1.0);
  analytics->wait_idle();
  EXPECT_EQ(count(axle::analytics::kEventLogin), 2);
}

TEST_F(AnalyticsEvents, AFailedCheckLogsTwoLinesAndEventsStillGo) {
  boot({"analytics.dependency_status=unavailable_missing"});
  engine.run_for(1.1);
  analytics->wait_idle();
  const auto lines = axle::log::lines();
  auto at = std::find_if(lines.begin(), lines.end(), [](const auto& l) {
    return l.text == "Could not resolve all analytics SDK dependencies: UnavailableMissing";
  });
  // Fatal, as the iterator is dereferenced next; the same goes for the line after it.
  ASSERT_NE(at, lines.end());
  EXPECT_EQ(at->level, axle::log::Level::Error);
  ASSERT_NE(at + 1, lines.end());
  EXPECT_EQ((at + 1)->text, "Analytics SDK is not safe to use here.");
  EXPECT_EQ((at + 1)->level, axle::log::Level::Info);
  // The login event is sent only by a check that succeeds, whereas the level event below does not
  // depend on it.
  EXPECT_EQ(count(axle::analytics::kEventLogin), 0);

  AnalyticsConnection::instance->levelstarted_Timer();
  EXPECT_TRUE(analytics->has_event("QVT_LevelStart_Timer"));
}

}  // namespace
