// The desktop host's settings file: what it offers and the errors a player reads.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/host/HostSettings.h"
#include "tests/platform/prefs/BadPlaces.h"

using namespace wp;

namespace {

TEST(HostSettings, ReadsEveryEntry) {
    std::vector<std::string> errors;
    HostSettings s = ParseHostSettings(
        R"({"mail": "support", "moreGames": "https://example.org/games", "policy": "http://example.org/p", "videoSeconds": 8})",
        "host.json", errors);
    // The message is streamed only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(s.mail, "support");
    EXPECT_EQ(s.moreGames, "https://example.org/games");
    EXPECT_EQ(s.policy, "http://example.org/p");
    EXPECT_EQ(s.videoSeconds, 8);
}

TEST(HostSettings, BadEntriesAreReportedAndLeftUnset) {
    struct Case {
        std::string json;
        std::string error;
    } cases[] = {
        {R"({"mail": "support@example.org"})",
         R"(host.json: /mail: expected the mailbox name before the at sign, without blanks, got "support@example.org")"},
        {R"({"mail": "two words"})", R"(host.json: /mail: expected the mailbox name before the at sign, without blanks, got "two words")"},
        {R"({"mail": 5})", R"(host.json: /mail: expected a string, got 5)"},
        {R"({"moreGames": "file:///etc/passwd"})",
         R"(host.json: /moreGames: expected a web link starting with http:// or https://, got "file:///etc/passwd")"},
        {R"({"policy": "https://"})", R"(host.json: /policy: expected a web link starting with http:// or https://, got "https://")"},
        {R"({"policy": "https://a.org/x y"})",
         R"(host.json: /policy: expected a web link starting with http:// or https://, got "https://a.org/x y")"},
        {R"({"videoSeconds": 0})", R"(host.json: /videoSeconds: expected a number of seconds from 1 to 60, got 0)"},
        {R"({"videoSeconds": "5"})", R"(host.json: /videoSeconds: expected a number of seconds from 1 to 60, got "5")"},
        {R"({"mail": ")" + std::string(65, 'm') + R"("})",
         R"(host.json: /mail: expected a mailbox name of at most 64 characters, got ")" + std::string(40, 'm') + R"(...")"},
        {R"({"policy": "https://a.org/)" + std::string(3000, 'p') + R"("})",
         R"(host.json: /policy: expected a web link of at most 2000 characters, got "https://a.org/)" + std::string(26, 'p') +
             R"(...")"},
        {R"({"mial": "support"})", R"(host.json: /mial: unknown member (expected mail, moreGames, policy or videoSeconds))"},
        {R"(["support"])", R"(host.json: expected an object such as {"mail": "support"}, got an array of 1)"},
        {R"({"mail": )", "host.json: parse error at line 1, column 10: syntax error while parsing value - unexpected "
                         "end of input; expected '[', '{', or a literal"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        HostSettings s = ParseHostSettings(c.json, "host.json", errors);
        // This has to stop the test, since the next line reads errors[0].
        ASSERT_EQ(errors.size(), 1u) << c.json;
        EXPECT_EQ(errors[0], c.error);
        EXPECT_TRUE(s.mail.empty() && s.moreGames.empty() && s.policy.empty()) << c.json;
        // Five seconds is the default, which stays when the entry is refused or absent.
        EXPECT_EQ(s.videoSeconds, 5) << c.json;
    }
}

TEST(HostSettings, GoodEntriesStandBesideABadOne) {
    std::vector<std::string> errors;
    // A refused entry does not discard its neighbours: the link has the wrong scheme, yet the mail
    // entry is still taken.
    HostSettings s = ParseHostSettings(R"({"mail": "help", "policy": "ftp://x"})", "host.json", errors);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(s.mail, "help");
    EXPECT_TRUE(s.policy.empty());
}

TEST(HostSettings, NoFileOffersNothingAndABadFileLogsItsErrors) {
    auto dir = std::filesystem::temp_directory_path() / ("wildpaw-host-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "host.json").string();
    // The folder may be left over from an earlier run, and the first half of the test needs the
    // file to be absent.
    std::filesystem::remove(path);
    {
        // The block ends this capture before the second one starts, so the two never overlap.
        LogCapture log;
        HostSettings s = LoadHostSettings(path);
        EXPECT_TRUE(s.mail.empty() && s.moreGames.empty() && s.policy.empty());
        // A missing file is the normal case and is silent; the check covers the whole log, not
        // just its errors.
        EXPECT_TRUE(log.Lines().empty());
    }
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the file is loaded.
    std::ofstream(path) << R"({"mail": "help", "videoSeconds": 99})";
    LogCapture log;
    HostSettings s = LoadHostSettings(path);
    EXPECT_EQ(s.mail, "help");
    EXPECT_EQ(log.Errors(), std::vector<std::string>{path + ": /videoSeconds: expected a number of seconds from 1 to 60, got 99"});
    std::filesystem::remove_all(dir);
}

TEST(HostSettings, APathThatCannotBeReadIsOneLineAndNothingOffered) {
    test::ForEachBadPlace("host.json", [](const std::string& path) {
        LogCapture log;
        HostSettings s;
        EXPECT_NO_THROW(s = LoadHostSettings(path));
        EXPECT_TRUE(s.mail.empty() && s.moreGames.empty() && s.policy.empty());
        // Inside the lambda a failed ASSERT leaves only the lambda. It still guards the reads of
        // Errors()[0] below.
        ASSERT_EQ(log.Errors().size(), 1u);
        // rfind with position 0 can match only at the start, so this asks whether the line begins
        // with the path.
        EXPECT_EQ(log.Errors()[0].rfind(path + ": ", 0), 0u) << log.Errors()[0];
        EXPECT_NE(log.Errors()[0].find("no service element is shown"), std::string::npos) << log.Errors()[0];
    });
}

TEST(HostSettings, AFileOfAMegabyteIsRefusedWhole) {
    test::TempFolder dir;
    const std::string path = (dir / "host.json").string();
    // The letters alone are 1 MB (1048576 bytes), and the JSON around them adds 12 more, which
    // takes the file over the limit.
    test::WriteBytes(path, R"({"mail": ")" + std::string(1 << 20, 'm') + R"("})");
    LogCapture log;
    HostSettings s = LoadHostSettings(path);
    EXPECT_TRUE(s.mail.empty());
    // The line is about the file's size and not the 64 character limit on mail, so the size is
    // checked before the entries are looked at.
    EXPECT_EQ(log.Errors(), std::vector<std::string>{path + ": the file is larger than 1 MB; no service element is shown"});
}

TEST(HostSettings, LivesInTheConfigFolder) {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied because setenv may invalidate the pointer that getenv returned. Afterwards old serves
    // only to tell whether the variable was set.
    std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(HostSettingsPath(), "/tmp/cfg/wildpaw/host.json");
    // Put back as it was, or removed if it was not set, so that later tests in the same process
    // see the environment they started with.
    if (old) setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
