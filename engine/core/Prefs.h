#pragma once

#include <string>
#include <string_view>

namespace hh {

// The game's preferences store: named 32-bit integers that outlive the process (unlocked levels,
// settings, ad counters). One store per process, kept in <data folder>/prefs.sqlite3. Every SetInt
// is its own durable transaction, so a value survives the process being killed the moment the call
// returns; Save only folds the write-ahead log into the main file.
//
// The store never takes the game down. A file that cannot be opened or read is reported in one log
// line, moved aside to prefs.sqlite3.corrupt-<unix time> (with its -wal and -shm companions) and
// replaced by an empty store; a store that can be read is never moved or cleared. When no file can
// be used the game runs on an empty store in memory. Later failures of a single call are logged
// and the call gives the default.
//
// Several processes may share one data folder (two games, a game and a tool): every change takes
// the store's write lock for its own short transaction, waiting up to a few seconds for the other
// writers, so no acknowledged write is lost to them. A trigger or view found in the file never
// runs.
//
// Keys are arbitrary byte strings, compared exactly. Single-threaded: call from the main thread.
class Prefs {
public:
    Prefs() = delete;

    // Opens (creating the folder and the file as needed) <dataDir>/prefs.sqlite3, closing any store
    // already open. False, after one log line, when that file could not be used; the store is then
    // a fresh one, on disk where possible and in memory otherwise.
    static bool Open(const std::string& dataDir);
    // An empty store that lives until Close, for tests and runs without a data folder. A call made
    // while no store is open opens one of these.
    static void OpenInMemory();
    static void Close();

    [[nodiscard]] static int GetInt(std::string_view key, int defaultValue = 0);
    // Each change answers whether it reached the store: true once it is durable in the file (or in
    // the in-memory store a run without a data folder asked for); false after a failure, which is
    // logged and leaves the store as it was, and for a stand-in store in memory (the file could not
    // be used, or only read), which keeps the change for this run only. The game may ignore the
    // answer; a tool that reports success must not.
    static bool SetInt(std::string_view key, int value);
    [[nodiscard]] static bool HasKey(std::string_view key);
    static bool DeleteKey(std::string_view key);
    static bool DeleteAll();

    // Checkpoints the write-ahead log into the main file without waiting on other connections.
    // Values are durable without it.
    static void Save();

    // The file in use; empty when the store is in memory.
    [[nodiscard]] static std::string Path();
};

}  // namespace hh
