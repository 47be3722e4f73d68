// The engine layer knows nothing of the game: nothing under platform/ includes game/.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

TEST(Layering, PlatformNeverIncludesGame) {
    namespace fs = std::filesystem;
    ASSERT_TRUE(fs::exists("platform")) << "run from the repository root";
    const std::regex include(R"(^\s*#\s*include\s*[<"](\.\./)*game/)");
    int files = 0;
    for (auto& entry : fs::recursive_directory_iterator("platform")) {
        if (!entry.is_regular_file()) continue;
        std::string ext = entry.path().extension();
        if (ext != ".h" && ext != ".cpp" && ext != ".hpp" && ext != ".inl") continue;
        ++files;
        std::ifstream in(entry.path());
        std::string line;
        int n = 0;
        while (std::getline(in, line)) {
            ++n;
            EXPECT_FALSE(std::regex_search(line, include)) << entry.path() << ":" << n << ": " << line;
        }
    }
    EXPECT_GT(files, 0);
}
