// A disk that fills up when a test says so: a SQLite file system over the default one whose
// writes fail with SQLITE_FULL once armed, as they do when the disk has no room left. While it
// exists it is SQLite's default, so a store opened then writes through it. Armed with
// fail_after(), only the writes made on the thread that armed it fail, so the store's
// checkpointing thread goes on as it would; armed with fill_after(), the disk fills up as a
// real one does, for every thread and for good: the writes that would grow a file fail, and so
// does growing the log's index, which SQLite maps into memory (SQLITE_IOERR_SHMSIZE), each
// with the errno of a full disk; writes inside a file go on working.
#pragma once

#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <stdexcept>
#include <string>
#include <thread>

namespace axle::prefs_test {

class FailingDisk {
 public:
  FailingDisk() {
    if (instance_) throw std::logic_error("one FailingDisk at a time");
    base_ = sqlite3_vfs_find(nullptr);
    vfs_ = *base_;
    vfs_.pNext = nullptr;
    vfs_.zName = "axle-failing-disk";
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + base_->szOsFile;
    vfs_.xOpen = &open;
    instance_ = this;
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~FailingDisk() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(base_, 1);
    instance_ = nullptr;
  }
  FailingDisk(const FailingDisk&) = delete;
  FailingDisk& operator=(const FailingDisk&) = delete;

  /// After `pass` more writes on this thread, the next `fail` of them fail.
  void fail_after(int pass, int fail = 1) {
    thread_ = std::this_thread::get_id();
    pass_ = pass;
    fail_ = fail;
  }
  /// After `room` more writes that grow a file, on any thread, every further one fails until
  /// stop_failing(). A negative room never runs out: grown() then counts what a run grows.
  void fill_after(long room) {
    grown_ = 0;
    room_ = room;
    filling_ = room >= 0;
  }
  void stop_failing() {
    fail_ = 0;
    filling_ = false;
  }
  /// Writes failed so far (by fail_after()).
  int failed() const { return failed_; }
  /// Writes that grew a file since fill_after() (those refused do not count).
  long grown() const { return grown_; }

 private:
  // The file as SQLite sees it: our methods first, the default file system's file after it.
  struct File {
    sqlite3_file base;
    std::string* name;  // the file's, whose log index is name + "-shm" for a store
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
  };
  static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real(); }
  static const std::string& name_of(sqlite3_file* f) { return *reinterpret_cast<File*>(f)->name; }

  static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* out_flags) {
    FailingDisk& disk = *instance_;
    File* f = reinterpret_cast<File*>(file);
    f->base.pMethods = nullptr;
    const int rc = disk.base_->xOpen(disk.base_, name, f->real(), flags, out_flags);
    if (f->real()->pMethods) {
      f->name = new std::string(name ? name : "");
      f->base.pMethods = &methods();
    }
    return rc;
  }

  // Whether a file may grow by one more write (fill_after()).
  bool room_to_grow() {
    if (!filling_) {
      ++grown_;
      return true;
    }
    long left = room_;
    do {
      if (left <= 0) return false;
    } while (!room_.compare_exchange_weak(left, left - 1));
    ++grown_;
    return true;
  }
  // What the system's layer says of a full disk, with the errno it leaves for SQLite to report.
  static int full(int rc) {
    errno = ENOSPC;
    return rc;
  }

  bool fails_now() {
    if (fail_.load() <= 0 || std::this_thread::get_id() != thread_) return false;
    if (pass_ > 0) {
      --pass_;
      return false;
    }
    --fail_;
    ++failed_;
    return true;
  }

  static const sqlite3_io_methods& methods() {
    static const sqlite3_io_methods m = [] {
      sqlite3_io_methods io{};
      io.iVersion = 3;
      io.xClose = [](sqlite3_file* f) {
        delete reinterpret_cast<File*>(f)->name;
        return real(f)->pMethods->xClose(real(f));
      };
      io.xRead = [](sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
        return real(f)->pMethods->xRead(real(f), buffer, amount, offset);
      };
      io.xWrite = [](sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
        if (instance_->fails_now()) return SQLITE_FULL;
        sqlite3_int64 size = 0;
        if (real(f)->pMethods->xFileSize(real(f), &size) == SQLITE_OK && offset + amount > size &&
            !instance_->room_to_grow())
          return full(SQLITE_FULL);
        return real(f)->pMethods->xWrite(real(f), buffer, amount, offset);
      };
      io.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
        return real(f)->pMethods->xTruncate(real(f), size);
      };
      io.xSync = [](sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); };
      io.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
        return real(f)->pMethods->xFileSize(real(f), size);
      };
      io.xLock = [](sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); };
      io.xUnlock = [](sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); };
      io.xCheckReservedLock = [](sqlite3_file* f, int* out) {
        return real(f)->pMethods->xCheckReservedLock(real(f), out);
      };
      io.xFileControl = [](sqlite3_file* f, int op, void* arg) {
        return real(f)->pMethods->xFileControl(real(f), op, arg);
      };
      io.xSectorSize = [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); };
      io.xDeviceCharacteristics = [](sqlite3_file* f) {
        return real(f)->pMethods->xDeviceCharacteristics(real(f));
      };
      io.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        struct stat index {};
        const bool grows = extend && (stat((name_of(f) + "-shm").c_str(), &index) != 0 ||
                                      index.st_size < static_cast<off_t>(page + 1) * size);
        if (grows && !instance_->room_to_grow()) return full(SQLITE_IOERR_SHMSIZE);
        return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
      };
      io.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
        return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
      };
      io.xShmBarrier = [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); };
      io.xShmUnmap = [](sqlite3_file* f, int remove) {
        return real(f)->pMethods->xShmUnmap(real(f), remove);
      };
      io.xFetch = [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
        return real(f)->pMethods->xFetch(real(f), offset, amount, out);
      };
      io.xUnfetch = [](sqlite3_file* f, sqlite3_int64 offset, void* page) {
        return real(f)->pMethods->xUnfetch(real(f), offset, page);
      };
      return io;
    }();
    return m;
  }

  inline static FailingDisk* instance_ = nullptr;
  sqlite3_vfs* base_ = nullptr;
  sqlite3_vfs vfs_{};
  std::atomic<std::thread::id> thread_{};
  int pass_ = 0;
  std::atomic<int> fail_{0};
  std::atomic<int> failed_{0};
  std::atomic<bool> filling_{false};
  std::atomic<long> room_{0};
  std::atomic<long> grown_{0};
};

}  // namespace axle::prefs_test
