// Every kind of bad file stops the load with one message naming the file, the
// JSON pointer of the value and what was expected.

#include <gtest/gtest.h>

#include "platform/scene/ProjectFile.h"
#include "platform/scene/SceneFiles.h"
#include "tests/platform/scene/TempContent.h"
#include "tests/platform/scene/TestComponents.h"

using namespace wp;
using namespace wptest;

namespace {

struct BadFile {
    const char* what;
    std::string objects;   // the scene's "objects" array
    std::string message;   // after "<root>/scenes/bad.json: "
    bool prefixOnly = false;
};

std::string Scene1(const std::string& objects) { return R"({"buildIndex": 1, "objects": )" + objects + "}"; }
std::string One(const std::string& component) {
    return R"([{"name": "A", "components": [)" + component + "]}]";
}

TEST(SceneFileErrors, EachProblemHasItsMessage) {
    RegisterTestTypes();
    ProjectSettings project;  // the data's template is on the project's "Creature" layer
    std::vector<std::string> projectErrors;
    ASSERT_TRUE(ReadProjectFile("tests/platform/scene/data", project, projectErrors));
    DefineProjectLayers(project);
    const BadFile cases[] = {
        {"malformed", "[}", "parse error at line 1, column ", true},
        {"not an object", "[5]", "/objects/0: expected an object, got 5"},
        {"unknown member, escaped", R"([{"name": "A", "a/b~": 1}])", "/objects/0/a~1b~0: unknown member of an object"},
        {"unknown layer", R"([{"name": "A", "layer": "Lava"}])", "/objects/0/layer: expected a layer name, got \"Lava\""},
        {"unknown component type", One(R"({"$type": "Nope"})"),
         "/objects/0/components/0/$type: unknown component type \"Nope\""},
        {"unknown field", One(R"({"$type": "Target", "hitz": 1})"), "/objects/0/components/0/hitz: unknown field of Target"},
        {"wrong type", R"([{"name": "A"}, {"name": "B"}, {"name": "C"},
                           {"name": "D", "components": [{"$type": "Everything", "speed": "fast"}]}])",
         "/objects/3/components/0/speed: expected a number, got \"fast\""},
        {"beyond float range", One(R"({"$type": "Everything", "speed": 1e39})"),
         "/objects/0/components/0/speed: expected a number in float range, got 1e+39"},
        {"not an integer", One(R"({"$type": "Everything", "count": 1.5})"),
         "/objects/0/components/0/count: expected an integer, got 1.5"},
        {"beyond 32 bits", One(R"({"$type": "Everything", "count": 3000000000})"),
         "/objects/0/components/0/count: expected a 32-bit integer, got 3000000000"},
        {"short vector", One(R"({"$type": "Everything", "v3": [1, 2]})"),
         "/objects/0/components/0/v3: expected an array of 3 numbers [x, y, z], got an array of 2"},
        {"fixed array length", One(R"({"$type": "Everything", "words": ["a"]})"),
         "/objects/0/components/0/words: expected an array of 3, got an array of 1"},
        {"bad element", One(R"({"$type": "Everything", "numbers": [1, "two"]})"),
         "/objects/0/components/0/numbers/1: expected an integer, got \"two\""},
        {"layer mask of a number", One(R"({"$type": "Everything", "collisionLayers": 8})"),
         "/objects/0/components/0/collisionLayers: expected an array of layer names such as [\"Ground\", \"Default\"] "
         "or \"Everything\", got 8"},
        {"unknown layer in a mask", One(R"({"$type": "Everything", "collisionLayers": ["Ground", "Lava"]})"),
         "/objects/0/components/0/collisionLayers/1: expected a layer name, got \"Lava\""},
        {"enumeration name", One(R"({"$type": "Everything", "mood": "Happy"})"),
         "/objects/0/components/0/mood: expected one of Calm, Angry or Scared, got \"Happy\""},
        {"record field", One(R"({"$type": "Everything", "loot": [{"item": "a"}, {"itm": "b"}]})"),
         "/objects/0/components/0/loot/1/itm: unknown field of the record"},
        {"missing object", One(R"({"$type": "Everything", "other": "/Canvas/HUD"})"),
         "/objects/0/components/0/other: no object \"/Canvas/HUD\" in this file"},
        {"relative path", One(R"({"$type": "Everything", "other": "A"})"),
         "/objects/0/components/0/other: expected a path starting with \"/\" such as \"/Canvas/HUD\", got \"A\""},
        {"missing component", One(R"({"$type": "Everything", "target": "/A"})"),
         "/objects/0/components/0/target: no Target on \"/A\""},
        {"wrong component type", One(R"({"$type": "Everything", "target": "/A:Everything"})"),
         "/objects/0/components/0/target: \"/A:Everything\" is not a Target"},
        {"missing template", R"([{"template": "templates/none"}])",
         "/objects/0/template: cannot use template \"templates/none\": see the problems reported for "},
        {"template field", One(R"({"$type": "Everything", "prefab": {"template": "templates/none"}})"),
         "/objects/0/components/0/prefab/template: cannot use template \"templates/none\"", true},
        {"override of a missing component", R"([{"template": "templates/rabbit", "overrides": [{"$type": "Other"}]}])",
         "/objects/0/overrides/0/$type: template \"templates/rabbit\" has no \"Other\" on \"Rabbit\""},
        {"override below a missing child", R"([{"template": "templates/rabbit", "overrides": [{"$object": "Tail", "$type": "Target"}]}])",
         "/objects/0/overrides/0/$object: template \"templates/rabbit\" has no object \"Tail\""},
        {"override field", R"([{"template": "templates/rabbit", "overrides": [{"$object": "Model", "$type": "Target", "hits": true}]}])",
         "/objects/0/overrides/0/hits: expected an integer, got true"},
        {"asset outside the content", One(R"({"$type": "Everything", "clip": "../secret.txt"})"),
         "/objects/0/components/0/clip: asset path '../secret.txt' must be relative to the content folder and stay inside it"},
        {"missing asset", One(R"({"$type": "Everything", "clip": "sounds/none.txt"})"),
         "/objects/0/components/0/clip: cannot open ", true},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.what);
        TempContent content(Files{{"scenes/bad.json", Scene1(c.objects)}}, "tests/platform/scene/data");
        SceneFileJob job("scenes/bad.json");
        EXPECT_FALSE(job.PrepareAll());
        std::string expected = content.Root() + "/scenes/bad.json: " + c.message;
        if (c.prefixOnly || c.message.back() == ' ')
            EXPECT_EQ(job.Error().substr(0, expected.size()), expected);
        else
            EXPECT_EQ(job.Error(), expected);
        EXPECT_EQ(job.Error(), job.Errors().front());
    }
    Layers::Reset();
}

// A template with a problem of its own that also holds references: its
// references are dropped with it instead of being resolved into freed memory.
TEST(SceneFileErrors, BrokenTemplateWithReferences) {
    RegisterTestTypes();
    TempContent content(Files{{"scenes/bad.json", Scene1(R"([{"template": "templates/hurt"}])")},
                              {"templates/hurt.json", R"({"name": "T", "layer": "Lava",
                                  "components": [{"$type": "Everything", "other": "/T", "target": "/T:Target"}],
                                  "children": [{"name": "Part", "components": [{"$type": "Target"}]}]})"}});
    SceneFileJob job("scenes/bad.json");
    EXPECT_FALSE(job.PrepareAll());
    const std::string root = content.Root();
    EXPECT_EQ(job.Errors(), (std::vector<std::string>{
                                root + "/scenes/bad.json: /objects/0/template: cannot use template \"templates/hurt\": "
                                       "see the problems reported for " + root + "/templates/hurt.json",
                                root + "/templates/hurt.json: /layer: expected a layer name, got \"Lava\""}));
}

TEST(SceneFileErrors, DocumentProblems) {
    RegisterTestTypes();
    const std::pair<std::string, std::string> cases[] = {
        {"[]", ": expected a scene {\"buildIndex\": 0, \"objects\": [...]}, got an array of 0"},
        {R"({"objects": []})", ": expected a member \"buildIndex\""},
        {R"({"buildIndex": -1, "objects": []})", ": /buildIndex: expected a build index 0 or more, got -1"},
        {R"({"buildIndex": 1, "objects": {}})", ": /objects: expected an array of objects, got an object"},
        {R"({"buildIndex": 1, "object": []})", ": /object: unknown member of a scene (expected buildIndex or objects)"},
        {std::string(300, '[') + std::string(300, ']'), ": nested deeper than 200 levels"},
    };
    for (auto& [text, message] : cases) {
        SCOPED_TRACE(text.substr(0, 40));
        TempContent content(Files{{"scenes/bad.json", text}});
        SceneFileJob job("scenes/bad.json");
        EXPECT_FALSE(job.PrepareAll());
        EXPECT_EQ(job.Error(), content.Root() + "/scenes/bad.json" + message);
    }
    TempContent empty;
    SceneFileJob missing("scenes/none.json");
    EXPECT_FALSE(missing.PrepareAll());
    EXPECT_EQ(missing.Error(), empty.Root() + "/scenes/none.json: cannot read the file");
}

TEST(SceneFileErrors, EveryProblemIsListed) {
    RegisterTestTypes();
    TempContent content(Files{{"scenes/bad.json", Scene1(R"([
        {"name": "A", "components": [{"$type": "Everything", "speed": "fast", "mood": "Happy", "other": "/B"}]},
        {"name": "C", "layer": "Lava"}])")}});
    SceneFileJob job("scenes/bad.json");
    EXPECT_FALSE(job.PrepareAll());
    std::string file = content.Root() + "/scenes/bad.json: ";
    EXPECT_EQ(job.Errors(), (std::vector<std::string>{
                                file + "/objects/0/components/0/speed: expected a number, got \"fast\"",
                                file + "/objects/0/components/0/mood: expected one of Calm, Angry or Scared, got \"Happy\"",
                                file + "/objects/1/layer: expected a layer name, got \"Lava\"",
                                file + "/objects/0/components/0/other: no object \"/B\" in this file",
                            }));
}

}  // namespace
