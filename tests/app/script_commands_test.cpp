// The window build's script command: "screenshot PATH" writes the frame reached, and a
// headless run, having no picture, says so.
#include "platform/render/render_fixture.h"

#include "app/script_commands.h"
#include "platform/script/script.h"

#include <unistd.h>

#include <filesystem>
#include <string>

namespace axle::test {
namespace {

using WindowScript = RenderFixture;

TEST_F(WindowScript, ScreenshotWritesThePictureAndAHeadlessRunRefuses) {
  ScriptRunner runner;
  app::add_window_script_commands(runner);
  // The process id keeps test processes running at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("axle-app-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto shot = dir / "scripted.png";
  // A leftover picture would satisfy the size check even if the command wrote nothing.
  std::filesystem::remove(shot);

  // The command captures the frame reached, so one has to be run first.
  engine.run_frames(1);
  const auto taken = runner.run_text(engine, "screenshot \"" + shot.string() + "\"\n");
  EXPECT_TRUE(taken.ok) << taken.message;
  EXPECT_GT(std::filesystem::file_size(shot), 0u);

  // A plain Engine, apart from the fixture's, has no window to capture.
  Engine headless;
  const auto refused = runner.run_text(headless, "screenshot " + (dir / "never.png").string() + "\n");
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.message.find("no window"), std::string::npos) << refused.message;
  // Refusing must also leave no empty or partial file behind.
  EXPECT_FALSE(std::filesystem::exists(dir / "never.png"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace axle::test
