// Broken game data stops the axle executable at start: one line on stderr naming the file, the
// field and the reason, exit status 2, and no window tried (the runs have no display, so a
// window attempt would print its own complaint instead).
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

// Each check runs the real executable as a child process and judges it by its exit status and by
// what it wrote to stderr. The fixture copies the shipped assets into a scratch folder, and the
// test overwrites one file there, starts the child on that folder, puts the file back and compares
// the result with a table of expected messages. Flags and environment come from start(), while
// run_axle() spawns, waits and collects the output. Two last runs on the untouched assets show
// that the refusals come from the edits.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A status of -1 remains when the spawn itself fails; it can't be confused with an exit code or a
// signal, which are never negative.
struct Outcome {
  int status = -1;
  std::string out, err;
};

// A file that can't be opened reads as an empty string, without an error.
std::string read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The temporary stream closes at the end of the statement, so the text is on disk before a child
// is started.
void write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// Runs the game with the given flags and environment overrides (a value of "" unsets).
Outcome run_axle(const std::vector<std::string>& flags, const std::vector<std::pair<std::string, std::string>>& env,
             const fs::path& dir) {
  std::vector<std::string> args{AXLE_EXE};
  args.insert(args.end(), flags.begin(), flags.end());
  std::vector<std::string> vars;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    // The "=" is part of the match, so overriding DISPLAY drops "DISPLAY=:0" but would keep a
    // variable named DISPLAY_MODE.
    const bool replaced = std::any_of(env.begin(), env.end(), [&](const auto& kv) { return v.rfind(kv.first + "=", 0) == 0; });
    if (!replaced) vars.push_back(v);
  }
  for (const auto& [k, v] : env)
    if (!v.empty()) vars.push_back(k + "=" + v);
  // These pointers reach into the strings of args and vars, so both lists must be complete first:
  // growing either afterwards could leave the pointers dangling.
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  for (auto& v : vars) envp.push_back(v.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);

  // Output goes to files rather than pipes, so a child that prints a lot can't block on a full
  // pipe while the parent waits.
  const fs::path out = dir / "stdout", err = dir / "stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  Outcome run;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A normal exit gives its own code; a signal gives 128 plus its number, so signal 11 reads as
    // 139 and can't pass for the expected 2.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  run.out = read(out);
  run.err = read(err);
  return run;
}

class StartupData : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time apart; a folder left under a
    // reused id is cleared first.
    dir = fs::temp_directory_path() / ("axle-startup-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "assets");
    fs::create_directories(dir / "data");
    fs::copy(AXLE_ASSETS, dir / "assets", fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(dir); }

  // With the x11 driver forced and both display variables unset, opening a window has to fail.
  // Extra flags go after the standard ones.
  Outcome start(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> flags{"--data-dir", (dir / "data").string(), "--frames", "1"};
    flags.insert(flags.end(), extra.begin(), extra.end());
    return run_axle(flags,
                    {{"AXLE_ASSETS_DIR", (dir / "assets").string()},
                     {"DISPLAY", ""},
                     {"WAYLAND_DISPLAY", ""},
                     {"SDL_VIDEODRIVER", "x11"},
                     {"SDL_AUDIODRIVER", "dummy"}},
                    dir);
  }
  fs::path dir;
};

TEST_F(StartupData, BrokenShippedDataIsOneLineAndExitTwoBeforeAnyWindow) {
  const json shipped = json::parse(read(dir / "assets" / "vehicles.json"));
  // Each call edits a fresh copy of the shipped document, so changes don't pile up from case to
  // case.
  auto vehicles = [&](const std::function<void(json&)>& change) {
    json doc = shipped;
    change(doc["store_vehicles"]);
    return doc.dump();
  };
  auto course = [&](const std::function<void(json&)>& change, const std::string& which) {
    json doc = json::parse(read(dir / "assets" / "courses" / (which + ".json")));
    change(doc);
    return doc.dump();
  };
  struct Case {
    const char* file;
    std::string text;
    const char* says;
  };
  // The first text is 20 characters long, so its error is at column 21, just past the end. The
  // 1000-vehicle list is small enough to reach the count check, while 10000 copies hit the size
  // limit first.
  const Case cases[] = {
      {"vehicles.json", "{\"store_vehicles\": [", "vehicles.json is not valid JSON: parse error at line 1, column 21"},
      {"vehicles.json", "{\"store_vehicles\": []}", "vehicles.json: store_vehicles: must hold 15 vehicles, found 0"},
      {"vehicles.json", vehicles([](json& list) { list = json::array_t(1000, list[0]); }),
       "vehicles.json: store_vehicles: must hold 15 vehicles, found 1000"},
      {"vehicles.json", vehicles([](json& list) { list = json::array_t(10000, list[0]); }),
       "vehicles.json: (file): is larger than 1 MB"},
      {"vehicles.json", vehicles([](json& list) { list[2]["colors"]["roof"] = "#FFFFFF"; }),
       "vehicles.json: store_vehicles[2].colors.roof: unknown field (known here: body, trim, glass, wheels)"},
      {"vehicles.json", vehicles([](json& list) { list[3]["price"] = -1; }),
       "vehicles.json: store_vehicles[3].price: must be from 0 to 10000000, found -1"},
      {"vehicles.json", vehicles([](json& list) { list[7].erase("top_speed_kmh"); }),
       "vehicles.json: store_vehicles[7].top_speed_kmh: missing"},
      {"vehicles.json", vehicles([](json& list) { list[1]["shape"] = "two\nlines"; }),
       "vehicles.json: store_vehicles[1].shape: unknown shape \"two\\nlines\""},
      {"settings.json", "{\"ads\": {\"fill_rate\": 2}}", "settings.json: \"ads.fill_rate\" is 2, not a number from 0 to 1"},
      {"settings.json", std::string(100000, '[') + std::string(100000, ']'), "settings.json is nested deeper than 64 levels"},
      {"settings.json", "{\"ads\": null}", "settings.json: \"ads\" is a section of settings, not null"},
      {"courses/career/02.json", "{\"title\": ", "courses/career/02.json is not valid JSON"},
      {"courses/timer/01.json", course([](json& c) { c["time_limit"] = -30; }, "timer/01"),
       "courses/timer/01.json: time_limit: must be from 1 to 3600, found -30"},
      {"courses/night/01.json", course([](json& c) { c.erase("route"); }, "night/01"),
       "courses/night/01.json: route: missing"},
      {"courses/rain/03.json", "{\"title\": \"A\", \"title\": \"B\"}",
       "courses/rain/03.json: \"title\" is given twice in one object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    const std::string kept = read(dir / "assets" / c.file);
    write(dir / "assets" / c.file, c.text);
    const Outcome run = start();
    // Restored before the checks, so the next case starts from shipped data whatever this one
    // finds.
    write(dir / "assets" / c.file, kept);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.err.rfind("axle: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
  // The same files as shipped: the game gets as far as the window, which there is none for.
  const Outcome good = start({"--headless"});
  EXPECT_EQ(good.status, 0) << good.err;
  const Outcome windowed = start();
  // A failed window also exits with 2, so the status alone can't tell it from refused data; the
  // missing file name in stderr does.
  EXPECT_EQ(windowed.status, 2);
  EXPECT_EQ(windowed.err.find("vehicles.json"), std::string::npos) << windowed.err;
}

}  // namespace
