// Scene loads by build index from files: immediate and across frames, failed
// loads that leave the scene alone, registration and the content check.

#include <filesystem>
#include <new>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/core/ContentFiles.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/scene/ContentCheck.h"
#include "platform/scene/SceneFiles.h"
#include "tests/platform/scene/TempContent.h"
#include "tests/platform/scene/TestComponents.h"

using namespace wp;
using namespace wptest;

namespace {

// Builds the text of a scene file whose objects are named by position and carry a Target whose
// hits equal that position, so a loaded object can be matched to its entry. ManyObjects(1, 2)
// gives build index 1 with O0 (hits 0) and O1 (hits 1); a count of 0 gives an empty objects list.
std::string ManyObjects(int buildIndex, int count) {
    std::string objects;
    for (int i = 0; i < count; ++i) {
        if (i) objects += ",";
        objects += R"({"name": "O)" + std::to_string(i) + R"(", "components": [{"$type": "Target", "hits": )" +
                   std::to_string(i) + "}]}";
    }
    return R"({"buildIndex": )" + std::to_string(buildIndex) + R"(, "objects": [)" + objects + "]}";
}

// Returns -1 both when the object is missing and when it has no Target. ManyObjects counts up from
// 0, so -1 cannot be mistaken for a loaded value.
int HitsOf(const Scene& scene, int i) {
    SceneObject* o = scene.FindPath("/O" + std::to_string(i));
    return o && o->GetComponent<Target>() ? o->GetComponent<Target>()->hits : -1;
}

// Puts a scene with the one object "Old" at build index 0 and loads it, as the previous scene that
// later loads must replace or leave alone. The ASSERT returns from this helper alone, so a test
// that calls it carries on even if the load failed.
void BuildOld(Scene& scene) {
    scene.RegisterScene(0, [] {
        return std::make_unique<FunctionSceneJob>([](Scene& s) { s.CreateObject("Old"); });
    });
    ASSERT_TRUE(scene.LoadSceneNow(0));
}

// Steps the scene by hand and samples the load handle after each step, so both the progress values
// and the moment of the swap can be checked from outside.
TEST(SceneLoading, AsynchronousProgressMovesAcrossFramesToOne) {
    RegisterTestTypes();
    TempContent content(Files{{"scenes/many.json", ManyObjects(1, 20)}});
    Scene scene;
    BuildOld(scene);
    scene.RegisterScene(1, [] { return std::make_unique<SceneFileJob>("scenes/many.json", 3); });

    auto load = scene.LoadSceneAsync(1);
    std::vector<float> seen;
    // The limit of 100 frames turns a load that never finishes into a failed assertion below
    // instead of a hang.
    for (int frame = 0; frame < 100 && !load->done && !load->failed; ++frame) {
        scene.Step(0.02f);
        // Old must stay in place until the load is done. The frame that finishes is left out
        // because the swap to the new scene has happened by then.
        if (!load->done) {
            EXPECT_NE(scene.FindPath("/Old"), nullptr) << "frame " << frame;
        }
        seen.push_back(load->progress);
    }
    ASSERT_TRUE(load->done) << load->error;
    EXPECT_FALSE(load->failed);
    EXPECT_EQ(seen.back(), 1.0f);
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);
    // 20 objects at 3 a slice: the bar moves on several frames before it is full.
    std::set<float> distinct(seen.begin(), seen.end() - 1);
    // 20 objects at 3 a slice take 7 slices. The last sample, the full 1.0, is left out of the
    // set, which leaves at least 6 different values.
    EXPECT_GE(distinct.size(), 6u);
    EXPECT_EQ(scene.FindPath("/Old"), nullptr);
    // Six full slices cover O0 to O17, so O19 sits in the short seventh slice; finding it shows
    // that the remainder is loaded too.
    EXPECT_EQ(HitsOf(scene, 19), 19);
    EXPECT_EQ(scene.ActiveSceneIndex(), 1);
}

TEST(SceneLoading, FailedLoadLeavesThePreviousScene) {
    RegisterTestTypes();
    // The object and its component type are sound; only the reference to "/Missing" cannot be
    // resolved. The load must therefore fail as a whole, although New itself could have been made.
    TempContent content(Files{{"scenes/bad.json", R"({"buildIndex": 1, "objects": [
        {"name": "New", "components": [{"$type": "Everything", "other": "/Missing"}]}]})"}});
    Scene scene;
    BuildOld(scene);
    scene.RegisterScene(1, SceneFileSource("scenes/bad.json"));
    // One message is expected by all three ways of loading below: the log for the immediate load,
    // the handle's error for the load across frames, and the out parameter of LoadSceneFile.
    std::string message = content.Root() + "/scenes/bad.json: /objects/0/components/0/other: no object \"/Missing\" in this file";

    LogCapture log;
    EXPECT_FALSE(scene.LoadSceneNow(1));
    // Compares the whole list, so a second error line for the same failure would break the test as
    // well.
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{message}));
    auto load = scene.LoadSceneAsync(1);
    for (int frame = 0; frame < 20 && !load->failed; ++frame) scene.Step(0.02f);
    EXPECT_TRUE(load->failed);
    EXPECT_EQ(load->error, message);

    std::string error;
    EXPECT_FALSE(LoadSceneFile(scene, "scenes/bad.json", error));
    EXPECT_EQ(error, message);
    EXPECT_NE(scene.FindPath("/Old"), nullptr);
    EXPECT_EQ(scene.FindPath("/New"), nullptr);
    EXPECT_EQ(scene.ActiveSceneIndex(), 0);
    EXPECT_EQ(scene.AllObjects().size(), 1u);  // and no stored templates or strays either
}

TEST(SceneLoading, RegistersSceneFilesByBuildIndex) {
    RegisterTestTypes();
    // Taken by name the files are broken, copy, game, menu, so copy.json claims build index 1 and
    // game.json is the one refused. The object counts 1, 2 and 3 differ so that a count tells
    // which file was loaded.
    TempContent content(Files{{"scenes/menu.json", ManyObjects(0, 1)},
                         {"scenes/game.json", ManyObjects(1, 2)},
                         {"scenes/copy.json", ManyObjects(1, 3)},
                         {"scenes/broken.json", "{"}});
    Scene scene;
    std::string error;
    // The result is false because two files have problems, yet the files without problems stay
    // registered, as the two loads below rely on.
    EXPECT_FALSE(RegisterSceneFiles(scene, error));
    std::string root = content.Root();
    EXPECT_EQ(error, root + "/scenes/broken.json: parse error at line 1, column 2: syntax error while parsing object "
                           "key - unexpected end of input; expected string literal\n" + root +
                         "/scenes/game.json: /buildIndex: build index 1 is also used by " + root + "/scenes/copy.json");
    ASSERT_TRUE(scene.LoadSceneNow(1));
    EXPECT_EQ(scene.AllObjects().size(), 3u);  // copy.json, first by name
    ASSERT_TRUE(scene.LoadSceneNow(0));
    EXPECT_EQ(scene.AllObjects().size(), 1u);
}

TEST(SceneLoading, ContentCheckReportsEveryProblem) {
    RegisterTestTypes();
    // Copies the data folder by a relative path, so the test has to run from the directory that
    // contains tests/.
    TempContent good({}, "tests/platform/scene/data");
    std::ostringstream report;
    EXPECT_EQ(CheckContent(good.Root(), report), 0) << report.str();
    EXPECT_EQ(report.str(), "checked 1 scene, 1 template and 1 project file: 0 problems\n");

    // Holds four separate faults: an unknown layer, a template that cannot be used, the unknown
    // component inside that template, and a build index used twice.
    TempContent bad(Files{{"scenes/a.json", R"({"buildIndex": 0, "objects": [{"name": "A", "layer": "Lava"},
                                           {"template": "templates/broken"}]})"},
                     {"scenes/b.json", R"({"buildIndex": 0, "objects": []})"},
                     {"templates/broken.json", R"({"name": "T", "components": [{"$type": "Nope"}]})"}});
    std::ostringstream lines;
    std::string root = bad.Root();
    EXPECT_EQ(CheckContent(root, lines), 4);
    // The text is compared exactly, so the order of the lines matters too. The broken template's
    // own fault is listed once under its own file, and a.json merely points to it.
    EXPECT_EQ(lines.str(),
              root + "/scenes/a.json: /objects/0/layer: expected a layer name, got \"Lava\"\n" +
              root + "/scenes/a.json: /objects/1/template: cannot use template \"templates/broken\": see the problems "
                     "reported for " + root + "/templates/broken.json\n" +
              root + "/templates/broken.json: /components/0/$type: unknown component type \"Nope\"\n" +
              root + "/scenes/b.json: /buildIndex: build index 0 is also used by " + root + "/scenes/a.json\n" +
              "checked 2 scenes and 1 template: 4 problems\n");
}

// Every JSON file under content/ is checked by the kind registered for it; one
// that nothing reads is named; a check that throws is one line of its file.
TEST(SceneLoading, ContentCheckReadsEveryKindOfFile) {
    RegisterTestTypes();
    // The two names are the singular and plural of the summary line, which reads "1 greedy file"
    // but "2 things". The check gets a path relative to the content root, hence the Resolve before
    // loading.
    ContentFiles::Register({"thing", "things", [](std::string_view p) { return p.starts_with("things/"); },
                            [](const std::string& path, std::vector<std::string>& problems) {
                                json::Value v;
                                std::string error;
                                if (!json::Load(Assets::Resolve(path), v, error)) problems.push_back(error);
                            }});
    // The exception must become a line for greedy.json without ending the run: things/b.json is
    // still reported after it.
    ContentFiles::Register({"greedy file", "greedy files", [](std::string_view p) { return p == "greedy.json"; },
                            [](const std::string&, std::vector<std::string>&) { throw std::bad_alloc(); }});
    // In things/b.json, 2e999 is well-formed JSON but lies beyond the largest double, about
    // 1.8e308, so it is a range error at element /1.
    TempContent content(Files{{"things/a.json", "{}"},
                              {"things/b.json", "[1, 2e999]"},
                              {"greedy.json", "{}"},
                              {"notes.json", "{}"},
                              {"elsewhere/t.json", R"({"name": "T", "tag": 5})"}});
    std::string root = content.Root();
    // No entry above lies under templates/, and create_symlink does not create missing parent
    // folders.
    std::filesystem::create_directories(root + "/templates");
    std::filesystem::create_symlink(root + "/elsewhere/t.json", root + "/templates/linked.json");
    std::ostringstream report;
    // Five files are named but three count as problems; the two "not checked" lines are notices.
    // The linked template is reported under the link's path, while its target is listed separately
    // as unread.
    EXPECT_EQ(CheckContent(root, report), 3);
    EXPECT_EQ(report.str(), root + "/templates/linked.json: /tag: expected a string, got 5\n" +
                                root + "/greedy.json: not enough memory to check the file\n" +
                                root + "/things/b.json: /1: the number 2e999 is out of range\n" +
                                root + "/elsewhere/t.json: not checked: nothing in the program reads it\n" +
                                root + "/notes.json: not checked: nothing in the program reads it\n" +
                                "checked 1 template, 1 greedy file and 2 things: 3 problems\n");
}

}  // namespace
