// Broken files: moved aside with their bytes intact, reported once, replaced by a fresh store;
// and the in-memory last resort when no file can be made at all.
#include "prefs_test_util.h"

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <functional>

namespace axle::prefs_test {
namespace {

// The bytes of a real store with enough values to fill many pages, and of the log of a live
// one: the same file with a few more writes waiting beside it.
struct RealStore {
  std::string closed;
  // Read while the store was still open. It has the K values but not the late ones, which are only
  // in live_wal.
  std::string live;
  std::string live_wal;
};

// The store is built in a subfolder, so its files never mix with the prefs.sqlite the tests place
// directly in dir. The files are read at two moments: main file and log while the store is open,
// then the main file again once it is closed.
RealStore real_store(const ScratchDir& dir) {
  const fs::path file = dir / "source/prefs.sqlite";
  RealStore real;
  {
    // Checkpointed only when asked, so that the late writes surely wait in the log.
    auto store = PreferenceStore::open(file, Checkpointing::BetweenFrames);
    // This makes 60,000 bytes of values, with a letter that follows the key: K1 holds 200 times
    // 'b', which a later test checks.
    for (int i = 0; i < 300; ++i) store->set_text("K" + std::to_string(i), std::string(200, 'a' + i % 26));
    // Puts the K values into the main file, so that a store which loses its log still has them and
    // lacks only the late writes.
    store->flush_now();
    for (int i = 0; i < 5; ++i) store->set_int("Late " + std::to_string(i), i);
    real.live = read_bytes(file);
    real.live_wal = read_bytes(file.string() + "-wal");
  }  // closing folds the log into the file
  real.closed = read_bytes(file);
  return real;
}

// The 43-character sentence is repeated 191 times, giving 8213 bytes. Callers cut pieces of up to
// 4096 bytes from it.
std::string garbage() {
  std::string bytes;
  while (bytes.size() < 8192) bytes += "this is not a database, just a saved note. ";
  return bytes;
}

// Files moved aside from prefs.sqlite, without their -wal and -shm companions.
std::vector<fs::path> moved_aside(const fs::path& dir) {
  // The iterator does not descend into subfolders, so a caller must ask for each folder on its
  // own.
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    // A store moved together with its log counts as one entry, which lets the tests expect a size
    // of 1.
    if (name.starts_with("prefs.sqlite.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
      found.push_back(entry.path());
  }
  return found;
}

using PrefsRecovery = PrefsTest;

TEST_F(PrefsRecovery, BrokenFilesAreMovedAsideAndAFreshStoreTakesOver) {
  const RealStore store_bytes = real_store(dir);
  const std::string& real = store_bytes.closed;
  // The overwritten-page case cuts at bytes 8192 and 12288, so the file has to be well beyond
  // that.
  ASSERT_GT(real.size(), 16u * 4096u);
  // An empty wal in a case means that no log is written, so an empty one here would quietly drop
  // the case of a live store with its log.
  ASSERT_FALSE(store_bytes.live_wal.empty());
  struct Case {
    const char* what;
    std::string bytes;
    std::string wal;  // a write-ahead log lying next to it, when not empty
  };
  // The damage goes from a file that is no database at all to one whose start is intact and where
  // only bytes 8192 to 12287 are wrong, which a look at the header would not reveal.
  const std::vector<Case> cases = {
      {"garbage", garbage(), ""},
      {"garbage with a log beside it", garbage(), garbage().substr(0, 1000)},
      {"a real store cut in half", real.substr(0, real.size() / 2), ""},
      {"a live store cut in half, with its log", store_bytes.live.substr(0, store_bytes.live.size() / 2),
       store_bytes.live_wal},
      {"a real store cut inside its header", real.substr(0, 60), ""},
      {"a real store with a page overwritten",
       real.substr(0, 8192) + garbage().substr(0, 4096) + real.substr(12288), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The error count below is per case, so lines from the round before must go.
    log::clear();
    const fs::path file = dir / "prefs.sqlite";
    write_bytes(file, c.bytes);
    if (!c.wal.empty()) write_bytes(file.string() + "-wal", c.wal);

    auto store = PreferenceStore::open(file);

    const std::vector<fs::path> moved = moved_aside(dir.path());
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(read_bytes(moved[0]), c.bytes) << "the player's file must be kept as it was";
    // The log has to follow its store under the same new name, or the two could no longer be read
    // together.
    if (!c.wal.empty()) {
      EXPECT_EQ(read_bytes(moved[0].string() + "-wal"), c.wal);
    }
    const std::vector<std::string> errors = error_lines();
    ASSERT_EQ(errors.size(), 1u);
    // The one message must name both the original path and the place the file was moved to.
    EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(moved[0].string()), std::string::npos) << errors[0];
    EXPECT_EQ(errors[0].find('\n'), std::string::npos) << "one line: " << errors[0];

    // A store that had fallen back to memory would have an empty path.
    EXPECT_EQ(store->path(), file);
    EXPECT_FALSE(store->has("K1"));
    store->set_int("TotalScore", 40);
    // Closes the store first, so the value read next must come from the disk.
    store.reset();
    EXPECT_EQ(PreferenceStore::open(file)->get_int("TotalScore"), 40);
    EXPECT_EQ(error_lines().size(), 1u) << "the fresh file is healthy";

    // Clears the fresh and the moved files, or the next case would find two moved aside. The
    // source folder does not match the prefix and stays.
    for (const auto& entry : fs::directory_iterator(dir.path()))
      if (entry.path().filename().string().starts_with("prefs.sqlite")) fs::remove(entry.path());
  }
}

TEST_F(PrefsRecovery, AHealthyStoreThatCannotBeWrittenIsReadAndLeftAsItIs) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  struct Case {
    const char* what;
    mode_t file_mode;
    mode_t folder_mode;
  };
  const Case cases[] = {
      {"a read-only file", 0444, 0755},
      {"in a read-only folder", 0644, 0555},
      {"a read-only file in a read-only folder", 0444, 0555},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = dir / "data";
    const fs::path file = folder / "prefs.sqlite";
    { PreferenceStore::open(file)->set_int("TotalScore", 7); }
    ASSERT_EQ(chmod(file.c_str(), c.file_mode), 0);
    ASSERT_EQ(chmod(folder.c_str(), c.folder_mode), 0);
    const std::string bytes = read_bytes(file);
    log::clear();

    auto store = PreferenceStore::open(file);
    EXPECT_EQ(store->get_int("TotalScore"), 7) << "the player's progress is there";
    EXPECT_FALSE(store->keeps_writes());
    store->set_int("TotalScore", 8);
    EXPECT_EQ(store->get_int("TotalScore"), 8);
    store->flush();
    store.reset();

    EXPECT_EQ(read_bytes(file), bytes);
    EXPECT_EQ(moved_aside(dir.path()).size() + moved_aside(folder).size(), 0u);
    EXPECT_TRUE(error_lines().empty());
    const auto lines = log::lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, log::Level::Warning);
    EXPECT_NE(lines[0].text.find(file.string() + " is read-only"), std::string::npos) << lines[0].text;

    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    fs::remove_all(folder);
  }
}

// Nothing about a file we may not even read says it is damaged: it stays for a run that can.
TEST_F(PrefsRecovery, AStoreThatCannotBeReadIsLeftAsItIsAndTheRunKeepsItsValuesInMemory) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  const fs::path file = dir / "prefs.sqlite";
  { PreferenceStore::open(file)->set_int("TotalScore", 7); }
  ASSERT_EQ(chmod(file.c_str(), 0), 0);
  log::clear();
  auto store = PreferenceStore::open(file);
  store->set_int("TotalScore", 8);
  EXPECT_EQ(store->get_int("TotalScore"), 8);
  EXPECT_FALSE(store->keeps_writes());
  store.reset();
  EXPECT_TRUE(moved_aside(dir.path()).empty());
  const auto lines = log::lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, log::Level::Warning);
  EXPECT_NE(lines[0].text.find("the file is left as it is"), std::string::npos) << lines[0].text;
  ASSERT_EQ(chmod(file.c_str(), 0644), 0);
  EXPECT_EQ(PreferenceStore::open(file)->get_int("TotalScore"), 7);
}

TEST_F(PrefsRecovery, WhatIsNotAFileIsSetAsideWithoutWaiting) {
  alarm(30);  // opening a FIFO waits for a writer for ever: end the test rather than hang
  const fs::path file = dir / "prefs.sqlite";
  struct Case {
    const char* what;
    // An ASSERT in here returns from the callback alone, and the test goes on to open the store.
    std::function<void()> make;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }, "it is a FIFO"},
      {"a folder", [&] { fs::create_directory(file); }, "it is a folder"},
      {"a link to a FIFO",
       [&] {
         // The pipe has another name, so moved_aside counts just the link. The message must still
         // tell what the link leads to.
         ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
         fs::create_symlink(dir / "pipe", file);
       },
       "it is a FIFO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log::clear();
    c.make();
    auto store = PreferenceStore::open(file);
    EXPECT_EQ(moved_aside(dir.path()).size(), 1u);
    const std::vector<std::string> errors = error_lines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
    store->set_int("TotalScore", 7);
    store.reset();
    EXPECT_EQ(PreferenceStore::open(file)->get_int("TotalScore"), 7);
    // Removes everything, the pipe included, so that the next case can create its own entry under
    // the same name.
    for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove_all(entry.path());
  }
  // Cancels the alarm, which would otherwise end the process during a later test.
  alarm(0);
}

TEST_F(PrefsRecovery, ALogOrIndexSQLiteCannotUseIsSetAsideAndTheStoreKept) {
  // Two of the cases put a FIFO where SQLite expects its own files, and opening one could block.
  alarm(30);
  const RealStore real = real_store(dir);
  const fs::path file = dir / "prefs.sqlite";
  const fs::path wal = file.string() + "-wal", shm = file.string() + "-shm";
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* says;
    bool late_writes;  // the log's writes are read
  };
  // Only the sound log brings the late writes back. In the other cases the store opens with what
  // its main file holds. The cut at 20 bytes falls inside the log's 32-byte header.
  const std::vector<Case> cases = {
      {"a log of garbage", [&] { write_bytes(wal, garbage()); }, "is not a log SQLite can read", false},
      {"a log cut inside its header", [&] { write_bytes(wal, real.live_wal.substr(0, 20)); },
       "is not a log SQLite can read", false},
      {"a log with its header damaged",
       [&] {
         std::string damaged = real.live_wal;
         damaged[13] ^= 0x40;  // the checkpoint count: the header's checksum no longer holds
         write_bytes(wal, damaged);
       },
       "is not a log SQLite can read", false},
      {"a sound log", [&] { write_bytes(wal, real.live_wal); }, nullptr, true},
      {"a FIFO for a log", [&] { ASSERT_EQ(mkfifo(wal.c_str(), 0600), 0); }, "is a FIFO, not a file", false},
      {"a FIFO for an index", [&] { ASSERT_EQ(mkfifo(shm.c_str(), 0600), 0); }, "is a FIFO, not a file", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log::clear();
    // Starts each case from the main file of the live store, which has K1 but not "Late 4", so the
    // latter shows whether the log was read.
    write_bytes(file, real.live);
    c.make();
    auto store = PreferenceStore::open(file);
    EXPECT_TRUE(moved_aside(dir.path()).empty()) << "the store itself stays";
    EXPECT_EQ(store->get_text("K1"), std::string(200, 'b'));
    EXPECT_EQ(store->has("Late 4"), c.late_writes);
    const std::vector<std::string> errors = error_lines();
    // A null text marks the case where nothing may be reported.
    if (!c.says) {
      EXPECT_TRUE(errors.empty());
    } else {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
      // The store's path is matched as the beginning of the new name, so whatever suffix follows
      // it is left open.
      EXPECT_NE(errors[0].find("moved it to " + file.string()), std::string::npos) << errors[0];
    }
    store.reset();
    for (const auto& entry : fs::directory_iterator(dir.path()))
      if (entry.path().filename().string().starts_with("prefs.sqlite")) fs::remove_all(entry.path());
  }
  alarm(0);
}

// The records of a deferred file, as the store writes them: the body's length and its FNV-1a
// checksum, then the body (kind, type, key, value), little-endian. Stored data relies on it.
std::string u32(std::uint32_t v) {
  std::string out;
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
  return out;
}
std::string record(const std::string& body) {
  std::uint32_t h = 2166136261u;
  for (const char c : body) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return u32(static_cast<std::uint32_t>(body.size())) + u32(h) + body;
}
std::string keyed(const std::string& key) { return u32(static_cast<std::uint32_t>(key.size())) + key; }
std::string set_int(const std::string& key, std::int32_t v) {
  return record("si" + keyed(key) + u32(static_cast<std::uint32_t>(v)));
}
std::string set_text(const std::string& key, const std::string& v) { return record("st" + keyed(key) + keyed(v)); }
std::string removal(const std::string& key) { return record("r" + keyed(key)); }

// A run killed while its last writes waited in the deferred file (the store's thread held the
// log): the next start puts them into the store, in order, and removes the file. What is not a
// sound record (a power cut's torn end) stops the reading there, with one line, and the file
// is kept aside.
TEST_F(PrefsRecovery, WritesLeftInTheDeferredFileGoIntoTheStore) {
  alarm(30);
  const fs::path file = dir / "prefs.sqlite";
  const fs::path deferred = file.string() + "-deferred";
  const std::string sound = set_int("TotalScore", 700) + set_text("User_Name", "Zoë") + removal("Cell 1") +
                            set_int("TotalScore", 750);
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* says;  // the one error line, or none
    bool applied;      // the sound records went in
  };
  const std::vector<Case> cases = {
      {"sound records", [&] { write_bytes(deferred, sound); }, nullptr, true},
      {"an empty file", [&] { write_bytes(deferred, ""); }, nullptr, false},
      {"a torn end", [&] { write_bytes(deferred, sound + set_int("Levels", 9).substr(0, 13)); },
       "bytes that are no sound record; kept the 4 before them", true},
      {"a damaged record",
       [&] {
         std::string bad = set_int("Levels", 9);
         bad[10] ^= 1;
         write_bytes(deferred, sound + bad + set_int("Levels", 10));
       },
       "kept the 4 before them", true},
      {"garbage", [&] { write_bytes(deferred, garbage()); }, "kept the 0 before them", false},
      {"a length past the end", [&] { write_bytes(deferred, u32(0xfffffff0u) + u32(0) + "x"); },
       "kept the 0 before them", false},
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(deferred.c_str(), 0600), 0); }, "deferred writes", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log::clear();
    {
      auto store = PreferenceStore::open(file);
      store->set_int("TotalScore", 100);
      store->set_int("Cell 1", 4);
      store->set_int("Levels", 2);
    }
    c.make();
    {
      auto store = PreferenceStore::open(file);
      EXPECT_EQ(store->get_int("TotalScore"), c.applied ? 750 : 100);
      EXPECT_EQ(store->get_text("User_Name"), c.applied ? "Zoë" : "");
      EXPECT_EQ(store->has("Cell 1"), !c.applied);
      EXPECT_EQ(store->get_int("Levels"), 2) << "nothing after a bad record is read";
      EXPECT_FALSE(fs::exists(fs::symlink_status(deferred))) << "read once";
      const std::vector<std::string> errors = error_lines();
      if (!c.says) {
        EXPECT_TRUE(errors.empty()) << errors.front();
      } else {
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("moved it to " + deferred.string()), std::string::npos) << errors[0];
      }
    }
    EXPECT_EQ(PreferenceStore::open(file)->get_int("TotalScore"), c.applied ? 750 : 100) << "kept in the store";
    for (const auto& entry : fs::directory_iterator(dir.path()))
      if (entry.path().filename().string().starts_with("prefs.sqlite")) fs::remove_all(entry.path());
  }
  alarm(0);
}

TEST_F(PrefsRecovery, WithNoPlaceForAFileTheStoreLivesInMemory) {
  // A file where the data folder should be: nothing can be created under it.
  const fs::path blocker = dir / "data";
  write_bytes(blocker, "keep me");
  auto store = PreferenceStore::open(blocker / "prefs.sqlite");

  // The empty path is how a caller can tell that the store has no file.
  EXPECT_TRUE(store->path().empty());
  const std::vector<std::string> errors = error_lines();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find((blocker / "prefs.sqlite").string()), std::string::npos) << errors[0];
  EXPECT_EQ(read_bytes(blocker), "keep me");

  store->set_text("User_Name", "Zoë");
  // Transactions and flush() must work without a file too, and leave the values readable.
  store->transaction([&] { store->set_int("TotalScore", 5); });
  store->flush();
  EXPECT_EQ(store->get_text("User_Name"), "Zoë");
  EXPECT_EQ(store->get_int("TotalScore"), 5);
}

}  // namespace
}  // namespace axle::prefs_test
