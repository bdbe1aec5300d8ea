#include "engine/core/Prefs.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <memory>
#include <system_error>
#include <thread>

#include "engine/core/Log.h"

namespace hh {
namespace {

namespace fs = std::filesystem;

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Keys are blobs so that any byte string, an empty one or one holding a NUL included, is stored and
// compared exactly.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key BLOB PRIMARY KEY NOT NULL, value INTEGER NOT NULL) "
    "WITHOUT ROWID";

// How long a call waits for another process that holds the store (another game sharing the data
// folder, a checkpoint): long enough to ride out a burst of writes, short enough not to look like
// a hang.
constexpr int kBusyTimeoutMs = 3000;

// Keys longer than this are shortened in log lines.
constexpr std::size_t kLoggedKeyBytes = 40;

// An open connection and the statements the store runs. Members are destroyed in reverse order, so
// the statements are finalized before the connection closes.
struct Store {
    DbHandle db;
    std::string path;  // empty in memory
    // In memory in place of a file that could not be used (or only read): changes are kept for
    // this run only, so they are not acknowledged as stored.
    bool standIn = false;
    Statement get;
    Statement set;
    Statement remove;
    Statement removeAll;
};

// Why a store could not be opened, worded for the log; `code` is SQLite's primary result code.
struct Failure {
    int code = SQLITE_OK;
    std::string reason;
};

struct OpenResult {
    std::unique_ptr<Store> store;
    Failure failure;
};

struct State {
    std::unique_ptr<Store> store;
    // The last failure a call logged. Repeats of it stay out of the log until a call succeeds, so a
    // store that fails on every frame's read writes one line, not one per frame.
    std::string lastLoggedFailure;
};

State& TheState() {
    static State state;
    return state;
}

std::string Reason(sqlite3* db, int rc) {
    std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    int primary = rc & 0xff;
    // SQLite's own words for these ("unable to open database file") hide the cause.
    if (db && (primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR)) {
        if (int err = sqlite3_system_errno(db); err != 0) {
            reason += ": ";
            reason += std::strerror(err);
        }
    }
    return reason;
}

Failure FailureOf(sqlite3* db, int rc) {
    return {rc & 0xff, Reason(db, rc)};
}

// Conditions of the moment rather than of the file: the file may be perfectly readable.
bool IsTransient(int code) {
    return code == SQLITE_BUSY || code == SQLITE_LOCKED || code == SQLITE_NOMEM || code == SQLITE_FULL ||
           code == SQLITE_INTERRUPT;
}

int Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

int Prepare(sqlite3* db, const char* sql, Statement& out) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    out.reset(statement);
    return rc;
}

int PrepareStatements(Store& store) {
    sqlite3* db = store.db.get();
    int rc = Prepare(db, "SELECT value FROM prefs WHERE key = ?1", store.get);
    if (rc == SQLITE_OK)
        rc = Prepare(db,
                     "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                     "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                     store.set);
    if (rc == SQLITE_OK) rc = Prepare(db, "DELETE FROM prefs WHERE key = ?1", store.remove);
    if (rc == SQLITE_OK) rc = Prepare(db, "DELETE FROM prefs", store.removeAll);
    return rc;
}

// Reads every page of the store at open, so that a damaged file is found (and set aside) now rather
// than by some later GetInt.
Failure Verify(sqlite3* db) {
    Statement count;
    int rc = Prepare(db, "SELECT count(*) FROM prefs", count);
    if (rc == SQLITE_OK) rc = sqlite3_step(count.get());
    if (rc != SQLITE_ROW) return FailureOf(db, rc);

    Statement check;
    rc = Prepare(db, "PRAGMA quick_check", check);
    if (rc == SQLITE_OK) rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) return FailureOf(db, rc);
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    std::string answer = text ? text : "";
    if (answer != "ok") return {SQLITE_CORRUPT, "integrity check failed: " + answer};
    return {};
}

OpenResult Connect(const std::string& filename) {
    auto store = std::make_unique<Store>();
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(filename.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    store->db.reset(db);
    if (rc != SQLITE_OK) return {nullptr, FailureOf(db, rc)};
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // The file is data, not code: a trigger or view planted in it must not run on our writes.
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    return {std::move(store), {}};
}

OpenResult OpenMemory() {
    OpenResult result = Connect(":memory:");
    if (!result.store) return result;
    sqlite3* db = result.store->db.get();
    int rc = Exec(db, kCreateTable);
    if (rc == SQLITE_OK) rc = PrepareStatements(*result.store);
    if (rc != SQLITE_OK) return {nullptr, FailureOf(db, rc)};
    return result;
}

// A read-only file is still a readable store: its values are copied into memory, where this run's
// changes can be made (and then lost) without touching the file.
OpenResult CopyToMemory(const Store& file) {
    OpenResult result = Connect(":memory:");
    if (!result.store) return result;
    sqlite3* db = result.store->db.get();
    sqlite3_backup* backup = sqlite3_backup_init(db, "main", file.db.get(), "main");
    if (!backup) return {nullptr, FailureOf(db, sqlite3_extended_errcode(db))};
    int rc = sqlite3_backup_step(backup, -1);
    int finished = sqlite3_backup_finish(backup);
    if (rc == SQLITE_DONE) rc = finished;
    if (rc == SQLITE_OK) rc = PrepareStatements(*result.store);
    if (rc != SQLITE_OK) return {nullptr, FailureOf(db, rc)};
    return result;
}

OpenResult OpenFile(const std::string& path) {
    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        return {nullptr,
                {SQLITE_CANTOPEN,
                 fs::is_directory(status) ? "a directory is in its place" : "not a regular file"}};
    }

    // SQLite deletes the write-ahead log of an empty main file without a word, and with it every
    // value the log holds: such a pair is a damaged store, to be set aside whole.
    if (fs::is_regular_file(status) && fs::file_size(path, ec) == 0 && !ec &&
        fs::file_size(path + "-wal", ec) > 0 && !ec)
        return {nullptr, {SQLITE_CORRUPT, "the file is empty but its write-ahead log is not"}};

    OpenResult result = Connect(path);
    if (!result.store) return result;
    Store& store = *result.store;
    store.path = path;
    sqlite3* db = store.db.get();
    // Closing the last connection folds the log into the file and deletes it; a file that fails the
    // checks below must be set aside exactly as it was found, log included.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // SQLite opens a file it may not write read-only; switching such a file to WAL would fail.
    bool readOnly = sqlite3_db_readonly(db, "main") == 1;
    int rc = readOnly ? SQLITE_OK : Exec(db, "PRAGMA journal_mode=WAL");
    if (rc == SQLITE_OK) rc = Exec(db, "PRAGMA synchronous=FULL");
    if (rc == SQLITE_OK) rc = Exec(db, kCreateTable);
    if (rc != SQLITE_OK) return {nullptr, FailureOf(db, rc)};
    if (Failure failure = Verify(db); failure.code != SQLITE_OK) return {nullptr, failure};
    if ((rc = PrepareStatements(store)) != SQLITE_OK) return {nullptr, FailureOf(db, rc)};
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return result;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// A hot journal or log left beside a fresh file would be replayed into it, so they move together.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

std::string AsideName(const std::string& path) {
    const std::string base = path + ".corrupt-" + std::to_string(std::time(nullptr));
    std::string name = base;
    for (int n = 2; Exists(name); ++n) name = base + "-" + std::to_string(n);
    return name;
}

// Renames the file and its companions to `dest`; on failure says what was left where it was.
bool MoveAside(const std::string& path, const std::string& dest, std::string& error) {
    std::error_code ec;
    fs::rename(path, dest, ec);
    if (ec) {
        error = "could not move it aside (" + ec.message() + ")";
        return false;
    }
    for (const char* suffix : kCompanions) {
        if (!Exists(path + suffix)) continue;
        fs::rename(path + suffix, dest + suffix, ec);
        if (ec) {
            error = "moved it to " + dest + " but not its " + suffix + " file (" + ec.message() + ")";
            return false;
        }
    }
    return true;
}

Store* Current() {
    if (!TheState().store) Prefs::OpenInMemory();
    return TheState().store.get();
}

// Binding by pointer is safe: every call steps and resets its statement before returning.
class Use {
public:
    explicit Use(sqlite3_stmt* statement) : statement_(statement) {}
    ~Use() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

    int BindKey(std::string_view key) {
        // An empty view's data may be null, which SQLite would store as NULL rather than an empty key.
        static const char empty = 0;
        return sqlite3_bind_blob64(statement_, 1, key.empty() ? &empty : key.data(), key.size(),
                                   SQLITE_STATIC);
    }

private:
    sqlite3_stmt* statement_;
};

// Runs one change as its own transaction; SQLITE_DONE when it is committed. BEGIN IMMEDIATE takes
// the write lock up front, waiting for other processes through the busy timeout: a plain statement
// starts as a reader, and when another process commits before it can write it fails at once
// ("database is locked") instead of waiting.
int Change(Store& store, sqlite3_stmt* statement) {
    sqlite3* db = store.db.get();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    for (;;) {
        int rc = Exec(db, "BEGIN IMMEDIATE");
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(statement);
            sqlite3_reset(statement);
            if (rc == SQLITE_DONE) {
                rc = Exec(db, "COMMIT");
                if (rc == SQLITE_OK) return SQLITE_DONE;
            }
            Exec(db, "ROLLBACK");
        }
        if ((rc & 0xff) != SQLITE_BUSY || std::chrono::steady_clock::now() >= deadline) return rc;
    }
}

// Whether a change that went through is where the caller was promised it would be.
bool Stored(const Store& store) {
    return !store.standIn;
}

std::string Quoted(std::string_view key) {
    if (key.size() <= kLoggedKeyBytes) return "\"" + Printable(key) + "\"";
    return "\"" + Printable(key.substr(0, kLoggedKeyBytes)) + "...\" (" + std::to_string(key.size()) +
           " bytes)";
}

std::string Where(const Store& store) {
    return store.path.empty() ? "the in-memory store" : store.path;
}

void Succeeded() {
    TheState().lastLoggedFailure.clear();
}

void ReportFailure(const std::string& line) {
    auto& state = TheState();
    if (line == state.lastLoggedFailure) return;
    state.lastLoggedFailure = line;
    Log(line);
}

void ReportFailure(const Store& store, const std::string& action, int rc, const char* outcome) {
    ReportFailure("Prefs: cannot " + action + " in " + Where(store) + " (" + Reason(store.db.get(), rc) +
                  "); " + outcome);
}

}  // namespace

bool Prefs::Open(const std::string& dataDir) {
    Close();
    auto startInMemory = [](const std::string& line) {
        Log(line + "; starting with an empty store in memory");
        OpenInMemory();
        if (TheState().store) TheState().store->standIn = true;
        return false;
    };
    if (dataDir.empty()) return startInMemory("Prefs: no data folder given");
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec)
        return startInMemory("Prefs: cannot create the data folder " + dataDir + " (" + ec.message() + ")");

    const std::string path = (fs::path(dataDir) / "prefs.sqlite3").string();
    fs::file_status before = fs::symlink_status(path, ec);
    const bool wasFile = fs::is_regular_file(fs::status(path, ec));

    // Another process opening or writing the same store holds its locks for moments; its lock is
    // waited out here as every change waits it out, or this run would fall back to memory.
    OpenResult opened = OpenFile(path);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    while (!opened.store && (opened.failure.code == SQLITE_BUSY || opened.failure.code == SQLITE_LOCKED) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        opened = OpenFile(path);
    }
    if (opened.store && sqlite3_db_readonly(opened.store->db.get(), "main") == 1) {
        OpenResult copy = CopyToMemory(*opened.store);
        if (!copy.store) {
            return startInMemory("Prefs: cannot copy the read-only store " + path + " (" +
                                 copy.failure.reason + ")");
        }
        Log("Prefs: " + path + " is read-only; using its values, changes made this run are not kept");
        copy.store->standIn = true;
        TheState().store = std::move(copy.store);
        return false;
    }
    if (opened.store) {
        TheState().store = std::move(opened.store);
        return true;
    }

    const char* verb = wasFile ? "read" : fs::exists(before) ? "use" : "create";
    std::string line = std::string("Prefs: cannot ") + verb + " " + path + " (" + opened.failure.reason + ")";
    if (!wasFile || IsTransient(opened.failure.code)) return startInMemory(line);

    const std::string dest = AsideName(path);
    std::string moveError;
    if (!MoveAside(path, dest, moveError)) return startInMemory(line + "; " + moveError);
    line += "; moved it to " + dest;

    OpenResult fresh = OpenFile(path);
    if (!fresh.store)
        return startInMemory(line + "; cannot create a new store (" + fresh.failure.reason + ")");
    Log(line + "; starting with an empty store");
    TheState().store = std::move(fresh.store);
    return false;
}

void Prefs::OpenInMemory() {
    Close();
    OpenResult opened = OpenMemory();
    if (!opened.store) {
        ReportFailure("Prefs: cannot create a store in memory (" + opened.failure.reason +
                      "); values set this run are lost");
    }
    TheState().store = std::move(opened.store);
}

void Prefs::Close() {
    auto& state = TheState();
    state.store.reset();
    state.lastLoggedFailure.clear();
}

int Prefs::GetInt(std::string_view key, int defaultValue) {
    Store* store = Current();
    if (!store) return defaultValue;
    Use use(store->get.get());
    int rc = use.BindKey(key);
    if (rc == SQLITE_OK) rc = sqlite3_step(store->get.get());
    if (rc == SQLITE_DONE) {
        Succeeded();
        return defaultValue;
    }
    if (rc != SQLITE_ROW) {
        ReportFailure(*store, "read key " + Quoted(key), rc, "using the default");
        return defaultValue;
    }
    // The type first: reading the value as an integer would convert it.
    const bool isInteger = sqlite3_column_type(store->get.get(), 0) == SQLITE_INTEGER;
    const sqlite3_int64 value = sqlite3_column_int64(store->get.get(), 0);
    if (!isInteger || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        ReportFailure("Prefs: key " + Quoted(key) + " in " + Where(*store) +
                      " does not hold a 32-bit integer; using the default");
        return defaultValue;
    }
    Succeeded();
    return static_cast<int>(value);
}

bool Prefs::SetInt(std::string_view key, int value) {
    Store* store = Current();
    if (!store) return false;
    Use use(store->set.get());
    int rc = use.BindKey(key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(store->set.get(), 2, value);
    if (rc == SQLITE_OK) rc = Change(*store, store->set.get());
    if (rc != SQLITE_DONE) {
        ReportFailure(*store, "store key " + Quoted(key), rc, "the value is not kept");
        return false;
    }
    Succeeded();
    return Stored(*store);
}

bool Prefs::HasKey(std::string_view key) {
    Store* store = Current();
    if (!store) return false;
    Use use(store->get.get());
    int rc = use.BindKey(key);
    if (rc == SQLITE_OK) rc = sqlite3_step(store->get.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        ReportFailure(*store, "read key " + Quoted(key), rc, "taking it as absent");
        return false;
    }
    Succeeded();
    return rc == SQLITE_ROW;
}

bool Prefs::DeleteKey(std::string_view key) {
    Store* store = Current();
    if (!store) return false;
    Use use(store->remove.get());
    int rc = use.BindKey(key);
    if (rc == SQLITE_OK) rc = Change(*store, store->remove.get());
    if (rc != SQLITE_DONE) {
        ReportFailure(*store, "delete key " + Quoted(key), rc, "the key is kept");
        return false;
    }
    Succeeded();
    return Stored(*store);
}

bool Prefs::DeleteAll() {
    Store* store = Current();
    if (!store) return false;
    Use use(store->removeAll.get());
    int rc = Change(*store, store->removeAll.get());
    if (rc != SQLITE_DONE) {
        ReportFailure(*store, "delete all keys", rc, "the keys are kept");
        return false;
    }
    Succeeded();
    return Stored(*store);
}

void Prefs::Save() {
    Store* store = TheState().store.get();
    if (!store || store->path.empty()) return;
    // Passive: a checkpoint that would have to wait for another connection is left for later
    // rather than stalling a frame.
    int rc = sqlite3_wal_checkpoint_v2(store->db.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY) {
        ReportFailure("Prefs: cannot checkpoint " + store->path + " (" + Reason(store->db.get(), rc) +
                      "); its values stay in the write-ahead log");
        return;
    }
    Succeeded();
}

std::string Prefs::Path() {
    const Store* store = TheState().store.get();
    return store ? store->path : std::string();
}

}  // namespace hh
