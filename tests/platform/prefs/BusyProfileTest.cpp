/*
 * Runs PrefsStore against other holders of the same SQLite file and checks that each change
 * reaches the disk. The rival is a forked process steered through pipes, a second connection on
 * the test's own thread, or two more forked writers. While a lock lasts, a store either waits for
 * it or keeps the change in memory; the kept changes go out with a later write, a frame or the
 * closing of the store. Results are read back through a separate connection, and the captured
 * error lines show how often the lock was reported.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/prefs/Profile.h"
#include "tests/platform/prefs/TempFolder.h"

namespace wp {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Longer than the one second the store used to wait before dropping a write.
constexpr int kHoldMs = 1500;

void Signal(int fd) {
    char c = 1;
    if (write(fd, &c, 1) != 1) _exit(9);
}
// Blocks until a byte arrives. Each byte wakes one reader once, so signals and waits must pair up;
// end of file or a read error gives false.
bool Await(int fd) {
    char c = 0;
    return read(fd, &c, 1) == 1;
}

// A second copy of the game: whenever told, it writes "Other" in a
// transaction it keeps open for kHoldMs, saying when it holds the lock.
[[noreturn]] void RunOtherCopy(const fs::path& file, int rounds, int goFd, int heldFd) {
    // Each step that can fail exits with its own number, which the parent finds in the wait
    // status: on Linux exit code 4 shows there as 1024.
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) _exit(2);
    sqlite3_busy_timeout(db, 10000);
    for (int round = 1; round <= rounds; ++round) {
        if (!Await(goFd)) _exit(3);
        // IMMEDIATE takes the write lock here; a plain BEGIN would put it off until the first
        // write.
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) _exit(4);
        // The value is the round number, so a reader can tell which commit it sees: 1 after the
        // first, 2 after the second.
        const std::string sql =
            "INSERT OR REPLACE INTO prefs VALUES ('Other', 1, " + std::to_string(round) + ")";
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) _exit(5);
        Signal(heldFd);
        std::this_thread::sleep_for(std::chrono::milliseconds(kHoldMs));
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) _exit(6);
    }
    sqlite3_close(db);
    // Leaves without unwinding into the forked copy of the test, whose folder object and test
    // state belong to the parent.
    _exit(0);
}

TEST(BusyProfile, WritesWaitForAnotherCopyOfTheGameAndNoneIsLost) {
    test::TempFolder dir;
    const auto file = dir / "profile.db";
    {
        // Creates the file and its prefs table, which the other copy inserts into without creating
        // it.
        PrefsStore store;
        ASSERT_TRUE(store.Open(file));
        store.SetInt("Level", 1);
    }
    // Forked while this process has no connection to the file, as SQLite requires.
    int go[2], held[2];
    // `go` carries the parent's orders to the child, `held` the child's answers back.
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(held), 0);
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) RunOtherCopy(file, 2, go[0], held[1]);

    LogCapture log;
    {
        PrefsStore store;
        ASSERT_TRUE(store.Open(file));
        Signal(go[1]);
        ASSERT_TRUE(Await(held[0]));
        // Blocks until the child commits. Its row is invisible to this connection before then, so
        // reading 1 right afterwards proves that the write waited.
        store.SetInt("Level", 2);
        EXPECT_EQ(store.GetInt("Other"), 1) << "the write went through before the other copy let go";
        Signal(go[1]);
        ASSERT_TRUE(Await(held[0]));
        store.SetString("Name", "Bolt");
        EXPECT_EQ(store.GetInt("Other"), 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(other, &status, 0), other);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other copy failed, status " << status;

    // One line, however many writes waited.
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("another copy of the game"), std::string::npos) << log.Errors()[0];
    EXPECT_NE(log.Errors()[0].find(file.string()), std::string::npos) << log.Errors()[0];

    PrefsStore reopened;
    ASSERT_TRUE(reopened.Open(file));
    EXPECT_EQ(reopened.GetInt("Level"), 2);
    EXPECT_EQ(reopened.GetString("Name"), "Bolt");
    EXPECT_EQ(reopened.GetInt("Other"), 2);
}

// Reads the file as another program would, without the store.
int StoredInt(const fs::path& file, const char* key) {
    // A missing file, table or key gives -1, since stepping a statement that was never prepared
    // yields no row. No busy timeout is set, so a file locked against readers gives -1 at once
    // too.
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &s, nullptr);
    sqlite3_bind_text(s, 1, key, -1, SQLITE_STATIC);
    const int value = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
    sqlite3_finalize(s);
    sqlite3_close(db);
    return value;
}

// A program that keeps the write lock for longer than any copy of the game
// would: the values stay in memory, visible, until the file is free.
struct StuckLock : testing::Test {
    // Members are destroyed in reverse order, so the store closes its file before the folder
    // object goes. `file` also needs `dir` to be built first.
    test::TempFolder dir;
    fs::path file = dir / "profile.db";
    PrefsStore store;
    sqlite3* other = nullptr;
    LogCapture log;

    void SetUp() override {
        // The wait must run out by itself: the lock is released further down on this same thread,
        // so a store that waited for the release would never return.
        store.SetLockWait(std::chrono::milliseconds(300));
        ASSERT_TRUE(store.Open(file));
        store.SetInt("Level", 1);
        ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

        store.SetInt("Level", 2);  // waits, then keeps the value
        store.SetString("Name", "Bolt");
        EXPECT_TRUE(store.KeepsChanges());
        EXPECT_EQ(store.GetInt("Level"), 2);
        EXPECT_EQ(store.GetString("Name"), "Bolt");
        EXPECT_TRUE(store.HasKey("Name"));
        EXPECT_EQ(store.GetInt("Name"), 0) << "a kept value keeps its type";
        ASSERT_EQ(log.Errors().size(), 1u) << "the lock is told once, however many changes wait";
        EXPECT_NE(log.Errors()[0].find("another copy of the game"), std::string::npos) << log.Errors()[0];
        // Each test starts from here: the file is free and still holds Level 1, while Level 2 and
        // Name exist only in the store's memory.
        ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
    }

    void ExpectSavedOnce() {
        ASSERT_EQ(log.Errors().size(), 2u);
        EXPECT_NE(log.Errors()[1].find("is free again; every change kept meanwhile is saved"), std::string::npos)
            << log.Errors()[1];
    }
};

TEST_F(StuckLock, TheNextWriteStoresWhatWasKept) {
    store.SetInt("Quest", 4);
    EXPECT_EQ(StoredInt(file, "Level"), 2);
    EXPECT_EQ(StoredInt(file, "Quest"), 4);
    EXPECT_FALSE(store.KeepsChanges());
    ExpectSavedOnce();
}

TEST_F(StuckLock, ClosingStoresWhatWasKept) {
    // Assigning an empty store closes the old one while the fixture's log and folder are still
    // there to check.
    store = PrefsStore();
    EXPECT_EQ(StoredInt(file, "Level"), 2);
    PrefsStore reopened;
    ASSERT_TRUE(reopened.Open(file));
    EXPECT_EQ(reopened.GetString("Name"), "Bolt");
    ExpectSavedOnce();
}

TEST_F(StuckLock, TheFramesStoreWhatWasKeptWithoutAnotherWrite) {
    Scene scene;
    scene.GetSystem<Profile>().Use(std::move(store));
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    // Nothing in the loop sets a value, so only the scene's steps can save the kept ones. The
    // deadline ends the loop if they never do.
    while (scene.GetSystem<Profile>().Store().KeepsChanges() && Clock::now() < deadline) {
        scene.Step(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(StoredInt(file, "Level"), 2);
    ExpectSavedOnce();
}

// Locks another program may hold while the game opens the profile, for longer
// than the game waits: the values that can be read are shown, the changes are
// kept, and once the lock is gone the frames store every one of them.
struct HeldLock {
    const char* what;
    // Must leave its transaction open, with Other set to 7, because the test commits it later.
    const char* sql;
    bool readable;  // the values can be read through the lock
};

class LockedAtOpen : public testing::TestWithParam<HeldLock> {};

// An open that uses up its whole 1000 ms still leaves about 2000 ms of the lock for the frames to
// write through.
constexpr auto kLockWait = std::chrono::milliseconds(1000);
constexpr auto kHold = std::chrono::milliseconds(3000);  // across the open and well beyond its wait

std::string StoredText(const fs::path& file, const char* key) {
    PrefsStore store;
    return store.Open(file) ? store.GetString(key) : std::string("(cannot open)");
}

TEST_P(LockedAtOpen, TheRunShowsWhatItCouldReadAndEveryChangeReachesTheFile) {
    const HeldLock& lock = GetParam();
    test::TempFolder dir;
    const fs::path file = dir / "profile.db";
    {
        PrefsStore first;
        ASSERT_TRUE(first.Open(file));
        first.SetInt("Language", 3);
        // Name is not written again, so finding it at the end shows that saving the kept changes
        // left the file's other values alone.
        first.SetString("Name", "Bolt");
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, lock.sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
    const auto held = Clock::now();

    LogCapture log;
    int frames = 0;
    Clock::duration longestWrite{};
    {
        PrefsStore store;
        store.SetLockWait(kLockWait);
        EXPECT_TRUE(store.Open(file)) << "the changes are to reach the file";
        // Through an unreadable lock the stored 3 cannot be known yet, so the default 0 shows.
        EXPECT_EQ(store.GetInt("Language"), lock.readable ? 3 : 0);
        store.SetInt("Language", 5);
        store.SetInt("Level", 2);
        EXPECT_EQ(store.GetInt("Language"), 5);
        EXPECT_TRUE(store.KeepsChanges());

        const auto deadline = held + kHold + std::chrono::seconds(10);
        // One thread plays both programs: each pass is a frame of the game, and the first pass
        // after kHold also releases the lock. Writing goes on until the lock is gone and nothing
        // is kept.
        while ((other != nullptr || store.KeepsChanges()) && Clock::now() < deadline) {
            const auto before = Clock::now();
            store.SetInt("Frame", ++frames);
            store.TryKept();
            longestWrite = std::max(longestWrite, Clock::now() - before);
            if (other != nullptr && Clock::now() - held >= kHold) {
                ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
                // Closing matters for the exclusive case: in that locking mode the connection
                // keeps its file lock even after COMMIT.
                sqlite3_close(other);
                other = nullptr;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        EXPECT_FALSE(store.KeepsChanges()) << "still kept " << std::chrono::duration<double>(Clock::now() - held).count()
                                           << " s after the lock was taken";
        EXPECT_EQ(store.GetString("Name"), "Bolt") << "the file's own values show once it is free";
    }
    EXPECT_LT(longestWrite, kLockWait) << "a change made during the lock waited for it";
    EXPECT_EQ(StoredInt(file, "Language"), 5);
    EXPECT_EQ(StoredInt(file, "Level"), 2);
    EXPECT_EQ(StoredInt(file, "Frame"), frames);
    EXPECT_EQ(StoredInt(file, "Other"), 7) << "the other program's change stays too";
    EXPECT_EQ(StoredText(file, "Name"), "Bolt");

    std::vector<std::string> lines = log.Errors();
    // A readable lock gives two lines, taken and free again; an unreadable one adds a line between
    // them about the values.
    ASSERT_EQ(lines.size(), lock.readable ? 2u : 3u) << testing::PrintToString(lines);
    EXPECT_NE(lines.front().find("another copy of the game"), std::string::npos) << lines.front();
    if (!lock.readable) {
        EXPECT_NE(lines[1].find("before its values could be read"), std::string::npos) << lines[1];
    }
    EXPECT_NE(lines.back().find("is free again; every change kept meanwhile is saved"), std::string::npos)
        << lines.back();
}

// An immediate transaction shuts out writers but not readers. The exclusive locking mode shuts out
// readers too, which an exclusive transaction alone would not do in WAL mode.
INSTANTIATE_TEST_SUITE_P(
    BusyProfile, LockedAtOpen,
    testing::Values(HeldLock{"Write", "BEGIN IMMEDIATE; INSERT OR REPLACE INTO prefs VALUES ('Other', 1, 7)", true},
                    HeldLock{"Exclusive",
                             "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;"
                             " INSERT OR REPLACE INTO prefs VALUES ('Other', 1, 7)",
                             false}),
    [](const testing::TestParamInfo<HeldLock>& info) { return std::string(info.param.what); });

// Three copies of the game started together on a profile that does not exist
// yet, each writing as fast as it can: every write that returned is on disk,
// or the value of another copy that wrote the same key later.
constexpr int kCopies = 3;
// Must stay a multiple of kOwnKeys for the final check, and below 100000 so that the copy number
// can be read back out of Shared.
constexpr int kWrites = 150;
constexpr int kOwnKeys = 10;

std::string OwnKey(int copy, int key) { return "Copy" + std::to_string(copy) + "-" + std::to_string(key); }

[[noreturn]] void RunWriter(const fs::path& file, int copy, int startFd) {
    if (!Await(startFd)) _exit(3);
    LogCapture log;
    {
        PrefsStore store;
        store.Open(file);
        for (int k = 0; k < kWrites; ++k) {
            store.SetInt(OwnKey(copy, k % kOwnKeys), k);
            // Packs writer and write number together: copy 2 at k = 149 stores 200149, which
            // divides back into 2 and 149.
            store.SetInt("Shared", copy * 100000 + k);
            store.TryKept();
        }
    }  // closing stores whatever is still kept
    for (const std::string& line : log.Errors()) std::fprintf(stderr, "copy %d: %s\n", copy, line.c_str());  // for a failure
    // _exit runs no destructors, so the store has to be closed by the scope above first.
    _exit(0);
}

TEST(BusyProfile, ThreeCopiesStartingTogetherOnAFreshFileLoseNoWrite) {
    test::TempFolder dir;
    const fs::path file = dir / "profile.db";
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    pid_t copies[kCopies];
    for (int c = 0; c < kCopies; ++c) {
        copies[c] = fork();
        ASSERT_GE(copies[c], 0);
        if (copies[c] == 0) RunWriter(file, c, start[0]);
    }
    // All copies read from one pipe and each takes a single byte, so one signal per copy releases
    // them all.
    for (int c = 0; c < kCopies; ++c) Signal(start[1]);
    for (pid_t copy : copies) {
        int status = 0;
        ASSERT_EQ(waitpid(copy, &status, 0), copy);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a copy failed, status " << status;
    }
    // The last ten writes, 140 to 149, touch each own key once: key 3 ends at 150 - 10 + 3 = 143.
    for (int c = 0; c < kCopies; ++c)
        for (int key = 0; key < kOwnKeys; ++key)
            EXPECT_EQ(StoredInt(file, OwnKey(c, key).c_str()), kWrites - kOwnKeys + key) << OwnKey(c, key);
    // Whichever copy wrote last, its final write has k = 149. A missing key reads as -1, whose
    // remainder is -1, and fails.
    const int shared = StoredInt(file, "Shared");
    EXPECT_TRUE(shared % 100000 == kWrites - 1 && shared / 100000 < kCopies)
        << "Shared is " << shared << ", no copy's last write";
}

}  // namespace
}  // namespace wp
