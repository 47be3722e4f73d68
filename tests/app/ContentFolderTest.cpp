// The content folder is found from the executable's place, whatever the
// working folder, and a missing one names --content.

#include <filesystem>

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/ContentFolder.h"

namespace {

namespace fs = std::filesystem;

// A folder of the test's own, removed at the end. The process id and the test's name are in its
// path, so tests running at the same time do not share one.
struct TempTree {
    fs::path root = fs::temp_directory_path() / ("wp_content_" + std::to_string(::getpid()) + "_" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempTree() {
        // Clears what an interrupted run with the same process id may have left.
        fs::remove_all(root);
        fs::create_directories(root);
    }
    ~TempTree() {
        std::error_code ec;
        // The error_code overload reports a failure instead of throwing, which in a destructor
        // would end the program.
        fs::remove_all(root, ec);
    }
    fs::path Folder(const std::string& path) {
        fs::create_directories(root / path);
        return root / path;
    }
};

TEST(ContentFolder, FoundInTheBuildTreeAndInAnInstall) {
    struct Case {
        const char* name;
        const char* executable;  // under the tree
        const char* content;     // the folder that exists
        const char* other;       // another content folder that must lose, or ""
    };
    const Case cases[] = {
        {"build tree", "build/release/app/wildpaw", "content", ""},
        {"install", "usr/local/bin/wildpaw", "usr/local/share/wildpaw/content", ""},
        {"install inside a checkout", "out/prefix/bin/wildpaw", "out/prefix/share/wildpaw/content", "content"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each row, so a folder from one layout cannot be found in the next.
        TempTree tree;
        fs::path content = tree.Folder(c.content);
        if (*c.other) tree.Folder(c.other);
        // Only the folder is made, not the executable: the search has to work from the path alone.
        tree.Folder(fs::path(c.executable).parent_path().string());
        std::string error;
        std::string found = app::FindContent("", tree.root / c.executable, error);
        EXPECT_EQ(fs::path(found), content.lexically_normal()) << error;
    }
}

TEST(ContentFolder, GivenFolderWinsAndAMissingOneIsOneLine) {
    TempTree tree;
    fs::path mine = tree.Folder("mine");
    std::string error;
    EXPECT_EQ(app::FindContent(mine.string(), tree.root / "bin" / "wildpaw", error), mine.string());

    EXPECT_EQ(app::FindContent((tree.root / "nothing").string(), tree.root / "bin" / "wildpaw", error), "");
    EXPECT_EQ(error, "--content: \"" + (tree.root / "nothing").string() + "\" is not a folder");

    // Nowhere to be found: every place looked in is named, and so is --content.
    fs::path cwd = fs::current_path();
    // The working folder moves into the empty tree, so a content folder where the tests were
    // started cannot be picked up. It is put back before `tree` is destroyed, and the check
    // between uses EXPECT, which does not return early and skip that.
    fs::current_path(tree.root);
    error.clear();
    // Three folders deep, like build/release/app in the build tree row, so the tree's own content
    // folder is among the places to be named.
    EXPECT_EQ(app::FindContent("", tree.root / "a" / "b" / "c" / "wildpaw", error), "");
    fs::current_path(cwd);
    EXPECT_NE(error.find((tree.root / "content").string()), std::string::npos) << error;
    EXPECT_NE(error.find("share/wildpaw/content"), std::string::npos) << error;
    EXPECT_NE(error.find("--content DIR"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

}  // namespace
