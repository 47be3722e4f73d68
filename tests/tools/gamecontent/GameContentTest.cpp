// The committed game scene and templates are what the generator makes (the
// scene with its creatures placed by the region spawners, as `make
// game-content` does): a changed table without `make game-content` (or a
// hand edit) shows up here.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/Author.h"
#include "tools/gamecontent/GameContent.h"
#include "tools/gamecontent/Regions.h"

namespace {

TEST(GameContent, CommittedFilesMatchTheGenerator) {
    std::vector<gamecontent::GeneratedFile> files;
    std::string error;
    ASSERT_TRUE(gamecontent::MakeGameContent("content", files, error)) << error;
    ASSERT_FALSE(files.empty());
    ASSERT_TRUE(app::SetUpAuthoring("content", error)) << error;
    for (auto& f : files) {
        if (f.path != "scenes/game.json") continue;
        std::stringstream progress;
        app::SpawnRequest spawn;
        spawn.seed = gamecontent::kSpawnSeed;
        std::string placed;
        ASSERT_TRUE(app::SpawnIntoSceneText(spawn, f.text, placed, error, progress)) << error;
        f.text = placed;
    }
    for (const auto& f : files) {
        std::ifstream in("content/" + f.path, std::ios::binary);
        ASSERT_TRUE(in) << "content/" << f.path << " is missing: run make game-content";
        std::stringstream ss;
        ss << in.rdbuf();
        EXPECT_TRUE(ss.str() == f.text) << "content/" << f.path << " differs from the generator: run make game-content";
    }
}

TEST(GameContent, MissingModelIsOneClearError) {
    std::vector<gamecontent::GeneratedFile> files;
    std::string error;
    EXPECT_FALSE(gamecontent::MakeGameContent("no-such-content", files, error));
    EXPECT_NE(error.find("no-such-content/models/"), std::string::npos) << error;
}

}  // namespace
