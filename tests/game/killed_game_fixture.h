// What survives the process being killed: the game plays on a save folder of its own in a
// forked child that dies by SIGKILL at the moment a test picks, and is then launched again on
// the same folder, as the player's next launch would.
#pragma once

#include "content/game.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

class KilledGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    axle::log::set_console(false);
    std::string pattern = (std::filesystem::temp_directory_path() / "axle-killed-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  /// The game installed on the save folder, as a launch does (no scene loaded yet).
  void launch(axle::Engine& engine) {
    content::GameOptions options;
    options.data_dir = dir;
    content::install_game(engine, options);
  }

  /// Launches the game in a child and hands it to play, which must end the child with
  /// SIGKILL: a child that lives on, or dies otherwise, fails the test.
  void killed_while(const std::function<void(axle::Engine&)>& play) {
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      try {
        axle::Engine engine;
        launch(engine);
        play(engine);
      } catch (...) {
      }
      _exit(3);  // reached only when the child could not do its part
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
  }

  std::filesystem::path dir;
};
