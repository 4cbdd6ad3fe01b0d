// A disk that fills up, for SQLite: the system's own file layer, except that once a number of
// writes that grow a file have been made, every further one fails as on a full disk. Growing a
// file (a write past its end) gives SQLITE_FULL, and growing the log's index, which SQLite maps
// into memory, SQLITE_IOERR_SHMSIZE, as the system's layer reports ENOSPC; writes inside a
// file go on working. While it lives it is SQLite's default file layer, for every connection.
#pragma once

#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <string>

namespace axle::prefs_test {

class FullDisk {
 public:
  /// Room for `room` growing writes from now on; a negative room never runs out (a run that
  /// counts them).
  explicit FullDisk(long room) {
    roomy_ = room < 0;
    room_ = room;
    grown_ = 0;
    real_ = sqlite3_vfs_find(nullptr);
    vfs_ = *real_;
    vfs_.zName = "axle-full-disk";
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.xOpen = &open;
    sqlite3_vfs_register(&vfs_, /*makeDflt=*/1);
  }
  ~FullDisk() { sqlite3_vfs_unregister(&vfs_); }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  /// Growing writes made so far (those refused do not count).
  static long grown() { return grown_; }

 private:
  // One open file: our methods in front, the system layer's file right behind.
  struct File {
    sqlite3_file base;
    std::string* path;  // the main file's name, whose index is path + "-shm"
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
  };

  static bool take_room() {
    if (!roomy_) {
      long left = room_;
      do {
        if (left <= 0) return false;
      } while (!room_.compare_exchange_weak(left, left - 1));
    }
    ++grown_;
    return true;
  }
  // What the system's layer says of a full disk, and the errno it leaves for SQLite to report.
  static int full(int rc) {
    errno = ENOSPC;
    return rc;
  }
  static File& of(sqlite3_file* f) { return *reinterpret_cast<File*>(f); }
  static const sqlite3_io_methods& real_methods(sqlite3_file* f) { return *of(f).real()->pMethods; }

  static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out_flags) {
    File& file = of(f);
    file.base.pMethods = nullptr;
    const int rc = real_->xOpen(real_, name, file.real(), flags, out_flags);
    if (rc != SQLITE_OK) return rc;
    file.path = new std::string(name ? name : "");
    static const sqlite3_io_methods methods = make_methods();
    file.base.pMethods = &methods;
    return SQLITE_OK;
  }

  static sqlite3_io_methods make_methods() {
    sqlite3_io_methods m{};
    m.iVersion = 3;
    m.xClose = [](sqlite3_file* f) {
      const int rc = real_methods(f).xClose(of(f).real());
      delete of(f).path;
      return rc;
    };
    m.xRead = [](sqlite3_file* f, void* buf, int amount, sqlite3_int64 at) {
      return real_methods(f).xRead(of(f).real(), buf, amount, at);
    };
    m.xWrite = [](sqlite3_file* f, const void* buf, int amount, sqlite3_int64 at) {
      sqlite3_int64 size = 0;
      if (real_methods(f).xFileSize(of(f).real(), &size) == SQLITE_OK && at + amount > size && !take_room())
        return full(SQLITE_FULL);
      return real_methods(f).xWrite(of(f).real(), buf, amount, at);
    };
    m.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) { return real_methods(f).xTruncate(of(f).real(), size); };
    m.xSync = [](sqlite3_file* f, int flags) { return real_methods(f).xSync(of(f).real(), flags); };
    m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) { return real_methods(f).xFileSize(of(f).real(), size); };
    m.xLock = [](sqlite3_file* f, int level) { return real_methods(f).xLock(of(f).real(), level); };
    m.xUnlock = [](sqlite3_file* f, int level) { return real_methods(f).xUnlock(of(f).real(), level); };
    m.xCheckReservedLock = [](sqlite3_file* f, int* out) {
      return real_methods(f).xCheckReservedLock(of(f).real(), out);
    };
    m.xFileControl = [](sqlite3_file* f, int op, void* arg) {
      return real_methods(f).xFileControl(of(f).real(), op, arg);
    };
    m.xSectorSize = [](sqlite3_file* f) { return real_methods(f).xSectorSize(of(f).real()); };
    m.xDeviceCharacteristics = [](sqlite3_file* f) {
      return real_methods(f).xDeviceCharacteristics(of(f).real());
    };
    m.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
      struct stat index {};
      const std::string shm = *of(f).path + "-shm";
      const sqlite3_int64 needed = static_cast<sqlite3_int64>(region + 1) * size;
      if (extend && (stat(shm.c_str(), &index) != 0 || index.st_size < needed) && !take_room())
        return full(SQLITE_IOERR_SHMSIZE);
      return real_methods(f).xShmMap(of(f).real(), region, size, extend, out);
    };
    m.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
      return real_methods(f).xShmLock(of(f).real(), offset, n, flags);
    };
    m.xShmBarrier = [](sqlite3_file* f) { real_methods(f).xShmBarrier(of(f).real()); };
    m.xShmUnmap = [](sqlite3_file* f, int remove) { return real_methods(f).xShmUnmap(of(f).real(), remove); };
    m.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int amount, void** out) {
      return real_methods(f).xFetch(of(f).real(), at, amount, out);
    };
    m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* p) {
      return real_methods(f).xUnfetch(of(f).real(), at, p);
    };
    return m;
  }

  static inline sqlite3_vfs* real_ = nullptr;
  static inline sqlite3_vfs vfs_{};
  static inline bool roomy_ = true;  // set before any connection, read by all
  static inline std::atomic<long> room_{0};
  static inline std::atomic<long> grown_{0};
};

}  // namespace axle::prefs_test
