/*
 * Checks how PrefsStore treats a sound profile that it may read but not write. Each case writes a
 * profile, takes rights away with chmod and opens it inside an OrdinaryUser scope. Stored values
 * must be readable and changes must hold in memory, with a single logged error. The rights are
 * then restored, and the bytes on disk and a fresh store must both show the old values.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "tests/platform/prefs/OrdinaryUser.h"
#include "tests/platform/prefs/TempFolder.h"

namespace wp {
namespace {

namespace fs = std::filesystem;

// A sound profile holding "Level" 12 and "Name" "Bolt". With `keepLog`,
// "Quest" 3 is committed to its -wal only, as a run that was cut short leaves it.
void WriteProfile(const fs::path& file, bool keepLog) {
    {
        PrefsStore store;
        ASSERT_TRUE(store.Open(file));
        store.SetInt("Level", 12);
        store.SetString("Name", "Bolt");
    }
    if (!keepLog) return;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO prefs VALUES ('Quest', 1, 3)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Closing the last connection normally copies the -wal into the database and deletes it. This
    // switch leaves the log in place, so "Quest" stays out of the main file.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(db);
    ASSERT_GT(fs::file_size(file.string() + "-wal"), 0u);
}

// Every file of the folder with its bytes, but the log index, which readers write to.
std::map<std::string, std::string> FilesIn(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        // The length test comes first because size() - 4 would wrap around for a shorter name and
        // make substr throw.
        if (name.size() < 4 || name.substr(name.size() - 4) != "-shm")
            files[name] = test::ReadBytes(e.path());
    }
    return files;
}

struct ReadOnlyCase {
    const char* name;
    bool keepLog;
    std::function<void(const fs::path& dir, const fs::path& file)> restrict;
};

std::vector<ReadOnlyCase> Cases() {
    const auto mode = [](const fs::path& p, mode_t m) { ASSERT_EQ(chmod(p.c_str(), m), 0) << p; };
    return {
        {"a read-only file", false, [=](const fs::path&, const fs::path& f) { mode(f, 0444); }},
        {"a log left by a run with other rights", true,
         [=](const fs::path&, const fs::path& f) {
             // The database and its index stay writable here, so the log alone stands in the way
             // of writing.
             mode(f, 0666);
             mode(f.string() + "-shm", 0666);
             mode(f.string() + "-wal", 0444);
         }},
        {"a read-only folder", false,
         [=](const fs::path& d, const fs::path& f) {
             mode(f, 0666);
             mode(d, 0555);  // no log can be made beside it
         }},
    };
}

TEST(ReadOnlyProfile, ShowsTheStoredValuesKeepsChangesForTheRunAndIsNeverMoved) {
    for (const ReadOnlyCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        test::TempFolder dir;
        const fs::path file = dir / "profile.db";
        WriteProfile(file, c.keepLog);
        // mkdtemp creates the folder with mode 0700, which shuts other users out. It is opened up
        // before restrict runs, because the last case narrows it again to 0555.
        ASSERT_EQ(chmod(dir.Path().c_str(), 0777), 0);
        c.restrict(dir.Path(), file);
        // A failed ASSERT in WriteProfile or restrict leaves only that function, so the test has
        // to stop itself here.
        if (HasFatalFailure()) return;
        const auto before = FilesIn(dir.Path());
        {
            // Declared first and so destroyed last, after the store has closed.
            test::OrdinaryUser user;
            LogCapture log;
            PrefsStore store;
            // False here doesn't mean the store is unusable: the reads and writes below still
            // work.
            EXPECT_FALSE(store.Open(file));
            ASSERT_EQ(log.Errors().size(), 1u);
            const std::string line = log.Errors()[0];
            EXPECT_NE(line.find(file.string() + " can only be read"), std::string::npos) << line;
            EXPECT_NE(line.find("changes last for this run only"), std::string::npos) << line;
            EXPECT_TRUE(store.MovedAsidePath().empty());

            EXPECT_EQ(store.GetInt("Level"), 12);
            EXPECT_EQ(store.GetString("Name"), "Bolt");
            if (c.keepLog) {
                // "Quest" is in the -wal alone, so finding it proves the log was read as well.
                EXPECT_EQ(store.GetInt("Quest"), 3);
            }
            store.SetInt("Level", 13);
            store.SetString("Name", "Dash");
            EXPECT_EQ(store.GetInt("Level"), 13);
            EXPECT_EQ(store.GetString("Name"), "Dash");
            EXPECT_EQ(log.Errors().size(), 1u) << "a line for a write: " << log.Errors().back();
        }
        // Entries can't be removed from a 0555 folder, so TempFolder needs this to clean up.
        ASSERT_EQ(chmod(dir.Path().c_str(), 0777), 0);

        // Nothing moved aside and nothing changed in what the file holds.
        const auto after = FilesIn(dir.Path());
        // Compares only files that existed before; a new one passes unless the next loop finds
        // ".damaged-" in its name.
        for (const auto& [name, bytes] : before) {
            auto found = after.find(name);
            ASSERT_NE(found, after.end()) << name << " is gone";
            EXPECT_TRUE(found->second == bytes) << name << " changed";
        }
        for (const auto& [name, bytes] : after) EXPECT_EQ(name.find(".damaged-"), std::string::npos) << name;

        for (const auto& [name, bytes] : after) ASSERT_EQ(chmod((dir / name).c_str(), 0666), 0) << name;
        PrefsStore reopened;
        ASSERT_TRUE(reopened.Open(file));
        // Still 12: the 13 set above lived only in the first store.
        EXPECT_EQ(reopened.GetInt("Level"), 12);
        EXPECT_EQ(reopened.GetString("Name"), "Bolt");
        if (c.keepLog) {
            EXPECT_EQ(reopened.GetInt("Quest"), 3);
        }
    }
}

}  // namespace
}  // namespace wp
