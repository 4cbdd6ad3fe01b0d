// The script runner: words and quotes, command lookup, and the first failure ending the run
// with its line number and what it found.
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/device/device_services.h"
#include "platform/device/local_clock.h"
#include "platform/prefs/preference_store.h"
#include "platform/script/script.h"

#include <gtest/gtest.h>

namespace axle {
namespace {

// Drives the script runner from splitting a line into words up to whole runs and runs taken one
// step at a time. The fixture pairs an engine, holding two scenes and preferences in memory, with
// a runner that knows the base commands; tests add commands of their own whose lambdas count calls
// or note frames. A command answers with an empty optional to pass or with text to fail, and the
// result carries the line and message of the failure. The engine keeps its frame count and
// preferences between runs in one test, so later checks build on earlier runs.
TEST(ScriptRunner, SplitsWordsAndQuotedText) {
  using W = std::vector<std::string>;
  EXPECT_EQ(ScriptRunner::split("expect pref int \"Current Level\" 3"), (W{"expect", "pref", "int", "Current Level", "3"}));
  // Outer and repeated spaces make no words, and a backslash keeps a quote inside quoted text.
  EXPECT_EQ(ScriptRunner::split("  type  A/B  \"say \\\"hi\\\"\" "), (W{"type", "A/B", "say \"hi\""}));
  EXPECT_EQ(ScriptRunner::split("set pref text User_Name \"\""), (W{"set", "pref", "text", "User_Name", ""}));
  EXPECT_TRUE(ScriptRunner::split("   ").empty());
  // The script holds a backslash and the letter b, and the split turns the pair into one backspace
  // character.
  EXPECT_EQ(ScriptRunner::split("type F \"Ann\\bna\""), (W{"type", "F", "Ann\bna"}));
}

class ScriptRun : public ::testing::Test {
 protected:
  void SetUp() override {
    log::set_console(false);
    engine.add_system(PreferenceStore::open_in_memory());
    for (int i = 0; i < 2; ++i) engine.scenes().register_scene(i, "S" + std::to_string(i), nullptr);
    // Scene 0 is current before any script runs, which "expect scene 0" relies on.
    engine.load_scene_now(0);
    add_base_commands(runner);
  }
  // The name "t.axs" is only a label for messages; the script itself comes from the string.
  ScriptRunner::Result run(const std::string& text) { return runner.run_text(engine, text, "t.axs"); }

  Engine engine;
  ScriptRunner runner;
};

TEST_F(ScriptRun, PassingScriptRunsEveryLine) {
  const auto r = run(R"(# a comment
set pref int "Current Level" 3
expect pref int "Current Level" 3
set pref float Sound 1.0
expect pref float Sound 1
set pref text User_Name "Zoë 山田"
expect pref text User_Name "Zoë 山田"
expect pref int Absent 0
frames 6
wait 0.5
expect scene 0
)");
  EXPECT_TRUE(r.ok) << r.message;
  // The 6 counted frames plus 0.5 s of waiting at 60 frames a second, which is 30 more, make 36.
  EXPECT_EQ(engine.time().frame(), 36u);
}

TEST_F(ScriptRun, FirstFailureStopsWithItsLineAndWhatWasFound) {
  struct Case {
    const char* script;
    int line;
    const char* found;
  };
  const Case cases[] = {
      {"frames 1\nexpect scene 1\nframes 100", 2, "found scene 0 (S0)"},
      {"\n\nexpect pref int TotalScore 5", 3, "found 0 (absent)"},
      {"set pref text A x\nexpect pref text A y", 2, "found \"x\""},
      {"expect log nothing like this", 1, "no log line contains"},
      {"fly away", 1, "unknown command"},
      {"frames lots", 1, "not a frame count"},
      {"expect pref bool A 1", 1, "expected: expect pref"},
      {"frames 1\nexpect log \"never closed", 2, "a quote is opened and never closed"},
  };
  for (const Case& c : cases) {
    const auto r = run(c.script);
    EXPECT_FALSE(r.ok) << c.script;
    EXPECT_EQ(r.line, c.line) << c.script;
    EXPECT_NE(r.message.find(c.found), std::string::npos) << r.message;
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // message begins with the name and line.
    EXPECT_EQ(r.message.rfind("t.axs:" + std::to_string(c.line) + ":", 0), 0u) << r.message;
  }
  // The cases share one engine, and only two of them ask for a single frame ahead of their
  // failure, so 100 is out of reach unless the first script runs on.
  EXPECT_LT(engine.time().frame(), 100u);  // nothing ran after the failure
}

// The bare "expect" added here fails whatever it is given. "expect scene 0" still passes, so the
// longer "expect scene" is chosen although the shorter name was added later.
TEST_F(ScriptRun, LaterCommandsJoinTheLanguageAndTheLongestNameWins) {
  int clicks = 0;
  runner.add_command("expect", [](Engine&, const ScriptArgs&) { return std::optional<std::string>("generic"); });
  runner.add_command("click", [&](Engine&, const ScriptArgs& a) -> std::optional<std::string> {
    // The words passed to a command leave out its own name, so one path means a size of 1.
    clicks += a.words.size() == 1 && a.words[0] == "MainMenu/Play" ? 1 : 0;
    return std::nullopt;
  });
  EXPECT_TRUE(run("click MainMenu/Play\nexpect scene 0").ok);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(run("expect something").ok);
}

TEST_F(ScriptRun, ARunCanStartAtALineAndSaysWhereAQuitStoppedIt) {
  int seen = 0;
  runner.add_command("count", [&](Engine&, const ScriptArgs&) -> std::optional<std::string> {
    ++seen;
    return std::nullopt;
  });
  const std::string text = "count\ncount\nquit\ncount\n";
  auto r = run(text);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.quit_line, 3);
  EXPECT_EQ(seen, 2);
  // The first engine has been told to quit, so the rest of the script goes on in a fresh one.
  Engine next;
  r = runner.run_text(next, text, "t.axs", r.quit_line + 1);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.quit_line, 0);
  EXPECT_EQ(seen, 3);
  r = runner.run_text(next, "count\nexpect scene 7\n", "t.axs", 2);
  EXPECT_EQ(r.line, 2) << "lines keep their numbers";
  EXPECT_EQ(seen, 3);
}

TEST_F(ScriptRun, LinesLeftWhenTheGameQuitsOfItselfFailTheRun) {
  runner.add_command("press exit", [](Engine& e, const ScriptArgs&) -> std::optional<std::string> {
    e.quit();  // as a click on the exit confirmation quits the game
    return std::nullopt;
  });
  struct Case {
    const char* text;
    bool ok;
    int line;
  };
  // A quit from inside a command fails the run at that command's line, not at the line left over.
  // Blank lines and comments do not count as left over, and the script's own "quit" may leave
  // lines behind.
  const Case cases[] = {
      {"press exit\nexpect scene 3\n", false, 1},
      {"press exit\n\n# nothing more to check\n", true, 0},
      {"quit\nexpect scene 3\n", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Each case needs its own engine, since the one before it has quit.
    Engine engine;
    const auto r = runner.run_text(engine, c.text, "t.axs");
    EXPECT_EQ(r.ok, c.ok) << r.message;
    EXPECT_EQ(r.line, c.line);
    if (!c.ok) {
      EXPECT_NE(r.message.find("t.axs:1: press exit: the game quit here"), std::string::npos) << r.message;
    }
  }
}

TEST_F(ScriptRun, ClockAdvanceMovesTheLocalClock) {
  EXPECT_FALSE(run("clock advance 24").ok);  // no clock in this engine yet
  const auto start = DateTime::from_fields({2026, 12, 23, 10, 0, 0, 0}, 60);
  ASSERT_TRUE(start);
  install_device_services(engine, {*start});
  EXPECT_TRUE(run("clock advance 24\nclock advance -1.5").ok);
  // 24 hours forward and 1.5 back leave 22.5; the tolerance allows for rounding in the conversion
  // to hours.
  EXPECT_NEAR(engine.get<LocalClock>()->now().hours_since(*start), 22.5, 1e-9);
}

TEST_F(ScriptRun, ExpectLogFindsTextInAnyLine) {
  // The log is shared by the whole process, so lines from setup or an earlier test could otherwise
  // decide these checks.
  log::clear();
  log::info("Scene 1 MainMenu loaded at 5.000 s");
  EXPECT_TRUE(run("expect log MainMenu loaded").ok);
  EXPECT_TRUE(run("expect log \"Scene 1 MainMenu\"").ok);
  log::info("Reward \"coins\" earned");
  // After C++ has read the literal, the script still holds backslashes before the inner quotes,
  // and the split turns those into plain quotes.
  EXPECT_TRUE(run("expect log \"Reward \\\"coins\\\" earned\"").ok);
  EXPECT_TRUE(run("expect no log \"Scene 2\"").ok);
  EXPECT_FALSE(run("expect no log MainMenu").ok);
}

// The browser runs a script a frame at a time: each step must end on exactly one new frame, and
// the steps together must run the frames a whole run does, in the same order.
TEST_F(ScriptRun, ASessionStepsOneFrameAtATimeThroughTheSameFramesAsAWholeRun) {
  std::vector<std::uint64_t> seen;  // the frame each "note" command ran at
  runner.add_command("note", [&](Engine& e, const ScriptArgs&) -> std::optional<std::string> {
    seen.push_back(e.time().frame());
    return std::nullopt;
  });
  // The zero-length "frames 0" and "wait 0" must add no frame, in a whole run as in steps, so the
  // last two notes share a frame.
  const std::string script = "note\nframes 3\nnote\nwait 0.05\nnote\nset pref int A 1\nframes 0\nwait 0\nnote\nframes 1\n";
  ASSERT_TRUE(run(script).ok);
  // Copied, because the session fills the same vector again after it is cleared.
  const std::vector<std::uint64_t> whole = seen;
  const std::uint64_t whole_frames = engine.time().frame();

  seen.clear();
  // The session carries on with the engine the whole run used, so its frames are compared after
  // taking this start away.
  const std::uint64_t start = engine.time().frame();
  ScriptRunner::Session session(runner, script, "t.axs");
  int steps = 0;
  // The frame is read before each step, and the step itself is the loop condition, so the body
  // compares the count on either side of one step. The step that returns false ends the loop and
  // is not counted.
  for (std::uint64_t before = engine.time().frame(); session.step(engine); before = engine.time().frame()) {
    EXPECT_EQ(engine.time().frame(), before + 1) << "step " << steps;
    ++steps;
  }
  EXPECT_TRUE(session.result().ok) << session.result().message;
  EXPECT_EQ(engine.time().frame() - start, whole_frames);
  EXPECT_EQ(static_cast<std::uint64_t>(steps), whole_frames);
  ASSERT_EQ(seen.size(), whole.size());
  for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i] - start, whole[i]) << "note " << i;
}

TEST_F(ScriptRun, AWaitingCommandCanFailOrIdleUntilThePageMovesItOn) {
  bool page_ready = false;
  runner.add_waiting_command("await page", [&](Engine&, const ScriptArgs&, ScriptRunner::Continuation& then) {
    // Asked again at each step. It holds the flag by reference, so setting the flag below changes
    // the next answer.
    then = [&](Engine&) { return page_ready ? ScriptRunner::Turn::done() : ScriptRunner::Turn::idle(); };
    return std::optional<std::string>();
  });
  runner.add_waiting_command("give up", [](Engine&, const ScriptArgs&, ScriptRunner::Continuation& then) {
    // Reached at frame 1, after "frames 1". It asks for a frame at 1 and at 2, then fails at 3, so
    // "frames 100" does not run.
    then = [](Engine& e) {
      return e.time().frame() < 3 ? ScriptRunner::Turn::frame() : ScriptRunner::Turn::failed("gave up at frame 3");
    };
    return std::optional<std::string>();
  });

  ScriptRunner::Session session(runner, "await page\nframes 1\n# and then\ngive up\nframes 100\n", "t.axs");
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(session.step(engine));
    EXPECT_TRUE(session.idle());
  }
  EXPECT_EQ(engine.time().frame(), 0u);  // idle steps run no frame
  page_ready = true;
  while (session.step(engine)) EXPECT_FALSE(session.idle());
  EXPECT_FALSE(session.result().ok);
  EXPECT_EQ(session.result().line, 4);
  EXPECT_NE(session.result().message.find("t.axs:4: give up: gave up at frame 3"), std::string::npos)
      << session.result().message;
  EXPECT_EQ(engine.time().frame(), 3u);
}

}  // namespace
}  // namespace axle
