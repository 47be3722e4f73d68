/*
 * Puts damaged or foreign files where a profile should be and checks what opening them does: the
 * old bytes move to a new name untouched, and an empty profile takes the old one. Damages()
 * supplies the recipes that the first test runs one after another, each in a folder of its own,
 * while later tests build by hand a leftover log and a pair of files with two owners. The last
 * test calls MoveAside directly with a fixed time, so the names it picks can be compared exactly.
 * Contents to compare are noted before the file is opened or moved, and that order has to stay.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/prefs/MoveAside.h"
#include "platform/prefs/PrefsStore.h"
#include "tests/platform/prefs/OrdinaryUser.h"
#include "tests/platform/prefs/TempFolder.h"

namespace wp {
namespace {

namespace fs = std::filesystem;

// A sound profile with enough keys to fill several pages.
void WriteGoodProfile(const fs::path& file) {
    PrefsStore store;
    ASSERT_TRUE(store.Open(file));
    // The values alone come to 300 * 40 = 12000 bytes, so the file is sure to outgrow two pages of
    // 4096, which the page damage below relies on. The letter cycles through the alphabet: Key27
    // holds forty times 'b', as 27 % 26 is 1.
    for (int i = 0; i < 300; ++i) store.SetString("Key" + std::to_string(i), std::string(40, 'a' + i % 26));
    // The tests look for this key afterwards: finding it in the fresh profile would mean old
    // content was carried over.
    store.SetInt("Level", 12);
}

// Makes a sound SQLite file whose tables are not the store's, so only its schema can give it away.
// A failed ASSERT returns from this helper alone; the caller has to ask for it.
void WriteDatabase(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// `make` gets a path in an empty folder and must leave the file there with its own connections
// closed, since the test reads the bytes right after.
struct Damage {
    const char* name;
    std::function<void(const fs::path&)> make;
};

std::vector<Damage> Damages() {
    return {
        {"not a database", [](const fs::path& f) { test::WriteBytes(f, "Level=12\nName=Bolt\n"); }},
        {"header wiped",
         [](const fs::path& f) {
             WriteGoodProfile(f);
             std::string bytes = test::ReadBytes(f);
             // SQLite's file header is exactly the first 100 bytes. The replacement has the same
             // length, so all later content stays at its offset and only the header is lost.
             bytes.replace(0, 100, std::string(100, '\0'));
             test::WriteBytes(f, bytes);
         }},
        {"corrupt table page",
         [](const fs::path& f) {
             WriteGoodProfile(f);
             std::string bytes = test::ReadBytes(f);
             // Makes sure that page two, bytes 4096 to 8191, is there in full. In a shorter file
             // the replacement would make the file longer or throw.
             ASSERT_GT(bytes.size(), 8192u);
             // Page one with the header and the schema stays readable, so the file still passes
             // for a database at first sight.
             bytes.replace(4096, 4096, std::string(4096, '\xA5'));
             test::WriteBytes(f, bytes);
         }},
        {"truncated",
         [](const fs::path& f) {
             WriteGoodProfile(f);
             // Keeps 4608 bytes: one whole page and an eighth of the second. The header is intact
             // but speaks of pages that are gone.
             test::WriteBytes(f, test::ReadBytes(f).substr(0, 4096 + 512));
         }},
        {"table of the wrong shape",
         [](const fs::path& f) { WriteDatabase(f, "CREATE TABLE prefs (a, b)"); }},
        {"right columns but no unique key",
         [](const fs::path& f) { WriteDatabase(f, "CREATE TABLE prefs (key, kind, value)"); }},
        {"another program's database",
         [](const fs::path& f) { WriteDatabase(f, "CREATE TABLE scores (x)"); }},
    };
}

// The second half opens the same path again, to show that the fresh file is a lasting profile and
// that using it leaves the kept one alone.
TEST(DamagedProfile, IsKeptAsideUnchangedAndAFreshProfileStarts) {
    for (const Damage& damage : Damages()) {
        SCOPED_TRACE(damage.name);
        test::TempFolder dir;
        const fs::path file = dir / "profile.db";
        damage.make(file);
        // A failed ASSERT inside a recipe ends only that recipe. Without this check the test would
        // go on with a file that was not damaged as intended.
        if (testing::Test::HasFatalFailure()) return;
        const std::string before = test::ReadBytes(file);
        const std::vector<std::string> sidesBefore = SideFilesOf(file);

        LogCapture log;
        PrefsStore store;
        ASSERT_TRUE(store.Open(file));

        const fs::path aside = store.MovedAsidePath();
        ASSERT_FALSE(aside.empty());
        EXPECT_EQ(aside.parent_path(), dir.Path());
        // rfind with position 0 can match only at the start, so this is a prefix test. What
        // follows the prefix depends on when the test runs.
        EXPECT_EQ(aside.filename().string().rfind("profile.db.damaged-", 0), 0u) << aside;
        EXPECT_TRUE(test::ReadBytes(aside) == before) << "the kept file differs from the damaged one";
        // Exactly the side files that were there: none that the failed open made.
        EXPECT_EQ(SideFilesOf(aside), sidesBefore);

        ASSERT_EQ(log.Errors().size(), 1u);
        const std::string line = log.Errors()[0];
        EXPECT_NE(line.find(file.string()), std::string::npos) << line;
        EXPECT_NE(line.find(aside.string()), std::string::npos) << line;

        EXPECT_EQ(store.Path(), file);
        EXPECT_FALSE(store.HasKey("Level"));
        store.SetInt("Level", 1);
        // Replacing the store lets go of the file, so the next Open has to find Level on disk.
        store = PrefsStore();
        // Drops the line about the damaged file, so that the check below speaks for the second
        // Open alone.
        log.Clear();
        ASSERT_TRUE(store.Open(file));
        EXPECT_EQ(store.GetInt("Level"), 1);
        EXPECT_TRUE(log.Errors().empty());
        EXPECT_TRUE(test::ReadBytes(aside) == before) << "the kept file differs from the damaged one";
    }
}

// A damaged file's log holds committed writes of the old file; replaying it
// into the fresh profile would mix the two, so it has to leave with the file.
TEST(DamagedProfile, LeftoverLogMovesWithTheFile) {
    test::TempFolder dir;
    const fs::path file = dir / "profile.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(db, "PRAGMA journal_mode = WAL; CREATE TABLE scores (x); INSERT INTO scores VALUES (1)",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    // Closing the last connection normally copies the log into the database and deletes it. With
    // this set before the close, the log stays behind as it would after a crash.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(db);
    const fs::path wal = file.string() + "-wal";
    ASSERT_TRUE(fs::exists(wal));
    const std::string walBytes = test::ReadBytes(wal);

    LogCapture log;
    PrefsStore store;
    ASSERT_TRUE(store.Open(file));
    ASSERT_FALSE(store.MovedAsidePath().empty());
    // SQLite looks for a log under the database's full name plus "-wal", so the log must take the
    // new name too for the kept pair to belong together.
    EXPECT_TRUE(test::ReadBytes(store.MovedAsidePath().string() + "-wal") == walBytes);
    store.SetInt("Level", 1);
    store = PrefsStore();

    // The fresh file holds the profile table alone.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    // Joins the names of all schema entries into one string. "prefs" alone means a single entry; a
    // replayed log would add "scores", and an index would show as well.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT group_concat(name) FROM sqlite_schema", -1, &s, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "prefs");
    sqlite3_finalize(s);
    sqlite3_close(db);
}

// In a shared folder (sticky bit: only a file's owner may rename it) a
// damaged profile whose log belongs to another user cannot move whole; what
// moved is put back, and the line says what became of it.
TEST(DamagedProfile, ThatCannotMoveWholeStaysAsItWasAndTheLineSaysSo) {
    if (!test::OrdinaryUser::IsRoot()) GTEST_SKIP() << "needs root, to give the file and its log two owners";
    test::TempFolder dir;
    ASSERT_EQ(chmod(dir.Path().c_str(), 01777), 0);
    const fs::path file = dir / "profile.db";
    const fs::path wal = file.string() + "-wal";
    test::WriteBytes(file, "Level=12\n");
    test::WriteBytes(wal, "another user's log");
    // Only the database changes hands; the log stays root's. The first can be renamed by the user
    // below and the second cannot, which gives the half-done move this test needs.
    ASSERT_EQ(chown(file.c_str(), test::kNobody, test::kNobody), 0);
    {
        // Declared first and so destroyed last: the store also closes as this user. The reads
        // after the block run as root again.
        test::OrdinaryUser user;
        LogCapture log;
        PrefsStore store;
        EXPECT_FALSE(store.Open(file));
        ASSERT_EQ(log.Errors().size(), 1u);
        const std::string line = log.Errors()[0];
        EXPECT_NE(line.find(wal.string() + " could not be moved"), std::string::npos) << line;
        EXPECT_NE(line.find("so it is left as it is"), std::string::npos) << line;
        EXPECT_EQ(line.find("kept it as"), std::string::npos) << line;
        EXPECT_TRUE(store.MovedAsidePath().empty());
        // The store still takes values after the failed Open; the byte checks after the block show
        // that none of them reached the file.
        store.SetInt("Level", 1);
        EXPECT_EQ(store.GetInt("Level"), 1);
    }
    EXPECT_EQ(test::ReadBytes(file), "Level=12\n");
    EXPECT_EQ(test::ReadBytes(wal), "another user's log");
    for (const auto& e : fs::directory_iterator(dir.Path()))
        EXPECT_EQ(e.path().string().find(".damaged-"), std::string::npos) << e.path();
}

// Moves three files of the same name with the same time stamp, so the stamp cannot tell them
// apart. They get the bare name, then "-2", then "-4", because "-3" is taken.
TEST(MoveAside, NeverReplacesAnExistingFile) {
    test::TempFolder dir;
    const fs::path file = dir / "profile.db";
    const std::time_t when = 1700000000;  // 2023-11-14 22:13:20 UTC
    const std::string base = file.string() + ".damaged-20231114-221320";

    test::WriteBytes(file, "first");
    test::WriteBytes(file.string() + "-wal", "first log");
    EXPECT_EQ(MoveAside(file, when).target, fs::path(base));
    EXPECT_EQ(test::ReadBytes(base), "first");
    EXPECT_EQ(test::ReadBytes(base + "-wal"), "first log");
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(file.string() + "-wal"));

    test::WriteBytes(file, "second");
    EXPECT_EQ(MoveAside(file, when).target, fs::path(base + "-2"));

    // A name whose side file alone is taken is skipped too.
    test::WriteBytes(base + "-3-wal", "someone else's");
    test::WriteBytes(file, "third");
    EXPECT_EQ(MoveAside(file, when).target, fs::path(base + "-4"));

    EXPECT_EQ(test::ReadBytes(base), "first");
    EXPECT_EQ(test::ReadBytes(base + "-2"), "second");
    EXPECT_EQ(test::ReadBytes(base + "-3-wal"), "someone else's");
    EXPECT_EQ(test::ReadBytes(base + "-4"), "third");

    // With nothing to move, the result has an empty target and a problem text, so callers can tell
    // it from a success.
    const MoveAsideResult missing = MoveAside(dir / "missing.db", when);
    EXPECT_TRUE(missing.target.empty());
    EXPECT_FALSE(missing.problem.empty());
}

}  // namespace
}  // namespace wp
