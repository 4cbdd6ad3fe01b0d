// Transactions: all of a group of writes or none, in memory and on disk, nested ones included.
#include "failing_disk.h"
#include "prefs_test_util.h"

#include <sqlite3.h>

#include <stdexcept>

namespace axle::prefs_test {
namespace {

// A type declared only in this file, so a match in EXPECT_THROW or in the catch below means the
// callback's own throw came through; an error raised by the store would not pass for it.
struct Refused : std::runtime_error {
  Refused() : std::runtime_error("refused") {}
};

using PrefsTransaction = PrefsTest;

TEST_F(PrefsTransaction, NothingIsCommittedUntilTheOutermostEnds) {
  const fs::path file = dir / "prefs.sqlite";
  auto store = PreferenceStore::open(file);
  store->transaction([&] {
    store->set_int("TotalScore", 500);
    store->transaction([&] { store->set_int("Unlocked4", 4); });
    EXPECT_EQ(store->get_int("Unlocked4"), 4) << "visible at once to this run";
    // Another reader of the file, as a second process would see it.
    auto other = PreferenceStore::open(file);
    // The inner transaction has already returned here, so a store that committed at each inner end
    // would show Unlocked4 in the file too early.
    EXPECT_FALSE(other->has("TotalScore"));
    EXPECT_FALSE(other->has("Unlocked4"));
  });
  // Opened afresh while the first store is still alive, so the commit must reach the file without
  // waiting for a close.
  auto other = PreferenceStore::open(file);
  EXPECT_EQ(other->get_int("TotalScore"), 500);
  EXPECT_EQ(other->get_int("Unlocked4"), 4);
  EXPECT_TRUE(error_lines().empty()) << error_lines().front();
}

// Every kind of change inside, then a throw: memory and disk are as before, the exception
// goes on, and the store keeps working outside transactions.
TEST_F(PrefsTransaction, AThrowUndoesEverythingAndGoesOn) {
  const fs::path file = dir / "prefs.sqlite";
  auto store = PreferenceStore::open(file);
  store->set_int("TotalScore", 1000);
  store->set_text("User_Name", "Ana");
  store->set_int("Old", 1);
  store->set_float("Sound", 1.0f);

  auto expect_before = [](const PreferenceStore& s) {
    EXPECT_EQ(s.get_int("TotalScore"), 1000);
    EXPECT_FALSE(s.has("Unlocked3"));
    EXPECT_EQ(s.get_text("User_Name"), "Ana");
    EXPECT_EQ(s.get_int("Old"), 1);
    EXPECT_EQ(s.get_float("Sound"), 1.0f);
    // Sound turns from float to int inside the transaction. Reading 0, the default for a key of
    // another type, shows that the int 2 is gone.
    EXPECT_EQ(s.get_int("Sound"), 0);
  };
  EXPECT_THROW(store->transaction([&] {
    store->set_int("TotalScore", 400);
    store->set_int("Unlocked3", 3);
    store->set_text("User_Name", "Bea");
    // Two writes to one key: the undo must return to Ana, the value before the transaction, and
    // not to Bea.
    store->set_text("User_Name", "Cy");
    store->remove("Old");
    store->set_int("Sound", 2);
    // This inner transaction ends normally, so its clear is undone only by the throw that follows
    // in the outer one.
    store->transaction([&] { store->clear(); });
    store->set_int("After clear", 1);
    throw Refused();
  }),
               Refused);
  {
    SCOPED_TRACE("in memory");
    expect_before(*store);
    EXPECT_FALSE(store->has("After clear"));
  }
  // Would be lost on closing if the failed transaction were still open; the reopened store is
  // asked for it at the end.
  store->set_int("Later", 9);
  store.reset();
  auto reopened = PreferenceStore::open(file);
  {
    SCOPED_TRACE("on disk");
    expect_before(*reopened);
    EXPECT_FALSE(reopened->has("After clear"));
  }
  EXPECT_EQ(reopened->get_int("Later"), 9);
}

TEST_F(PrefsTransaction, AnInnerThrowCaughtOutsideUndoesOnlyTheInnerWrites) {
  const fs::path file = dir / "prefs.sqlite";
  auto store = PreferenceStore::open(file);
  store->transaction([&] {
    store->set_int("A", 1);
    try {
      store->transaction([&] {
        // Overwrites a value the outer transaction has not committed yet. The undo must bring back
        // 1, neither 10 nor an absent key.
        store->set_int("A", 10);
        store->set_int("B", 2);
        throw Refused();
      });
    } catch (const Refused&) {
    }
    store->set_int("C", 3);
  });
  auto reopened = PreferenceStore::open(file);
  for (const PreferenceStore* s : {store.get(), reopened.get()}) {
    EXPECT_EQ(s->get_int("A"), 1);
    EXPECT_FALSE(s->has("B"));
    EXPECT_EQ(s->get_int("C"), 3);
  }
}

// The disk full at any write of a transaction (the commit's, in practice): the transaction says
// it was not kept, memory and disk are as before, and the store goes on writing once there is
// room again.
TEST_F(PrefsTransaction, OneTheDiskRefusesIsUndoneWholeAndSaysSo) {
  FailingDisk disk;
  const fs::path file = dir / "prefs.sqlite";
  int refused = 0;
  for (int pass = 0;; ++pass) {
    SCOPED_TRACE("the write after " + std::to_string(pass) + " fails");
    fs::remove_all(dir.path());
    fs::create_directories(dir.path());
    auto store = PreferenceStore::open(file);
    store->set_int("TotalScore", 1000);
    store->set_text("Cell 1", "0-0-0");
    disk.fail_after(pass);
    const bool kept = store->transaction([&] {
      store->set_int("TotalScore", 500);
      store->transaction([&] { store->set_text("Cell 1", "1-0-0"); });
      store->set_int("LastCar", 0);
    });
    disk.stop_failing();
    if (disk.failed() == refused) {  // every write of it went through
      EXPECT_TRUE(kept);
      EXPECT_EQ(store->get_int("TotalScore"), 500);
      break;
    }
    refused = disk.failed();
    EXPECT_FALSE(kept);
    auto reopened = PreferenceStore::open(file);
    for (const PreferenceStore* s : {store.get(), reopened.get()}) {
      EXPECT_EQ(s->get_int("TotalScore"), 1000);
      EXPECT_EQ(s->get_text("Cell 1"), "0-0-0");
      EXPECT_FALSE(s->has("LastCar"));
    }
    reopened.reset();
    store->set_int("TotalScore", 1500);
    EXPECT_EQ(PreferenceStore::open(file)->get_int("TotalScore"), 1500);
  }
  EXPECT_GT(refused, 0) << "no write of the transaction was made to fail";
}

// A write refused halfway (another process held the file's write lock) fails the whole
// transaction, even when the writes after it would have gone through.
TEST_F(PrefsTransaction, AWriteRefusedHalfwayUndoesTheWholeOfIt) {
  const fs::path file = dir / "prefs.sqlite";
  auto store = PreferenceStore::open(file);
  store->set_int("TotalScore", 1000);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const bool kept = store->transaction([&] {
    store->set_int("TotalScore", 500);  // refused: the other one writes
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    store->set_text("Cell 1", "1-0-0");
  });
  sqlite3_close(other);
  EXPECT_FALSE(kept);
  auto reopened = PreferenceStore::open(file);
  for (const PreferenceStore* s : {store.get(), reopened.get()}) {
    EXPECT_EQ(s->get_int("TotalScore"), 1000);
    EXPECT_FALSE(s->has("Cell 1"));
  }
}

}  // namespace
}  // namespace axle::prefs_test
