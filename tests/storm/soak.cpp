// The soak: one headless game plays, round after round, every level that has a course file,
// each entered through the menus (play, the store, the mode panel, the level selection) and
// driven to its finish by the autopilot, then home to the menu. It watches the game's resident
// memory at the end of each round: the last must be within 5 % of the first, and nothing may
// be logged as an error.
//
//   axle_soak AXLE WORK_DIR [SECONDS]
#include "level/courses.h"
#include "state/LevelModes.h"
#include "storm/run_game.h"

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Level {
  std::string mode;
  int number;  // from 1
  std::string button;
};

// The levels of the modes in the order the player opens them, those with a course file only
// (the others would play a stand-in and log that their course is missing). A mode's levels
// open one by one as they are cleared, so a round starts the progress over.
std::vector<Level> levels_with_courses() {
  std::vector<Level> out;
  for (const LevelModes::LevelMode* mode : LevelModes::kUnlockOrder) {
    const std::string word(mode->word);
    for (int i = 0; i < mode->level_count; ++i) {
      if (!fs::exists(level::course_path(mode->selected_mode, i))) break;
      const std::string list = word == "Career" ? "/Levels/Level" : "/View/Content/Level";
      out.push_back({word, i + 1, "LevelSelection/" + word + list + std::to_string(i + 1)});
    }
  }
  return out;
}

std::string round_script(const std::vector<Level>& levels) {
  std::string s;
  for (const LevelModes::LevelMode& mode : LevelModes::kModes) s += "set pref int " + std::string(mode.progress_key) + " 0\n";
  for (const Level& l : levels) {
    s += "# " + l.mode + " " + std::to_string(l.number) + "\n"
         "click MainMenu/MainPanel/Play\nwait 0.2\nclick VehicleStore/Select\nwait 1.1\nframes 1\n"
         "click MainMenu/ModePanel/" + l.mode + "\nwait 1.2\nframes 1\n"
         "scroll to " + l.button + "\nclick " + l.button + "\nwait 1.2\nframes 1\n"
         "autopilot on\nwait until active GameplayHud/Complete 300\n"
         "click GameplayHud/Complete/Card/Home\nwait 1.2\nframes 1\n";
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s AXLE WORK_DIR [SECONDS]\n", argv[0]);
    return 2;
  }
  const std::string axle = argv[1];
  const fs::path work = argv[2];
  const double seconds = argc > 3 ? std::atof(argv[3]) : 3600.0;
  fs::remove_all(work);
  fs::create_directories(work);

  const std::vector<Level> levels = levels_with_courses();
  // Every mode open and the first launch's panels out of the way; then rounds enough for the
  // time, ended by SIGTERM when the time is up. A level takes a few tenths of a second, so a
  // tenth a level is plenty: the whole script is held in memory, and a far longer one would
  // swamp the game's own memory that the soak watches.
  std::string script =
      "set pref int POLICY 1\nset pref int First_Time_Name 1\nset pref int IsComingFromStoreScene 1\n"
      "set pref int CareerModeHandTetorial 1\nset pref int Obj 1\n";
  for (const LevelModes::LevelMode& mode : LevelModes::kModes) script += "set pref int " + std::string(mode.open_key) + " 1\n";
  script += "wait 5.1\nclick DailyRewards/Window/Card/CloseWindow\n";
  const std::string round = round_script(levels);
  const long rounds = static_cast<long>(seconds / (0.1 * static_cast<double>(levels.size()))) + 2;
  {
    std::ofstream out(work / "soak.axs");
    out << script;
    for (long r = 0; r < rounds; ++r) out << round;
  }

  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return 1;
  const pid_t pid = storm::start({axle, "--headless", "--data-dir", (work / "save").string(), "--script",
                                  (work / "soak.axs").string()},
                                 pipe_fds[1]);
  close(pipe_fds[1]);
  FILE* game = fdopen(pipe_fds[0], "r");
  const auto began = std::chrono::steady_clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count(); };

  std::printf("soak: %zu levels a round:", levels.size());
  for (const Level& l : levels) std::printf(" %s %d", l.mode.c_str(), l.number);
  std::printf("\n");
  long loaded = 0, first = 0, last = 0, errors = 0, done = 0;
  double next_report = 0.0;
  bool stopped = false;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, game)) {
    const std::string line = buffer;
    if (line.rfind("[E]", 0) == 0 && ++errors <= 5) std::printf("soak: error: %s", line.c_str());
    if (line.find("Scene 4 Gameplay loaded") == std::string::npos) continue;
    // A level loads once its predecessor is home: the load after a round's last level is the
    // end of that round.
    if (++loaded % static_cast<long>(levels.size()) != 1 || loaded == 1) continue;
    ++done;
    last = storm::resident_kib(pid);
    if (done == 1) first = last;
    if (elapsed() >= next_report) {
      std::printf("soak: %7.0f s  round %5ld  resident %ld KiB\n", elapsed(), done, last);
      std::fflush(stdout);
      next_report += 300.0;
    }
    if (!stopped && elapsed() >= seconds) {
      kill(pid, SIGTERM);
      stopped = true;
    }
  }
  fclose(game);
  const int status = storm::finish(pid);
  std::printf("soak: %ld rounds (%ld levels) in %.0f s; resident %ld KiB after the first round, %ld KiB after the "
              "last (%+.1f %%); %ld error lines; the game exited %d\n",
              done, loaded, elapsed(), first, last, first ? 100.0 * (last - first) / first : 0.0, errors, status);
  const bool ok = done >= 2 && last <= first * 105 / 100 && errors == 0 && (status == 0 || status == 143);
  return ok ? 0 : 1;
}
