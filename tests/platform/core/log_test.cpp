// What the console shows of the log: from a chosen level up, errors on one line, and nothing
// more once its reader has gone.
#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace axle {
namespace {

TEST(CoreLog, OneLineFoldsBreaks) {
  struct Case {
    const char* text;
    const char* folded;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"first\nsecond", "first; second"},
      {"trailing\n\n", "trailing"},
      {"Could not convert: x\r\nRun with --help  \n", "Could not convert: x; Run with --help"},
      {"error:\n  0:12: syntax error\n  0:14: another", "error: 0:12: syntax error; 0:14: another"},
      {"\nleading", "leading"},
  };
  for (const Case& c : cases) EXPECT_EQ(log::one_line(c.text), c.folded) << c.text;
}

// Runs fn with the process's stderr written into a file, and returns what reached it.
template <class F>
std::string console_of(F fn) {
  char name[] = "/tmp/axle-log-XXXXXX";
  const int file = mkstemp(name);
  std::fflush(stderr);
  const int saved = dup(2);
  dup2(file, 2);
  fn();
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  close(file);
  std::ifstream in(name);
  std::stringstream text;
  text << in.rdbuf();
  std::remove(name);
  return text.str();
}

TEST(CoreLog, TheConsoleShowsFromItsLevelUpAndReadersSeeEverything) {
  log::clear();
  log::set_console(true);
  const std::string shown = console_of([] {
    log::set_console_level(log::Level::Notice);
    log::info("Rewarded ad loaded with response : {}");
    log::notice("Scene 1 MainMenu loaded at 5.000 s");
    log::warn("unknown setting\n\"ads.fill_rat\"");
    log::error("shader failed:\n0:1: error\n");
    log::set_console_level(log::Level::Info);
    log::info("now shown");
  });
  log::set_console(false);
  EXPECT_EQ(shown,
            "[I] Scene 1 MainMenu loaded at 5.000 s\n"
            "[W] unknown setting; \"ads.fill_rat\"\n"
            "[E] shader failed: 0:1: error\n"
            "[I] now shown\n");
  // The texts themselves are kept as they were logged.
  EXPECT_TRUE(log::contains("Rewarded ad loaded with response : {}"));
  EXPECT_TRUE(log::contains("shader failed:\n0:1: error\n"));
}

TEST(CoreLogDeathTest, AClosedPipeQuietsTheConsoleInsteadOfKillingTheRun) {
  EXPECT_EXIT(
      {
        std::signal(SIGPIPE, SIG_IGN);
        int ends[2];
        if (pipe(ends) != 0) std::_Exit(3);
        close(ends[0]);  // the reader has gone
        dup2(ends[1], 2);
        log::set_console(true);
        log::error("into a closed pipe");
        log::info("and more after it");
        std::_Exit(log::console_closed() && log::contains("and more after it") ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace axle
