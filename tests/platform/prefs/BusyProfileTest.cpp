#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "tests/platform/prefs/TempFolder.h"

namespace wp {
namespace {

namespace fs = std::filesystem;

// Longer than the one second the store used to wait before dropping a write.
constexpr int kHoldMs = 1500;

void Signal(int fd) {
    char c = 1;
    if (write(fd, &c, 1) != 1) _exit(9);
}
bool Await(int fd) {
    char c = 0;
    return read(fd, &c, 1) == 1;
}

// A second copy of the game: whenever told, it writes "Other" in a
// transaction it keeps open for kHoldMs, saying when it holds the lock.
[[noreturn]] void RunOtherCopy(const fs::path& file, int rounds, int goFd, int heldFd) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) _exit(2);
    sqlite3_busy_timeout(db, 10000);
    for (int round = 1; round <= rounds; ++round) {
        if (!Await(goFd)) _exit(3);
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) _exit(4);
        const std::string sql =
            "INSERT OR REPLACE INTO prefs VALUES ('Other', 1, " + std::to_string(round) + ")";
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) _exit(5);
        Signal(heldFd);
        std::this_thread::sleep_for(std::chrono::milliseconds(kHoldMs));
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) _exit(6);
    }
    sqlite3_close(db);
    _exit(0);
}

TEST(BusyProfile, WritesWaitForAnotherCopyOfTheGameAndNoneIsLost) {
    test::TempFolder dir;
    const auto file = dir / "profile.db";
    {
        PrefsStore store;
        ASSERT_TRUE(store.Open(file));
        store.SetInt("Level", 1);
    }
    // Forked while this process has no connection to the file, as SQLite requires.
    int go[2], held[2];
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
    test::TempFolder dir;
    fs::path file = dir / "profile.db";
    PrefsStore store;
    sqlite3* other = nullptr;
    LogCapture log;

    void SetUp() override {
        ASSERT_TRUE(store.Open(file));
        store.SetInt("Level", 1);
        ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

        store.SetInt("Level", 2);  // waits, then keeps the value
        store.SetString("Name", "Bolt");
        EXPECT_EQ(store.GetInt("Level"), 2);
        EXPECT_EQ(store.GetString("Name"), "Bolt");
        EXPECT_TRUE(store.HasKey("Name"));
        EXPECT_EQ(store.GetInt("Name"), 0) << "a kept value keeps its type";
        ASSERT_EQ(log.Errors().size(), 2u);
        EXPECT_NE(log.Errors()[0].find("another copy of the game"), std::string::npos) << log.Errors()[0];
        EXPECT_NE(log.Errors()[1].find("\"Level\" and later changes are kept"), std::string::npos)
            << log.Errors()[1];
        ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
    }
};

TEST_F(StuckLock, TheNextWriteStoresWhatWasKept) {
    store.SetInt("Quest", 4);
    EXPECT_EQ(StoredInt(file, "Level"), 2);
    EXPECT_EQ(StoredInt(file, "Quest"), 4);
    EXPECT_EQ(log.Errors().size(), 2u);
}

TEST_F(StuckLock, ClosingStoresWhatWasKept) {
    store = PrefsStore();
    EXPECT_EQ(StoredInt(file, "Level"), 2);
    PrefsStore reopened;
    ASSERT_TRUE(reopened.Open(file));
    EXPECT_EQ(reopened.GetString("Name"), "Bolt");
    EXPECT_EQ(log.Errors().size(), 2u);
}

}  // namespace
}  // namespace wp
