// The one file reader refuses what it must not read, with a problem a user can
// act on; the one writer replaces a file whole or leaves it as it was.

#include <filesystem>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Files.h"
#include "tests/platform/core/FileSizeLimit.h"
#include "tests/platform/prefs/TempFolder.h"

using namespace wp;
using wp::test::ReadBytes;
using wp::test::TempFolder;
using wp::test::WriteBytes;
using wptest::FileSizeLimit;

namespace {

// Each case pairs a path and a byte limit with the exact problem text, and a refused read must
// also hand back an empty text. The table holds one of each kind of path: plain, linked, absent,
// folder, pipe, device, badly spelt and empty.
TEST(Files, ReadRefusesWhatIsNotAPlainFileWithinTheLimit) {
    TempFolder dir;
    WriteBytes(dir / "ten.txt", "0123456789");
    std::filesystem::create_directory(dir / "folder");
    // Nothing ever opens this pipe for writing, so a reader that simply opened it and waited would
    // hang the test instead of failing it.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    std::filesystem::create_symlink(dir / "ten.txt", dir / "link.txt");
    struct Case {
        std::string path;
        size_t limit;
        std::string problem;  // "" when it reads
    };
    // The limit is inclusive: ten bytes read at 10 and are refused at 9. No file has the name with
    // the line break, yet the expected problem is the control character, so the path is checked
    // before the file is looked for.
    const Case cases[] = {
        {(dir / "ten.txt").string(), 10, ""},
        {(dir / "link.txt").string(), 10, ""},
        {(dir / "ten.txt").string(), 9, "the file is larger than 9 bytes"},
        {(dir / "none.txt").string(), 10, "no such file"},
        {(dir / "folder").string(), 10, "not a regular file (a folder)"},
        {(dir / "pipe").string(), 10, "not a regular file (a pipe)"},
        {"/dev/zero", 10, "not a regular file (a device)"},
        {(dir / "ten\n.txt").string(), 10, "the path has a control character in it"},
        {"", 10, "the path is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ShownPath(c.path));
        std::string text, problem;
        EXPECT_EQ(ReadWholeFile(c.path, c.limit, text, problem), c.problem.empty());
        EXPECT_EQ(problem, c.problem);
        EXPECT_EQ(text, c.problem.empty() ? "0123456789" : "");
    }
}

// Control characters become escapes, with two hex digits where there is no short form. The bytes
// of the ü are above 0x7f and pass through unchanged.
TEST(Files, ShownPathKeepsAMessageOnOneLine) {
    EXPECT_EQ(ShownPath("content/a\nb\t\x01.json"), "content/a\\nb\\t\\x01.json");
    EXPECT_EQ(ShownPath("content/ümlaut.json"), "content/ümlaut.json");
}

TEST(Files, WriteReplacesTheFileWholeAndKeepsItsPermissions) {
    TempFolder dir;
    WriteBytes(dir / "scene.json", "old");
    ::chmod((dir / "scene.json").c_str(), 0640);
    std::string problem;
    ASSERT_TRUE(WriteWholeFile((dir / "scene.json").string(), "new text", problem)) << problem;
    EXPECT_EQ(ReadBytes(dir / "scene.json"), "new text");
    struct stat st {};
    ASSERT_EQ(::stat((dir / "scene.json").c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1) << "no temporary file is left";
}

TEST(Files, AFailedWriteKeepsTheOldFile) {
    TempFolder dir;
    const std::string good = "{\"buildIndex\": 1, \"objects\": []}\n";
    WriteBytes(dir / "scene.json", good);
    std::filesystem::create_directory(dir / "folder.json");
    std::string problem;
    {
        // The limit covers the whole process, so the block ends right after the one write meant to
        // fail. 100000 bytes cannot fit in 4096, so the write breaks off part way.
        FileSizeLimit full(4096);  // the disk is full after 4 KB
        EXPECT_FALSE(WriteWholeFile((dir / "scene.json").string(), std::string(100000, 'x'), problem));
    }
    EXPECT_EQ(problem, "cannot write the file: File too large");
    EXPECT_EQ(ReadBytes(dir / "scene.json"), good);
    EXPECT_FALSE(WriteWholeFile((dir / "folder.json").string(), "x", problem));
    EXPECT_EQ(problem, "cannot replace a folder");
    EXPECT_FALSE(WriteWholeFile((dir / "missing/scene.json").string(), "x", problem));
    EXPECT_EQ(problem, "cannot write the file: No such file or directory");
    // The two entries are scene.json and folder.json: the failed write into "missing" did not
    // create that folder either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2) << "no temporary file is left";
}

}  // namespace
