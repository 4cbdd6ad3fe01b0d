// What reaches the disk and when: checkpoints off the frame (on the store's thread, or at the end
// of a frame), a full one on flush_now() and quit, and nothing lost when the process is killed
// right after a write, even with a checkpoint under way.
#include "prefs_test_util.h"

#include "platform/core/engine.h"

#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <ostream>
#include <thread>

namespace axle {
void PrintTo(Checkpointing c, std::ostream* out) {
  *out << (c == Checkpointing::Background ? "Background" : "BetweenFrames");
}
}  // namespace axle

namespace axle::prefs_test {
namespace {

// What the main file alone holds, without its write-ahead log: a copy opened elsewhere.
bool main_file_has(const fs::path& file, const ScratchDir& dir, const std::string& key) {
  const fs::path copy = dir / "copy/prefs.sqlite";
  fs::remove_all(copy.parent_path());
  fs::create_directories(copy.parent_path());
  fs::copy_file(file, copy);
  return PreferenceStore::open(copy, Checkpointing::BetweenFrames)->has(key);
}

using PrefsDurability = PrefsTest;

TEST_F(PrefsDurability, FlushNowMovesWritesIntoTheFileAndIsFreeWhenNothingIsNew) {
  const fs::path file = dir / "prefs.sqlite";
  auto store = PreferenceStore::open(file, Checkpointing::BetweenFrames);
  store->flush_now();
  EXPECT_EQ(store->checkpoints(), 0u) << "nothing was written";

  store->set_int("TotalScore", 0);
  // More commits than SQLite's automatic checkpoint lets pile up (1000 pages): none may stall.
  for (int i = 0; i < 1100; ++i) store->set_int("Cell " + std::to_string(i), i);
  EXPECT_FALSE(main_file_has(file, dir, "TotalScore")) << "the writes should wait in the log";
  store->flush_now();
  EXPECT_EQ(store->checkpoints(), 1u);
  EXPECT_TRUE(main_file_has(file, dir, "TotalScore"));

  // The name field stores and flushes its text on every keystroke: flush() only asks, and the
  // checkpoint happens later, off the caller's frame.
  store->set_text("User_Name", "Zoë");
  store->flush();
  EXPECT_EQ(store->checkpoints(), 1u);
  store->flush_now();
  EXPECT_EQ(store->checkpoints(), 2u);
  for (int frame = 0; frame < 5; ++frame) {
    store->set_text("User_Name", "Zoë");
    store->flush();
    store->flush_now();
  }
  EXPECT_EQ(store->checkpoints(), 2u);
  EXPECT_EQ(store->disk_writes(), 1102u);

  // Uncommitted writes cannot be moved into the file; a flush asked for inside a transaction
  // happens when it ends.
  store->transaction([&] {
    store->set_int("Unlocked2", 2);
    store->flush_now();
    EXPECT_EQ(store->checkpoints(), 2u);
  });
  EXPECT_EQ(store->checkpoints(), 3u);
  EXPECT_TRUE(main_file_has(file, dir, "Unlocked2"));
}

// Between frames: writes settle for some frames (a flush or a burst of writes skips that), a
// scene load does no checkpoint of its own, pausing does one at once and quitting a full one.
TEST_F(PrefsDurability, BetweenFramesTheFrameEndCheckpointsWhatSettledOrWasFlushed) {
  const fs::path file = dir / "prefs.sqlite";
  Engine engine;
  engine.scenes().register_scene(0, "Empty", [](Engine&) {});
  PreferenceStore& store = engine.add_system(PreferenceStore::open(file, Checkpointing::BetweenFrames));
  EXPECT_EQ(store.checkpointing(), Checkpointing::BetweenFrames);

  store.set_int("Current Level", 2);
  engine.load_scene_now(0);
  engine.run_frames(1);
  EXPECT_EQ(store.checkpoints(), 0u) << "a scene load is no reason to stall";
  engine.run_frames(30);
  EXPECT_EQ(store.checkpoints(), 1u);
  EXPECT_TRUE(main_file_has(file, dir, "Current Level"));
  engine.run_frames(30);
  EXPECT_EQ(store.checkpoints(), 1u) << "nothing new to move";

  store.set_text("User_Name", "Ana");
  store.flush();
  EXPECT_EQ(store.checkpoints(), 1u);
  engine.run_frames(1);
  EXPECT_EQ(store.checkpoints(), 2u);
  EXPECT_TRUE(main_file_has(file, dir, "User_Name"));

  for (int i = 0; i < 300; ++i) store.set_int("Cell " + std::to_string(i), i);
  engine.run_frames(1);
  EXPECT_EQ(store.checkpoints(), 3u);

  store.set_int("Levels", 4);
  engine.set_application_paused(true);
  EXPECT_EQ(store.checkpoints(), 4u);
  EXPECT_TRUE(main_file_has(file, dir, "Levels"));
  engine.set_application_paused(false);

  store.set_float("Sound", 0.5f);
  engine.shut_down();
  EXPECT_EQ(store.checkpoints(), 5u);
  EXPECT_TRUE(main_file_has(file, dir, "Sound"));
}

// A game that writes every frame keeps a short log: it starts over after each checkpoint.
TEST_F(PrefsDurability, BetweenFramesTheLogStaysShortWhateverTheNumberOfWrites) {
  const fs::path file = dir / "prefs.sqlite";
  Engine engine;
  PreferenceStore& store = engine.add_system(PreferenceStore::open(file, Checkpointing::BetweenFrames));
  std::uintmax_t longest = 0;
  for (int frame = 1; frame <= 1200; ++frame) {
    store.set_int("Current Level", frame);
    engine.run_frames(1);
    longest = std::max(longest, fs::file_size(file.string() + "-wal"));
  }
  EXPECT_EQ(store.disk_writes(), 1200u);
  EXPECT_LT(longest, 256u * 1024) << "about 4 KiB a write would be 4.8 MiB";
  EXPECT_TRUE(error_lines().empty()) << error_lines().front();
}

#if AXLE_PREFS_THREAD
// Waits (a few seconds at most) for the store's thread to have run more than `after` checkpoints.
bool checkpointed_since(const PreferenceStore& store, std::uint64_t after) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (store.checkpoints() <= after) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// A game writing faster than a checkpoint takes (here thousands of writes a second) still
// keeps a short log: the thread's checkpoints leave nothing behind, so the log starts over.
TEST_F(PrefsDurability, OnItsThreadTheLogStartsOverHoweverFastTheGameWrites) {
  const fs::path file = dir / "prefs.sqlite";
  Engine engine;
  PreferenceStore& store = engine.add_system(PreferenceStore::open(file, Checkpointing::Background));
  ASSERT_EQ(store.checkpointing(), Checkpointing::Background);
  std::uintmax_t longest = 0;
  std::int32_t frame = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while ((frame < 3000 || store.checkpoints() < 10) && std::chrono::steady_clock::now() < until) {
    store.set_int("Current Level", ++frame);
    engine.run_frames(1);
    longest = std::max(longest, fs::file_size(file.string() + "-wal"));
  }
  ASSERT_GE(store.checkpoints(), 10u);
  const std::uintmax_t written = static_cast<std::uintmax_t>(frame) * 4120;  // a page and its header
  EXPECT_LT(longest, written / 2) << frame << " writes, longest log " << longest;
  engine.shut_down();
  EXPECT_EQ(PreferenceStore::open(file)->get_int("Current Level"), frame);
  EXPECT_TRUE(error_lines().empty()) << error_lines().front();
}

// The store's thread moves writes into the file by itself, soon after a flush and after the
// settling time without one, while the frame goes on writing; flush_now() and quit wait their
// turn with it.
TEST_F(PrefsDurability, TheStoresThreadCheckpointsWhileTheFrameWrites) {
  const fs::path file = dir / "prefs.sqlite";
  Engine engine;
  PreferenceStore& store = engine.add_system(PreferenceStore::open(file, Checkpointing::Background));
  ASSERT_EQ(store.checkpointing(), Checkpointing::Background);

  store.set_text("User_Name", "Zoë");
  store.flush();
  ASSERT_TRUE(checkpointed_since(store, 0));
  EXPECT_TRUE(main_file_has(file, dir, "User_Name"));

  const auto before = store.checkpoints();
  store.set_int("Current Level", 1);
  ASSERT_TRUE(checkpointed_since(store, before)) << "unflushed writes are moved after they settle";
  EXPECT_TRUE(main_file_has(file, dir, "Current Level"));

  for (int frame = 0; frame < 2000; ++frame) {
    store.set_int("Cell " + std::to_string(frame % 50), frame);
    if (frame % 3 == 0) store.flush();
    if (frame % 500 == 0) store.flush_now();
    if (frame % 250 == 0) {
      store.transaction([&] {
        store.set_int("TotalScore", frame);
        store.flush();
      });
    }
    engine.run_frames(1);
  }
  store.set_int("Last", 1);
  engine.shut_down();
  EXPECT_TRUE(main_file_has(file, dir, "Last"));
  EXPECT_TRUE(main_file_has(file, dir, "Cell 49"));
  EXPECT_TRUE(error_lines().empty()) << error_lines().front();
}

// The game's writes made while the store's thread holds the log for a checkpoint wait in the
// deferred file: a child that writes flat out dies by SIGKILL right after a write that went
// there, and the parent finds it, and every write before it, in the store.
TEST_F(PrefsDurability, AKillWhileWritesWaitInTheDeferredFileLosesNone) {
  const fs::path file = dir / "prefs.sqlite";
  const fs::path deferred = file.string() + "-deferred";
  const fs::path last = dir / "last";
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    auto store = PreferenceStore::open(file, Checkpointing::Background);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (std::int32_t i = 1; std::chrono::steady_clock::now() < until; ++i) {
      store->set_int("Current Level", i);
      store->set_text("Cell " + std::to_string(i % 16), std::to_string(i));
      if (i % 64 == 0) store->flush();
      std::error_code ec;
      if (fs::file_size(deferred, ec) > 0 && !ec) {
        write_bytes(last, std::to_string(i));
        std::raise(SIGKILL);
      }
    }
    _exit(3);  // never deferred: nothing to test
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
  const int i = std::stoi(read_bytes(last));
  auto store = PreferenceStore::open(file);
  EXPECT_EQ(store->get_int("Current Level"), i);
  for (int k = std::max(1, i - 15); k <= i; ++k) EXPECT_EQ(store->get_text("Cell " + std::to_string(k % 16)), std::to_string(k));
  EXPECT_FALSE(fs::exists(deferred)) << "its writes are in the store now";
  EXPECT_TRUE(error_lines().empty()) << error_lines().front();
}
#else
TEST_F(PrefsDurability, WithoutThreadsTheStoreCheckpointsBetweenFrames) {
  auto store = PreferenceStore::open(dir / "prefs.sqlite", Checkpointing::Background);
  EXPECT_EQ(store->checkpointing(), Checkpointing::BetweenFrames);
  EXPECT_TRUE(error_lines().empty()) << error_lines().front();
}
#endif

// The child writes like the game does and dies by SIGKILL the moment its last write returns,
// with a transaction half done (and, with the store's thread, checkpoints going on). The parent
// must find every completed write and none of the half-done transaction.
class PrefsKill : public PrefsTest, public ::testing::WithParamInterface<Checkpointing> {};

TEST_P(PrefsKill, SigkillAfterAWriteLosesNothing) {
  const fs::path file = dir / "prefs.sqlite";
  constexpr int kCount = 60;
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    try {
      auto store = PreferenceStore::open(file, GetParam());
      for (int i = 0; i < kCount; ++i) {
        store->set_int("Cell " + std::to_string(i), i * 7 - 100);
        store->set_float("Speed " + std::to_string(i), static_cast<float>(i) / 7.0f);
        store->set_text("Name " + std::to_string(i), "Zoë №" + std::to_string(i));
        store->flush();
      }
      // Keeps the thread checkpointing until the kill.
      for (int i = 0; store->checkpointing() == Checkpointing::Background && store->checkpoints() < 3; ++i) {
        store->set_int("TotalScore", i);
        store->flush();
      }
      store->set_int("TotalScore", 100);
      store->set_int("TotalScore", 250);
      store->remove("Cell 0");
      store->transaction([&] {
        store->set_int("TotalScore", 50);
        store->set_int("Unlocked5", 5);
      });
      store->flush();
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

INSTANTIATE_TEST_SUITE_P(PrefsDurability, PrefsKill,
                         ::testing::Values(Checkpointing::Background, Checkpointing::BetweenFrames),
                         [](const auto& info) { return ::testing::PrintToString(info.param); });

}  // namespace
}  // namespace axle::prefs_test
