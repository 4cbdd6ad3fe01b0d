// A full disk never costs the player a sound store: whichever write of a start finds the disk
// full, from the first to the last, the store stays where it is with everything it held, and
// what the start wrote is there after it or not, a transaction whole or not at all.
#include "failing_disk.h"
#include "prefs_test_util.h"

#include "platform/core/engine.h"

#include <map>

namespace axle::prefs_test {
namespace {

// The files a store leaves on disk, by name.
using Files = std::map<std::string, std::string>;

Files files_of(const fs::path& dir) {
  Files files;
  for (const auto& entry : fs::directory_iterator(dir)) files[entry.path().filename().string()] = read_bytes(entry.path());
  return files;
}

void restore(const fs::path& dir, const Files& files) {
  for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
  for (const auto& [name, bytes] : files) write_bytes(dir / name, bytes);
}

// What a returning player's start does to the store: it opens it, the menu writes a few
// flags, a purchase writes its price and what it bought together, and the game quits.
// Returns what the store held at the start: all of it, whatever the disk.
std::map<std::string, std::int32_t> a_start(const fs::path& file) {
  Engine engine;
  PreferenceStore& store = engine.add_system(PreferenceStore::open(file));
  std::map<std::string, std::int32_t> found;
  for (const char* key : {"TotalScore", "LevelsCareer", "LevelsNight"}) found[key] = store.get_int(key);
  store.set_int("FT", 1);
  store.set_float("Sound", 1.0f);
  engine.run_frames(2);
  store.transaction([&] {
    store.set_int("TotalScore", store.get_int("TotalScore") - 900);
    store.set_int("Unlocked3", 3);
  });
  store.flush();
  engine.run_frames(20);
  store.set_text("User_Name", "Zoë the second");
  engine.shut_down();
  return found;
}

using PrefsFullDisk = PrefsTest;

TEST_F(PrefsFullDisk, AStartThatFindsTheDiskFullAtAnyWriteKeepsTheStoreAndWhatItHeld) {
  const fs::path folder = dir / "data";
  const fs::path file = folder / "prefs.sqlite";
  fs::create_directories(folder);
  // The saves as a clean quit leaves them (the file alone), and as a killed run leaves them:
  // the last writes waiting in the log, and without the log's index (a restart of the machine).
  struct Seed {
    const char* what;
    Files files;
  };
  std::vector<Seed> seeds;
  {
    auto store = PreferenceStore::open(file, Checkpointing::BetweenFrames);
    store->set_int("TotalScore", 100000);
    store->set_int("LevelsCareer", 3);
    store->set_text("Cell 1", "1-0-4");
    store->set_text("User_Name", "Zoë");
    store->flush_now();
    store.reset();
    seeds.push_back({"a store closed cleanly", files_of(folder)});
    store = PreferenceStore::open(file, Checkpointing::BetweenFrames);
    store->set_int("LevelsNight", 2);
    Files killed = files_of(folder);  // copied while it runs: as a kill leaves it
    killed.erase("prefs.sqlite-shm");
    ASSERT_TRUE(killed.count("prefs.sqlite-wal"));
    seeds.push_back({"a killed run's store, its log unindexed", killed});
  }

  FailingDisk disk;
  for (const Seed& seed : seeds) {
    SCOPED_TRACE(seed.what);
    // How many writes that grow a file a start makes when the disk has room.
    restore(folder, seed.files);
    long writes = 0;
    const std::map<std::string, std::int32_t> held = {
        {"TotalScore", 100000}, {"LevelsCareer", 3}, {"LevelsNight", seed.files.count("prefs.sqlite-wal") ? 2 : 0}};
    disk.fill_after(-1);
    EXPECT_EQ(a_start(file), held);
    writes = disk.grown();
    ASSERT_GT(writes, 3);
    for (long room = 0; room <= writes; ++room) {
      SCOPED_TRACE("room for " + std::to_string(room) + " of " + std::to_string(writes) + " growing writes");
      restore(folder, seed.files);
      log::clear();
      disk.fill_after(room);
      EXPECT_EQ(a_start(file), held) << "the game plays with the progress the store holds";
      disk.stop_failing();
      for (const auto& [name, bytes] : files_of(folder))
        EXPECT_EQ(name.find("corrupt"), std::string::npos) << name << " was set aside";
      for (const log::Line& line : log::lines())
        EXPECT_EQ(line.text.find("moved it"), std::string::npos) << line.text;

      log::clear();
      auto store = PreferenceStore::open(file);
      EXPECT_TRUE(log::lines().empty()) << log::lines().front().text;
      EXPECT_EQ(store->get_int("LevelsCareer"), 3);
      EXPECT_EQ(store->get_text("Cell 1"), "1-0-4");
      EXPECT_EQ(store->get_int("LevelsNight"), held.at("LevelsNight"));
      const bool bought = store->get_int("Unlocked3") == 3;
      EXPECT_EQ(store->get_int("TotalScore"), bought ? 99100 : 100000) << "a purchase is whole or not there";
      const std::string name = store->get_text("User_Name");
      EXPECT_TRUE(name == "Zoë" || name == "Zoë the second") << name;
    }
  }
}

}  // namespace
}  // namespace axle::prefs_test
