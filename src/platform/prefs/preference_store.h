// The persistent key-value store behind every saved value of the game: 32-bit integers,
// 32-bit floats and texts under case-sensitive keys, in one SQLite file.
//
// Every write is committed at once, so a killed process loses nothing it wrote; the write-ahead
// log is moved into the main file soon after, off the frame, which makes the writes durable
// against a power cut as well. An absent key, or a key that holds another type, reads the
// default. A damaged file (one that fails its integrity check, or is no database) is moved
// aside (kept), reported in the error log, and a fresh store takes its place. A healthy file
// that may not be written (read-only, in a read-only folder) or cannot be (a full disk) is
// read and left as it is, with one warning; writes then last for the run only.
//
// Main thread only: the store takes no locks on its values, like the rest of the frame. Its
// checkpointing thread, when it has one, touches a connection of its own and, under a lock,
// the writes the game made while it held the log (which wait in a file beside the store, so
// that no write of the game's waits for the disk).
#pragma once

#include "platform/core/system.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace axle {

/// How the write-ahead log gets into the main file. Neither way makes a frame wait for more
/// than the few writes it made since the last checkpoint.
enum class Checkpointing {
  /// A thread of the store's own checkpoints, on its own connection, soon after writes.
  Background,
  /// The frame's last hook checkpoints what was written since the last checkpoint, once it
  /// has settled for a few frames (builds without threads: the web).
  BetweenFrames,
};

#if AXLE_PREFS_THREAD
inline constexpr Checkpointing kDefaultCheckpointing = Checkpointing::Background;
#else
inline constexpr Checkpointing kDefaultCheckpointing = Checkpointing::BetweenFrames;
#endif

class PreferenceStore final : public System {
 public:
  /// The store in the file at path (created when absent). Never fails: a damaged file is
  /// moved aside and a fresh store is used; when even that fails, an in-memory store is used
  /// and the error logged. A store that cannot be written is read, with one warning saying so;
  /// one that cannot even be read is left in place, and an in-memory store used, with one
  /// warning. A build without threads checkpoints between frames whatever is asked.
  static std::unique_ptr<PreferenceStore> open(const std::filesystem::path& path,
                                               Checkpointing checkpointing = kDefaultCheckpointing);
  /// A store that lives in memory only (tests, and the last resort of open()).
  static std::unique_ptr<PreferenceStore> open_in_memory();
  ~PreferenceStore() override;

  std::int32_t get_int(std::string_view key, std::int32_t fallback = 0) const;
  float get_float(std::string_view key, float fallback = 0.0f) const;
  std::string get_text(std::string_view key, std::string_view fallback = {}) const;

  /// Writes are visible at once and committed before they return. A write of the value that
  /// is already stored (same type, same value) does no disk work.
  void set_int(std::string_view key, std::int32_t value);
  void set_float(std::string_view key, float value);
  void set_text(std::string_view key, std::string_view value);

  bool has(std::string_view key) const;
  void remove(std::string_view key);
  /// Removes every key (tests and debug tools only; the game never resets progress).
  void clear();

  /// Have every write so far made durable on disk, against a power cut too, without waiting:
  /// the checkpoint runs at once on the store's thread, or at the end of this frame.
  void flush();
  /// The same, done before it returns with a full checkpoint (quit, tests). Free when nothing
  /// was written since the last checkpoint. Inside a transaction it waits for its end.
  void flush_now();
  /// Writes inside fn form one transaction (a purchase and what it bought): all or nothing
  /// on disk, even if the process dies halfway. A transaction inside another joins it. If fn
  /// throws, its writes are undone on disk and in memory alike, and the exception goes on;
  /// an outer transaction that catches it keeps its own writes. False when the store could
  /// not keep them (a write or the commit failed: a full disk): they are undone on disk and
  /// in memory alike, and so, in the end, are those of any transaction it is part of.
  bool transaction(const std::function<void()>& fn);

  /// Whether this run's writes are kept on disk: false for a store in memory, and for one
  /// that could only be read, whose writes last for the run (nor should the rest of the
  /// folder then be written: the warning of open() said that nothing would be).
  bool keeps_writes() const;
  /// Where the store lives (empty for an in-memory store).
  const std::filesystem::path& path() const;
  /// Number of writes that reached SQLite (skipped equal writes do not count). For tests.
  std::uint64_t disk_writes() const;
  /// Number of checkpoints of the write-ahead log that ran, on any thread. For tests.
  std::uint64_t checkpoints() const;
  /// How this store checkpoints (BetweenFrames for a store in memory, which has no log).
  Checkpointing checkpointing() const;

  // The end of each frame checkpoints between frames; pausing asks for one at once, as the
  // system may give us no other chance; quitting does a full one and waits for it.
  void on_render(Engine&) override;
  void on_application_pause(Engine&, bool paused) override;
  void on_application_quit(Engine&) override;

  struct Impl;

 private:
  explicit PreferenceStore(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace axle
