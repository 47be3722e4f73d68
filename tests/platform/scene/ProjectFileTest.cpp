// The project file: the game's layers, its collision rules and its scene list,
// read and checked before the first scene loads.

#include <gtest/gtest.h>

#include <sstream>

#include "platform/core/Scene.h"
#include "platform/scene/ContentCheck.h"
#include "platform/scene/ProjectFile.h"
#include "platform/scene/SceneFiles.h"
#include "tests/platform/scene/TempContent.h"
#include "tests/platform/scene/TestComponents.h"

using namespace wp;
using namespace wptest;

namespace {

// The layer table is shared by the whole process, so it is reset after each test; otherwise one
// test's project layers would still be defined in the next.
class ProjectFile : public ::testing::Test {
protected:
    void SetUp() override { RegisterTestTypes(); }
    void TearDown() override { Layers::Reset(); }
};

TEST_F(ProjectFile, ReadsLayersRulesAndScenesInOrder) {
    // The matrix stands before the layers it names, so its names can only be resolved once the
    // layers member has been read, wherever that is. Sensor is also listed ahead of Ground
    // although it sorts after it, which shows that the rows keep the file's order.
    TempContent content(Files{{"project.json", R"({
        "scenes": ["menu", "game"],
        "collisionMatrix": {"Sensor": ["Default", "Creature"], "Ground": ["Creature"]},
        "layers": {"Creature": 7, "Sensor": 8}
    })"}});
    ProjectSettings p;
    std::vector<std::string> errors;
    // The streamed errors[0] is evaluated only when the assertion fails, so it relies on a failed
    // read leaving at least one message.
    ASSERT_TRUE(ReadProjectFile(content.Root(), p, errors)) << errors[0];
    EXPECT_TRUE(p.found);
    ASSERT_EQ(p.layers.size(), 2u);
    EXPECT_EQ(p.layers[1].index, 8);
    EXPECT_EQ(p.layers[1].name, "Sensor");
    ASSERT_EQ(p.collisions.size(), 2u);
    EXPECT_EQ(p.collisions[0].layer, 8) << "names the file's own layers wherever they stand";
    // The names a row touches are folded into one mask: Default from the engine's layers and 7 for
    // the project's Creature.
    EXPECT_EQ(p.collisions[0].touches, Layers::Bit(Layers::kDefault) | Layers::Bit(7));
    EXPECT_EQ(p.collisions[1].layer, Layers::kGround);
    EXPECT_EQ(p.scenes, (std::vector<std::string>{"menu", "game"}));

    DefineProjectLayers(p);
    EXPECT_EQ(Layers::Index("Sensor"), 8);
    EXPECT_EQ(Layers::Name(Layers::kUI), "UI") << "the engine's layers stay";
    // An empty project still replaces the table, so Sensor is no longer found and its index is -1.
    DefineProjectLayers(ProjectSettings{});
    EXPECT_EQ(Layers::Index("Sensor"), -1) << "a project's layers replace the previous ones";
}

TEST_F(ProjectFile, NamesTheLayersKeptApartFromTheirOwnBody) {
    // Mixes a layer defined in this file with one of the engine's, as both kinds of name must
    // resolve into the same mask.
    TempContent content(Files{{"project.json", R"({"layers": {"Sensor": 8}, "apartFromOwnRoot": ["Sensor", "Default"]})"}});
    ProjectSettings p;
    std::vector<std::string> errors;
    ASSERT_TRUE(ReadProjectFile(content.Root(), p, errors)) << errors[0];
    EXPECT_EQ(p.apartFromOwnRoot, Layers::Bit(8) | Layers::Bit(Layers::kDefault));
}

TEST_F(ProjectFile, NoFileIsAnEmptyProject) {
    TempContent content;
    ProjectSettings p;
    // Filled beforehand to show that reading clears what the settings held, even when there is no
    // file to read.
    p.scenes = {"stale"};
    std::vector<std::string> errors;
    EXPECT_TRUE(ReadProjectFile(content.Root(), p, errors));
    EXPECT_FALSE(p.found);
    EXPECT_TRUE(p.scenes.empty());
    EXPECT_TRUE(errors.empty());
}

// One faulty project file: a label printed when the case fails, the file's text, and the single
// message expected for it.
struct BadProject {
    const char* what;
    std::string text;
    std::string message;  // after "<root>/project.json: "
};

TEST_F(ProjectFile, EachProblemHasItsMessage) {
    // Each text holds one fault, and the message leads with the path of the faulty member. Array
    // positions count from 0: in ["Default", "Lava"] the unknown name is at
    // /collisionMatrix/Sensor/1. For duplicates the later entry is reported and the earlier one
    // named: with Player and then Hero on 6, the path is /layers/Hero, and the second "menu" at
    // /scenes/2 refers back to build index 0.
    const BadProject cases[] = {
        {"not JSON", "{", "parse error at line 1, column 2: syntax error while parsing object key - unexpected end of input; "
                        "expected string literal"},
        {"not an object", "[]", "expected a project {\"layers\": {...}, \"collisionMatrix\": {...}, \"scenes\": [...]}, "
                                "got an array of 0"},
        {"unknown member", R"({"layer": {}})", "/layer: unknown member of a project (expected layers, collisionMatrix or scenes)"},
        {"layers not an object", R"({"layers": ["Player"]})",
         "/layers: expected an object of layer names and indices, got an array of 1"},
        {"an engine layer's index", R"({"layers": {"Terrain": 3}})",
         "/layers/Terrain: expected a layer index 0-31 that is not the engine's (0, 2, 3, 5, 13), got 3"},
        {"beyond 31", R"({"layers": {"Far": 32}})",
         "/layers/Far: expected a layer index 0-31 that is not the engine's (0, 2, 3, 5, 13), got 32"},
        {"not a number", R"({"layers": {"Player": "6"}})",
         "/layers/Player: expected a layer index 0-31 that is not the engine's (0, 2, 3, 5, 13), got \"6\""},
        {"an engine layer's name", R"({"layers": {"Ground": 6}})", "/layers/Ground: \"Ground\" is an engine layer"},
        {"one index twice", R"({"layers": {"Player": 6, "Hero": 6}})", "/layers/Hero: layer 6 is already named \"Player\""},
        {"unknown layer in the matrix", R"({"collisionMatrix": {"Sensor": ["Default"]}})",
         "/collisionMatrix/Sensor: expected a layer name, got \"Sensor\""},
        {"unknown layer it touches", R"({"layers": {"Sensor": 8}, "collisionMatrix": {"Sensor": ["Default", "Lava"]}})",
         "/collisionMatrix/Sensor/1: expected a layer name, got \"Lava\""},
        {"matrix row not a list", R"({"collisionMatrix": {"UI": "Default"}})",
         "/collisionMatrix/UI: expected an array of the layer names it touches, got \"Default\""},
        {"apart not a list", R"({"apartFromOwnRoot": "Sensor"})",
         "/apartFromOwnRoot: expected an array of layer names, got \"Sensor\""},
        {"unknown layer kept apart", R"({"apartFromOwnRoot": ["Lava"]})",
         "/apartFromOwnRoot/0: expected a layer name, got \"Lava\""},
        {"scenes not a list", R"({"scenes": "menu"})",
         "/scenes: expected an array of scene names in build order, got \"menu\""},
        {"scene as a path", R"({"scenes": ["menu", "scenes/game.json"]})",
         "/scenes/1: expected the name of a file in scenes/ (\"game\" for scenes/game.json), got \"scenes/game.json\""},
        {"scene twice", R"({"scenes": ["menu", "game", "menu"]})", "/scenes/2: \"menu\" is already build index 0"},
    };
    for (const BadProject& c : cases) {
        // A new folder, settings and error list per case, so nothing from an earlier case can
        // reach the message compared below.
        TempContent content(Files{{"project.json", c.text}});
        ProjectSettings p;
        std::vector<std::string> errors;
        EXPECT_FALSE(ReadProjectFile(content.Root(), p, errors)) << c.what;
        // Asserts the size before errors[0] is read, and also that one fault does not set off
        // further messages.
        ASSERT_EQ(errors.size(), 1u) << c.what;
        EXPECT_EQ(errors[0], content.Root() + "/project.json: " + c.message) << c.what;
    }
}

TEST_F(ProjectFile, ScenesRegisterUnderTheirPlaceAndName) {
    // Each file's buildIndex equals its place in the project's list, menu 0 and game 1, as the
    // content check also demands.
    TempContent content(Files{{"project.json", R"({"scenes": ["menu", "game"]})"},
                              {"scenes/menu.json", R"({"buildIndex": 0, "objects": [{"name": "Menu"}]})"},
                              {"scenes/game.json", R"({"buildIndex": 1, "objects": [{"name": "Game"}]})"}});
    ProjectSettings p;
    std::vector<std::string> errors;
    ASSERT_TRUE(ReadProjectFile(content.Root(), p, errors));
    Scene scene;
    RegisterProjectScenes(scene, p);
    EXPECT_EQ(scene.FirstSceneIndex(), 0);
    // Loads by name, while the next load goes by index, so both ways of reaching a registered
    // scene are covered.
    ASSERT_TRUE(scene.LoadSceneNow("game"));
    EXPECT_EQ(scene.ActiveSceneIndex(), 1);
    EXPECT_NE(scene.Find("Game"), nullptr);
    // The load advances as the scene is stepped, so the loop has to keep calling Step. It also
    // stops on failure, since a failed load would never set done and the test would hang.
    auto load = scene.LoadSceneAsync(0);
    while (!load->done && !load->failed) scene.Step(0.02f);
    EXPECT_TRUE(load->done);
    EXPECT_EQ(scene.ActiveSceneName(), "menu");
    EXPECT_NE(scene.Find("Menu"), nullptr);
}

TEST_F(ProjectFile, ContentCheckUsesItsLayersAndChecksItsSceneList) {
    // Shared by both projects below. The same Creature mask is valid in the first, which defines
    // that layer, and an error in the second, where the definition is rejected.
    const std::string mask = R"("components": [{"$type": "Everything", "collisionLayers": ["Ground", "Creature"]}])";
    TempContent good(Files{{"project.json", R"({"layers": {"Creature": 7}, "scenes": ["menu"]})"},
                           {"scenes/menu.json", R"({"buildIndex": 0, "objects": [{"name": "A", "layer": "Creature", )" +
                                                    mask + "}]}"}});
    std::ostringstream report;
    EXPECT_EQ(CheckContent(good.Root(), report), 0) << report.str();
    // The check needs the project's layers to read masks but must not leave them in the shared
    // table, or it would change the names known to whoever called it.
    EXPECT_EQ(Layers::Index("Creature"), -1) << "the check puts the layer table back";

    // Creature has no valid index, so the mask in game.json fails as well. The list puts menu at 0
    // and game at 1 while the files say 1 and 0, and intro has no file.
    TempContent bad(Files{{"project.json", R"({"layers": {"Creature": "seven"}, "scenes": ["menu", "game", "intro"]})"},
                          {"scenes/menu.json", R"({"buildIndex": 1, "objects": []})"},
                          {"scenes/game.json", R"({"buildIndex": 0, "objects": [{"name": "A", )" + mask + "}]}"}});
    std::ostringstream lines;
    const std::string root = bad.Root();
    // The five are one bad layer, one missing scene file, one unknown mask name and two wrong
    // build indices. A problem in the project file does not keep the scenes from being checked.
    EXPECT_EQ(CheckContent(root, lines), 5) << lines.str();
    // Compares the whole report, so the order counts too: the project file's lines come first,
    // then game.json before menu.json, which is not the order of the scene list. The missing intro
    // is a problem but not one of the 2 scenes counted.
    EXPECT_EQ(lines.str(),
              root + "/project.json: /layers/Creature: expected a layer index 0-31 that is not the engine's (0, 2, 3, 5, "
                     "13), got \"seven\"\n" +
              root + "/project.json: /scenes/2: no scene file " + root + "/scenes/intro.json\n" +
              root + "/scenes/game.json: /objects/0/components/0/collisionLayers/1: expected a layer name, got "
                     "\"Creature\"\n" +
              root + "/scenes/game.json: /buildIndex: expected 1, its place in the project's scene list, got 0\n" +
              root + "/scenes/menu.json: /buildIndex: expected 0, its place in the project's scene list, got 1\n" +
              "checked 2 scenes and 1 project file: 5 problems\n");
}

}  // namespace
