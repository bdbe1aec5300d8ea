/*
 * Exercises a persistent store of integer settings kept in an SQLite file, through opening,
 * changing, closing and reopening it under normal and failing conditions. Prefs is state shared by
 * the whole process, so the fixture closes it around each test and gives each a fresh folder.
 * Guards lower the process's rights or file size limit for a scope to provoke failures, and forked
 * children are killed to imitate crashes. Outcomes are judged by return values, by reading back
 * after a reopen, by the files left in the folder and by the captured log lines, where an empty
 * capture means nothing was reported.
 */
#include "engine/core/Prefs.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace hh {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Owns a fresh folder and deletes it with its contents on destruction. Copying is disabled, since
// two owners would delete the same folder. If creation fails, path stays empty and the destructor
// does nothing.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "hh-prefs-XXXXXX").string();
        // mkdtemp replaces the X's inside the buffer itself, so pattern holds the real folder name
        // only after the call succeeds.
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~TempDir() {
        // The error_code overload keeps a failed removal from throwing out of a destructor.
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string Store() const { return path + "/prefs.sqlite3"; }

    std::string path;
};

// Gives nullopt for a file that cannot be opened, so a missing or unreadable file never compares
// equal to an empty one.
std::optional<std::string> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<std::string> FilesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Keeps the sorted order of FilesIn. A main file's name is a prefix of its "-wal" and "-shm"
// companions' names, so it sorts before them and is the front element.
std::vector<std::string> SetAside(const std::string& dir) {
    std::vector<std::string> names = FilesIn(dir);
    std::erase_if(names, [](const std::string& name) { return name.find(".corrupt-") == std::string::npos; });
    return names;
}

// Root passes every permission check, so tests of what an ordinary account meets drop the override
// from this thread's effective capabilities while the guard lives.
class PermissionBitsBind {
public:
    PermissionBitsBind() {
        // Without the saved set there is nothing to restore, so the guard leaves the capabilities
        // alone and dropped_ stays false.
        if (syscall(SYS_capget, &header_, saved_) != 0) return;
        // Version 3 of the capability interface spreads the set over two 32-bit words. Both
        // capabilities cleared here have numbers below 32, so they sit in word 0.
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        // Only the effective bits are cleared. The permitted set keeps them, which is what lets
        // the destructor raise them again.
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        dropped_ = syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~PermissionBitsBind() {
        if (dropped_) syscall(SYS_capset, &header_, saved_);
    }
    PermissionBitsBind(const PermissionBitsBind&) = delete;
    PermissionBitsBind& operator=(const PermissionBitsBind&) = delete;

    // Whether a file with `mode` really refuses `flags` here.
    static bool Refuses(const std::string& path, int flags) {
        // Asks the kernel by really opening the file, because mode bits alone do not tell whether
        // this account is bound by them. A test skips its check when the open succeeds.
        int fd = ::open(path.c_str(), flags);
        if (fd >= 0) ::close(fd);
        return fd < 0;
    }

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
};

// Leaves a closed store behind, and replaces whatever store was open before, since Prefs holds one
// at a time. Results are not checked here; the tests find out when they open the store.
void MakeStore(const std::string& dir, const std::map<std::string, int>& values) {
    Prefs::Open(dir);
    for (const auto& [key, value] : values) Prefs::SetInt(key, value);
    Prefs::Close();
}

// Gives each test a closed Prefs, an empty capture and its own folder. TearDown runs before the
// dir member is destroyed, so the store is closed before its files are removed.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path.empty());
        Prefs::Close();
        LogSinks::ClearCaptured();
    }
    void TearDown() override { Prefs::Close(); }

    TempDir dir;
};

TEST_F(PrefsTest, KeysOfAnyFormRoundTripAcrossReopen) {
    // Pairs that a careless store would merge stand side by side: if keys were cut at the NUL,
    // "nul\0inside" would become "nul" and read back 6 instead of 5, and if case were ignored,
    // "Level" would read back 8 instead of 7.
    const std::vector<std::pair<std::string, int>> entries = {
        {"levelReached", 3},
        {"", -1},
        {"it's \"quoted\"", INT_MAX},
        {"'); DROP TABLE prefs; --", INT_MIN},
        {"ключ 🔑", 0},
        {"tab\tand\nnewline", 17},
        {std::string("nul\0inside", 10), 5},
        {"nul", 6},
        {"Level", 7},
        {"level", 8},
        {std::string(5000, 'k'), 9},
    };
    ASSERT_TRUE(Prefs::Open(dir.path));
    EXPECT_EQ(Prefs::Path(), dir.Store());
    for (const auto& [key, value] : entries) Prefs::SetInt(key, value);
    Prefs::Close();

    ASSERT_TRUE(Prefs::Open(dir.path));
    for (const auto& [key, value] : entries) {
        SCOPED_TRACE(key.substr(0, 30));
        EXPECT_TRUE(Prefs::HasKey(key));
        // The default 12345 is not among the stored values, so a lost key cannot pass by accident.
        // With a default of 0 the entry that stores 0 would.
        EXPECT_EQ(Prefs::GetInt(key, 12345), value);
    }
    EXPECT_THAT(LogSinks::TakeCaptured(), ::testing::IsEmpty());
}

TEST_F(PrefsTest, ChangesPersistAcrossReopen) {
    struct Case {
        const char* name;
        // A plain function pointer, so the changes cannot capture anything and act on whichever
        // store Prefs has open at that moment.
        void (*change)();
        std::map<std::string, int> expected;
    };
    const Case cases[] = {
        {"overwrite", [] { Prefs::SetInt("b", 20); }, {{"a", 1}, {"b", 20}, {"c", 3}}},
        {"delete one key", [] { Prefs::DeleteKey("b"); }, {{"a", 1}, {"c", 3}}},
        {"delete an absent key", [] { Prefs::DeleteKey("zzz"); }, {{"a", 1}, {"b", 2}, {"c", 3}}},
        {"delete all", [] { Prefs::DeleteAll(); }, {}},
        {"delete all then set",
         [] {
             Prefs::DeleteAll();
             Prefs::SetInt("d", 4);
         },
         {{"d", 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir caseDir;
        MakeStore(caseDir.path, {{"a", 1}, {"b", 2}, {"c", 3}});
        // The change is made to a reopened store, so it has to act on values that came from disk,
        // and it is closed and reopened once more before the result is read.
        ASSERT_TRUE(Prefs::Open(caseDir.path));
        c.change();
        Prefs::Close();

        ASSERT_TRUE(Prefs::Open(caseDir.path));
        // All keys are probed in each case, including "zzz", so deleting an absent key must not
        // create it and deleting "b" must not touch its neighbours.
        for (const char* key : {"a", "b", "c", "d", "zzz"}) {
            auto found = c.expected.find(key);
            EXPECT_EQ(Prefs::HasKey(key), found != c.expected.end()) << key;
            // No case stores -99, so getting it back proves that the default was used.
            EXPECT_EQ(Prefs::GetInt(key, -99), found != c.expected.end() ? found->second : -99) << key;
        }
        Prefs::Close();
    }
    EXPECT_THAT(LogSinks::TakeCaptured(), ::testing::IsEmpty());
}

TEST_F(PrefsTest, AbsentKeyGivesTheDefault) {
    ASSERT_TRUE(Prefs::Open(dir.path));
    EXPECT_EQ(Prefs::GetInt("missing"), 0);
    EXPECT_EQ(Prefs::GetInt("missing", 7), 7);
    EXPECT_FALSE(Prefs::HasKey("missing"));
}

TEST_F(PrefsTest, StoreUsedWithoutOpenLivesOnlyInMemory) {
    Prefs::SetInt("x", 1);
    EXPECT_EQ(Prefs::GetInt("x"), 1);
    EXPECT_EQ(Prefs::Path(), "");
    Prefs::Close();
    // Close discards a store that lived in memory, and asking afterwards finds a new, empty one.
    EXPECT_FALSE(Prefs::HasKey("x"));

    Prefs::OpenInMemory();
    Prefs::SetInt("y", 2);
    EXPECT_EQ(Prefs::GetInt("y"), 2);
    // Opening a folder replaces the memory store; values set there are not carried over into the
    // file.
    ASSERT_TRUE(Prefs::Open(dir.path));
    EXPECT_FALSE(Prefs::HasKey("y"));
    EXPECT_THAT(LogSinks::TakeCaptured(), ::testing::IsEmpty());
}

TEST_F(PrefsTest, SaveFoldsTheLogIntoTheMainFile) {
    ASSERT_TRUE(Prefs::Open(dir.path));
    Prefs::SetInt("saved", 77);
    Prefs::Save();
    // Until the checkpoint the value lives only in prefs.sqlite3-wal; a copy of the main file alone
    // has it only if Save folded it in.
    TempDir copy;
    // The copy has to be taken before Close. SQLite also checkpoints when the last connection
    // closes, which would hide a Save that did nothing.
    fs::copy_file(dir.Store(), copy.Store());
    Prefs::Close();

    ASSERT_TRUE(Prefs::Open(copy.path));
    EXPECT_EQ(Prefs::GetInt("saved"), 77);
}

TEST_F(PrefsTest, ValueSetSurvivesTheProcessBeingKilledRightAfter) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // The fork happens while Prefs is closed, because an SQLite connection must not be carried
    // across a fork. The child opens its own.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        char opened = Prefs::Open(dir.path) ? 'y' : 'n';
        Prefs::SetInt("durable", 1234);
        // The byte is sent after SetInt has returned, so once the parent reads it the value must
        // already be durable. The child then waits in pause and never reaches Close, which would
        // tidy up the log.
        if (write(fds[1], &opened, 1) != 1) _exit(1);
        for (;;) pause();
    }
    // With the parent's write end closed, read returns 0 if the child dies early instead of
    // blocking forever.
    close(fds[1]);
    char opened = 0;
    ssize_t got = read(fds[0], &opened, 1);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(fds[0]);

    ASSERT_EQ(got, 1);
    EXPECT_EQ(opened, 'y');
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    // The killed process never checkpointed: reading the value back means recovering its log.
    EXPECT_TRUE(fs::exists(dir.Store() + "-wal"));
    ASSERT_TRUE(Prefs::Open(dir.path));
    EXPECT_EQ(Prefs::GetInt("durable"), 1234);
    EXPECT_THAT(LogSinks::TakeCaptured(), ::testing::IsEmpty());
}

TEST_F(PrefsTest, UnusableStoreIsReportedSetAsideAndReplaced) {
    // Each case builds a broken store in a fresh folder. The reason is a substring the single log
    // line must contain, and setAside tells whether the files are to be moved away or, for a
    // directory, left where they are.
    struct Case {
        const char* name;
        void (*make)(const TempDir& dir);
        bool unreadable;  // made mode 000 after it is written
        const char* reason;
        bool setAside;
    };
    const Case cases[] = {
        {"garbage bytes", [](const TempDir& d) { WriteBytes(d.Store(), std::string(4096, 'G')); }, false,
         "(file is not a database)", true},
        {"garbage with its -wal and -shm",
         [](const TempDir& d) {
             WriteBytes(d.Store(), std::string(4096, 'G'));
             WriteBytes(d.Store() + "-wal", "old log");
             WriteBytes(d.Store() + "-shm", "old index");
         },
         false, "(file is not a database)", true},
        {"damaged table pages",
         [](const TempDir& d) {
             std::map<std::string, int> values;
             for (int i = 0; i < 50; ++i) values["key" + std::to_string(i)] = i;
             MakeStore(d.path, values);
             std::fstream file(d.Store(), std::ios::in | std::ios::out | std::ios::binary);
             // The first 4096 bytes, which include the SQLite header, stay intact, so the file
             // still passes as a database. The bytes from 4096 up to 12287 are overwritten, and
             // the damage shows only when those pages are read.
             file.seekp(4096);
             file << std::string(2 * 4096, '\xA5');
         },
         false, "malformed", true},
        {"no permission to read it",
         [](const TempDir& d) {
             MakeStore(d.path, {{"a", 1}});
         },
         true, "Permission denied", true},
        {"a directory in its place", [](const TempDir& d) { fs::create_directory(d.Store()); }, false,
         "(a directory is in its place)", false},
    };
    std::vector<std::string> skipped;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir caseDir;
        c.make(caseDir);
        std::map<std::string, std::string> original;
        for (const char* suffix : {"", "-wal", "-shm"}) {
            const std::string file = caseDir.Store() + suffix;
            // The bytes are read before the mode is changed below, as they could not be read
            // afterwards. Suffixes without a regular file get no entry and are not looked for
            // later.
            if (fs::is_regular_file(file)) original[suffix] = ReadBytes(file).value();
        }
        PermissionBitsBind bitsBind;
        if (c.unreadable) {
            chmod(caseDir.Store().c_str(), 0);
            if (!PermissionBitsBind::Refuses(caseDir.Store(), O_RDONLY)) {
                skipped.push_back(c.name);
                // Only this case is given up. The others still run, and the skip is declared after
                // the loop so that it cannot hide their results.
                continue;
            }
        }
        // Drops whatever was logged while the broken store was being made, so that the count of
        // one line concerns this Open alone.
        LogSinks::ClearCaptured();

        // False means that the stored values could not be used, not that Prefs is unusable: the
        // rest of the case sets and reads a value.
        EXPECT_FALSE(Prefs::Open(caseDir.path));
        std::vector<std::string> lines = LogSinks::TakeCaptured();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_THAT(lines[0], HasSubstr(caseDir.Store()));
        EXPECT_THAT(lines[0], HasSubstr(c.reason));
        EXPECT_THAT(lines[0], HasSubstr("starting with an empty store"));

        std::vector<std::string> aside = SetAside(caseDir.path);
        if (c.setAside) {
            ASSERT_FALSE(aside.empty());
            const std::string moved = caseDir.path + "/" + aside.front();
            // The companions must share the main file's new name, as in X, X-shm and X-wal,
            // because SQLite finds a log by the name of its database.
            for (const std::string& name : aside) EXPECT_THAT(name, ::testing::StartsWith(aside.front()));
            EXPECT_THAT(moved, HasSubstr("/prefs.sqlite3.corrupt-"));
            EXPECT_THAT(lines[0], HasSubstr("moved it to " + moved + ";"));
            for (const auto& [suffix, bytes] : original) {
                // A store made mode 000 may still have that mode after the move, and its bytes
                // could not be compared without this.
                chmod((moved + suffix).c_str(), 0600);
                // The -shm index is only a cache of the log, rebuilt by whoever opens the file.
                if (suffix != std::string("-shm")) {
                    // ReadBytes gives nullopt for a missing file, which is unequal to any string,
                    // so a lost file fails here as well.
                    EXPECT_EQ(ReadBytes(moved + suffix), bytes) << suffix;
                }
                EXPECT_TRUE(fs::exists(moved + suffix)) << suffix;
            }
            EXPECT_EQ(Prefs::Path(), caseDir.Store());
        } else {
            EXPECT_THAT(aside, ::testing::IsEmpty());
            EXPECT_TRUE(fs::is_directory(caseDir.Store()));
            EXPECT_EQ(Prefs::Path(), "");
        }

        EXPECT_FALSE(Prefs::HasKey("a"));
        Prefs::SetInt("after", 5);
        EXPECT_EQ(Prefs::GetInt("after"), 5);
        Prefs::Close();
        if (c.setAside) {
            // The replacement is a sound store on disk: it opens without complaint and still has
            // the value set after the failure. The directory case is left out, since its values
            // lived only in memory.
            EXPECT_TRUE(Prefs::Open(caseDir.path));
            EXPECT_EQ(Prefs::GetInt("after"), 5);
            Prefs::Close();
        }
        EXPECT_THAT(LogSinks::TakeCaptured(), ::testing::IsEmpty());
    }
    if (!skipped.empty()) GTEST_SKIP() << "permission bits do not bind here: " << skipped.front();
}

TEST_F(PrefsTest, ReadableStoreIsNeverSetAside) {
    struct Case {
        const char* name;
        void (*make)(const TempDir& dir);
        std::map<std::string, int> expected;
    };
    const Case cases[] = {
        {"an empty file", [](const TempDir& d) { WriteBytes(d.Store(), ""); }, {}},
        {"a closed store",
         [](const TempDir& d) {
             MakeStore(d.path, {{"a", 1}, {"b", 2}});
         },
         {{"a", 1}, {"b", 2}}},
        {"a store whose last write is only in its log",
         [](const TempDir& d) {
             // The source store is still open while its files are copied. Closing it first would
             // fold the log into the main file, and the copy would no longer have a value that is
             // in the log alone. Prefs is closed before the live folder is deleted.
             TempDir live;
             Prefs::Open(live.path);
             Prefs::SetInt("a", 1);
             fs::copy_file(live.Store(), d.Store());
             fs::copy_file(live.Store() + "-wal", d.Store() + "-wal");
             Prefs::Close();
         },
         {{"a", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir caseDir;
        c.make(caseDir);
        LogSinks::ClearCaptured();

        // True, a silent capture and no ".corrupt-" file together show that the store was taken as
        // sound. An empty file counts as a new store.
        EXPECT_TRUE(Prefs::Open(caseDir.path));
        for (const char* key : {"a", "b"}) {
            auto found = c.expected.find(key);
            EXPECT_EQ(Prefs::GetInt(key, -1), found != c.expected.end() ? found->second : -1) << key;
        }
        Prefs::Close();
        EXPECT_THAT(LogSinks::TakeCaptured(), ::testing::IsEmpty());
        EXPECT_THAT(SetAside(caseDir.path), ::testing::IsEmpty());
    }
}

TEST_F(PrefsTest, ReadOnlyStoreIsReadButNotChanged) {
    MakeStore(dir.path, {{"a", 1}});
    // Read before the open, so the comparison at the end covers anything that opening, setting or
    // closing might write.
    const std::optional<std::string> before = ReadBytes(dir.Store());
    PermissionBitsBind bitsBind;
    chmod(dir.Store().c_str(), 0444);
    // Asks for write access, since reading is still allowed with mode 0444.
    if (!PermissionBitsBind::Refuses(dir.Store(), O_RDWR)) GTEST_SKIP() << "permission bits do not bind here";
    LogSinks::ClearCaptured();

    EXPECT_FALSE(Prefs::Open(dir.path));
    std::vector<std::string> lines = LogSinks::TakeCaptured();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], HasSubstr(dir.Store() + " is read-only"));
    EXPECT_EQ(Prefs::GetInt("a"), 1);
    // The new value is visible for the rest of the run, 2 in place of 1, yet the bytes on disk
    // must remain the ones saved above.
    Prefs::SetInt("a", 2);
    EXPECT_EQ(Prefs::GetInt("a"), 2);
    Prefs::Close();

    EXPECT_EQ(ReadBytes(dir.Store()), before);
    EXPECT_THAT(SetAside(dir.path), ::testing::IsEmpty());
    EXPECT_THAT(LogSinks::TakeCaptured(), ::testing::IsEmpty());
}

// Files may grow no further than this while the guard lives; writes past it fail as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
        // write fail with an error that the caller can handle.
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limited = old_;
        // Only the soft limit is lowered. The hard limit is kept, so the destructor can raise the
        // soft one again without privileges.
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        // The limit is lifted before the handler returns, so the default action is not in force
        // while the low limit still applies.
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    sighandler_t oldHandler_;
};

TEST_F(PrefsTest, FailedWriteIsLoggedOnceAndTheStoreGoesOn) {
    ASSERT_TRUE(Prefs::Open(dir.path));
    Prefs::SetInt("before", 1);
    // A key of 1 MiB cannot fit in a file limited to 256 KiB, while short keys still can.
    const std::string huge(1 << 20, 'h');
    {
        FileSizeLimit limit(256 * 1024);
        Prefs::SetInt(huge, 2);
        // Repeats the same failing write: the capture must still hold one line, not two.
        Prefs::SetInt(huge, 2);
        std::vector<std::string> lines = LogSinks::TakeCaptured();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_THAT(lines[0], HasSubstr("Prefs: cannot store key \"hhhh"));
        EXPECT_THAT(lines[0], HasSubstr(dir.Store()));
        // A failed write leaves no trace in memory either, unlike a change to a read-only store,
        // which stays visible for the run.
        EXPECT_FALSE(Prefs::HasKey(huge));
        EXPECT_EQ(Prefs::GetInt(huge, -1), -1);
        // Written while the limit is still in force, so it shows that the failed write did not
        // leave the open store stuck.
        Prefs::SetInt("after", 3);
    }
    EXPECT_EQ(Prefs::GetInt("after"), 3);
    Prefs::Close();

    ASSERT_TRUE(Prefs::Open(dir.path));
    EXPECT_EQ(Prefs::GetInt("before"), 1);
    EXPECT_EQ(Prefs::GetInt("after"), 3);
    EXPECT_FALSE(Prefs::HasKey(huge));
    EXPECT_THAT(LogSinks::TakeCaptured(), ::testing::IsEmpty());
}

// Runs SQL on a store file directly, as a tool or an attacker might.
void RunSql(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // The message is null when the SQL succeeded, and sqlite3_free accepts null.
    sqlite3_free(error);
    sqlite3_close(db);
}

// A change is acknowledged only when it reached the store the caller was promised.
TEST_F(PrefsTest, AChangeIsAcknowledgedOnlyWhenItReachedTheStore) {
    // A store that works, on disk and in memory by choice, takes every change.
    ASSERT_TRUE(Prefs::Open(dir.path));
    EXPECT_TRUE(Prefs::SetInt("a", 1));
    EXPECT_TRUE(Prefs::DeleteKey("a"));
    EXPECT_TRUE(Prefs::DeleteAll());
    Prefs::OpenInMemory();
    // Memory was asked for here, so keeping the value there fulfils the promise. Further down
    // memory is a fallback for a folder that could not be opened, and SetInt returns false
    // although the value can be read.
    EXPECT_TRUE(Prefs::SetInt("a", 1));
    Prefs::Close();

    // A directory where the shared-memory file should be: the store reads, but cannot write.
    MakeStore(dir.path, {{"kept", 7}});
    fs::create_directory(dir.Store() + "-shm");
    Prefs::Open(dir.path);
    LogSinks::ClearCaptured();
    // All three kinds of change must be refused, and the value read afterwards shows that neither
    // delete took effect.
    EXPECT_FALSE(Prefs::SetInt("b", 2));
    EXPECT_FALSE(Prefs::DeleteKey("kept"));
    EXPECT_FALSE(Prefs::DeleteAll());
    EXPECT_EQ(Prefs::GetInt("kept"), 7);
    EXPECT_GE(LogSinks::TakeCaptured().size(), 1u);
    Prefs::Close();
    // Takes the obstacle away so that the same folder can be opened normally for the full-disk
    // case below.
    fs::remove(dir.Store() + "-shm");

    // A data folder that is a file: the run goes on in memory, and says the change is not stored.
    TempDir other;
    WriteBytes(other.path + "/notafolder", "x");
    EXPECT_FALSE(Prefs::Open(other.path + "/notafolder"));
    EXPECT_FALSE(Prefs::SetInt("c", 3));
    EXPECT_EQ(Prefs::GetInt("c"), 3) << "the run keeps it in memory";

    // A full disk.
    ASSERT_TRUE(Prefs::Open(dir.path));
    // Lives until the end of the test body, so the limit is lifted again before TearDown closes
    // the store.
    FileSizeLimit limit(64 * 1024);
    EXPECT_FALSE(Prefs::SetInt(std::string(1 << 20, 'h'), 2));
}

// SQLite deletes the log of an empty main file, and every value in it: the pair is set aside whole
// instead, with a line that says so.
TEST_F(PrefsTest, AnEmptyStoreBesideAFullLogIsSetAsideNotEmptiedSilently) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child stands in for a run that crashed: it writes twenty values, reports, and is killed
    // before it can close the store, which leaves the values in the log.
    if (child == 0) {
        close(fds[0]);
        Prefs::Open(dir.path);
        for (int i = 0; i < 20; ++i) Prefs::SetInt("k" + std::to_string(i), i);
        if (write(fds[1], "y", 1) != 1) _exit(1);
        for (;;) pause();
    }
    close(fds[1]);
    char done = 0;
    // Waits until all the writes are done; killing the child earlier could leave a log with fewer
    // values or none.
    ASSERT_EQ(read(fds[0], &done, 1), 1);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(fds[0]);
    ASSERT_GT(fs::file_size(dir.Store() + "-wal"), 0u);
    // Empties the main file and leaves the log full, the pair this test is about. The size check
    // above makes sure that there is a log worth keeping.
    fs::resize_file(dir.Store(), 0);
    const std::optional<std::string> log = ReadBytes(dir.Store() + "-wal");

    EXPECT_FALSE(Prefs::Open(dir.path));
    std::vector<std::string> lines = LogSinks::TakeCaptured();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], HasSubstr("the file is empty but its write-ahead log is not"));
    std::vector<std::string> aside = SetAside(dir.path);
    // Narrows the list to the log, whose bytes must match the copy taken before Open.
    std::erase_if(aside, [](const std::string& name) { return !name.ends_with("-wal"); });
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(dir.path + "/" + aside[0]), log) << "the log is set aside as it was";
}

// The store is data: a trigger planted in it never runs on the game's writes.
TEST_F(PrefsTest, ATriggerPlantedInTheStoreNeverRuns) {
    MakeStore(dir.path, {{"victim", 1}});
    // If the triggers ran, the insert of "new" would turn victim from 1 into 666, and the delete
    // would abort. SQLite never treats text as equal to a blob, so the cast is needed to match a
    // key held as a blob.
    RunSql(dir.Store(),
           "CREATE TRIGGER tamper AFTER INSERT ON prefs BEGIN "
           "UPDATE prefs SET value = 666 WHERE key = CAST('victim' AS BLOB); END;"
           "CREATE TRIGGER refuse BEFORE DELETE ON prefs BEGIN SELECT RAISE(ABORT, 'no'); END;");
    ASSERT_TRUE(Prefs::Open(dir.path));
    EXPECT_TRUE(Prefs::SetInt("new", 2));
    EXPECT_EQ(Prefs::GetInt("victim"), 1);
    EXPECT_TRUE(Prefs::DeleteKey("new"));
    EXPECT_FALSE(Prefs::HasKey("new"));
}

// Several processes write the same store at once and are killed at random moments, again and
// again: every write a process was told had reached the store is there afterwards. Each writer
// reports a key on the pipe only after SetInt acknowledged it.
TEST_F(PrefsTest, WritersSharingTheStoreAndKilledAtRandomLoseNoAcknowledgedValue) {
    constexpr int kWriters = 4;
    const char* roundsText = std::getenv("HH_PREFS_KILL_ROUNDS");
    // The environment can ask for a longer run. Text that is not a number gives 0 from atoi, which
    // is raised to one round.
    const int rounds = roundsText ? std::max(1, std::atoi(roundsText)) : 6;
    // The fixed seed repeats the same waits from run to run; how far each writer gets in that time
    // still varies.
    std::mt19937 random(20);
    std::map<std::string, int> acknowledged;
    int kills = 0;
    int refused = 0;
    int next = 0;
    for (int round = 0; round < rounds; ++round) {
        struct Writer {
            pid_t pid;
            int fd;
        };
        std::vector<Writer> writers;
        for (int w = 0; w < kWriters; ++w) {
            int fds[2];
            ASSERT_EQ(pipe(fds), 0);
            // Each writer gets its own block of 100000 numbers: the four of the first round start
            // at 0, 100000, 200000 and 300000, and the next round at 400000. Keys of different
            // writers do not meet while each stays within its block, so no value is overwritten by
            // another.
            const int first = next;
            next += 100000;
            pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                close(fds[0]);
                Prefs::Open(dir.path);
                for (int i = first;; ++i) {
                    const std::string key = "k" + std::to_string(i);
                    // A refused write is reported too: sharing the store must not refuse any.
                    const std::string line = (Prefs::SetInt(key, i) ? "" : "!") + key + "\n";
                    // The report follows SetInt, so a kill between the two leaves a stored value
                    // that nobody counts, which is harmless. The reverse order could report a
                    // value that was never stored.
                    if (write(fds[1], line.data(), line.size()) != static_cast<ssize_t>(line.size()))
                        _exit(1);
                }
            }
            // Closed before the next fork, so later children do not inherit it. Otherwise the read
            // loop would not see the end of this pipe while another writer was alive.
            close(fds[1]);
            writers.push_back({child, fds[0]});
        }
        // Waits 20 to 120 milliseconds, so the kills land at different points: during opening,
        // within a write or between two.
        usleep(std::uniform_int_distribution<int>(20'000, 120'000)(random));
        for (const Writer& w : writers) {
            kill(w.pid, SIGKILL);
            int status = 0;
            waitpid(w.pid, &status, 0);
            // A writer that ended on its own, for instance through _exit, is not counted, and the
            // check on kills after the loop then fails.
            if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) ++kills;
            std::string text;
            char buffer[4096];
            // What the writer sent stays in the pipe after its death, so reading after the kill
            // loses nothing. A writer that fills the pipe blocks in write until it is killed.
            for (ssize_t got; (got = read(w.fd, buffer, sizeof buffer)) > 0;)
                text.append(buffer, static_cast<std::size_t>(got));
            close(w.fd);
            // A line cut short by the kill was not yet reported.
            for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
                // From "k5\n!k6\nk" this takes k5 as acknowledged with value 5, counts k6 as
                // refused, and ignores the trailing "k".
                const std::string key = text.substr(at, end - at);
                if (key.starts_with('!'))
                    ++refused;
                else
                    acknowledged[key] = std::stoi(key.substr(1));
            }
        }
    }
    // With the default six rounds this is 24. It makes sure that the result below rests on writers
    // that really were killed.
    ASSERT_EQ(kills, rounds * kWriters);
    ASSERT_FALSE(acknowledged.empty());
    EXPECT_EQ(refused, 0) << "writes refused while another process held the store";
    LogSinks::ClearCaptured();
    ASSERT_TRUE(Prefs::Open(dir.path));
    // Values start at 0, so the default -1 matches none of them and a missing key counts as lost
    // just like a wrong value.
    int lost = 0;
    for (const auto& [key, value] : acknowledged)
        if (Prefs::GetInt(key, -1) != value) ++lost;
    EXPECT_EQ(lost, 0) << "of " << acknowledged.size() << " acknowledged writes over " << kills << " kills";
    RecordProperty("kills", kills);
    RecordProperty("acknowledged", static_cast<int>(acknowledged.size()));
    std::printf("%d SIGKILLs of %d writers at once, %zu acknowledged writes, %d lost\n", kills, kWriters,
                acknowledged.size(), lost);
}

}  // namespace
}  // namespace hh
