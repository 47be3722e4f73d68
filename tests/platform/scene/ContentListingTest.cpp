/*
 * Fills temporary folders with entries that are hard to list or read, then checks which JSON files
 * the listing returns and which error lines it logs. The first test runs one folder through a
 * table, once recursively and once flat, with a fresh log capture per pass so that lines from one
 * pass cannot count for the other. The second sends a pipe through the whole content check and
 * compares both the problem count and the exact report.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/scene/ContentCheck.h"
#include "platform/scene/Loader.h"
#include "tests/platform/prefs/OrdinaryUser.h"
#include "tests/platform/prefs/TempFolder.h"

namespace wp {
namespace {

namespace fs = std::filesystem;

// Searching backwards from position 0 can only match at the very start, so this is a prefix test.
// It lets a log line carry more text after the expected part.
bool HasLineStartingWith(const LogCapture& log, const std::string& start) {
    for (const std::string& line : log.Errors())
        if (line.rfind(start, 0) == 0) return true;
    return false;
}

// A content folder with a file behind a link loop and a subfolder that cannot
// be read: each is one line, and everything else is still listed.
TEST(ContentListing, APathProblemIsOneLineAndTheRestIsListed) {
    test::TempFolder dir;
    ASSERT_EQ(chmod(dir.Path().c_str(), 0777), 0);
    test::WriteBytes(dir / "a.json", "{}");
    test::WriteBytes(dir / "notes.txt", "");
    fs::create_directories(dir / "sub");
    test::WriteBytes(dir / "sub/b.json", "{}");
    fs::create_directories(dir / "locked");
    test::WriteBytes(dir / "locked/c.json", "{}");
    // The link names itself as its target, so resolving it never ends at a file and the open
    // fails.
    fs::create_symlink("loop.json", dir / "loop.json");
    fs::create_directory_symlink("sub", dir / "linked");  // not followed: b.json is listed once
    ASSERT_EQ(mkfifo((dir / "pipe.json").c_str(), 0600), 0);  // opening it to read would wait for a writer
    // Has to come after c.json is written, since a folder of mode 0 takes no new files from an
    // ordinary user.
    ASSERT_EQ(chmod((dir / "locked").c_str(), 0), 0);

    struct Case {
        bool recursive;
        std::vector<std::string> listed;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {true,
         {"a.json", "sub/b.json"},
         {(dir / "locked").string() + ": cannot list the folder", (dir / "loop.json").string() + ": cannot read",
          (dir / "pipe.json").string() + ": a named pipe, not a file; it is not read"}},
        {false,
         {"a.json"},
         {(dir / "loop.json").string() + ": cannot read",
          (dir / "pipe.json").string() + ": a named pipe, not a file; it is not read"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recursive ? "recursive" : "one folder");
        // Permission bits do not stop root, which would list the locked folder and log nothing for
        // it.
        test::OrdinaryUser user;
        LogCapture log;
        std::vector<std::string> listed;
        EXPECT_NO_THROW(listed = scenefile::JsonFilesIn(dir.Path(), c.recursive));
        EXPECT_EQ(listed, c.listed);
        // The count rules out extra lines, and the loop after it proves that the expected ones are
        // there.
        EXPECT_EQ(log.Errors().size(), c.lines.size());
        for (const std::string& line : c.lines) EXPECT_TRUE(HasLineStartingWith(log, line)) << line;
    }
    // Gives the rights back, because an ordinary user cannot empty a folder of mode 0.
    chmod((dir / "locked").c_str(), 0700);
}

TEST(ContentListing, TheContentCheckCountsAPipeAmongTheScenes) {
    test::TempFolder dir;
    fs::create_directories(dir / "scenes");
    ASSERT_EQ(mkfifo((dir / "scenes/pipe.json").c_str(), 0600), 0);
    std::ostringstream report;
    // The pipe is one problem yet not a checked file, so the count is 1 while the summary says no
    // content files.
    EXPECT_EQ(CheckContent(dir.Path().string(), report), 1);
    EXPECT_EQ(report.str(), (dir / "scenes/pipe.json").string() +
                                ": a named pipe, not a file; it is not read\nchecked no content files: 1 problem\n");
}

}  // namespace
}  // namespace wp
