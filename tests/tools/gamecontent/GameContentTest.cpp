// The committed game scene and templates are what the generator makes (the
// scene with its creatures placed by the region spawners, as `make
// game-content` does): a changed table without `make game-content` (or a
// hand edit) shows up here.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/Author.h"
#include "tools/gamecontent/GameContent.h"
#include "tools/gamecontent/GameSceneFrontEnd.h"
#include "tools/gamecontent/Interface.h"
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

// Every fixed text of the game scene's interface is in the texts file under
// its key, in twelve languages, with the English the scene shows; every key
// of the file names a text of the interface.
TEST(GameContent, InterfaceTextsAreAllInTheTextsFileInTwelveLanguages) {
    std::ifstream in("content/texts/game.json", std::ios::binary);
    ASSERT_TRUE(in);
    nlohmann::json doc = nlohmann::json::parse(in);
    const nlohmann::json& texts = doc["texts"];
    std::set<std::string> used;
    for (const gamecontent::InterfaceText& t : gamecontent::InterfaceTexts()) {
        used.insert(t.key);
        ASSERT_TRUE(texts.contains(t.key)) << t.key;
        ASSERT_EQ(texts[t.key].size(), 12u) << t.key;
        EXPECT_EQ(texts[t.key][0].get<std::string>(), t.english) << t.key;
        EXPECT_EQ(t.path.rfind("/HUD/", 0), 0u) << t.path;
    }
    // The front end's own: the death panel and the graphics rows of the settings page.
    for (const gamecontent::InterfaceText& t : gamecontent::FrontEndTexts()) {
        used.insert(t.key);
        ASSERT_TRUE(texts.contains(t.key)) << t.key;
        EXPECT_EQ(texts[t.key][0].get<std::string>(), t.english) << t.key;
    }
    for (auto it = texts.begin(); it != texts.end(); ++it) EXPECT_TRUE(used.count(it.key())) << it.key() << " is unused";
}
