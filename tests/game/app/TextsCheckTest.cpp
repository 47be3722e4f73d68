// The texts check of `wildpaw --check-content`: the shipped texts all shape
// with the engine's fonts and are translated everywhere the player reads
// them; each fault (a box, a short or empty array, English left in a
// translation, numbers or line breaks that differ, a scene text no Localizer
// writes, a quest name the names table lacks) is one line naming the place.

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/TextsCheck.h"
#include "platform/core/Json.h"

namespace {

namespace fs = std::filesystem;

// PlayedScene and FitScene derive from this, so the folders exist before their constructors write
// into them. The path depends only on the process id: two objects alive at once would share one
// folder and wipe each other's files.
struct TempContent {
    fs::path root = fs::temp_directory_path() / ("wildpaw-texts-" + std::to_string(::getpid()));
    TempContent() {
        fs::remove_all(root);
        fs::create_directories(root / "scenes");
        fs::create_directories(root / "templates");
        fs::create_directories(root / "texts");
    }
    ~TempContent() { fs::remove_all(root); }
    void Write(const std::string& path, const std::string& text) { std::ofstream(root / path) << text; }
    // Gives the count through `problems` and the printed lines as the result, because tests
    // compare both: the text shows the right problem was found, the count that no other came
    // along.
    std::string Check(int& problems) {
        std::ostringstream report;
        problems = app::CheckGameTexts(root.string(), report);
        return report.str();
    }
    // One problem whose line holds `expected`, or none when it is nullptr.
    void ExpectOne(const char* expected, const std::string& what = "") {
        int problems = 0;
        const std::string report = Check(problems);
        EXPECT_EQ(problems, expected ? 1 : 0) << what << "\n" << report;
        if (expected) {
            EXPECT_NE(report.find(expected), std::string::npos) << what << "\n" << report;
        }
    }
};

// The index is the language: 0 English, 1 Spanish, 2 Russian, 3 Portuguese, 4 Japanese, 5 Chinese,
// 6 Hindi, 7 German, 8 Korean, 9 Turkish, 10 French, 11 Italian. The numbers that end the expected
// places below, such as /texts/t/9 for Turkish, count the same way, so the order must not change.
const char* const kPlay[12] = {"Play", "Jugar",   "Играть",    "Jogar", "プレイ", "开始游戏",
                               "खेलें",   "Spielen", "게임 시작", "Oyna",  "Jouer",  "Gioca"};

// "Play" in the twelve languages as a JSON array, entry `odd` replaced by `oddText`, `count` entries.
std::string Twelve(int odd = -1, const std::string& oddText = "", int count = 12) {
    // With `odd` at -1 no entry is replaced. Twelve(9, "") leaves the Turkish entry empty, and
    // Twelve(-1, "", 11) drops the last one, Italian. `oddText` goes in unescaped, so it has to be
    // valid inside a JSON string, and `count` may not pass 12, the size of kPlay.
    std::string s = "[";
    for (int i = 0; i < count; ++i)
        s += std::string(i ? ", " : "") + "\"" + (i == odd ? oddText : kPlay[i]) + "\"";
    return s + "]";
}

// Twelve entries, all `text` but English's.
std::string AllBut(const std::string& english, const std::string& text) {
    std::string s = "[\"" + english + "\"";
    for (int i = 1; i < 12; ++i) s += ", \"" + text + "\"";
    return s + "]";
}

struct Case {
    const char* what;
    const char* file;
    std::string text;
    const char* expected;  // nullptr: no problem
};

void ExpectEach(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        TempContent content;
        content.Write(c.file, c.text);
        content.ExpectOne(c.expected, c.what);
    }
}

TEST(TextsCheck, TheShippedTextsAllShapeAndAreTranslated) {
    std::ostringstream report;
    EXPECT_EQ(app::CheckGameTexts("content", report), 0) << report.str();
}

// Four cases append the same character to one text, each in another source, and the place must
// lead to that very text: Twelve(6, ...) is reported at strings/6. The menu's names are the short
// array instead, 11 entries reported once, at the array itself.
TEST(TextsCheck, EachUndrawableCharacterOrShortArrayIsOneLine) {
    // U+E000 is a private-use character: no face of the chain draws it.
    const std::string box = " \xEE\x80\x80";
    ExpectEach({
        {"a Localizer string", "scenes/menu.json",
         R"({"buildIndex": 0, "objects": [{"name": "Menu", "components": [{"$type": "Localizer", "objects": [{"strings": )" +
             Twelve(6, "खेलें" + box) + "}]}]}]}",
         "/objects/0/components/0/objects/0/strings/6: \"खेलें \xEE\x80\x80\" has characters no font can draw "
         "(U+E000)"},
        {"the menu's names", "scenes/menu.json",
         R"({"buildIndex": 0, "objects": [{"name": "Menu", "components": [{"$type": "MainMenu", "playerNames": )" +
             Twelve(-1, "", 11) + "}]}]}",
         "/objects/0/components/0/playerNames: expected an array of 12 strings, got an array of 11"},
        {"a Text's own", "scenes/menu.json",
         R"({"buildIndex": 0, "objects": [{"name": "T", "components": [{"$type": "Text", "text": "Play)" +
             box + "\"}]}]}",
         "/objects/0/components/0/text: \"Play \xEE\x80\x80\" has characters"},
        {"a texts table", "texts/menu.json", R"({"texts": {"play": )" + Twelve(2, "Играть" + box) + "}}",
         "texts/menu.json: /texts/play/2: \"Играть \xEE\x80\x80\" has characters no font can draw (U+E000)"},
        {"the names table", "names.json", R"({"creatures": [{"values": )" + Twelve(11, "Gioca" + box) + "}]}",
         "names.json: /creatures/0/values/11: \"Gioca"},
    });
}

// Entry 0 is the measure for the other eleven: its numbers, "//" breaks, markup tags and {0} slots
// must come back in each translation. "+10" against "+100" is a problem, and so is a French text
// without the "//" of the English one.
TEST(TextsCheck, EachTranslationFaultIsOneLine) {
    auto table = [](const std::string& strings) { return R"({"texts": {"t": )" + strings + "}}"; };
    // The cases that expect nullptr mark where the rules stop. "Volume" may stay as it is in
    // French although "Play" may not; WASD, Esc, LB and RB may stay in Latin letters in Hindi
    // although "Play" in a Japanese text may not; the "s" after {0} is a unit. Companion names may
    // equal the English one but not be empty.
    ExpectEach({
        {"an empty entry", "texts/game.json", table(Twelve(9, "")), "/texts/t/9: the Turkish text is empty"},
        {"English left", "texts/game.json", table(Twelve(10, "Play")),
         "/texts/t/10: \"Play\" is English, not French"},
        {"English word in Japanese", "texts/game.json", table(Twelve(4, "Play する")),
         "/texts/t/4: \"Play する\" keeps the English word \"Play\" in Japanese"},
        {"another number", "texts/game.json",
         table(
             R"(["+100 gold", "+100 oro", "+100 золота", "+100 ouro", "+100 ゴールド", "+100 金币", "+100 सोना",
             "+10 Gold", "+100 골드", "+100 altın", "+100 or", "+100 oro"])"),
         "/texts/t/7: \"+10 Gold\" carries 10 where English \"+100 gold\" carries 100"},
        {"a lost line break", "texts/game.json",
         table(R"(["Level//up", "Subir//nivel", "Уровень//выше", "Subir//nível", "レベル//アップ", "升级//了",
             "लेवल//अप", "Stufe//auf", "레벨//업", "Seviye//atla", "Niveau supérieur", "Livello//su"])"),
         "/texts/t/10: \"Niveau supérieur\" carries none where English \"Level//up\" carries //"},
        {"markup dropped", "texts/game.json",
         table(
             R"(["<b>Play</b>", "<b>Jugar</b>", "<b>Играть</b>", "<b>Jogar</b>", "<b>プレイ</b>", "<b>开始游戏</b>",
             "<b>खेलें</b>", "<b>Spielen</b>", "<b>게임 시작</b>", "<b>Oyna</b>", "<b>Jouer</b>", "Gioca"])"),
         "/texts/t/11: \"Gioca\" carries none where English \"<b>Play</b>\" carries </b> <b>"},
        {"the shared word", "texts/game.json",
         table(
             R"(["Volume", "Volumen", "Громкость", "Volume", "音量", "音量", "आवाज़", "Lautstärke", "음량", "Ses",
             "Volume", "Volume"])"),
         nullptr},
        {"key names in Hindi", "texts/game.json",
         table(R"(["WASD: move  Esc: pause", "WASD: moverse  Esc: pausa", "WASD: движение  Esc: пауза",
             "WASD: mover  Esc: pausa", "WASD: 移動  Esc: ポーズ", "WASD：移动  Esc：暂停", "WASD: चलें  Esc: रोकें",
             "WASD: Laufen  Esc: Pause", "WASD: 이동  Esc: 일시 정지", "WASD: hareket  Esc: duraklat",
             "WASD : se déplacer  Échap : pause", "WASD: muoviti  Esc: pausa"])"),
         nullptr},
        {"button names and markup in other scripts", "texts/game.json",
         table(R"(["LB RB: <color=#ffcc00ff>page</color>", "LB RB: <color=#ffcc00ff>página</color>",
             "LB RB: <color=#ffcc00ff>страница</color>", "LB RB: <color=#ffcc00ff>página</color>",
             "LB RB: <color=#ffcc00ff>ページ</color>", "LB RB: <color=#ffcc00ff>页面</color>",
             "LB RB: <color=#ffcc00ff>पेज</color>", "LB RB: <color=#ffcc00ff>Seite</color>",
             "LB RB: <color=#ffcc00ff>페이지</color>", "LB RB: <color=#ffcc00ff>sayfa</color>",
             "LB RB: <color=#ffcc00ff>écran</color>", "LB RB: <color=#ffcc00ff>pagina</color>"])"),
         nullptr},
        {"a unit after a slot", "texts/host.json",
         table(
             R"(["{0} s", "{0} s", "{0} с", "{0} s", "{0} 秒", "{0} 秒", "{0} सेकंड", "{0} s", "{0}초", "{0} sn",
             "{0} s", "{0} s"])"),
         nullptr},
        {"a slot lost", "texts/host.json",
         table(
             R"(["{0} s", "{0} s", "{0} с", "{0} s", "{0} 秒", "{0} 秒", "{0} सेकंड", "{0} s", "{0}초", "{0} sn",
             "s", "{0} s"])"),
         "/texts/t/10: \"s\" carries none where English \"{0} s\" carries {0}"},
        {"names may stay English", "texts/menu.json",
         R"({"texts": {}, "companionNames": )" + AllBut("Leo", "Leo") + "}", nullptr},
        {"but not be empty", "texts/menu.json", R"({"texts": {}, "companionNames": )" + Twelve(3, "") + "}",
         "/companionNames/3: the Portuguese name is empty"},
    });
}

// A played scene of its own, with a template whose texts show through an instance.
struct PlayedScene : TempContent {
    // `localized` is pasted into the Localizer's array as it stands, so several entries must come
    // already joined with commas.
    PlayedScene(const std::string& localized, const std::string& questName = "Rabbit") {
        Write("project.json", R"({"scenes": ["menu"]})");
        Write("names.json",
              R"({"creatures": [{"values": )" + Twelve() + R"(}, {"values": ["Rabbit", "Conejo", "Кролик",
            "Coelho", "ウサギ", "兔子", "खरगोश", "Hase", "토끼", "Tavşan", "Lapin", "Coniglio"]}], "collects": []})");
        // The Title's text belongs to the template, yet it is the instance's path,
        // /Death/Title:Text, that a Localizer has to write. When none does, the line names the
        // template file, where the text stands.
        Write("templates/Panel.json", R"({"name": "Panel", "children": [{"name": "Title",
            "components": [{"$type": "Text", "text": "You were killed"}]}]})");
        // The expected places count these objects: Heading is 2, Menu is 3. Level shows that "12 /
        // 40" needs no Localizer, having no word to translate.
        Write("scenes/menu.json", R"({"buildIndex": 0, "objects": [
            {"name": "Level", "components": [{"$type": "Text", "text": "12 / 40"}]},
            {"name": "Death", "template": "templates/Panel"},
            {"name": "Heading", "components": [{"$type": "Text", "text": "Settings"}]},
            {"name": "Menu", "components": [
              {"$type": "QuestManager", "quests": [{"progressName": ")" +
                                      questName + R"("}]},
              {"$type": "Localizer", "objects": [)" +
                                      localized + "]}]}]}");
    }
};

// One Localizer entry for the component at `path`, written as object path, colon, component type.
// The strings are those of "Play" whatever the object shows, because these cases turn on whether
// the text is written at all.
std::string Written(const char* path) {
    return std::string(R"({"txt": ")") + path + R"(", "strings": )" + Twelve() + "}";
}

TEST(TextsCheck, APlayedScenesTextThatNoLocalizerWritesIsOneLine) {
    const std::string both = Written("/Death/Title:Text") + ", " + Written("/Heading:Text");
    struct {
        std::string localized, questName;
        const char* expected;
    } cases[] = {
        {both, "Rabbit", nullptr},
        {Written("/Death/Title:Text"), "Rabbit",
         "/objects/2/components/0/text: \"Settings\" reads the same in every language: no Localizer of the "
         "scene writes "
         "/Heading:Text"},
        {Written("/Heading:Text"), "Rabbit",
         "templates/Panel.json: /children/0/components/0/text: \"You were killed\" reads the same in every "
         "language"},
        {both, "Rabit", "/objects/3/components/0/quests/0/progressName: quest name \"Rabit\" is not in"},
    };
    for (const auto& c : cases) {
        PlayedScene content(c.localized, c.questName);
        content.ExpectOne(c.expected);
    }
}

TEST(TextsCheck, AnEntryTakenFromTheShippedTableIsFound) {
    wp::json::Value doc;
    std::string error;
    ASSERT_TRUE(wp::json::Load("content/texts/game.json", doc, error)) << error;
    TempContent content;
    // Overwrites the one file in the folder, so a second call sees only its own table. The count
    // of 1 also shows that the rest of the shipped table passes when checked alone.
    auto check = [&](const wp::json::Value& table) {
        content.Write("texts/game.json", table.dump());
        int problems = 0;
        std::string report = content.Check(problems);
        EXPECT_EQ(problems, 1) << report;
        return report;
    };
    // Two copies, so that the entry removed from one is not also missing in the other, which would
    // give two problems.
    wp::json::Value removed = doc, emptied = doc;
    // Taking out entry 6 moves the five entries after it into the places of other languages. The
    // short array must still be one problem, not one for each moved text.
    removed["texts"]["pause.title"].erase(6);
    EXPECT_NE(check(removed).find("/texts/pause.title: expected an array of 12 strings, got an array of 11"),
              std::string::npos);
    emptied["texts"]["killed"][8] = "";
    EXPECT_NE(check(emptied).find("/texts/killed/8: the Korean text is empty"), std::string::npos);
}

TEST(TextsCheck, HindiChineseAndKoreanShapeInTheirOwnLanguages) {
    TempContent content;
    content.Write("texts/menu.json", R"({"texts": {"play": )" + Twelve() + "}}");
    int problems = 0;
    std::string report = content.Check(problems);
    EXPECT_EQ(problems, 0) << report;
    // Zero problems could also mean that nothing was read; the count of 12, one for each language,
    // rules that out.
    EXPECT_NE(report.find("checked 12 texts"), std::string::npos) << report;
}

// One button on a 1280 x 720 canvas matched by height, its text written by the
// Localizer: "Play" in every language but `language`, which shows `text`.
struct FitScene : TempContent {
    // `rect` is the JSON of the button's UIRect. A `language` of -1 leaves "Play" everywhere.
    // `quest` works as a switch: any non-empty value adds the QuestManager, and its words are not
    // used.
    FitScene(const std::string& rect, bool wrap, int language, const std::string& text,
             const std::string& quest = "") {
        Write("project.json", R"({"scenes": ["menu"]})");
        // The only kind is "Play" in English and has a long Russian name. That name reaches the
        // button just when the quest below, whose progressName is "Play", has its name written
        // there; the other cases do not meet it.
        Write("names.json", R"({"creatures": [{"values": )" + Twelve(2, "Сундук с сокровищами и золотом") +
                                "}], \"collects\": []}");
        // Ends in a comma because the Localizer follows it in the same array; the empty string
        // leaves that array valid.
        const std::string questManager =
            quest.empty()
                ? ""
                : R"({"$type": "QuestManager", "questName": "/UI/Button:Text", "quests": [{"progressName": "Play"}]},)";
        Write("scenes/menu.json", R"({"buildIndex": 0, "objects": [
            {"name": "UI", "components": [{"$type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 1},
               {"$type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
             "children": [{"name": "Button", "components": [)" +
                                      rect + R"(,
               {"$type": "Text", "text": "Play", "fontSize": 26, "wrap": )" +
                                      (wrap ? "true" : "false") + R"(}]}]},
            {"name": "Menu", "components": [)" +
                                      questManager +
                                      R"({"$type": "Localizer", "objects": [{"txt": "/UI/Button:Text",
               "strings": )" + Twelve(language, text) +
                                      "}]}]}]}");
    }
};

TEST(TextsCheck, ATextThatDoesNotFitItsFrameIsOneLine) {
    // At font size 26 this frame has room for one line, so a text that wraps to two is too high
    // for it.
    const std::string button = R"({"$type": "UIRect", "sizeDelta": [260, 64]})";
    // High enough for several lines, so a text that wraps here is reported for a broken word and
    // not for its height.
    const std::string tall = R"({"$type": "UIRect", "sizeDelta": [260, 200]})";
    // 40 % of the canvas' width: 512 units on 1280 x 720, 384 on a 4:3 window.
    const std::string stretched =
        R"({"$type": "UIRect", "anchorMin": [0.3, 0.5], "anchorMax": [0.7, 0.5], "sizeDelta": [0, 64]})";
    // With the match at 1 the canvas keeps its height of 720, so a 4:3 window makes it 720 * 4 / 3
    // = 960 wide and the stretched frame 0.4 * 960 = 384. The Italian text fits 512 but not 384,
    // so only the narrow window is reported. The German and Chinese texts both lack spaces, but
    // only the Chinese one may break between characters.
    struct {
        const char* what;
        std::string rect;
        bool wrap;
        int language;
        std::string text, quest;
        const char* expected;  // nullptr: it fits
    } cases[] = {
        {"wraps past its height", button, true, 2, "Ежедневный подарок за вход", "",
         "\"Ежедневный подарок за вход\" in Russian takes 2 lines, its frame holds 1 on 1280 x 720"},
        {"runs past the edge", button, false, 10, "Jouer encore une fois maintenant", "",
         "\"Jouer encore une fois maintenant\" in French is "},
        {"a word cut in two", tall, true, 7, "Donaudampfschifffahrtsgesellschaft", "",
         "in German is broken inside a word"},
        {"Chinese wraps between characters", tall, true, 5, "开始游戏开始游戏开始游戏开始游戏开始游戏", "",
         nullptr},
        {"two words on two lines", tall, true, 9, "Oyunu şimdi başlat ve avlan", "", nullptr},
        {"too wide only for a 4:3 window", stretched, false, 11, "Gioca adesso con tutto il tuo branco", "",
         "its frame 384 (it runs past the edge) on a 4:3 window"},
        {"a quest name past the panel", button, false, -1, "", "quest",
         "/text (the quest's name): \"Сундук с сокровищами и золотом\" in Russian is "},
    };
    for (const auto& c : cases) {
        FitScene content(c.rect, c.wrap, c.language, c.text, c.quest);
        content.ExpectOne(c.expected, c.what);
    }
}

// A creature's names come from names.json and the companions' from texts/menu.json, and both are
// measured in the same bar. Each failing case makes one of them long in Spanish, so the label in
// the line tells which list it came from.
TEST(TextsCheck, ANameTooLongForTheBarOverACreatureIsOneLine) {
    struct {
        std::string creature, companion;
        const char* expected;
    } cases[] = {
        {"Jabalí", "Trueno", nullptr},
        {"Jabalí salvaje de las montañas", "Trueno",
         "(a creature's name): \"Jabalí salvaje de las montañas\" in Spanish is "},
        {"Jabalí", "Trueno de la tormenta eterna",
         "(the companions' name): \"Trueno de la tormenta eterna\" in Spanish"},
    };
    for (const auto& c : cases) {
        TempContent content;
        content.Write("project.json", R"({"scenes": ["game"]})");
        content.Write("names.json",
                      R"({"creatures": [{"values": )" + Twelve(1, c.creature) + "}], \"collects\": []}");
        content.Write("texts/menu.json",
                      R"({"texts": {}, "companionNames": )" + Twelve(1, c.companion) + "}");
        // The Text has no text of its own: the bar's nameText points to it, and the names are
        // measured there. With wrap off a name cannot take a second line and has to fit the width.
        content.Write("templates/Bar.json",
                      R"({"name": "Bar", "components": [{"$type": "UIRect", "sizeDelta": [120, 14]},
            {"$type": "EnergyBarFollowObject", "nameText": "/Bar/Name:Text"}], "children": [{"name": "Name", "components": [
              {"$type": "UIRect", "anchorMin": [0, 1], "anchorMax": [1, 1], "sizeDelta": [40, 20]},
              {"$type": "Text", "fontSize": 16, "wrap": false}]}]})");
        // The template refers to its own root as /Bar, though the instance here is called "Health
        // Bar"; the name's Text must still be found.
        content.Write("scenes/game.json", R"({"buildIndex": 0, "objects": [{"name": "World Canvas",
            "components": [{"$type": "Canvas", "renderMode": "WorldSpace"}],
            "children": [{"name": "Health Bar", "template": "templates/Bar"}]}]})");
        content.ExpectOne(c.expected);
    }
}

}  // namespace
