// The names check of `wildpaw --check-content`: the shipped content passes,
// and each kind of name mistake is one line naming the file and place.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "app/GameContent.h"

namespace {

namespace fs = std::filesystem;

// Runs app::CheckGameNames on a content folder and checks both its return value, the number of
// problems, and the text it writes to the stream. The first test reads the real "content" folder
// by relative path, so it depends on the working directory. The others build a small folder under
// the temporary directory with TempContent, fill its name table with rows from Row, and let the
// destructor delete it all. The process id in the folder name keeps parallel runs apart.
struct TempContent {
    fs::path root;
    TempContent() {
        root = fs::temp_directory_path() / ("wildpaw-names-" + std::to_string(::getpid()));
        // Tests in one process share this path, so anything an aborted run left behind must go
        // before the new folders are made.
        fs::remove_all(root);
        fs::create_directories(root / "scenes");
        fs::create_directories(root / "templates/creatures");
    }
    ~TempContent() { fs::remove_all(root); }
    void Write(const std::string& path, const std::string& text) {
        // The parent folder must already exist, since a stream that fails to open drops the text
        // without an error.
        std::ofstream(root / path) << text;
    }
};

std::string Row(const char* english, const char* spanish = nullptr) {
    std::string s = std::string("{\"values\": [\"") + english + "\"";
    // Row("Lion", "Wolf") gives "Lion", "Wolf1", "Lion2" up to "Lion11": twelve values, with the
    // second name used at index 1 alone.
    for (int i = 1; i < 12; ++i) s += std::string(", \"") + (i == 1 && spanish ? spanish : english) + std::to_string(i) + "\"";
    return s + "]}";
}

TEST(NamesCheck, TheShippedContentHasEveryName) {
    std::ostringstream report;
    EXPECT_EQ(app::CheckGameNames("content", report), 0) << report.str();
    EXPECT_NE(report.str().find("against content/names.json: 0 problems"), std::string::npos) << report.str();
}

TEST(NamesCheck, ReportsEachMissingOrClashingName) {
    TempContent c;
    // Rows 3 and 4 both hold "Wolf1" at index 1, which row 0 has there too. Row 2 repeats row 0
    // entirely, yet counts as one problem, not twelve.
    c.Write("names.json", "{\"creatures\": [" + Row("Wolf") + ", " + Row("Rabbit") + ", " + Row("Wolf") + ", " +
                              Row("Lion", "Wolf") + ", " + Row("Deer", "Wolf") + "], \"collects\": [" + Row("Star") + "]}");
    // The report is expected to name "Bear", so the trailing digit is not part of the name looked
    // up.
    c.Write("templates/creatures/Bear0.json",
            R"({"name": "Bear0", "components": [{"$type": "Creature", "type": "Hostile"}]})");
    c.Write("templates/creatures/Wolf.json", R"({"name": "Wolf", "components": [{"$type": "Creature"}]})");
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
    // The loop above proves the wanted lines are there; the exact count proves there are no
    // others.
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

}  // namespace
