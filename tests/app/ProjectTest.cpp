// The game's project at start-up: the repository's own project file gives the
// layers and collision rules the engine once held in its tables, and the
// first scene opens by build index or by name.

#include <gtest/gtest.h>

#include "app/Project.h"
#include "app/RegisterEngine.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/CollisionMatrix.h"
#include "tests/platform/scene/TempContent.h"

namespace {

using namespace wp;
using wptest::Files;
using wptest::TempContent;

// The layer names and collision rules sit in static tables shared by the whole test process, so
// each test clears both when it ends. Without the reset, "Creature" on layer 7 from one test would
// still be there for the next.
class Project : public ::testing::Test {
protected:
    void SetUp() override { app::RegisterEngine(); }
    void TearDown() override {
        Layers::Reset();
        CollisionMatrix::Reset();
    }
};

TEST_F(Project, ContentProjectKeepsTheFormerLayersAndCollisionRules) {
    ProjectSettings project;
    std::vector<std::string> errors;
    // "content" is a relative path, so the test has to run from the folder that holds it. The
    // message is streamed on failure alone, so errors[0] is not read after a success, when the
    // list may be empty.
    ASSERT_TRUE(ReadProjectFile("content", project, errors)) << errors[0];
    ASSERT_TRUE(project.found);
    app::ApplyProjectTables(project);

    // Fifteen names are given, for layers 0 to 14. The remaining pointers are null by aggregate
    // initialisation, and the loop below expects an empty name for those layers.
    const char* const names[Layers::kCount] = {"Default", "TransparentFX", "Ignore Raycast", "Ground", "Water", "UI",
                                               "Player", "Creature", "Sensor", "Attack", "Collect", "Obstacle",
                                               "Effect", "Minimap", "Fence"};
    for (int i = 0; i < Layers::kCount; ++i) EXPECT_EQ(Layers::Name(i), names[i] ? names[i] : "") << "layer " << i;

    // The rules as they were: sensing volumes notice the world, the player and
    // creatures; the bite volume the world and creatures; items only the player.
    auto only = [](std::initializer_list<std::string_view> touched) { return Layers::Mask(touched); };
    const LayerMask all = ~LayerMask{0};
    // The border's fence stops only the player.
    const LayerMask row[] = {all, all, 0, all, all, 0, all, all, only({"Default", "Player", "Creature"}),
                             only({"Default", "Creature"}), only({"Player"}), all, all, all, only({"Player"})};
    // The table ends at layer 14; the unnamed layers after it get the full mask.
    auto allowed = [&](int layer) { return layer < int(std::size(row)) ? row[layer] : all; };
    for (int a = 0; a < Layers::kCount; ++a)
        for (int b = 0; b < Layers::kCount; ++b) {
            // Both rows have to allow the pair. Player with Collect passes, since row 6 is full
            // and row 10 names Player; Creature with Collect fails, since row 10 lacks Creature.
            // Ground against itself needs its own term because Ground's row is full.
            bool expected = (allowed(a) & Layers::Bit(b)) && (allowed(b) & Layers::Bit(a)) &&
                            !(a == Layers::kGround && b == Layers::kGround);
            EXPECT_EQ(CollisionMatrix::Touch(a, b), expected) << Layers::Name(a) << " / " << Layers::Name(b);
        }
}

const std::string kMenu = R"({"buildIndex": 0, "objects": [{"name": "Menu"}]})";
// The layer is given by name, so the object can land on layer 7 only if the project's layers are
// in place before the scene's objects are built.
const std::string kGame = R"({"buildIndex": 1, "objects": [{"name": "Game", "layer": "Creature"}]})";

TEST_F(Project, StartsTheDemoWhileTheListIsEmpty) {
    TempContent content(Files{{"project.json", R"({"layers": {"Creature": 7}, "scenes": []})"}});
    Scene scene;
    EXPECT_EQ(app::StartProject(scene, ""), app::Start::Demo);
    EXPECT_EQ(Layers::Index("Creature"), 7) << "the layers are named all the same";
    TempContent none;
    EXPECT_EQ(app::StartProject(scene, ""), app::Start::Demo) << "no project file at all";
}

TEST_F(Project, StartsTheLowestBuildIndexOrTheSceneAskedFor) {
    TempContent content(Files{{"project.json", R"({"layers": {"Creature": 7}, "scenes": ["menu", "game"]})"},
                              {"scenes/menu.json", kMenu},
                              {"scenes/game.json", kGame},
                              {"scenes/trial.json", R"({"buildIndex": 5, "objects": [{"name": "Trial"}]})"}});
    Scene scene;
    ASSERT_EQ(app::StartProject(scene, ""), app::Start::Scene);
    // With no scene asked for, menu wins with build index 0 over game with 1.
    EXPECT_EQ(scene.ActiveSceneIndex(), 0);
    EXPECT_NE(scene.Find("Menu"), nullptr);

    Scene asked;
    ASSERT_EQ(app::StartProject(asked, "game"), app::Start::Scene);
    EXPECT_EQ(asked.ActiveSceneName(), "game");
    EXPECT_EQ(asked.Find("Game")->Layer(), 7);

    Scene unlisted;
    ASSERT_EQ(app::StartProject(unlisted, "trial"), app::Start::Scene);
    // trial.json is not in the project's list, so it opens by name and keeps the index 5 from its
    // own file.
    EXPECT_EQ(unlisted.ActiveSceneIndex(), 5);
    EXPECT_NE(unlisted.Find("Trial"), nullptr);
    // The object is looked up with no Step in between, so the load has to be complete when the
    // call returns.
    unlisted.LoadScene(0);
    EXPECT_NE(unlisted.Find("Menu"), nullptr) << "the listed scenes stay registered";
}

TEST_F(Project, ProblemsStopTheStartWithTheirMessages) {
    struct Case {
        const char* what;
        Files files;
        std::string scene;
        std::string message;  // after "<root>/"
    };
    // The third case writes the menu's text to copy.json as well, so both files claim build index
    // 0; the listed scene keeps it and the start fails on the one asked for.
    const Case cases[] = {
        {"bad project", Files{{"project.json", R"({"layers": {"Ground": 6}})"}}, "",
         "project.json: /layers/Ground: \"Ground\" is an engine layer"},
        {"missing scene file", Files{{"project.json", R"({"scenes": ["menu"]})"}}, "",
         "scenes/menu.json: no such file"},
        {"unlisted scene on a listed index",
         Files{{"project.json", R"({"scenes": ["menu"]})"}, {"scenes/menu.json", kMenu},
               {"scenes/copy.json", kMenu}},
         "copy",
         "scenes/copy.json: /buildIndex: build index 0 is \"menu\" in the project's scene list; list this scene "
         "there or give it a free index"},
        {"no such scene", Files{{"project.json", "{}"}}, "credits", "scenes/credits.json: no such file"},
    };
    for (const Case& c : cases) {
        // Content, scene and log capture are new for each case, so a message logged by an earlier
        // case cannot satisfy the check.
        TempContent content(c.files);
        Scene scene;
        LogCapture log;
        EXPECT_EQ(app::StartProject(scene, c.scene), app::Start::Failed) << c.what;
        EXPECT_TRUE(log.Contains(content.Root() + "/" + c.message)) << c.what;
    }
}

}  // namespace
