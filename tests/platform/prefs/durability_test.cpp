// What reaches the disk and when: checkpoints at flush and at the engine's quiet moments, and
// nothing lost when the process is killed right after a write.
#include "prefs_test_util.h"

#include "platform/core/engine.h"

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

namespace axle::prefs_test {
namespace {

// What the main file alone holds, without its write-ahead log: a copy opened elsewhere.
bool main_file_has(const fs::path& file, const ScratchDir& dir, const std::string& key) {
  const fs::path copy = dir / "copy/prefs.sqlite";
  fs::remove_all(copy.parent_path());
  fs::create_directories(copy.parent_path());
  fs::copy_file(file, copy);
  return PreferenceStore::open(copy)->has(key);
}

using PrefsDurability = PrefsTest;

TEST_F(PrefsDurability, FlushMovesWritesIntoTheFileAndIsFreeWhenNothingIsNew) {
  const fs::path file = dir / "prefs.sqlite";
  auto store = PreferenceStore::open(file);
  store->flush();
  EXPECT_EQ(store->checkpoints(), 0u) << "nothing was written";

  store->set_int("TotalScore", 0);
  // More commits than SQLite's automatic checkpoint lets pile up (1000 pages): none may stall.
  for (int i = 0; i < 1100; ++i) store->set_int("Cell " + std::to_string(i), i);
  EXPECT_FALSE(main_file_has(file, dir, "TotalScore")) << "the writes should wait in the log";
  store->flush();
  EXPECT_EQ(store->checkpoints(), 1u);
  EXPECT_TRUE(main_file_has(file, dir, "TotalScore"));

  // The name field stores and flushes its text every frame; after the first time that is free.
  store->set_text("User_Name", "Zoë");
  store->flush();
  EXPECT_EQ(store->checkpoints(), 2u);
  for (int frame = 0; frame < 5; ++frame) {
    store->set_text("User_Name", "Zoë");
    store->flush();
  }
  EXPECT_EQ(store->checkpoints(), 2u);
  EXPECT_EQ(store->disk_writes(), 1102u);

  // Uncommitted writes cannot be moved into the file; a flush asked for inside a transaction
  // happens when it ends.
  store->transaction([&] {
    store->set_int("Unlocked2", 2);
    store->flush();
    EXPECT_EQ(store->checkpoints(), 2u);
  });
  EXPECT_EQ(store->checkpoints(), 3u);
  EXPECT_TRUE(main_file_has(file, dir, "Unlocked2"));
}

TEST_F(PrefsDurability, EngineCheckpointsAtSceneLoadPauseAndQuit) {
  const fs::path file = dir / "prefs.sqlite";
  Engine engine;
  engine.scenes().register_scene(0, "Empty", [](Engine&) {});
  PreferenceStore& store = engine.add_system(PreferenceStore::open(file));

  store.set_int("Current Level", 2);
  engine.load_scene_now(0);
  EXPECT_EQ(store.checkpoints(), 1u);
  EXPECT_TRUE(main_file_has(file, dir, "Current Level"));
  engine.load_scene_now(0);
  EXPECT_EQ(store.checkpoints(), 1u) << "nothing new to move";

  store.set_int("Levels", 4);
  engine.set_application_paused(true);
  EXPECT_EQ(store.checkpoints(), 2u);
  EXPECT_TRUE(main_file_has(file, dir, "Levels"));
  engine.set_application_paused(false);

  store.set_float("Sound", 0.5f);
  engine.shut_down();
  EXPECT_EQ(store.checkpoints(), 3u);
  EXPECT_TRUE(main_file_has(file, dir, "Sound"));
}

// The child writes like the game does and dies by SIGKILL the moment its last write returns,
// with a transaction half done. The parent must find every completed write and none of the
// half-done transaction.
TEST_F(PrefsDurability, SigkillAfterAWriteLosesNothing) {
  const fs::path file = dir / "prefs.sqlite";
  constexpr int kCount = 60;
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    try {
      auto store = PreferenceStore::open(file);
      for (int i = 0; i < kCount; ++i) {
        store->set_int("Cell " + std::to_string(i), i * 7 - 100);
        store->set_float("Speed " + std::to_string(i), static_cast<float>(i) / 7.0f);
        store->set_text("Name " + std::to_string(i), "Zoë №" + std::to_string(i));
      }
      store->set_int("TotalScore", 100);
      store->set_int("TotalScore", 250);
      store->remove("Cell 0");
      store->transaction([&] {
        store->set_int("TotalScore", 50);
        store->set_int("Unlocked5", 5);
      });
      store->transaction([&] {
        store->set_int("Half", 1);
        store->set_text("Half text", "never");
        std::raise(SIGKILL);
      });
    } catch (...) {
    }
    _exit(3);  // reached only when the child could not do its part
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;

  auto store = PreferenceStore::open(file);
  EXPECT_TRUE(error_lines().empty()) << error_lines().front();
  EXPECT_FALSE(store->has("Cell 0"));
  for (int i = 1; i < kCount; ++i) EXPECT_EQ(store->get_int("Cell " + std::to_string(i)), i * 7 - 100) << i;
  for (int i = 0; i < kCount; ++i) {
    EXPECT_EQ(store->get_float("Speed " + std::to_string(i)), static_cast<float>(i) / 7.0f) << i;
    EXPECT_EQ(store->get_text("Name " + std::to_string(i)), "Zoë №" + std::to_string(i)) << i;
  }
  EXPECT_EQ(store->get_int("TotalScore"), 50);
  EXPECT_EQ(store->get_int("Unlocked5"), 5);
  EXPECT_FALSE(store->has("Half"));
  EXPECT_FALSE(store->has("Half text"));
}

}  // namespace
}  // namespace axle::prefs_test
