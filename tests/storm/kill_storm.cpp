// The kill storm: the headless game plays short scripted sessions on one data folder (a daily
// claim, then the store, the garage or a level cleared by the autopilot) and is killed with
// SIGKILL at a random moment of each, again and again. Between two runs the store must pass
// SQLite's integrity check, and its coins must add up: what a run changed in the balance is
// exactly what the vehicles it bought cost (store and garage), the daily prize it recorded and
// the level it cleared paid. A purchase written half (coins spent without the vehicle, or the
// vehicle without its coins) breaks that sum.
//
//   axle_kill_storm AXLE DATA_DIR [KILLS] [SEED]
#include "state/scenes.h"
#include "kit/vehicles.h"
#include "state/GameConstants.h"
#include "storm/run_game.h"

#include <signal.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Value = std::variant<long long, double, std::string>;

struct Store {
  std::string integrity;  // "ok" when sound
  std::map<std::string, Value> values;

  long long whole(const std::string& key) const {
    auto it = values.find(key);
    const long long* v = it == values.end() ? nullptr : std::get_if<long long>(&it->second);
    return v ? *v : 0;
  }
  std::string text(const std::string& key) const {
    auto it = values.find(key);
    const std::string* v = it == values.end() ? nullptr : std::get_if<std::string>(&it->second);
    return v ? *v : std::string();
  }
  // The garage's vehicles as level-1 purchases: a grade-g vehicle is 2^g of them merged.
  long long garage_weight() const {
    long long weight = 0;
    for (int n = 1; n <= 64; ++n) {
      int state = 0, id = 0, grade = 0;
      if (std::sscanf(text("Cell " + std::to_string(n)).c_str(), "%d-%d-%d", &state, &id, &grade) == 3 && state == 1)
        weight += 1LL << grade;
    }
    return weight;
  }
};

// Reads the store as the game left it: the integrity check and every value. Closing does not
// fold the log into the file, so the next run finds the files as the kill left them.
Store read_store(const fs::path& file) {
  Store s;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    s.integrity = std::string("cannot open: ") + sqlite3_errmsg(db);
    sqlite3_close(db);
    return s;
  }
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
  while (st && sqlite3_step(st) == SQLITE_ROW) {
    if (!s.integrity.empty()) s.integrity += "; ";
    s.integrity += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  }
  sqlite3_finalize(st);
  st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      switch (sqlite3_column_type(st, 1)) {
        case SQLITE_INTEGER:
          s.values[key] = static_cast<long long>(sqlite3_column_int64(st, 1));
          break;
        case SQLITE_FLOAT:
          s.values[key] = sqlite3_column_double(st, 1);
          break;
        default:
          s.values[key] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
      }
    }
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return s;
}

pid_t start(const std::vector<std::string>& args, const fs::path& log) {
  const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const pid_t pid = storm::start(args, fd);
  close(fd);
  return pid;
}

using storm::finish;

void write_text(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

// Every session starts at the splash with today's prize, which a day later is always there
// to claim (unless a kill took the clock's last reading with it: then the script stops there).
const char* kDaily =
    "clock advance 25\n"
    "wait 5.1\n"
    "click DailyRewards/Window/Card/Claim\n"
    "click DailyRewards/Window/Reward/Card/Ok\n";

std::string store_script(int vehicle) {
  std::string s = kDaily;
  s += "click MainMenu/MainPanel/Play\nwait 0.2\nframes 1\n";
  for (int i = 0; i < vehicle; ++i) s += "click VehicleStore/Next\n";
  s += "click VehicleStore/Buy\nframes 5\nclick VehicleStore/Select\nwait 1.2\n";
  return s;
}

std::string garage_script() {
  return std::string(kDaily) +
         "click MainMenu/MainPanel/Play\nwait 0.2\nframes 1\nclick VehicleStore/Select\nwait 1.1\nframes 1\n"
         "click MainMenu/ModePanel/Garage\nwait 1.2\nframes 1\n"
         "click Garage/Buy\nclick Garage/Buy\nwait 0.5\n"
         "pointer down cell 1\npointer move cell 2\nframes 20\npointer up cell 2\nwait 0.5\n";
}

const char* kLevel = "wait until active GameplayHud/Complete 60\nframes 5\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s AXLE DATA_DIR [KILLS] [SEED]\n", argv[0]);
    return 2;
  }
  const std::string axle = argv[1];
  const fs::path data = argv[2];
  const int kills = argc > 3 ? std::atoi(argv[3]) : 200;
  std::mt19937 random(argc > 4 ? static_cast<unsigned>(std::atoi(argv[4])) : 1u);
  fs::remove_all(data);
  fs::create_directories(data / "scripts");
  const fs::path store = data / "save" / "prefs.sqlite";
  const fs::path log = data / "last-run.log";

  const auto& vehicles = kit::store_vehicles();
  const int level_award = GameConstants::Awards[1];
  const auto& prizes = state::daily_prizes();

  // The first launch's panels out of the way, and a balance to buy with.
  write_text(data / "scripts/seed.axs",
             "set pref int POLICY 1\nset pref int First_Time_Name 1\nset pref int IsComingFromStoreScene 1\n"
             "set pref int CareerModeHandTetorial 1\nset pref int MergeBtn 1\nset pref int Obj 1\nset pref int TotalScore 40000\n"
             "wait 1\n");
  const std::vector<std::string> base{axle, "--headless", "--data-dir", (data / "save").string()};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> args = base;
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  if (finish(start(with({"--script", (data / "scripts/seed.axs").string()}), log)) != 0) {
    std::fprintf(stderr, "kill storm: the seed run failed; see %s\n", log.c_str());
    return 1;
  }
  write_text(data / "scripts/garage.axs", garage_script());
  write_text(data / "scripts/level.axs", kLevel);
  for (int v = 1; v < static_cast<int>(vehicles.size()); ++v)
    write_text(data / ("scripts/store" + std::to_string(v) + ".axs"), store_script(v));

  // How long each kind of session takes when nothing stops it, to kill within it.
  struct Kind {
    std::string name;
    double seconds = 1.0;
  };
  std::vector<Kind> kinds = {{"store"}, {"garage"}, {"level"}};
  auto args_of = [&](const std::string& kind, int run) {
    if (kind == "level")
      return with({"--level", "career", "1", "--autopilot", "--script", (data / "scripts/level.axs").string()});
    const std::string name = kind == "store" ? "store" + std::to_string(1 + run % (static_cast<int>(vehicles.size()) - 1)) : kind;
    return with({"--script", (data / ("scripts/" + name + ".axs")).string()});
  };

  int broken = 0, unbalanced = 0, finished_runs = 0;
  long long bought = 0, garage_bought = 0, claims = 0, clears = 0;
  Store before = read_store(store);
  for (int run = 0; run < kills + static_cast<int>(kinds.size()); ++run) {
    const bool timing = run < static_cast<int>(kinds.size());
    Kind& kind = kinds[static_cast<std::size_t>(run) % kinds.size()];
    const auto began = std::chrono::steady_clock::now();
    const pid_t pid = start(args_of(kind.name, run), log);
    bool killed = false;
    if (!timing) {
      std::uniform_real_distribution<double> when(0.0, kind.seconds * 1.1);
      const auto deadline = began + std::chrono::duration<double>(when(random));
      while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) break;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
      }
      // A session that ended by itself first is reaped already: nothing to kill.
      killed = waitpid(pid, nullptr, WNOHANG) == 0 && kill(pid, SIGKILL) == 0;
    }
    finish(pid);
    if (timing) kind.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    if (!timing && !killed) ++finished_runs;

    const Store after = read_store(store);
    if (after.integrity != "ok") {
      ++broken;
      std::fprintf(stderr, "run %d (%s): integrity check: %s\n", run, kind.name.c_str(), after.integrity.c_str());
    }
    long long spent = 0;
    for (std::size_t v = 1; v < vehicles.size(); ++v) {
      const std::string key = "Unlocked" + std::to_string(v);
      if (after.whole(key) == static_cast<long long>(v) && before.whole(key) != static_cast<long long>(v)) {
        spent += vehicles[v].price;
        ++bought;
      }
    }
    const long long new_garage = after.garage_weight() - before.garage_weight();
    spent += 500 * new_garage;
    garage_bought += new_garage;
    long long earned = 0;
    if (after.text("LastRewardTime") != before.text("LastRewardTime")) {
      const long long day = after.whole("LastReward");
      if (day >= 1 && day <= static_cast<long long>(prizes.size())) earned += prizes[static_cast<std::size_t>(day - 1)].reward;
      ++claims;
    }
    const long long change = after.whole("TotalScore") - before.whole("TotalScore");
    long long residual = change + spent - earned;
    if (kind.name == "level" && residual == level_award) {
      residual = 0;
      ++clears;
    }
    if (residual != 0) {
      ++unbalanced;
      std::fprintf(stderr, "run %d (%s): the coins changed by %lld, the purchases cost %lld, the prizes paid %lld\n",
                   run, kind.name.c_str(), change, spent, earned);
    }
    before = after;
  }
  std::printf(
      "kill storm: %d kills (%d runs ended before their kill); %d failed integrity checks, %d balances that do not "
      "add up; committed: %lld store purchases, %lld garage purchases, %lld daily claims, %lld levels cleared; "
      "final balance %lld\n",
      kills, finished_runs, broken, unbalanced, bought, garage_bought, claims, clears, before.whole("TotalScore"));
  return broken == 0 && unbalanced == 0 ? 0 : 1;
}
