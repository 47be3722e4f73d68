/*
 * Checks that what is written to a store comes back with the same key, type and value, in memory
 * and after reopening the file, and that a store which cannot use its file carries on in memory.
 * Cases() is the shared table: Store writes an entry with the setter of its type, and ExpectStored
 * reads it through all three getters. A second table builds paths that cannot be opened. Tests
 * that capture the log also count its error lines, so both a silent failure and a needless report
 * show up.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "tests/platform/prefs/OrdinaryUser.h"
#include "tests/platform/prefs/TempFolder.h"

namespace wp {
namespace {

using Value = std::variant<int32_t, float, std::string>;

// The type held in `value` decides which setter writes the entry and which getter has to return
// it; the other two getters must give their defaults.
struct Case {
    std::string key;
    Value value;
};

// Keys and values chosen to trip up type conversion, key comparison and
// any SQL built from text.
std::vector<Case> Cases() {
    // Keys must stay distinct, because the tests store the whole table before reading any of it.
    // That is also what tests key comparison: if "Level" and "Level " were one key, the 9 would
    // replace the 4. "Nul" passes its length of 3, since a plain literal would end at the zero
    // byte.
    return {
        {"Level", int32_t{4}},
        {"level", int32_t{-7}},  // keys compare exactly, case included
        {"Level ", int32_t{9}},
        {"IntMax", std::numeric_limits<int32_t>::max()},
        {"IntMin", std::numeric_limits<int32_t>::min()},
        {"Zero", int32_t{0}},
        {"Sound", 1.0f},  // a whole float must stay a float
        {"Tenth", 0.1f},
        {"NegZero", -0.0f},
        {"FloatMax", std::numeric_limits<float>::max()},
        {"Tiny", std::numeric_limits<float>::denorm_min()},
        {"Inf", std::numeric_limits<float>::infinity()},
        {"NaN", std::numeric_limits<float>::quiet_NaN()},
        {"Name", std::string("Bolt")},
        {"Empty", std::string()},
        {"Digits", std::string("12")},  // must not come back as a number
        {"Quote'); DROP TABLE prefs; --", std::string("x'); DELETE FROM prefs; --")},
        {"?1", std::string(":value @key $x")},
        {"", std::string("empty key")},
        {"Unicode", std::string("\xE5\x90\x8D\xE5\xAD\x97 \xC3\xA9t\xC3\xA9")},
        {"Nul", std::string("a\0b", 3)},
        {"Long", std::string(100000, 'w')},
    };
}

// The variant holds one alternative at a time and get_if gives null for the others, so exactly one
// setter runs.
void Store(PrefsStore& store, const Case& c) {
    if (auto* i = std::get_if<int32_t>(&c.value)) store.SetInt(c.key, *i);
    if (auto* f = std::get_if<float>(&c.value)) store.SetFloat(c.key, *f);
    if (auto* s = std::get_if<std::string>(&c.value)) store.SetString(c.key, *s);
}

// The value reads back exactly with its own type and as the default with the others.
void ExpectStored(const PrefsStore& store, const Case& c) {
    SCOPED_TRACE("key \"" + c.key + "\"");
    EXPECT_TRUE(store.HasKey(c.key));
    if (auto* i = std::get_if<int32_t>(&c.value)) {
        EXPECT_EQ(store.GetInt(c.key), *i);
    } else {
        // Other types are not converted: "Digits" holds the text "12" and must read as 0 here, and
        // so must "Sound" with its 1.0f.
        EXPECT_EQ(store.GetInt(c.key), 0);
    }
    if (auto* f = std::get_if<float>(&c.value)) {
        float got = store.GetFloat(c.key);
        uint32_t wantBits, gotBits;
        // Compares bits because == takes -0.0f and 0.0f for equal, which would let "NegZero" lose
        // its sign unnoticed.
        std::memcpy(&wantBits, f, 4);
        std::memcpy(&gotBits, &got, 4);
        // Any NaN will do, as NaN has many bit patterns and never equals itself. SQLite turns a
        // NaN bound as a number into NULL, so its bits would not survive that way.
        if (std::isnan(*f))
            EXPECT_TRUE(std::isnan(got)) << got;
        else
            EXPECT_EQ(gotBits, wantBits) << "wanted " << *f << ", got " << got;
    } else {
        float got = store.GetFloat(c.key);
        EXPECT_EQ(got, 0.0f);
        // The comparison above also accepts -0.0f, so the sign of the default is checked on its
        // own.
        EXPECT_FALSE(std::signbit(got));
    }
    if (auto* s = std::get_if<std::string>(&c.value)) {
        EXPECT_EQ(store.GetString(c.key), *s);
    } else {
        EXPECT_EQ(store.GetString(c.key), "");
    }
}

// Neither Open nor OpenInMemory is called: a newly made store already answers, and asking for a
// missing key is no error worth a log line.
TEST(PrefsStore, MissingKeysReadAsDefaults) {
    LogCapture log;
    PrefsStore store;
    for (const char* key : {"Level", "Name", "", "Sound"}) {
        EXPECT_FALSE(store.HasKey(key)) << key;
        EXPECT_EQ(store.GetInt(key), 0) << key;
        EXPECT_EQ(store.GetFloat(key), 0.0f) << key;
        EXPECT_EQ(store.GetString(key), "") << key;
    }
    EXPECT_TRUE(log.Errors().empty());
}

TEST(PrefsStore, ValuesRoundTripInMemory) {
    LogCapture log;
    PrefsStore store;
    store.OpenInMemory();
    for (const Case& c : Cases()) Store(store, c);
    for (const Case& c : Cases()) ExpectStored(store, c);
    // The table has "Level" and "level"; a third spelling must match neither.
    EXPECT_FALSE(store.HasKey("LEVEL"));
    EXPECT_TRUE(log.Errors().empty());
}

TEST(PrefsStore, ValuesSurviveReopeningTheFile) {
    test::TempFolder dir;
    const auto file = dir / "profile.db";
    LogCapture log;
    {
        // This store is gone before the next one opens the file, so the values checked below come
        // from the file and not from memory.
        PrefsStore store;
        ASSERT_TRUE(store.Open(file));
        EXPECT_EQ(store.Path(), file);
        for (const Case& c : Cases()) Store(store, c);
    }
    PrefsStore store;
    ASSERT_TRUE(store.Open(file));
    for (const Case& c : Cases()) ExpectStored(store, c);
    // Odd keys and values must not make a sound profile pass for a damaged one.
    EXPECT_TRUE(store.MovedAsidePath().empty());
    EXPECT_TRUE(log.Errors().empty());
}

// A key has one value whatever its type, so each write also clears what the getter of the previous
// type returned. The key goes from 7 to "seven", 7.5 and back to an integer, 8.
TEST(PrefsStore, OverwritingWithAnotherTypeReplacesTheValue) {
    PrefsStore store;
    store.SetInt("Key", 7);
    store.SetString("Key", "seven");
    EXPECT_EQ(store.GetInt("Key"), 0);
    EXPECT_EQ(store.GetString("Key"), "seven");
    store.SetFloat("Key", 7.5f);
    EXPECT_EQ(store.GetString("Key"), "");
    EXPECT_EQ(store.GetFloat("Key"), 7.5f);
    store.SetInt("Key", 8);
    EXPECT_EQ(store.GetFloat("Key"), 0.0f);
    EXPECT_EQ(store.GetInt("Key"), 8);
    EXPECT_TRUE(store.HasKey("Key"));
}

TEST(PrefsStore, OpenCreatesMissingFoldersAndUsesWal) {
    test::TempFolder dir;
    const auto file = dir / "a/b/wildpaw/profile.db";
    {
        PrefsStore store;
        ASSERT_TRUE(store.Open(file));
        store.SetInt("Level", 2);
    }
    // Has to come before the sqlite3_open below, which would create a missing file by itself.
    ASSERT_TRUE(std::filesystem::is_regular_file(file));

    // Look at the file the way any other SQLite client would.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    // WAL mode is recorded in the database file, so a new connection reports it without setting
    // it.
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &s, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "wal");
    sqlite3_finalize(s);
    sqlite3_close(db);
}

// `make` builds the obstacle inside the given folder and returns the path to open. It runs before
// the switch to an ordinary user, with the test's own rights.
struct UnusablePlace {
    const char* name;
    std::function<std::filesystem::path(const test::TempFolder&)> make;
};

std::vector<UnusablePlace> UnusablePlaces() {
    return {
        {"a file where its folder should be",
         [](const test::TempFolder& dir) {
             test::WriteBytes(dir / "file", "not a folder");
             return dir / "file/profile.db";
         }},
        {"a symbolic link loop on the way",
         [](const test::TempFolder& dir) {
             // The link points to itself, so resolving any path through it fails.
             std::filesystem::create_symlink("loop", dir / "loop");
             return dir / "loop/wildpaw/profile.db";
         }},
        {"a name too long",
         [](const test::TempFolder& dir) { return dir / (std::string(300, 'p') + ".db"); }},
        {"a folder that cannot be searched",
         [](const test::TempFolder& dir) {
             std::filesystem::create_directory(dir / "locked");
             // Leaves read and write but no search right, so nothing inside the folder can be
             // reached by name.
             chmod((dir / "locked").c_str(), 0600);
             return dir / "locked/profile.db";
         }},
    };
}

TEST(PrefsStore, UnusablePlaceFallsBackToMemoryWithOneErrorLine) {
    for (const UnusablePlace& place : UnusablePlaces()) {
        SCOPED_TRACE(place.name);
        test::TempFolder dir;
        // Lets any user create files here, so that Open fails because of the obstacle and not
        // because of the temporary folder's own mode.
        ASSERT_EQ(chmod(dir.Path().c_str(), 0777), 0);
        const auto file = place.make(dir);
        {
            test::OrdinaryUser user;
            LogCapture log;
            PrefsStore store;
            EXPECT_FALSE(store.Open(file));
            ASSERT_EQ(log.Errors().size(), 1u);
            EXPECT_NE(log.Errors()[0].find(file.string()), std::string::npos) << log.Errors()[0];

            // Play goes on with a profile that lasts for this run.
            store.SetInt("Level", 3);
            EXPECT_EQ(store.GetInt("Level"), 3);
            EXPECT_TRUE(store.Path().empty());
            // Writes that go to memory add no lines of their own; the failed Open has been
            // reported already.
            EXPECT_EQ(log.Errors().size(), 1u);
        }
        // Only the first place makes this file. Open must not have replaced it with a folder to
        // make room for the profile.
        if (std::filesystem::exists(dir / "file")) {
            EXPECT_EQ(test::ReadBytes(dir / "file"), "not a folder");
        }
        // Restores the search right so that the walk below can enter the folder. In the other
        // places there is no such folder, and the failing call is harmless.
        chmod((dir / "locked").c_str(), 0700);
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir.Path()))
            EXPECT_EQ(e.path().string().find(".damaged-"), std::string::npos) << e.path();
    }
}

// After the move the value belongs to `b` alone. `a` reads as empty, and a write to it is reported
// as an error instead of vanishing silently.
TEST(PrefsStore, MovedFromStoreNeitherCrashesNorClaimsWrites) {
    PrefsStore a;
    a.SetInt("Level", 5);
    PrefsStore b = std::move(a);
    EXPECT_EQ(b.GetInt("Level"), 5);

    // Starts after the move, so the one line counted below comes from using `a` afterwards.
    LogCapture log;
    EXPECT_EQ(a.GetInt("Level"), 0);  // NOLINT(bugprone-use-after-move): that is the point
    a.SetInt("Level", 6);
    EXPECT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(a.GetInt("Level"), 0);
}

}  // namespace
}  // namespace wp
