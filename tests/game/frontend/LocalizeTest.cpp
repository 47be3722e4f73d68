// The name tables: creature and item names into the chosen language, "ERROR"
// for names the table lacks, renaming at scene start, and the names file.

#include <gtest/gtest.h>

#include "game/creatures/DeathManager.h"
#include "game/frontend/CollectLocalizer.h"
#include "game/frontend/EnemyLocalize.h"
#include "game/frontend/NameTable.h"
#include "game/state/Profile.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "tests/game/support/CreatureKit.h"
#include "tests/game/support/GameWorld.h"

namespace gametest {
namespace {

// Builds a record from the English key and as many translations as a test needs. The remaining
// slots get the key and their index, so Names({"Deer", "Ciervo"}) holds "Deer#2" in slot 2, and a
// lookup in the wrong language shows up in the failure message. The first value must be given,
// since the padding is built from it.
game::Loc Names(std::initializer_list<const char*> values) {
    game::Loc l;
    size_t i = 0;
    for (const char* v : values) l.values[i++] = v;
    for (; i < l.values.size(); ++i) l.values[i] = std::string(l.values[0]) + "#" + std::to_string(i);
    return l;
}

// A localizer with the given records, created with `language` in the profile.
game::EnemyLocalize* MakeLocalizer(wp::Scene& scene, int language, std::vector<game::Loc> creatures,
                                   std::vector<game::Loc> collects) {
    game::ProfileOf(scene).Set(game::keys::Language, language);
    // The records are filled in while the batch is open, so they are in place before it closes.
    // Setting them after EndBatch would leave the component to start with empty lists.
    scene.BeginBatch();
    wp::SceneObject* o = scene.CreateObject("GameController");
    auto* l = o->AddComponent<game::EnemyLocalize>();
    l->creatures = std::move(creatures);
    l->collects = std::move(collects);
    scene.EndBatch();
    return l;
}

// Slot 0 is the key and the match is exact: "wolf" in lower case, the translation "Lobo" and the
// empty string all give "ERROR". An index outside the 12 slots falls back to the key for a name
// that is known.
TEST(EnemyLocalize, TranslatesByTheEnglishKeyInTheChosenLanguage) {
    struct Case {
        int language;
        const char* name;
        const char* expected;
    } cases[] = {{0, "Wolf", "Wolf"},     {1, "Wolf", "Lobo"},     {5, "Wolf", "狼"},     {11, "Wolf", "Lupo"},
                 {1, "Lobo", "ERROR"},    {1, "wolf", "ERROR"},    {0, "Bear", "ERROR"}, {3, "", "ERROR"},
                 {12, "Wolf", "Wolf"},    {-1, "Wolf", "Wolf"}};  // indices the profile never holds: the key
    for (const Case& c : cases) {
        wp::Scene scene;
        auto* l = MakeLocalizer(scene, c.language,
                                {Names({"Wolf", "Lobo", "Волк", "Lobo", "オオカミ", "狼", "भेड़िया", "Wolf", "늑대", "Kurt",
                                        "Loup", "Lupo"})},
                                {});
        // An index out of range is kept in lang as it is, so the fallback to the key has to happen
        // during the lookup.
        EXPECT_EQ(l->lang, c.language);
        // Capturing starts after the localizer is built, so messages from its creation do not
        // count against SetName.
        wp::LogCapture log;
        EXPECT_EQ(l->SetName(c.name), c.expected) << c.language << " " << c.name;
        EXPECT_TRUE(log.Lines().empty()) << "SetName never logs";
    }
}

// Both records have the key "Deer" but differ in slot 2, so the result tells which one was used:
// "Олень" from the first, "other" from the second.
TEST(EnemyLocalize, FirstRecordOfANameWinsAndAnEmptyTableKnowsNothing) {
    wp::Scene scene;
    auto* l = MakeLocalizer(scene, 2, {Names({"Deer", "Ciervo", "Олень"}), Names({"Deer", "x", "other"})}, {});
    EXPECT_EQ(l->SetName("Deer"), "Олень");
    wp::Scene empty;
    auto* none = MakeLocalizer(empty, 2, {}, {});
    EXPECT_EQ(none->SetName("Deer"), "ERROR");
}

// Unlike SetName, SetCollect reports a miss in the log as well as returning "ERROR". The log is
// checked after the successful lookup too, so that the one message can be put down to "Moon".
TEST(EnemyLocalize, ItemsLogErrorWhenMissing) {
    wp::Scene scene;
    auto* l = MakeLocalizer(scene, 7, {}, {Names({"Star", "Estrella", "Звезда", "Estrela", "星", "星星", "तारा", "Stern"})});
    wp::LogCapture log;
    EXPECT_EQ(l->SetCollect("Star"), "Stern");
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(l->SetCollect("Moon"), "ERROR");
    EXPECT_EQ(log.Count("Error"), 1);
}

// "Lion" is in both sources with different words in slot 9, "Mine" in the scene and "Aslan" in the
// table, which shows the search order. "Wolf" and "Heart" are in the table alone, so they show
// that it is searched for creatures and items alike.
TEST(EnemyLocalize, ReadsTheNamesTableAfterItsOwnRecords) {
    wp::Scene scene;
    game::ProfileOf(scene).Set(game::keys::Language, 9);
    scene.BeginBatch();
    auto* l = scene.CreateObject("GameController")->AddComponent<game::EnemyLocalize>();
    l->creatures = {Names({"Lion", "own", "own", "own", "own", "own", "own", "own", "own", "Mine"})};
    auto table = std::make_shared<game::NameTable>();
    std::string error;
    ASSERT_TRUE(game::ParseNameTable(R"({"creatures": [{"values": ["Lion","León","Лев","Leão","ライオン","狮子","शेर","Löwe","사자","Aslan","Lion","Leone"]},
                                                          {"values": ["Wolf","Lobo","Волк","Lobo","オオカミ","狼","भेड़िया","Wolf","늑대","Kurt","Loup","Lupo"]}],
                                         "collects": [{"values": ["Heart","Corazón","Сердце","Coração","ハート","爱心","दिल","Herz","하트","Kalp","Cœur","Cuore"]}]})",
                                     "names.json", *table, error))
        << error;
    // The table is attached before the batch closes, for the same reason as the records above: the
    // component must find it when it starts.
    l->table.data = table;
    scene.EndBatch();
    EXPECT_EQ(l->SetName("Lion"), "Mine");  // the scene's own record comes first
    EXPECT_EQ(l->SetName("Wolf"), "Kurt");
    EXPECT_EQ(l->SetCollect("Heart"), "Kalp");
}

// Messages give the file, the path to the bad value and what was expected there. A record needs
// exactly 12 strings, and slot 0 may not be empty because lookups go by it.
TEST(NameTable, BadFilesNameTheFieldAndWhatWasExpected) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"[", "names.json: parse error at line 1, column 2: syntax error while parsing value"},
        {"[]", "names.json: expected an object with \"creatures\" and \"collects\", got an array of 0"},
        {R"({"creature": []})", "names.json: /creature: unknown member"},
        {R"({"creatures": {}})", "names.json: /creatures: expected an array of name records, got an object"},
        {R"({"creatures": [{"names": []}]})", "names.json: /creatures/0: expected an object with \"values\""},
        {R"({"collects": [{"values": ["a","b"]}]})",
         "names.json: /collects/0/values: expected an array of 12 strings, got an array of 2"},
        {R"({"creatures": [{"values": ["","b","c","d","e","f","g","h","i","j","k","l"]}]})",
         "names.json: /creatures/0/values/0: the English name (the lookup key) is empty"},
        {R"({"creatures": [{"values": ["a","b","c","d","e","f","g","h","i","j","k",12]}]})",
         "names.json: /creatures/0/values: expected an array of 12 strings"},
    };
    for (const Case& c : cases) {
        game::NameTable t;
        std::string error;
        EXPECT_FALSE(game::ParseNameTable(c.text, "names.json", t, error)) << c.text;
        // rfind with position 0 tests for a prefix, so an expected text may stop early. The first
        // case leaves out the rest of the JSON library's message, and the last one leaves out what
        // was found instead.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << "\n  got: " << error;
    }
}

TEST(NameTable, TheShippedTableHasEveryNameInTwelveLanguages) {
    RegisterAll();
    wp::AssetRef ref;
    std::string error;
    ASSERT_TRUE(wp::Assets::Load("names", "names.json", ref, error)) << error;
    // The asset reference holds untyped data. The cast relies on the "names" loader having
    // produced a NameTable.
    auto* table = static_cast<const game::NameTable*>(ref.data.get());
    // Creatures have a lower bound, so more can be added without touching the test. Items are
    // fixed: five records and five different names that must all be found leave no room for a
    // duplicate or a sixth item.
    EXPECT_GE(table->creatures.size(), 10u);
    EXPECT_EQ(table->collects.size(), 5u);
    for (const char* item : {"Diamond", "Heart", "Skull", "Star", "Treasure Chest"}) {
        bool found = false;
        for (const game::Loc& l : table->collects) found |= l.values[0] == item;
        EXPECT_TRUE(found) << item;
    }
    for (const game::Loc& l : table->creatures)
        for (const std::string& v : l.values) EXPECT_FALSE(v.empty()) << l.values[0];
}

// The language is stored and the localizer's records are set before the first frame, where the
// renaming happens. An item without a record really is renamed to "ERROR" and does not keep its
// old name.
TEST(CollectLocalizer, RenamesItsItemsOnceOnItsFirstFrame) {
    wp::Scene scene;
    game::ProfileOf(scene).Set(game::keys::Language, 1);
    scene.BeginBatch();
    wp::SceneObject* gc = scene.CreateObject("GameController");
    auto* l = gc->AddComponent<game::EnemyLocalize>();
    l->collects = {Names({"Skull", "Calavera"}), Names({"Star", "Estrella"})};
    auto* c = gc->AddComponent<game::CollectLocalizer>();
    wp::SceneObject* skull = scene.CreateObject("Skull");
    wp::SceneObject* moon = scene.CreateObject("Moon");
    c->questObjects = {skull, moon};
    scene.EndBatch();
    scene.Step(0.02f);
    EXPECT_EQ(skull->Name(), "Calavera");
    EXPECT_EQ(moon->Name(), "ERROR");
    // Switching itself off is how the component keeps to a single pass. A second pass would look
    // up "Calavera", find no such key and rename the skull to "ERROR".
    EXPECT_FALSE(c->Enabled());
    scene.Step(0.02f);
    EXPECT_EQ(skull->Name(), "Calavera");  // once: the translated name is no key
}

// The bear has no record, so it shows whether a lookup took place: in English it keeps its name,
// in other languages it becomes "ERROR". The second wolf does have a record but is not registered,
// so it must stay "Wolf" throughout.
TEST(DeathManagerNames, RenamesRegisteredCreaturesOnlyWhenTheLanguageIsNotEnglish) {
    for (int language : {0, 1, 5}) {
        CreatureKit kit;
        game::ProfileOf(kit.scene).Set(game::keys::Language, language);
        kit.names->creatures = {Names({"Wolf", "Lobo", "Волк", "Lobo", "オオカミ", "狼"})};
        auto* wolf = kit.Add({.name = "Wolf", .position = {0, 0, 0}, .detection = 0.5f});
        auto* bear = kit.Add({.name = "Bear", .position = {5, 0, 0}, .detection = 0.5f});
        auto* free = kit.Add({.name = "Wolf", .position = {9, 0, 0}, .detection = 0.5f, .registered = false});
        // The records, the language and all three creatures have to be in place before this call,
        // since the names are checked right after it without a further step.
        kit.Start();
        // Indexed by language. The blanks at 2 to 4 are fillers for languages the loop does not
        // visit.
        const char* expected[] = {"Wolf", "Lobo", "", "", "", "狼"};
        EXPECT_EQ(wolf->Object()->Name(), expected[language]) << language;
        EXPECT_EQ(bear->Object()->Name(), language == 0 ? "Bear" : "ERROR") << language;
        EXPECT_EQ(free->Object()->Name(), "Wolf") << "not registered: never renamed";
    }
}

}  // namespace
}  // namespace gametest
