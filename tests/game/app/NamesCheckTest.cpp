// The names check of `wildpaw --check-content`: the shipped content passes,
// and each kind of name mistake is one line naming the file and place.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <vector>
#include <sstream>
#include <unistd.h>

#include "app/GameContent.h"
#include "platform/core/Log.h"

namespace {

namespace fs = std::filesystem;

// The folder's name depends on the process id alone, so only one object may live at a time: a
// second would wipe the first one's files when it starts.
struct TempContent {
    fs::path root;
    TempContent() {
        root = fs::temp_directory_path() / ("wildpaw-names-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "scenes");
        fs::create_directories(root / "templates/creatures");
    }
    ~TempContent() { fs::remove_all(root); }
    void Write(const std::string& path, const std::string& text) {
        // The stream is a temporary, so the file is closed and flushed at the end of the
        // statement, before a check reads it. It makes no folders: `path` must lie at the root or
        // in a folder the constructor made.
        std::ofstream(root / path) << text;
    }
};

// Row("Wolf") gives "Wolf", "Wolf1" and so on to "Wolf11". Row("Lion", "Wolf") gives "Lion",
// "Wolf1", "Lion2" and so on, so it clashes with Wolf in entry 1 alone.
std::string Row(const char* english, const char* spanish = nullptr) {
    std::string s = std::string("{\"values\": [\"") + english + "\"";
    for (int i = 1; i < 12; ++i) s += std::string(", \"") + (i == 1 && spanish ? spanish : english) + std::to_string(i) + "\"";
    return s + "]}";
}

TEST(NamesCheck, TheShippedContentHasEveryName) {
    std::ostringstream report;
    // "content" is a relative path, so the test has to run from the folder that holds it.
    EXPECT_EQ(app::CheckGameNames("content", report), 0) << report.str();
    EXPECT_NE(report.str().find("against content/names.json: 0 problems"), std::string::npos) << report.str();
}

TEST(NamesCheck, ReportsEachMissingOrClashingName) {
    TempContent c;
    // Record 2 repeats Wolf's English name and gets one line, not one for each of its twelve equal
    // entries. Records 3 and 4 share only "Wolf1", and both are reported against Wolf, the first
    // to hold it.
    c.Write("names.json", "{\"creatures\": [" + Row("Wolf") + ", " + Row("Rabbit") + ", " + Row("Wolf") + ", " +
                              Row("Lion", "Wolf") + ", " + Row("Deer", "Wolf") + "], \"collects\": [" + Row("Star") + "]}");
    // The expected line speaks of "Bear", so the digit at the end of the object's name is not part
    // of the name looked up.
    c.Write("templates/creatures/Bear0.json",
            R"({"name": "Bear0", "components": [{"$type": "Creature", "type": "Hostile"}]})");
    c.Write("templates/creatures/Wolf.json", R"({"name": "Wolf", "components": [{"$type": "Creature"}]})");
    // Objects 0 and 5 are in the table and must stay silent. Object 2 is no creature itself, but
    // its child gets the Creature component from the template under a name of its own. Object 3 is
    // the reverse rule: a companion may not bear a wild kind's name, so being in the table is the
    // mistake.
    c.Write("scenes/test.json", R"({"buildIndex": 1, "objects": [
        {"name": "Rabbit", "components": [{"$type": "Creature"}]},
        {"name": "Owl", "components": [{"$type": "Creature"}]},
        {"name": "Pack", "children": [{"name": "Howler", "template": "templates/creatures/Wolf"}]},
        {"name": "Wolf", "tag": "Companion", "template": "templates/creatures/Wolf"},
        {"name": "Moon", "tag": "Collect"},
        {"name": "Star", "tag": "Collect"}]})");
    std::ostringstream report;
    int problems = app::CheckGameNames(c.root.string(), report);
    std::string r = report.str();
    const char* expected[] = {
        "/names.json: /creatures/2/values/0: \"Wolf\" is listed twice",
        "/names.json: /creatures/3/values/1: \"Wolf1\" is also the name of \"Wolf\" in this language",
        "/names.json: /creatures/4/values/1: \"Wolf1\" is also the name of \"Wolf\" in this language",
        "/scenes/test.json: /objects/1: creature name \"Owl\" is not in",
        "/scenes/test.json: /objects/2/children/0: creature name \"Howler\" is not in",
        "/scenes/test.json: /objects/3: companion name \"Wolf\" is also a wild kind's name",
        "/scenes/test.json: /objects/4: collectible name \"Moon\" is not in",
        "/templates/creatures/Bear0.json: /name: creature name \"Bear\" is not in",
    };
    for (const char* e : expected) EXPECT_NE(r.find(e), std::string::npos) << "missing: " << e << "\n" << r;
    // The pieces above may come in any order, and the equal count shows that no further problem
    // was reported.
    EXPECT_EQ(problems, int(std::size(expected))) << r;
    EXPECT_EQ(r.find("\"Rabbit\""), std::string::npos) << r;
}

TEST(NamesCheck, AMissingOrBrokenTableIsOneLine) {
    TempContent c;
    std::ostringstream report;
    EXPECT_EQ(app::CheckGameNames(c.root.string(), report), 1);
    EXPECT_NE(report.str().find("names.json: no such file"), std::string::npos) << report.str();
    c.Write("names.json", R"({"creatures": [{"values": ["Wolf"]}]})");
    std::ostringstream again;
    EXPECT_EQ(app::CheckGameNames(c.root.string(), again), 1);
    EXPECT_NE(again.str().find("/creatures/0/values: expected an array of 12 strings"), std::string::npos) << again.str();
}

// Stands in the expected lines for the temporary folder, whose path is known only once a case has
// made its TempContent.
const std::string kRoot = "<root>";

// What the check would say of the names and the project's scene list, a run
// says before its first frame: the first lines, and how many more there are.
TEST(NamesCheck, ARunSaysTheCheckLinesFirst) {
    std::string herd;
    for (int i = 0; i < 10; ++i) herd += std::string(i ? ", " : "") + R"({"name": "Rabbit", "components": [{"$type": "Creature"}]})";
    // In the last case ten unlisted rabbits and one missing scene make 11 problems: the scene and
    // rabbits 0 to 6 fill the first 8 lines, and the ninth line counts the other 3. With neither
    // table nor project a run says nothing, although the check itself counts a missing table as a
    // problem.
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        std::vector<std::string> lines;  // each the end of a line
    } cases[] = {
        {"nothing wrong", {{"names.json", "{\"creatures\": [" + Row("Rabbit") + "]}"}, {"project.json", "{}"}}, {}},
        {"no table, no project", {}, {}},
        {"a name twice",
         {{"names.json", "{\"creatures\": [" + Row("Wolf") + ", " + Row("Rabbit") + ", " + Row("Wolf") + "]}"}},
         {"/names.json: /creatures/2/values/0: \"Wolf\" is listed twice; only the first record is ever used"}},
        {"an empty table and a missing scene",
         {{"names.json", "{}"}, {"project.json", R"({"scenes": ["nowhere"]})"}},
         {"/project.json: /scenes/0: no scene file " + kRoot + "/scenes/nowhere.json",
          "/scenes/herd.json: /objects/0: creature name \"Rabbit\" is not in " + kRoot + "/names.json (it would show as \"ERROR\" in other languages)",
          "/objects/1: creature name \"Rabbit\" is not in", "/objects/2: creature name", "/objects/3: creature name",
          "/objects/4: creature name", "/objects/5: creature name", "/objects/6: creature name",
          "and 3 more problems of the content; wildpaw --check-content lists them all"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempContent content;
        content.Write("scenes/herd.json", R"({"buildIndex": 1, "objects": [)" + herd + "]}");
        for (auto& [path, text] : c.files) content.Write(path, text);
        wp::LogCapture log;
        app::SayContentProblems(content.root.string());
        std::vector<std::string> lines = log.Errors();
        // A wrong count ends the test here, because the loop below reads both lists at the same
        // index.
        ASSERT_EQ(lines.size(), c.lines.size()) << testing::PrintToString(lines);
        for (size_t i = 0; i < lines.size(); ++i) {
            std::string expected = c.lines[i];
            // Ends because the folder's path does not contain the placeholder itself.
            for (size_t at; (at = expected.find(kRoot)) != std::string::npos;)
                expected.replace(at, kRoot.size(), content.root.string());
            EXPECT_NE(lines[i].find(expected), std::string::npos) << lines[i] << "\nexpected: " << expected;
        }
    }
}

}  // namespace
