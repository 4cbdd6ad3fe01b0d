// The preference store on SQLite: reads come from a map filled at open, writes go through a
// few prepared statements, and the write-ahead log is checkpointed off the frame, a few writes
// at a time.
#include "platform/prefs/preference_store.h"

#include "platform/core/log.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#if AXLE_PREFS_THREAD
#include <thread>
#endif

namespace axle {
namespace fs = std::filesystem;

namespace {

// A value's SQLite storage class is its type: INTEGER, REAL or TEXT. SQLite cannot hold a NaN
// (it binds one as NULL), so a NULL reads back as a float NaN.
using Value = std::variant<std::int32_t, float, std::string>;

// Same type and same value. Floats compare by their bits: 0 and -0 differ, a NaN equals itself.
bool same(const Value& a, const Value& b) {
  if (a.index() != b.index()) return false;
  if (const float* f = std::get_if<float>(&a)) {
    // memcmp rather than std::bit_cast, which libc++ 13 (the web build's) lacks.
    const float g = std::get<float>(b);
    return std::memcmp(f, &g, sizeof g) == 0;
  }
  return a == b;
}

struct KeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};
using Cache = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

struct CloseDb {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;

struct FinalizeStatement {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// What a failed open means for the file. Only a file that is damaged goes aside: one that
// fails its integrity check, or that SQLite does not take for a database. Anything else (a
// full disk, an I/O error, a lock held elsewhere, no memory) says nothing about the player's
// progress, which must stay where it is and is read if it can be.
enum class Failure { None, Broken, Unusable };

Failure classify(int rc) {
  switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return Failure::Broken;
    default:
      return Failure::Unusable;
  }
}

std::string describe(sqlite3* db, int rc) {
  std::string text = sqlite3_errstr(rc);
  if (db) {
    const char* detail = sqlite3_errmsg(db);
    if (detail && text != detail) text += std::string(": ") + detail;
    // "disk I/O error" alone does not tell a full disk from a failing one.
    const int primary = rc & 0xff;
    if (const int error = sqlite3_system_errno(db);
        error != 0 && (primary == SQLITE_IOERR || primary == SQLITE_FULL || primary == SQLITE_CANTOPEN))
      text += std::string(": ") + std::strerror(error);
  }
  return text;
}

// SQLite's reports (an integrity check's above all) may span lines; the log gets one.
std::string one_line(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

// What path is when it is there and not a regular file ("a FIFO", "a folder"), else empty.
// Asked of the file system alone: opening a FIFO would wait for a writer that never comes.
std::string odd_kind(const fs::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  switch (status.type()) {
    case fs::file_type::not_found:
    case fs::file_type::regular:
      return {};
    case fs::file_type::directory:
      return "a folder";
    case fs::file_type::fifo:
      return "a FIFO";
    case fs::file_type::socket:
      return "a socket";
    case fs::file_type::block:
    case fs::file_type::character:
      return "a device";
    default:
      return ec ? std::string() : "not a regular file";
  }
}

// Whether a write-ahead log starts with a header SQLite accepts: its magic number, format
// version and the checksum of its first 24 bytes. SQLite ignores a log without one and
// overwrites it with the next write, so the writes it held would go without a word.
bool log_header_is_sound(const fs::path& wal) {
  unsigned char h[32];
  std::ifstream in(wal, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return false;
  auto big = [&](int at) {
    return std::uint32_t{h[at]} << 24 | std::uint32_t{h[at + 1]} << 16 | std::uint32_t{h[at + 2]} << 8 | h[at + 3];
  };
  const std::uint32_t magic = big(0);
  if ((magic & ~1u) != 0x377f0682u || big(4) != 3007000u) return false;
  // The checksum reads the words in the byte order the magic's low bit names.
  auto word = [&](int at) {
    return (magic & 1u) ? big(at)
                        : std::uint32_t{h[at + 3]} << 24 | std::uint32_t{h[at + 2]} << 16 |
                              std::uint32_t{h[at + 1]} << 8 | h[at];
  };
  std::uint32_t s0 = 0, s1 = 0;
  for (int at = 0; at < 24; at += 8) {
    s0 += word(at) + s1;
    s1 += word(at + 4) + s0;
  }
  return s0 == big(24) && s1 == big(28);
}

// An empty or absent file is a new store; anything else must start with SQLite's header.
bool looks_like_a_database(const fs::path& path) {
  static constexpr char kHeader[] = "SQLite format 3";  // with its terminating nul: 16 bytes
  std::ifstream in(path, std::ios::binary);
  if (!in) return true;  // absent, or not readable: SQLite will say which
  char head[sizeof kHeader] = {};
  in.read(head, sizeof head);
  return in.gcount() == 0 || (in.gcount() == sizeof head && std::memcmp(head, kHeader, sizeof head) == 0);
}

// Why a store that is there cannot be written (the file or its folder, where the log and its
// index must be made), or empty when it can. access() asks the system itself, so a read-only
// mount counts and root's rights are taken into account.
std::string why_not_writable(const fs::path& path) {
  std::error_code ec;
  if (!fs::exists(path, ec)) return {};
  if (access(path.c_str(), W_OK) != 0) return std::string("the file: ") + std::strerror(errno);
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  if (access(folder.c_str(), W_OK) != 0) return std::string("its folder: ") + std::strerror(errno);
  return {};
}

// path as an SQLite URI ("file:" and the path, its % ? and # escaped).
std::string file_uri(const fs::path& path) {
  std::string uri = "file:";
  for (char c : fs::absolute(path).string()) {
    if (c == '%')
      uri += "%25";
    else if (c == '?')
      uri += "%3f";
    else if (c == '#')
      uri += "%23";
    else
      uri += c;
  }
  return uri;
}

// The undo record of one write inside a transaction: the key and what it held before.
struct Undo {
  std::string key;
  std::optional<Value> before;
};

fs::path aside_name(const fs::path& path);

// One write of the game's: a value set, a key removed, or every key removed.
struct Op {
  enum Kind : char { Set = 's', Remove = 'r', Clear = 'c' };
  Kind kind = Set;
  std::string key;
  Value value;  // for Set
};

// The writes the game made while the store's thread held the log wait in a file beside the
// store (the "-deferred" file) until the thread puts them into the store, so that a killed
// process loses none of them. Each is one record: its body's length and checksum, then the
// body: the kind, the value's type ('i', 'f', 't'), the key's length and bytes, the value
// (4 bytes; a text's length and bytes). Numbers are little-endian.
constexpr const char* kDeferredSuffix = "-deferred";
constexpr std::size_t kMostDeferredBytes = 64u << 20;  // far more than any run defers

std::uint32_t fnv1a(std::string_view bytes) {
  std::uint32_t h = 2166136261u;
  for (const char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

void put_u32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

std::string encode(const Op& op) {
  std::string body(1, static_cast<char>(op.kind));
  if (op.kind == Op::Set) {
    body += std::holds_alternative<std::int32_t>(op.value) ? 'i' : std::holds_alternative<float>(op.value) ? 'f' : 't';
  }
  put_u32(body, static_cast<std::uint32_t>(op.key.size()));
  body += op.key;
  if (op.kind == Op::Set) {
    if (const auto* i = std::get_if<std::int32_t>(&op.value)) {
      put_u32(body, static_cast<std::uint32_t>(*i));
    } else if (const auto* f = std::get_if<float>(&op.value)) {
      std::uint32_t bits = 0;
      std::memcpy(&bits, f, sizeof bits);
      put_u32(body, bits);
    } else {
      const std::string& text = std::get<std::string>(op.value);
      put_u32(body, static_cast<std::uint32_t>(text.size()));
      body += text;
    }
  }
  std::string record;
  put_u32(record, static_cast<std::uint32_t>(body.size()));
  put_u32(record, fnv1a(body));
  return record + body;
}

// Reads the records of a deferred file, in order, up to the first that is not whole and sound
// (a torn end after a power cut); whole tells whether every byte was read.
std::vector<Op> decode(std::string_view bytes, bool& whole) {
  std::vector<Op> ops;
  auto u32 = [](std::string_view b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t{static_cast<unsigned char>(b[at + i])} << (8 * i);
    return v;
  };
  std::size_t at = 0;
  while (bytes.size() - at >= 8) {
    const std::size_t size = u32(bytes, at);
    if (size > bytes.size() - at - 8) break;
    const std::string_view body = bytes.substr(at + 8, size);
    if (fnv1a(body) != u32(bytes, at + 4)) break;
    Op op;
    std::size_t pos = 0;
    auto take_text = [&](std::string& out) {
      if (body.size() - pos < 4) return false;
      const std::size_t n = u32(body, pos);
      pos += 4;
      if (n > body.size() - pos) return false;
      out.assign(body.substr(pos, n));
      pos += n;
      return true;
    };
    if (body.empty()) break;
    op.kind = static_cast<Op::Kind>(body[pos++]);
    char type = 0;
    if (op.kind == Op::Set) {
      if (pos >= body.size()) break;
      type = body[pos++];
    } else if (op.kind != Op::Remove && op.kind != Op::Clear) {
      break;
    }
    if (!take_text(op.key)) break;
    if (op.kind == Op::Set) {
      if (type == 't') {
        std::string text;
        if (!take_text(text)) break;
        op.value = std::move(text);
      } else if ((type == 'i' || type == 'f') && body.size() - pos >= 4) {
        const std::uint32_t bits = u32(body, pos);
        pos += 4;
        if (type == 'i') {
          op.value = static_cast<std::int32_t>(bits);
        } else {
          float f = 0;
          std::memcpy(&f, &bits, sizeof f);
          op.value = f;
        }
      } else {
        break;
      }
    }
    if (pos != body.size()) break;
    ops.push_back(std::move(op));
    at += 8 + size;
  }
  whole = at == bytes.size();
  return ops;
}

// Binds op to the connection's statement for it and steps it (the caller holds the log).
int apply(const Op& op, sqlite3_stmt* upsert, sqlite3_stmt* erase, sqlite3_stmt* erase_all) {
  sqlite3_stmt* s = op.kind == Op::Set ? upsert : op.kind == Op::Remove ? erase : erase_all;
  if (op.kind != Op::Clear) sqlite3_bind_text64(s, 1, op.key.data(), op.key.size(), SQLITE_STATIC, SQLITE_UTF8);
  if (op.kind == Op::Set) {
    if (const auto* i = std::get_if<std::int32_t>(&op.value)) {
      sqlite3_bind_int(s, 2, *i);
    } else if (const auto* f = std::get_if<float>(&op.value)) {
      if (std::isnan(*f))
        sqlite3_bind_null(s, 2);
      else
        sqlite3_bind_double(s, 2, static_cast<double>(*f));
    } else {
      const std::string& text = std::get<std::string>(op.value);
      sqlite3_bind_text64(s, 2, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
  }
  const int rc = sqlite3_step(s);
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  return rc;
}

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
constexpr const char* kErase = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kEraseAll = "DELETE FROM prefs";

using Clock = std::chrono::steady_clock;

// Writes wait this long in the log before a checkpoint moves them, unless a flush asks for it
// sooner: the writes of a level's end, or of a burst of typing, share one checkpoint (each
// costs two syncs of the disk). Between frames the wait is counted in frames.
constexpr auto kSettle = std::chrono::milliseconds(250);
constexpr int kSettleFrames = 15;
// Nor do they wait when this many pile up (half a megabyte of log): however fast the writes
// come, each checkpoint stays small, and the log keeps inside the megabyte it is cut back to
// when it starts over, whose room on the disk its writes reuse.
constexpr std::uint64_t kMaxWaiting = 128;

// The commits made and how many of them checkpoints have moved into the main file. Shared
// with the checkpointing thread, under Impl::backlog_lock.
struct Backlog {
  std::uint64_t committed = 0;
  std::uint64_t moved = 0;
  std::uint64_t flush_to = 0;  // a flush asked for everything up to here to be moved now
  Clock::time_point since{};   // when the oldest commit still waiting was made
  int frames = 0;              // frames ended since then (checkpoints between frames)
  bool stalled = false;        // the last checkpoint could not move everything: no hurry

  bool pending() const { return moved < committed; }
  // Due at once, without settling: a flush asked for it, or too much is waiting.
  bool urgent() const { return !stalled && (moved < flush_to || committed - moved >= kMaxWaiting); }
};

}  // namespace

struct PreferenceStore::Impl {
  fs::path path;  // empty for a store in memory
  Db db;          // null only when SQLite could not even give us an in-memory database
  Statement upsert, erase, erase_all, savepoint, release, rollback_to, rollback;
  Cache cache;

  std::uint64_t disk_writes = 0;
  bool failing = false;  // the last write failed; the next failure in a row is not logged again
  bool read_only = false;  // read whole at open; writes stay in memory

  int depth = 0;  // nesting of transaction()
  bool broken = false;  // a write of the open transaction failed: it is undone whole at its end
  std::vector<Undo> undo;
  bool wrote_in_transaction = false;
  bool flush_after_commit = false;      // flush_now() inside a transaction
  bool request_after_commit = false;    // flush() inside a transaction

  // --- Checkpointing state, shared with the checkpointing thread -----------------------------
  Checkpointing checkpointing = Checkpointing::BetweenFrames;
  std::mutex backlog_lock;
  Backlog backlog;
  std::mutex turn;  // held through every checkpoint, so that two never race on the log
  // Held by each write to the log, and by the store's thread through its checkpoints. The
  // game's writes outside a transaction do not wait for it: they go to the deferred file
  // (with deferred_lock), which the thread puts into the store before it lets go of the log.
  std::mutex writing;
  std::mutex deferred_lock;
  std::vector<Op> deferred;  // in the deferred file, not yet in the store
  int deferred_fd = -1;      // the deferred file, opened at its first write
  std::atomic<std::uint64_t> checkpoints{0};
  std::atomic<bool> checkpoint_failing{false};
#if AXLE_PREFS_THREAD
  std::condition_variable wake;  // with backlog_lock: something to checkpoint, or stop
  bool stopping = false;
  Db checkpointer_db;
  Statement thread_upsert, thread_erase, thread_erase_all;  // the thread's, for deferred writes
  std::string restart_sql;  // "PRAGMA user_version=N" with the file's own N
  std::thread checkpointer;
#endif

  ~Impl() { close(); }

  // --- Opening -----------------------------------------------------------------------------

  // Opens and checks the file at path (":memory:" when empty). On failure, says why in reason.
  Failure open(std::string& reason) {
    const bool in_memory = path.empty();
    // Something other than a file under the store's name, or its log's or index's, is set
    // aside like a damaged store.
    if (!in_memory) {
      for (const char* suffix : {"", "-wal", "-shm"}) {
        if (const std::string kind = odd_kind(path.string() + suffix); !kind.empty()) {
          reason = (*suffix ? std::string("its ") + suffix + " is " : std::string("it is ")) + kind;
          return Failure::Broken;
        }
      }
    }
    // Garbage never reaches SQLite, which could take it for a database in WAL mode and tidy
    // up the log beside it: both must be kept exactly as they are.
    if (!in_memory && !looks_like_a_database(path)) {
      reason = "not a database";
      return Failure::Broken;
    }
    if (!in_memory) {
      if (std::string why = why_not_writable(path); !why.empty()) return open_read_only(why, reason);
    }
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(in_memory ? ":memory:" : path.c_str(), &raw,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    db.reset(raw);
    if (rc != SQLITE_OK) return fail(rc, reason);
    // Closing would checkpoint the log into the file; a file that fails its checks is closed
    // and moved aside untouched, so that only a healthy one gets that.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Without write permission SQLite quietly opens read-only.
    if (sqlite3_db_readonly(db.get(), "main") == 1) {
      db.reset();
      return open_read_only("the file is read-only", reason);
    }
    sqlite3_busy_timeout(db.get(), 1000);
    if (!in_memory) {
      // Checked before anything is changed: a file that fails goes aside as it was found.
      std::string check;
      if ((rc = query_text("PRAGMA quick_check(1)", check)) != SQLITE_OK) return fail(rc, reason);
      if (check != "ok") {
        reason = "integrity check: " + one_line(check);
        return Failure::Broken;
      }
      std::string mode;
      if ((rc = query_text("PRAGMA journal_mode=WAL", mode)) != SQLITE_OK) return fail(rc, reason);
      if (mode != "wal") {
        reason = "the write-ahead log is unavailable (journal mode " + mode + ")";
        return Failure::Unusable;
      }
      // A killed process loses nothing committed under NORMAL; only a power cut can, and
      // the checkpoints cover that. The automatic checkpoint would stall a write for most of a
      // frame; ours run off the frame. A log that a burst of writes made long is cut back
      // when it starts over.
      if ((rc = exec("PRAGMA synchronous=NORMAL")) != SQLITE_OK) return fail(rc, reason);
      if ((rc = exec("PRAGMA wal_autocheckpoint=0")) != SQLITE_OK) return fail(rc, reason);
      if ((rc = exec("PRAGMA journal_size_limit=1048576")) != SQLITE_OK) return fail(rc, reason);
    }
    if ((rc = exec(kSchema)) != SQLITE_OK) return fail(rc, reason);
    if ((rc = prepare(upsert, kUpsert)) != SQLITE_OK || (rc = prepare(erase, kErase)) != SQLITE_OK ||
        (rc = prepare(erase_all, kEraseAll)) != SQLITE_OK ||
        (rc = prepare(savepoint, "SAVEPOINT prefs_transaction")) != SQLITE_OK ||
        (rc = prepare(release, "RELEASE prefs_transaction")) != SQLITE_OK ||
        (rc = prepare(rollback_to, "ROLLBACK TO prefs_transaction")) != SQLITE_OK ||
        (rc = prepare(rollback, "ROLLBACK")) != SQLITE_OK)
      return fail(rc, reason);
    if ((rc = load()) != SQLITE_OK) return fail(rc, reason);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return Failure::None;
  }

  // A store we may not write, or cannot (a full disk), still holds the player's progress and
  // is no less healthy for it: it is checked and read whole, then closed untouched, and this
  // run's writes live in memory. Reading its log needs an index: shared, in the file beside
  // it, which a read-only folder or a full disk may not give; else private, in memory, which
  // takes the file opened for writing (a full disk, not a read-only one); else the file is
  // read as it stands, without a log that a killed run left (which stays for the next run).
  Failure open_read_only(const std::string& why, std::string& reason) {
    enum class Index { Shared, Private, None };
    int rc = SQLITE_OK;
    for (const Index index : {Index::Shared, Index::Private, Index::None}) {
      if (index == Index::Private && access(path.c_str(), W_OK) != 0) continue;
      close();
      sqlite3* raw = nullptr;
      const std::string name = index == Index::None ? file_uri(path) + "?immutable=1" : path.string();
      const int flags = (index == Index::Private ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) |
                        (index == Index::None ? SQLITE_OPEN_URI : 0) | SQLITE_OPEN_NOMUTEX;
      rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
      db.reset(raw);
      if (rc == SQLITE_OK) sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
      // Exclusive locking keeps the log's index in memory; and nothing is written.
      if (rc == SQLITE_OK && index == Index::Private) rc = exec("PRAGMA locking_mode=EXCLUSIVE");
      if (rc == SQLITE_OK && index == Index::Private) rc = exec("PRAGMA query_only=1");
      std::string check;
      std::string tables;
      if (rc == SQLITE_OK) rc = query_text("PRAGMA quick_check(1)", check);
      if (rc == SQLITE_OK && check != "ok") {
        reason = "integrity check: " + one_line(check);
        return Failure::Broken;
      }
      if (rc == SQLITE_OK) rc = query_text("SELECT count(*) FROM sqlite_schema WHERE name = 'prefs'", tables);
      if (rc == SQLITE_OK && tables != "0") rc = load();  // an empty file holds no table yet
      if (rc == SQLITE_OK) {
        db.reset();
        read_only = true;
        reason = why;
        return Failure::None;
      }
      if (classify(rc) == Failure::Broken) break;
    }
    return fail(rc, reason);
  }

  Failure fail(int rc, std::string& reason) {
    reason = one_line(describe(db.get(), rc));
    return classify(rc);
  }

  // Drops the connections (the checkpointer's and the statements first) so that the file can
  // be moved.
  void close() {
    stop_checkpointer();
    if (deferred_fd >= 0) ::close(deferred_fd);
    deferred_fd = -1;
    deferred.clear();
    upsert.reset();
    erase.reset();
    erase_all.reset();
    savepoint.reset();
    release.reset();
    rollback_to.reset();
    rollback.reset();
    db.reset();
    cache.clear();
  }

  int exec(const char* sql) { return sqlite3_exec(db.get(), sql, nullptr, nullptr, nullptr); }

  int prepare(Statement& out, const char* sql) { return prepare(db.get(), out, sql); }

  static int prepare(sqlite3* conn, Statement& out, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v3(conn, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    out.reset(raw);
    return rc;
  }

  int query_text(const char* sql, std::string& out) { return query_text(db.get(), sql, out); }

  // The first column of the first row of sql, as text.
  static int query_text(sqlite3* conn, const char* sql, std::string& out) {
    Statement s;
    int rc = prepare(conn, s, sql);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(s.get());
    if (rc == SQLITE_ROW) {
      const auto* text = sqlite3_column_text(s.get(), 0);
      out = text ? reinterpret_cast<const char*>(text) : "";
      return SQLITE_OK;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  int load() {
    Statement s;
    int rc = prepare(s, "SELECT key, value FROM prefs");
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
      std::string key(reinterpret_cast<const char*>(sqlite3_column_blob(s.get(), 0)),
                      static_cast<std::size_t>(sqlite3_column_bytes(s.get(), 0)));
      switch (sqlite3_column_type(s.get(), 1)) {
        case SQLITE_INTEGER: {
          const sqlite3_int64 v = sqlite3_column_int64(s.get(), 1);
          // Only a hand-edited file holds more than 32 bits; such a row reads as absent.
          if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max())
            cache.emplace(std::move(key), static_cast<std::int32_t>(v));
          break;
        }
        case SQLITE_FLOAT:
          cache.emplace(std::move(key), static_cast<float>(sqlite3_column_double(s.get(), 1)));
          break;
        case SQLITE_NULL:
          cache.emplace(std::move(key), std::numeric_limits<float>::quiet_NaN());
          break;
        case SQLITE_TEXT: {
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 1));
          const auto size = static_cast<std::size_t>(sqlite3_column_bytes(s.get(), 1));
          cache.emplace(std::move(key), std::string(text ? text : "", size));
          break;
        }
        default:  // a blob was never written by us
          break;
      }
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  // --- Writing -----------------------------------------------------------------------------

  // Runs op on the store's connection; the caller holds the log (writing). True when SQLite
  // took it.
  bool run(const Op& op) {
    const int rc = apply(op, upsert.get(), erase.get(), erase_all.get());
    if (rc == SQLITE_DONE) {
      ++disk_writes;
      failing = false;
      if (depth > 0)
        wrote_in_transaction = true;
      else
        note_commit();
      return true;
    }
    // The game never hears of a failed write (it has nothing to do about one); the value
    // stays readable for this run. One line per run of failures keeps the log readable when
    // the game writes every frame.
    if (!failing)
      log::error("Preference store " + path.string() + ": could not write \"" + (op.kind == Op::Clear ? "*" : op.key) +
                 "\" (" + describe(db.get(), rc) + ")");
    failing = true;
    if (depth > 0) broken = true;
    return false;
  }

  // A write of the game's. Outside a transaction it never waits for the store's thread: while
  // the thread holds the log (its checkpoint syncs the disk, and may take tens of milliseconds
  // when the disk is busy), the write goes to the deferred file, which keeps it against a
  // kill as the log would, and the thread puts it into the store once it is done. While any
  // wait there, later writes join them, so that they reach the store in the game's order.
  void write(const Op& op) {
    if (depth == 0) {
      std::unique_lock queue(deferred_lock);
      std::unique_lock held(writing, std::try_to_lock);
      if (!held.owns_lock()) {
        if (defer(op)) return;
      } else if (deferred.empty()) {
        queue.unlock();
        run(op);
        return;
      }
    }
    // In a transaction; or the file would not take the write (a full disk), or writes wait in
    // it still: this one waits its turn after them.
    std::lock_guard held(writing);
    if (depth > 0 || drain(db.get(), upsert.get(), erase.get(), erase_all.get())) {
      run(op);
      return;
    }
    std::lock_guard queue(deferred_lock);
    if (!defer(op)) run(op);
  }

  // Appends op to the deferred file (with deferred_lock held). False when the file would not
  // take it whole.
  bool defer(const Op& op) {
    if (deferred_fd < 0)
      deferred_fd = ::open((path.string() + kDeferredSuffix).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (deferred_fd < 0) return false;
    const std::string record = encode(op);
    const ssize_t wrote = ::write(deferred_fd, record.data(), record.size());
    if (wrote != static_cast<ssize_t>(record.size())) {
      // A part of a record is no record: it is read as the file's end, and the next append,
      // which would come after it, is kept from being lost behind it.
      if (wrote > 0 && ::ftruncate(deferred_fd, lseek(deferred_fd, 0, SEEK_END) - wrote) != 0) {
        ::close(deferred_fd);
        deferred_fd = -1;
      }
      return false;
    }
    deferred.push_back(op);
    ++disk_writes;
    note_commit();  // the thread wakes for it
    return true;
  }

  // Puts the deferred writes into the store on conn (with writing held), a transaction a
  // batch, and empties the file once none is left. deferred_lock is held only to take a batch,
  // so that the game, deferring more meanwhile, never waits on the disk through it. Until the
  // file is emptied it holds every batch: a killed run puts them in again at its next start,
  // in the same order and with nothing written in between, which ends the same. False when
  // they could not be kept: they wait, in the file too, for the next try.
  bool drain(sqlite3* conn, sqlite3_stmt* up, sqlite3_stmt* er, sqlite3_stmt* er_all) {
    std::unique_lock queue(deferred_lock);
    if (deferred.empty()) return true;
    while (!deferred.empty()) {
      std::vector<Op> batch;
      batch.swap(deferred);
      queue.unlock();
      int rc = sqlite3_exec(conn, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
      for (std::size_t i = 0; rc == SQLITE_OK && i < batch.size(); ++i)
        if ((rc = apply(batch[i], up, er, er_all)) == SQLITE_DONE) rc = SQLITE_OK;
      if (rc == SQLITE_OK) rc = sqlite3_exec(conn, "COMMIT", nullptr, nullptr, nullptr);
      queue.lock();
      if (rc != SQLITE_OK) {
        if (!sqlite3_get_autocommit(conn)) sqlite3_exec(conn, "ROLLBACK", nullptr, nullptr, nullptr);
        deferred.insert(deferred.begin(), std::make_move_iterator(batch.begin()), std::make_move_iterator(batch.end()));
        if (!checkpoint_failing.exchange(true))
          log::error("Preference store " + path.string() + ": could not put " + std::to_string(deferred.size()) +
                     " deferred writes into the store (" + describe(conn, rc) + "); they wait in " + path.string() +
                     kDeferredSuffix);
        return false;
      }
    }
    // Were the file kept, its writes would be read again at the next start, over newer ones.
    if (::ftruncate(deferred_fd, 0) != 0) {
      ::close(deferred_fd);
      deferred_fd = -1;
      std::error_code ec;
      fs::remove(path.string() + kDeferredSuffix, ec);
      if (ec)
        log::error("Preference store " + path.string() + ": could not empty " + path.string() + kDeferredSuffix +
                   " (" + ec.message() + ")");
    }
    note_commit();
    return true;
  }

  // What a run that was killed left in the deferred file goes into the store (or, for a store
  // that cannot be written, into this run's values), in one transaction, before anything else
  // is written; the file is removed once they are kept. A damaged end (a power cut) is set
  // aside with one line and the records before it kept.
  void take_deferred_file() {
    if (path.empty()) return;
    const fs::path file = path.string() + kDeferredSuffix;
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(file, ec))) return;
    const std::uintmax_t size = fs::file_size(file, ec);
    std::string bytes;
    bool whole = false;
    std::vector<Op> ops;
    if (!ec && size <= kMostDeferredBytes) {
      std::ifstream in(file, std::ios::binary);
      bytes.resize(static_cast<std::size_t>(size));
      if (in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) ops = decode(bytes, whole);
    }
    const bool kept = ops.empty() || transaction_of(ops);
    if (read_only || !kept) return;  // read again next time
    if (whole) {
      fs::remove(file, ec);
      return;
    }
    const fs::path target = aside_name(file);
    fs::rename(file, target, ec);
    log::error("Preference store " + path.string() + ": its deferred writes " + file.string() + " end in " +
               std::to_string(size - (ops.empty() ? 0 : encoded_size(ops))) +
               " bytes that are no sound record; kept the " + std::to_string(ops.size()) + " before them" +
               (ec ? ", and could not move the file aside (" + ec.message() + ")" : ", and moved it to " + target.string()));
  }

  static std::size_t encoded_size(const std::vector<Op>& ops) {
    std::size_t n = 0;
    for (const Op& op : ops) n += encode(op).size();
    return n;
  }

  bool transaction_of(const std::vector<Op>& ops) {
    const std::size_t mark = undo.size();
    begin();
    for (const Op& op : ops) {
      if (op.kind == Op::Set)
        put(op.key, op.value);
      else if (op.kind == Op::Remove)
        remove(op.key);
      else
        clear();
    }
    return commit(mark);
  }

  // After a failed write the rest of its transaction stays in memory until the transaction
  // is undone: SQLite may have rolled it back already, and a write then would commit alone.
  bool to_disk() const { return db && !broken; }

  void put(std::string_view key, Value value) {
    auto it = cache.find(key);
    if (it != cache.end() && same(it->second, value)) return;
    if (depth > 0)
      undo.push_back({std::string(key), it == cache.end() ? std::nullopt : std::optional<Value>(it->second)});
    if (to_disk()) write({Op::Set, std::string(key), value});
    if (it == cache.end())
      cache.emplace(std::string(key), std::move(value));
    else
      it->second = std::move(value);
  }

  void remove(std::string_view key) {
    auto it = cache.find(key);
    if (it == cache.end()) return;
    if (depth > 0) undo.push_back({it->first, std::move(it->second)});
    if (to_disk()) write({Op::Remove, std::string(key), {}});
    cache.erase(it);
  }

  void clear() {
    if (cache.empty()) return;
    if (depth > 0)
      for (auto& [key, value] : cache) undo.push_back({key, std::move(value)});
    if (to_disk()) write({Op::Clear, {}, {}});
    cache.clear();
  }

  // --- Transactions ------------------------------------------------------------------------

  bool step_control(Statement& s, const char* what) {
    if (!db) return true;
    std::lock_guard held(writing);
    // Writes still waiting in the deferred file come before the transaction's.
    if (depth == 0) drain(db.get(), upsert.get(), erase.get(), erase_all.get());
    const int rc = sqlite3_step(s.get());
    sqlite3_reset(s.get());
    if (rc == SQLITE_DONE) return true;
    log::error("Preference store " + path.string() + ": " + what + " failed (" + describe(db.get(), rc) +
               ")");
    return false;
  }

  void begin() {
    step_control(savepoint, "starting a transaction");
    ++depth;
  }

  // Puts the cache back as it was when the undo log had mark entries.
  void undo_to(std::size_t mark) {
    while (undo.size() > mark) {
      Undo& u = undo.back();
      if (u.before)
        cache.insert_or_assign(std::move(u.key), std::move(*u.before));
      else
        cache.erase(u.key);
      undo.pop_back();
    }
  }

  void roll_back(std::size_t mark) {
    // ROLLBACK TO keeps the savepoint open; RELEASE closes it (and ends an outermost one).
    step_control(rollback_to, "rolling back a transaction");
    step_control(release, "ending a rolled-back transaction");
    undo_to(mark);
    end_level();
  }

  bool commit(std::size_t mark) {
    const bool kept = !broken && step_control(release, "committing a transaction");
    if (!kept) {
      // All or nothing: what the disk did not take is not kept in memory either.
      if (db && !sqlite3_get_autocommit(db.get())) {
        if (depth > 1) {
          step_control(rollback_to, "rolling back");
          step_control(release, "ending a rolled-back transaction");
        } else {
          step_control(rollback, "rolling back");
        }
      }
      undo_to(mark);
    }
    end_level();
    return kept;
  }

  void end_level() {
    if (--depth > 0) return;
    broken = false;
    undo.clear();
    // A rolled-back transaction leaves nothing committed, and one more checkpoint is harmless.
    if (std::exchange(wrote_in_transaction, false)) note_commit();
    if (std::exchange(request_after_commit, false)) request_flush();
    if (std::exchange(flush_after_commit, false)) flush_now();
  }

  // --- Checkpoints -------------------------------------------------------------------------

  bool has_log() const { return db && !path.empty(); }

  void note_commit() {
    if (!has_log()) return;
    std::lock_guard guard(backlog_lock);
    if (!backlog.pending()) {
      backlog.since = Clock::now();
      backlog.frames = 0;
    }
    ++backlog.committed;
    // The thread sleeps until the first commit that it has to move, then for the settling time.
#if AXLE_PREFS_THREAD
    const std::uint64_t waiting = backlog.committed - backlog.moved;
    if (waiting == 1 || waiting == kMaxWaiting) wake.notify_one();
#endif
  }

  void request_flush() {
    if (!has_log()) return;
    if (depth > 0) {
      request_after_commit = true;
      return;
    }
    std::lock_guard guard(backlog_lock);
    if (!backlog.pending()) return;
    backlog.flush_to = backlog.committed;
#if AXLE_PREFS_THREAD
    wake.notify_one();
#endif
  }

  void flush_now() {
    if (!has_log()) return;
    // Uncommitted writes cannot be checkpointed: the flush waits for the transaction's end.
    if (depth > 0) {
      flush_after_commit = true;
      return;
    }
    std::lock_guard one_at_a_time(turn);
    {
      // What the thread could not put into the store goes in now, or it would miss this one.
      std::lock_guard held(writing);
      drain(db.get(), upsert.get(), erase.get(), erase_all.get());
    }
    const Step step = checkpoint_step(db.get(), SQLITE_CHECKPOINT_FULL);
    if (!step.ran) return;
    ++checkpoints;
#if AXLE_PREFS_THREAD
    // The game's next write would start the all-moved log over, and sync it, on its frame;
    // this one waits for the disk anyway.
    if (checkpointing == Checkpointing::Background && step.whole_log_moved) {
      std::lock_guard held(writing);
      start_log_over(db.get());
    }
#endif
  }

  // A checkpoint on the store's own connection (the thread has checkpoint_in_background).
  void checkpoint(int mode) {
    std::lock_guard one_at_a_time(turn);
    if (checkpoint_step(db.get(), mode).ran) ++checkpoints;
  }

  // One step on conn (the store's own, or the thread's) of everything committed so far, when
  // anything is waiting. A busy log (another process checkpointing it) or a reader in the way
  // leaves the rest for the next try, after the settling time.
  struct Step {
    bool ran = false;              // something was waiting to be moved
    bool whole_log_moved = false;  // and the log holds nothing that is not in the file
  };
  Step checkpoint_step(sqlite3* conn, int mode) {
    std::uint64_t target = 0;
    {
      std::lock_guard guard(backlog_lock);
      if (!backlog.pending()) return {};
      target = backlog.committed;
    }
    int frames = 0;
    int copied = 0;
    const int rc = sqlite3_wal_checkpoint_v2(conn, "main", mode, &frames, &copied);
    {
      std::lock_guard guard(backlog_lock);
      // A log of -1 frames is a connection that has not found the log: nothing was moved. Less
      // copied than logged is mostly the frame's writes made meanwhile (on the store's thread):
      // what was committed before the checkpoint began went in all the same.
      const bool complete =
          rc == SQLITE_OK && frames >= 0 && (copied == frames || backlog.committed > target);
      if (complete) backlog.moved = std::max(backlog.moved, target);
      backlog.stalled = !complete;
      // What was committed meanwhile, or is left over, settles from now on.
      backlog.since = Clock::now();
      backlog.frames = 0;
    }
    const bool failed = rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED;
    if (failed && !checkpoint_failing.exchange(true))
      log::error("Preference store " + path.string() + ": checkpoint failed (" + describe(conn, rc) + ")");
    else if (rc == SQLITE_OK)
      checkpoint_failing = false;
    return {true, rc == SQLITE_OK && frames > 0 && copied == frames};
  }

  // The frame's end: the writes of the last frames, once they have settled or a flush asked.
  void end_frame() {
    if (checkpointing != Checkpointing::BetweenFrames || !has_log() || depth > 0) return;
    {
      std::lock_guard guard(backlog_lock);
      if (!backlog.pending()) return;
      if (++backlog.frames < kSettleFrames && !backlog.urgent()) return;
    }
    checkpoint(SQLITE_CHECKPOINT_PASSIVE);
  }

  void pause() {
    if (checkpointing == Checkpointing::BetweenFrames) {
      if (has_log() && depth == 0) checkpoint(SQLITE_CHECKPOINT_PASSIVE);
    } else {
      request_flush();
    }
  }

  // --- The checkpointing thread ------------------------------------------------------------

  // Starts the thread on a connection of its own. Without threads, or when that connection
  // cannot be had, the store checkpoints between frames instead.
  void start_checkpointer(Checkpointing wanted) {
    checkpointing = Checkpointing::BetweenFrames;
    if (wanted != Checkpointing::Background || !has_log()) return;
#if AXLE_PREFS_THREAD
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    checkpointer_db.reset(raw);
    // A new connection checkpoints nothing (and says the log is empty) until it has read the
    // file and found the log: asking for the journal mode does that.
    std::string mode;
    std::string version;
    if (rc == SQLITE_OK) rc = query_text(raw, "PRAGMA journal_mode", mode);
    if (rc == SQLITE_OK) rc = query_text(raw, "PRAGMA user_version", version);
    // Its only writes are those that start the log over, which change nothing worth a sync.
    if (rc == SQLITE_OK) rc = sqlite3_exec(raw, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK && mode == "wal") {
      if ((rc = prepare(raw, thread_upsert, kUpsert)) == SQLITE_OK &&
          (rc = prepare(raw, thread_erase, kErase)) == SQLITE_OK)
        rc = prepare(raw, thread_erase_all, kEraseAll);
    }
    if (rc != SQLITE_OK || mode != "wal") {
      thread_upsert.reset();
      thread_erase.reset();
      thread_erase_all.reset();
      log::error("Preference store " + path.string() + ": no connection for checkpoints (" +
                 (rc != SQLITE_OK ? describe(raw, rc) : "journal mode " + mode) +
                 "); checkpointing between frames instead");
      checkpointer_db.reset();
      return;
    }
    restart_sql = "PRAGMA user_version=" + version;
    checkpointing = Checkpointing::Background;
    stopping = false;
    checkpointer = std::thread([this] { run_checkpointer(); });
#endif
  }

  void stop_checkpointer() {
#if AXLE_PREFS_THREAD
    if (checkpointer.joinable()) {
      {
        std::lock_guard guard(backlog_lock);
        stopping = true;
      }
      wake.notify_one();
      checkpointer.join();
    }
    thread_upsert.reset();
    thread_erase.reset();
    thread_erase_all.reset();
    checkpointer_db.reset();
#endif
  }

#if AXLE_PREFS_THREAD
  void run_checkpointer() {
    std::unique_lock lock(backlog_lock);
    while (!stopping) {
      if (!backlog.pending()) {
        wake.wait(lock);
      } else if (const auto due = backlog.since + kSettle; !backlog.urgent() && Clock::now() < due) {
        wake.wait_until(lock, due);
      } else {
        lock.unlock();
        checkpoint_in_background();
        lock.lock();
      }
    }
  }

  // The log starts over from its top at the first write that finds all of it moved, and that
  // write syncs the log's new header before it returns. And a game that writes faster than a
  // checkpoint takes never lets all of it be moved: the log grows without end. So the thread
  // holds the log through the whole checkpoint, moves all of it and starts it over itself,
  // with a write that changes nothing; the game's writes meanwhile wait in the deferred file,
  // never for the disk's syncs, and go into the store before the thread lets go.
  void checkpoint_in_background() {
    std::lock_guard one_at_a_time(turn);
    sqlite3* conn = checkpointer_db.get();
    std::lock_guard no_writes(writing);
    const Step step = checkpoint_step(conn, SQLITE_CHECKPOINT_PASSIVE);
    if (step.ran) {
      ++checkpoints;
      if (step.whole_log_moved) start_log_over(conn);
    }
    drain(conn, thread_upsert.get(), thread_erase.get(), thread_erase_all.get());
  }

  // Writes the file's user version as it is: the log starts over with that frame.
  void start_log_over(sqlite3* conn) {
    const int rc = sqlite3_exec(conn, restart_sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED &&
        !checkpoint_failing.exchange(true))
      log::error("Preference store " + path.string() + ": could not start the log over (" + describe(conn, rc) + ")");
  }
#endif
};

namespace {

// "prefs.sqlite.corrupt-20250101T120000Z", with a counter when that name is taken already.
fs::path aside_name(const fs::path& path) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  const std::string base = path.string() + ".corrupt-" + stamp;
  std::error_code ec;
  for (int n = 1;; ++n) {
    fs::path candidate = n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
    if (!fs::exists(fs::symlink_status(candidate, ec)) && !fs::exists(candidate.string() + "-wal", ec))
      return candidate;
  }
}

// Moves the file and its write-ahead log and index aside under one new name, so that the set
// still opens as a database. Returns the new name, or nothing when the file could not be moved.
std::optional<fs::path> move_aside(const fs::path& path, std::string& problem) {
  const fs::path target = aside_name(path);
  std::error_code ec;
  fs::rename(path, target, ec);
  if (ec) {
    problem = "could not move it aside: " + ec.message();
    return std::nullopt;
  }
  for (const char* suffix : {"-wal", "-shm", kDeferredSuffix}) {
    const fs::path from = path.string() + suffix;
    if (!fs::exists(fs::symlink_status(from, ec))) continue;
    fs::rename(from, target.string() + suffix, ec);
    // A log left behind would be replayed into the fresh file.
    if (ec) {
      problem =
          "moved it to " + target.string() + " but could not move " + from.string() + ": " + ec.message();
      return std::nullopt;
    }
  }
  return target;
}

// What lies beside the store that SQLite could not use is kept under a name of its own, and
// said so in one line, and the store opens as its file holds it: a log SQLite would not read
// (it would overwrite it with the next write), and a log or index that is not a file (SQLite
// would wait on a FIFO for ever).
void set_aside_what_sqlite_cannot_use(const fs::path& path) {
  if (!odd_kind(path).empty()) return;  // the store itself goes aside, companions and all
  for (const char* suffix : {"-wal", "-shm", kDeferredSuffix}) {
    const fs::path companion = path.string() + suffix;
    const bool is_log = std::string_view(suffix) == "-wal";
    const std::string name = is_log ? "write-ahead log" : suffix == kDeferredSuffix ? "deferred writes" : "index";
    std::string what;
    std::error_code ec;
    if (const std::string kind = odd_kind(companion); !kind.empty()) {
      what = "is " + kind + ", not a file";
    } else if (is_log && fs::is_regular_file(companion, ec) &&
               fs::file_size(companion, ec) > 0 && !ec && looks_like_a_database(path) &&
               !log_header_is_sound(companion)) {
      what = "is not a log SQLite can read";
    } else {
      continue;
    }
    const fs::path target = aside_name(companion);
    fs::rename(companion, target, ec);
    if (ec) {
      log::error("Preference store " + path.string() + ": its " + name + " " + companion.string() + " " + what +
                 ", and could not be moved aside (" + ec.message() + ")");
      continue;
    }
    log::error("Preference store " + path.string() + ": its " + name + " " + companion.string() + " " + what +
               "; moved it to " + target.string() + " and opened the store without it");
  }
}

}  // namespace

PreferenceStore::PreferenceStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PreferenceStore::~PreferenceStore() = default;

std::unique_ptr<PreferenceStore> PreferenceStore::open_in_memory() {
  auto impl = std::make_unique<Impl>();
  std::string reason;
  if (impl->open(reason) != Failure::None) {
    // Without SQLite at all the store still keeps values for the run, in its map alone.
    log::error("Preference store in memory: SQLite failed (" + reason + "); values live in a map only");
    impl->close();
  }
  return std::unique_ptr<PreferenceStore>(new PreferenceStore(std::move(impl)));
}

std::unique_ptr<PreferenceStore> PreferenceStore::open(const fs::path& path, Checkpointing checkpointing) {
  const std::string name = path.string();
  std::error_code ec;
  // A failure here shows up as a file that cannot be opened, just below.
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);

  set_aside_what_sqlite_cannot_use(path);
  auto impl = std::make_unique<Impl>();
  impl->path = path;
  std::string reason;
  Failure failure = impl->open(reason);
  std::string unwritable;  // why this run's writes cannot be kept, when they cannot
  if (failure == Failure::None && impl->read_only) unwritable = "is read-only (" + reason + ")";
  if (failure == Failure::Unusable && fs::exists(fs::symlink_status(path, ec))) {
    // SQLite could not open the file to write in it (a full disk, an I/O error): what it holds
    // is read as it is, and nothing about that failure says the file is damaged.
    std::string read_reason;
    failure = impl->open_read_only(reason, read_reason);
    if (failure == Failure::None)
      unwritable = "cannot be written (" + reason + ")";
    else
      reason += "; reading it: " + read_reason;
  }
  if (failure == Failure::None) {
    if (!unwritable.empty())
      log::warn("Preference store " + name + " " + unwritable +
                ": the game plays with the progress it holds, but nothing of this run can be saved");
    impl->take_deferred_file();
    impl->start_checkpointer(checkpointing);
    return std::unique_ptr<PreferenceStore>(new PreferenceStore(std::move(impl)));
  }
  impl->close();

  if (failure == Failure::Unusable) {
    if (!fs::exists(fs::symlink_status(path, ec))) {
      log::error("Preference store " + name + ": cannot create the file (" + reason +
                 "); this run keeps preferences in memory only");
    } else {
      log::warn("Preference store " + name + " could not be opened (" + reason +
                "); the file is left as it is, and this run keeps preferences in memory only");
    }
    return open_in_memory();
  }

  // Damaged: kept under another name, never deleted, and a fresh store takes its place.
  auto in_memory = [&](const std::string& why) {
    log::error("Preference store " + name + ": " + why + "; this run keeps preferences in memory only");
    return open_in_memory();
  };
  std::string problem;
  const std::optional<fs::path> moved = move_aside(path, problem);
  if (!moved) return in_memory("damaged (" + reason + ") and " + problem);

  std::string fresh_reason;
  if (impl->open(fresh_reason) != Failure::None) {
    impl->close();
    return in_memory("damaged (" + reason + "), moved it to " + moved->string() +
                     ", and a fresh file failed too (" + fresh_reason + ")");
  }
  log::error("Preference store " + name + " was damaged (" + reason + "); moved it to " + moved->string() +
             " and started a fresh store");
  impl->start_checkpointer(checkpointing);
  return std::unique_ptr<PreferenceStore>(new PreferenceStore(std::move(impl)));
}

std::int32_t PreferenceStore::get_int(std::string_view key, std::int32_t fallback) const {
  auto it = impl_->cache.find(key);
  if (it == impl_->cache.end()) return fallback;
  const auto* v = std::get_if<std::int32_t>(&it->second);
  return v ? *v : fallback;
}

float PreferenceStore::get_float(std::string_view key, float fallback) const {
  auto it = impl_->cache.find(key);
  if (it == impl_->cache.end()) return fallback;
  const auto* v = std::get_if<float>(&it->second);
  return v ? *v : fallback;
}

std::string PreferenceStore::get_text(std::string_view key, std::string_view fallback) const {
  auto it = impl_->cache.find(key);
  if (it != impl_->cache.end())
    if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
  return std::string(fallback);
}

void PreferenceStore::set_int(std::string_view key, std::int32_t value) { impl_->put(key, value); }
void PreferenceStore::set_float(std::string_view key, float value) { impl_->put(key, value); }
void PreferenceStore::set_text(std::string_view key, std::string_view value) {
  // Compare before building a Value, so that the skipped write of an equal text (the name
  // field stores its text every frame) allocates nothing.
  auto it = impl_->cache.find(key);
  if (it != impl_->cache.end())
    if (const auto* v = std::get_if<std::string>(&it->second); v && *v == value) return;
  impl_->put(key, std::string(value));
}

bool PreferenceStore::has(std::string_view key) const { return impl_->cache.find(key) != impl_->cache.end(); }
void PreferenceStore::remove(std::string_view key) { impl_->remove(key); }
void PreferenceStore::clear() { impl_->clear(); }

void PreferenceStore::flush() { impl_->request_flush(); }
void PreferenceStore::flush_now() { impl_->flush_now(); }

bool PreferenceStore::transaction(const std::function<void()>& fn) {
  Impl& s = *impl_;
  const std::size_t mark = s.undo.size();
  s.begin();
  try {
    fn();
  } catch (...) {
    s.roll_back(mark);
    throw;
  }
  return s.commit(mark);
}

bool PreferenceStore::keeps_writes() const { return impl_->has_log(); }
const fs::path& PreferenceStore::path() const { return impl_->path; }
std::uint64_t PreferenceStore::disk_writes() const { return impl_->disk_writes; }
std::uint64_t PreferenceStore::checkpoints() const { return impl_->checkpoints; }
Checkpointing PreferenceStore::checkpointing() const { return impl_->checkpointing; }

// The frame's last hook: what comes after it in the frame (destroys, a scene load) is taken up
// at the end of the next one.
void PreferenceStore::on_render(Engine&) { impl_->end_frame(); }

void PreferenceStore::on_application_pause(Engine&, bool paused) {
  // Going to the background may be the last chance the system gives us.
  if (paused) impl_->pause();
}

void PreferenceStore::on_application_quit(Engine&) { impl_->flush_now(); }

}  // namespace axle
