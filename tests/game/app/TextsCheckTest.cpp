// The texts check of `wildpaw --check-content`: the shipped texts all shape
// with the engine's fonts, and a character no font has, or a per-language
// array without twelve entries, is one line naming the file and place.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "app/TextsCheck.h"

namespace {

namespace fs = std::filesystem;

struct TempContent {
    fs::path root = fs::temp_directory_path() / ("wildpaw-texts-" + std::to_string(::getpid()));
    TempContent() {
        fs::remove_all(root);
        fs::create_directories(root / "scenes");
        fs::create_directories(root / "texts");
    }
    ~TempContent() { fs::remove_all(root); }
    void Write(const std::string& path, const std::string& text) { std::ofstream(root / path) << text; }
    std::string Check(int& problems) {
        std::ostringstream report;
        problems = app::CheckGameTexts(root.string(), report);
        return report.str();
    }
};

// Twelve strings: `word` with the language index, entry `odd` replaced by `oddText`.
std::string Twelve(const std::string& word, int odd = -1, const std::string& oddText = "", int count = 12) {
    std::string s = "[";
    for (int i = 0; i < count; ++i)
        s += std::string(i ? ", " : "") + "\"" + (i == odd ? oddText : word + std::to_string(i)) + "\"";
    return s + "]";
}

TEST(TextsCheck, TheShippedTextsAllShape) {
    std::ostringstream report;
    EXPECT_EQ(app::CheckGameTexts("content", report), 0) << report.str();
}

TEST(TextsCheck, EachUndrawableCharacterOrShortArrayIsOneLine) {
    // U+E000 is a private-use character: no face of the chain draws it.
    const std::string boxed = "Play \xEE\x80\x80";
    struct Case {
        const char* file;
        std::string text;
        const char* expected;
    } cases[] = {
        {"scenes/menu.json",
         R"({"buildIndex": 0, "objects": [{"name": "Menu", "components": [{"$type": "Localizer", "objects": [{"strings": )" +
             Twelve("Play", 6, boxed) + "}]}]}]}",
         "/objects/0/components/0/objects/0/strings/6: \"Play \xEE\x80\x80\" has characters no font can draw (U+E000)"},
        {"scenes/menu.json",
         R"({"buildIndex": 0, "objects": [{"name": "Menu", "components": [{"$type": "MainMenu", "playerNames": )" +
             Twelve("Rex", -1, "", 11) + "}]}]}",
         "/objects/0/components/0/playerNames: expected an array of 12 strings, got an array of 11"},
        {"scenes/menu.json",
         R"({"buildIndex": 0, "objects": [{"name": "T", "components": [{"$type": "Text", "text": ")" + boxed + "\"}]}]}",
         "/objects/0/components/0/text: \"Play \xEE\x80\x80\" has characters"},
        {"texts/menu.json", R"({"texts": {"play": )" + Twelve("Play", 2, boxed) + "}}",
         "texts/menu.json: /texts/play/2: \"Play \xEE\x80\x80\" has characters no font can draw (U+E000)"},
        {"names.json", R"({"creatures": [{"values": )" + Twelve("Wolf", 11, boxed) + "}]}",
         "names.json: /creatures/0/values/11: \"Play"},
    };
    for (const Case& c : cases) {
        TempContent content;
        content.Write(c.file, c.text);
        int problems = 0;
        std::string report = content.Check(problems);
        EXPECT_EQ(problems, 1) << report;
        EXPECT_NE(report.find(c.expected), std::string::npos) << report;
    }
}

TEST(TextsCheck, HindiChineseAndKoreanShapeInTheirOwnLanguages) {
    TempContent content;
    content.Write("texts/menu.json", R"({"texts": {"play": ["Play", "Jugar", "Играть", "Jogar", "プレイ", "开始游戏",
        "खेलें", "Spielen", "게임 시작", "Oyna", "Jouer", "Gioca"]}})");
    int problems = 0;
    std::string report = content.Check(problems);
    EXPECT_EQ(problems, 0) << report;
    EXPECT_NE(report.find("checked 12 texts"), std::string::npos) << report;
}

}  // namespace
