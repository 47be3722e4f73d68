// The graphics settings and the scene texts' localizer, on small scenes made
// in code: resolution levels and their fallback, shadows and their ticks,
// the camera's pinch range, and "//" line breaks.

#include <gtest/gtest.h>

#include "game/frontend/Localizer.h"
#include "game/frontend/ResolutionSetter.h"
#include "game/frontend/TextTable.h"
#include "game/player/RpgCamera.h"
#include "game/state/Profile.h"
#include "platform/core/Scene.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "platform/view/Light.h"
#include "platform/view/Screen.h"
#include "tests/game/support/GameWorld.h"

namespace gametest {
namespace {

// A sun, a main camera with the orbit camera, and a settings object; the
// profile holds `resolution` and `shadow` unless they are std::nullopt.
struct SettingsScene {
    wp::Scene scene;
    wp::Light* sun = nullptr;
    game::RpgCamera* cam = nullptr;
    game::ResolutionSetter* setter = nullptr;
    // Both ticks stay null when the scene is built with `ticks` false.
    wp::UIRect* tickRes = nullptr;
    wp::UIRect* tickLight = nullptr;

    SettingsScene(std::optional<int> resolution, std::optional<int> shadow, bool ticks, wp::vec2 size = {1920, 1080}) {
        RegisterAll();
        // The profile is filled before the setter exists, because the tests expect the stored
        // choices to be applied as soon as the constructor returns.
        game::SavedProfile p = game::ProfileOf(scene);
        if (resolution) p.Set(game::keys::Resolution, *resolution);
        if (shadow) p.Set(game::keys::Shadow, *shadow);
        // One batch spans the whole build: `size` and the ticks are assigned after AddComponent,
        // and the setter must have them by the time it first applies the settings.
        scene.BeginBatch();
        sun = scene.CreateObject("Directional Light")->AddComponent<wp::Light>();
        wp::SceneObject* camera = scene.CreateObject("Main Camera");
        camera->SetTag("MainCamera");
        cam = camera->AddComponent<game::RpgCamera>();
        // A marker no level can produce, since the range comes from a positive height: still -1
        // later means the setter did not touch the camera.
        cam->minRange = -1;
        wp::SceneObject* o = scene.CreateObject("Settings");
        setter = o->AddComponent<game::ResolutionSetter>();
        setter->size = size;
        if (ticks) {
            setter->tickRes = scene.CreateObject("Resolution Tick")->AddComponent<wp::UIRect>();
            setter->tickLight = scene.CreateObject("Shadow Tick")->AddComponent<wp::UIRect>();
            tickRes = setter->tickRes;
            tickLight = setter->tickLight;
        }
        scene.EndBatch();
        scene.Step(0.02f);
    }
    float RenderScale() { return scene.GetSystem<wp::Screen>().RenderScale(); }
    // Keeps a missing key apart from a stored 0.
    std::optional<int> Stored(game::IntKey key) {
        game::SavedProfile p = game::ProfileOf(scene);
        return p.Has(key) ? std::optional<int>(p.Get(key)) : std::nullopt;
    }
};

// The scale grows by 0.1 a level from 0.65. Numbers outside 0-3 become level 2, but a missing key
// reads as 0 and so gives level 0, not the fallback. Level 2 at the default height gives a pinch
// range of 0.85 * 1080 / 1.8 = 510.
TEST(ResolutionSetter, StoredLevelsScaleTheViewAndOddOnesFallBackToLevelTwo) {
    struct Case {
        std::optional<int> stored;
        int level;
        float scale;
    } cases[] = {{0, 0, 0.65f}, {1, 1, 0.75f}, {2, 2, 0.85f}, {3, 3, 0.95f},
                 {-1, 2, 0.85f}, {4, 2, 0.85f}, {1000, 2, 0.85f}, {std::nullopt, 0, 0.65f}};
    for (const Case& c : cases) {
        SettingsScene s(c.stored, 1, true);
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "missing");
        EXPECT_EQ(s.setter->resulotion, c.level);
        EXPECT_FLOAT_EQ(s.RenderScale(), c.scale);
        EXPECT_EQ(s.tickRes->anchoredPosition, s.setter->poses[size_t(c.level)]);
        // The camera's pinch range is the scaled height over 1.8.
        EXPECT_FLOAT_EQ(s.cam->minRange, c.scale * 1080 / 1.8f);
    }
}

// The scaled height is 0.65 * 1080 = 702 pixels, and 702 / 1.8 = 390.
TEST(ResolutionSetter, LevelZeroOfAFullHdScreenPinchesBelow390Pixels) {
    SettingsScene s(0, 1, true);
    EXPECT_FLOAT_EQ(s.cam->minRange, 390);
}

TEST(ResolutionSetter, ChangingTheLevelStoresAndAppliesItAtOnceAndTheSameLevelDoesNothing) {
    SettingsScene s(2, 1, true);
    s.setter->ChangeResolution(0);
    EXPECT_EQ(s.Stored(game::keys::Resolution), 0);
    EXPECT_FLOAT_EQ(s.RenderScale(), 0.65f);
    EXPECT_EQ(s.tickRes->anchoredPosition, s.setter->poses[0]);

    // The same level again: no write (a value changed behind its back stays) and no new request.
    game::ProfileOf(s.scene).Set(game::keys::Resolution, 3);
    // The setter still holds level 0 while the profile now says 3, so the next call shows that it
    // compares with its own level and not with the stored one.
    uint64_t version = s.scene.GetSystem<wp::Screen>().Version();
    s.setter->ChangeResolution(0);
    EXPECT_EQ(s.Stored(game::keys::Resolution), 3);
    EXPECT_EQ(s.scene.GetSystem<wp::Screen>().Version(), version);
}

// Only a stored 1 turns shadows on; 0, 2 and a missing key all give none. The tick positions run
// the other way round from the stored value: lightPoses[0] marks on, lightPoses[1] marks off.
TEST(ResolutionSetter, ShadowsFollowTheStoredChoiceAndTheButtons) {
    struct Case {
        std::optional<int> stored;
        wp::LightShadows shadows;
        size_t tick;
    } cases[] = {{1, wp::LightShadows::Soft, 0}, {0, wp::LightShadows::None, 1}, {2, wp::LightShadows::None, 1},
                 {std::nullopt, wp::LightShadows::None, 1}};
    for (const Case& c : cases) {
        SettingsScene s(2, c.stored, true);
        EXPECT_EQ(s.sun->shadows, c.shadows);
        EXPECT_EQ(s.tickLight->anchoredPosition, s.setter->lightPoses[c.tick]);
    }
    SettingsScene s(2, 1, true);
    s.setter->ChangeLight(0);
    EXPECT_EQ(s.sun->shadows, wp::LightShadows::None);
    EXPECT_EQ(s.Stored(game::keys::Shadow), 0);
    EXPECT_EQ(s.tickLight->anchoredPosition, s.setter->lightPoses[1]);
    s.setter->ChangeLight(1);
    EXPECT_EQ(s.sun->shadows, wp::LightShadows::Soft);
    EXPECT_EQ(s.Stored(game::keys::Shadow), 1);
}

// Scale and shadows do not depend on the ticks, but the camera does: without them `cam` stays null
// and the range keeps the fixture's -1.
TEST(ResolutionSetter, WithoutTicksItAppliesTheSettingsAndLeavesTheCameraAlone) {
    SettingsScene s(0, 1, false);
    EXPECT_FLOAT_EQ(s.RenderScale(), 0.65f);
    EXPECT_EQ(s.sun->shadows, wp::LightShadows::Soft);
    EXPECT_EQ(s.setter->cam, nullptr);
    EXPECT_FLOAT_EQ(s.cam->minRange, -1);
}

// Pairs are taken from the left and do not overlap: in "///" the first two slashes become the
// break and the third stays, while "////" is two pairs and gives two breaks.
TEST(Localizer, TwoSlashesAreALineBreak) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"Hunt//Grow", "Hunt\nGrow"}, {"///", "\n/"}, {"////", "\n\n"}, {"a/b", "a/b"}, {"", ""}, {"//", "\n"}};
    for (const Case& c : cases) EXPECT_EQ(game::WithLineBreaks(c.in), c.out) << c.in;
}

// A game-scene localizer over two texts, with "Language" stored as `language`.
struct LocalizedScene {
    wp::Scene scene;
    wp::Text* a = nullptr;
    wp::Text* b = nullptr;
    // With `game` true the localizer applies the stored language by itself; with false it leaves
    // the texts until SetTexts is called.
    explicit LocalizedScene(int language, bool game = true) {
        RegisterAll();
        game::ProfileOf(scene).Set(game::keys::Language, language);
        scene.BeginBatch();
        a = scene.CreateObject("A")->AddComponent<wp::Text>();
        b = scene.CreateObject("B")->AddComponent<wp::Text>();
        a->SetText("Play");
        b->SetText("Main menu");
        auto* l = scene.CreateObject("Texts")->AddComponent<game::Localizer>();
        l->game = game;
        game::Obje oa, ob;
        oa.txt = a;
        ob.txt = b;
        // Each string after the first carries its index, so a text taken from the wrong slot shows
        // at once. Only B's hold "//", which checks that the localizer breaks lines too:
        // "Main//menu 5" is shown as "Main" over "menu 5".
        for (int i = 0; i < game::kLanguages; ++i) {
            oa.strings[size_t(i)] = i == 0 ? "Play" : "Play " + std::to_string(i);
            ob.strings[size_t(i)] = i == 0 ? "Main menu" : "Main//menu " + std::to_string(i);
        }
        l->objects = {oa, ob};
        scene.EndBatch();
        scene.Step(0.02f);
    }
};

TEST(Localizer, TheGameScenesLocalizerAppliesTheStoredLanguageOnceAndGoes) {
    struct Case {
        int language;
        const char* a;
        const char* b;
    } cases[] = {{0, "Play", "Main menu"},        {1, "Play 1", "Main\nmenu 1"}, {5, "Play 5", "Main\nmenu 5"},
                 {11, "Play 11", "Main\nmenu 11"}, {12, "Play", "Main menu"},     {-1, "Play", "Main menu"}};
    for (const Case& c : cases) {
        LocalizedScene s(c.language);
        EXPECT_EQ(s.a->text, c.a) << c.language;
        EXPECT_EQ(s.b->text, c.b) << c.language;
        // The component is looked for one step after the texts changed. The object that carried it
        // is still found, so only the localizer goes.
        s.scene.Step(0.02f);
        EXPECT_EQ(s.scene.Find("Texts")->GetComponent<game::Localizer>(), nullptr) << "it removes itself";
    }
}

// Language 5 is stored, yet the text set in code stays after the first step. The localizer must
// stay as well, since SetTexts is called on it more than once, and it goes by its argument, not by
// the profile.
TEST(Localizer, TheMenusLocalizerWaitsForTheMenu) {
    LocalizedScene s(5, false);
    EXPECT_EQ(s.a->text, "Play");
    auto* l = s.scene.Find("Texts")->GetComponent<game::Localizer>();
    ASSERT_NE(l, nullptr);
    l->SetTexts(6);
    EXPECT_EQ(s.a->text, "Play 6");
    EXPECT_EQ(s.a->language, 6) << "shaped in the language it shows";
    l->SetTexts(0);
    EXPECT_EQ(s.b->text, "Main menu");
}

// Builds a JSON array of `count` strings ending in `last`: Strings(3) gives ["w0", "w1", "x"].
// `last` is pasted in unescaped, so it must hold no quote or backslash.
std::string Strings(int count, const std::string& last = "x") {
    std::string s = "[";
    for (int i = 0; i < count; ++i) s += std::string(i ? ", " : "") + "\"" + (i + 1 == count ? last : "w" + std::to_string(i)) + "\"";
    return s + "]";
}

// An array needs one string per language, so 11 and 13 are refused, as are an empty string, an
// unknown key and a root that is not an object. `error` need only be part of the message.
TEST(TextTable, BadTablesNameTheTextAndWhatWasExpected) {
    struct Case {
        std::string text;
        const char* error;  // "" when it reads
    } cases[] = {
        {"{\"texts\": {\"play\": " + Strings(12) + "}, \"companionNames\": " + Strings(12) + "}", ""},
        {"{\"texts\": {\"play\": " + Strings(11) + "}}",
         "t.json: /texts/play: expected an array of 12 non-empty strings, got an array of 11"},
        {"{\"texts\": {\"play\": " + Strings(12, "") + "}}", "t.json: /texts/play: expected an array of 12 non-empty strings"},
        {"{\"texts\": {}, \"companionNames\": " + Strings(13) + "}", "t.json: /companionNames: expected an array of 12"},
        {"{\"texts\": {}, \"names\": []}", "t.json: /names"},
        {"[]", "t.json: expected an object with \"texts\""},
    };
    for (const Case& c : cases) {
        game::TextTable table;
        std::string error;
        bool ok = game::ParseTextTable(c.text, "t.json", table, error);
        EXPECT_EQ(ok, std::string(c.error).empty()) << c.text << ": " << error;
        // For the table that reads, `c.error` is empty and find returns 0, so this line passes and
        // the check of `ok` above decides.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        if (ok) {
            EXPECT_EQ(table.texts["play"][11], "x");
        }
    }
}

}  // namespace
}  // namespace gametest
