// Every kind of bad file stops the load with one message naming the file, the
// JSON pointer of the value and what was expected.

#include <filesystem>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/scene/ProjectFile.h"
#include "platform/scene/SceneFiles.h"
#include "tests/platform/scene/TempContent.h"
#include "tests/platform/scene/TestComponents.h"

using namespace wp;
using namespace wptest;

namespace {

// One row of the error table. The message leaves out the root and file name because the root is
// known only once the content folder exists.
struct BadFile {
    const char* what;
    std::string objects;   // the scene's "objects" array
    std::string message;   // after "<root>/scenes/bad.json: "
    // Set for rows where only the start of the message is compared and the rest, such as the
    // parser's own wording, is left open.
    bool prefixOnly = false;
};

// The count must not be negative: converted to size_t it would ask reserve for a huge size. Zero
// gives an empty string. The space is reserved up front because the callers build texts of up to a
// few million characters.
std::string Repeat(const std::string& s, int n) {
    std::string out;
    out.reserve(s.size() * size_t(n));
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The text is put in as it stands, without escaping or checking, so a malformed array reaches the
// parser unchanged.
std::string Scene1(const std::string& objects) { return R"({"buildIndex": 1, "objects": )" + objects + "}"; }
// Puts the component on a single object "A", which is why the rows using it expect pointers that
// start with /objects/0/components/0.
std::string One(const std::string& component) {
    return R"([{"name": "A", "components": [)" + component + "]}]";
}

TEST(SceneFileErrors, EachProblemHasItsMessage) {
    RegisterTestTypes();
    ProjectSettings project;  // the data's template is on the project's "Creature" layer
    std::vector<std::string> projectErrors;
    // The path is relative, so the tests have to run from the folder that contains tests/.
    ASSERT_TRUE(ReadProjectFile("tests/platform/scene/data", project, projectErrors));
    // The layer names must be in the table before a job runs, or rows using templates/rabbit would
    // report its layer instead of the problem they are about.
    DefineProjectLayers(project);
    // The number rows each step over a different limit. 1e39 fits a double but not a float, whose
    // largest value is about 3.4e38; 3000000000 is above 2147483647, the largest 32-bit integer;
    // 1e999 does not even fit a double, so the message quotes it as written. In JSON pointers "/"
    // is written ~1 and "~" is written ~0, so the member "a/b~" appears as a~1b~0. A rotation of
    // four zeros has the right number of elements but no length to normalise by.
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
        {"asset path with a control character", One(R"({"$type": "Everything", "clip": "sounds/a\nb.txt"})"),
         "/objects/0/components/0/clip: asset path 'sounds/a\\nb.txt': the path has a control character in it"},
        {"number out of double range", R"([{"name": "A", "position": [1, 1e999, 0]}])",
         "/objects/0/position/1: the number 1e999 is out of range"},
        {"number out of range in a record", One(R"({"$type": "Everything", "loot": [{"count": -1e400}]})"),
         "/objects/0/components/0/loot/0/count: the number -1e400 is out of range"},
        {"member given twice", R"([{"name": "A", "tag": "a", "tag": "b"}])",
         "/objects/0/tag: the member \"tag\" is given twice"},
        {"position", R"([{"name": "A", "position": [1, 2]}])",
         "/objects/0/position: expected an array of 3 numbers [x, y, z], got an array of 2"},
        {"rotation, as a field's", R"([{"name": "A", "rotation": [0, 0, 0, 0]}])",
         "/objects/0/rotation: expected a quaternion of non-zero length, got an array of 4"},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.what);
        // The data folder comes along with the bad file because several rows need a working
        // templates/rabbit. The content must exist before the job, which is given only a path
        // relative to it.
        TempContent content(Files{{"scenes/bad.json", Scene1(c.objects)}}, "tests/platform/scene/data");
        SceneFileJob job("scenes/bad.json");
        EXPECT_FALSE(job.PrepareAll());
        std::string expected = content.Root() + "/scenes/bad.json: " + c.message;
        // A message that ends in a space stops just before a path or system text, so it is
        // compared as a prefix too. If the actual error is shorter, substr returns all of it and
        // the comparison fails normally. back() needs a message that is not empty, which holds for
        // all rows.
        if (c.prefixOnly || c.message.back() == ' ')
            EXPECT_EQ(job.Error().substr(0, expected.size()), expected);
        else
            EXPECT_EQ(job.Error(), expected);
        // Error() is the first entry of Errors(), not a summary or the latest problem.
        EXPECT_EQ(job.Error(), job.Errors().front());
    }
    // These tests have no fixture to clean up after them, so the shared layer table is reset by
    // hand.
    Layers::Reset();
}

// A template with a problem of its own that also holds references: its
// references are dropped with it instead of being resolved into freed memory.
TEST(SceneFileErrors, BrokenTemplateWithReferences) {
    RegisterTestTypes();
    // The unknown layer is what breaks the template. "/T:Target" is a bad reference as well, since
    // the Target sits on the child "Part" and not on "T".
    TempContent content(Files{{"scenes/bad.json", Scene1(R"([{"template": "templates/hurt"}])")},
                              {"templates/hurt.json", R"({"name": "T", "layer": "Lava",
                                  "components": [{"$type": "Everything", "other": "/T", "target": "/T:Target"}],
                                  "children": [{"name": "Part", "components": [{"$type": "Target"}]}]})"}});
    SceneFileJob job("scenes/bad.json");
    EXPECT_FALSE(job.PrepareAll());
    const std::string root = content.Root();
    // Two lines are the full list. The bad "/T:Target" has no line of its own, which shows that
    // the references were dropped and not resolved. The scene's line comes before the template's,
    // although the scene fails only because the template did.
    EXPECT_EQ(job.Errors(), (std::vector<std::string>{
                                root + "/scenes/bad.json: /objects/0/template: cannot use template \"templates/hurt\": "
                                       "see the problems reported for " + root + "/templates/hurt.json",
                                root + "/templates/hurt.json: /layer: expected a layer name, got \"Lava\""}));
}

TEST(SceneFileErrors, DocumentProblems) {
    RegisterTestTypes();
    // The limits are hit exactly one step too far. Of 300 open brackets the 201st is refused, at
    // column 201. In the three-line text the object and its "objects" array already make two
    // levels, with that array's bracket at column 13, so the 199th further bracket is level 201,
    // at column 13 + 199 = 212. For the million limit, the scene, "objects" and "x" count as
    // three, so element k of "x" is number k + 4 and the first one over is 999997. The 100000
    // repeats plus a last "{}" give 100001 objects.
    const std::pair<std::string, std::string> cases[] = {
        {"[]", ": expected a scene {\"buildIndex\": 0, \"objects\": [...]}, got an array of 0"},
        {R"({"objects": []})", ": expected a member \"buildIndex\""},
        {R"({"buildIndex": -1, "objects": []})", ": /buildIndex: expected a build index 0 or more, got -1"},
        {R"({"buildIndex": 1, "objects": {}})", ": /objects: expected an array of objects, got an object"},
        {R"({"buildIndex": 1, "object": []})", ": /object: unknown member of a scene (expected buildIndex or objects)"},
        {std::string(300, '[') + std::string(300, ']'), ": nested deeper than 200 levels at line 1, column 201"},
        {"{\n\"buildIndex\": 1,\n \"objects\": [" + std::string(300, '['),
         ": nested deeper than 200 levels at line 3, column 212"},
        {R"({"buildIndex": 1, "objects": [)" + Repeat("{},", 100000) + "{}]}",
         ": holds 100001 objects, more than the 100000 one scene or template file may hold"},
        {R"({"buildIndex": 1, "objects": [], "x": [)" + Repeat("[],", 1000000) + "[]]}",
         ": /x/999997: more than 1000000 objects and arrays, the most one file may hold"},
        {"{\"buildIndex\": 1, \"objects\": []} 5", ": parse error at line 1, column 34: syntax error while parsing "
                                                       "value - unexpected number literal; expected end of input"},
    };
    for (auto& [text, message] : cases) {
        // Some of these texts are millions of characters long, so the trace shows only the first
        // 40.
        SCOPED_TRACE(text.substr(0, 40));
        TempContent content(Files{{"scenes/bad.json", text}});
        SceneFileJob job("scenes/bad.json");
        EXPECT_FALSE(job.PrepareAll());
        EXPECT_EQ(job.Error(), content.Root() + "/scenes/bad.json" + message);
    }
}

// What cannot be read at all is refused before parsing, with the path as it was given.
TEST(SceneFileErrors, FilesThatAreNotRead) {
    RegisterTestTypes();
    // The wrong tag gives this file an error that can be reported only after it has been opened
    // and parsed. The link row relies on that.
    TempContent content(Files{{"scenes/real.json", R"({"buildIndex": 1, "objects": [{"name": "A", "tag": 5}]})"}});
    const std::string root = content.Root();
    std::filesystem::create_directories(root + "/scenes/folder.json");
    // Opening a pipe for reading waits until someone writes to it. If the file type were not
    // checked first, this row would hang instead of failing.
    ASSERT_EQ(::mkfifo((root + "/scenes/pipe.json").c_str(), 0600), 0);
    // A sparse file: over the limit without writing 64 MB.
    content.Write("scenes/huge.json", "{");
    // 65 << 20 is 68157440 bytes, one megabyte over the limit of 64 MB. The file starts with "{"
    // and is otherwise a hole, so parsing it would give a different message.
    ASSERT_EQ(::truncate((root + "/scenes/huge.json").c_str(), 65 << 20), 0);
    // A link is followed, unlike the pipe and the folder: its row expects the problem inside
    // real.json, reported under the name of the link.
    std::filesystem::create_symlink(root + "/scenes/real.json", root + "/scenes/link.json");
    // The paths with a tab and with ".." match no file here either, yet their messages are about
    // the path itself, so the path is checked before the file is looked for. The tab is shown as
    // the two characters \t, which keeps the message on one line.
    const std::pair<std::string, std::string> cases[] = {
        {"scenes/none.json", "/scenes/none.json: no such file"},
        {"scenes/folder.json", "/scenes/folder.json: not a regular file (a folder)"},
        {"scenes/pipe.json", "/scenes/pipe.json: not a regular file (a pipe)"},
        {"scenes/huge.json", "/scenes/huge.json: the file is larger than 64 MB"},
        {"scenes/a\tb.json", "/scenes/a\\tb.json: the path has a control character in it"},
        {"scenes/link.json", "/scenes/link.json: /objects/0/tag: expected a string, got 5"},
        {"../real.json", "/../real.json: the path must be relative to the content folder and stay inside it"},
    };
    for (auto& [path, message] : cases) {
        SCOPED_TRACE(path);
        SceneFileJob job(path);
        EXPECT_FALSE(job.PrepareAll());
        EXPECT_EQ(job.Error(), root + message);
    }
}

TEST(SceneFileErrors, ListsAHundredProblemsAndSaysThereAreMore) {
    RegisterTestTypes();
    std::string objects;
    // The comma goes before each object but the first. The conversion to std::string is needed
    // because two character pointers cannot be added.
    for (int i = 0; i < 150; ++i) objects += std::string(i ? "," : "") + R"({"name": "A", "layer": "Lava"})";
    TempContent content(Files{{"scenes/bad.json", Scene1("[" + objects + "]")}});
    SceneFileJob job("scenes/bad.json");
    EXPECT_FALSE(job.PrepareAll());
    // 150 objects would give 150 problems. The list keeps the first 100, at places 0 to 99, and
    // one closing line at place 100, so its size is 101.
    ASSERT_EQ(job.Errors().size(), 101u);
    std::string file = content.Root() + "/scenes/bad.json: ";
    EXPECT_EQ(job.Errors()[99], file + "/objects/99/layer: expected a layer name, got \"Lava\"");
    EXPECT_EQ(job.Errors()[100], file + "more than 100 problems; the rest are not listed");
}

// The order of the list shows the two passes. Problems with plain values and layers come first, in
// file order across all objects. The missing "/B" belongs to the first object but comes last,
// because a path can be judged only once all objects of the file are known.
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
