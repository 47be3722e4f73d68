// Every screen of the front end in the twelve languages and two window
// shapes, 16:9 and 4:3: no text runs past its frame and no two texts of one
// panel are drawn over each other. The game scene is walked as a player
// walks it: the start with its hint, each page of the panel, the pause
// overlay and the death panel; the menu with its settings and with the
// sliding panel open.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/frontend/Loc.h"
#include "game/frontend/MainMenu.h"
#include "game/frontend/PauseMenu.h"
#include "game/hud/PanelManager.h"
#include "game/state/Profile.h"
#include "platform/host/HostBridge.h"
#include "platform/host/VideoStandIn.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"
#include "tests/game/frontend/MenuRun.h"
#include "tests/game/frontend/TextFit.h"
#include "tests/game/support/GameWorld.h"

namespace gametest {
namespace {

namespace keys = game::keys;

const wp::vec2 kWindows[] = {{1280, 720}, {800, 600}};

std::vector<std::string> gExamined;

// The scene at each window size, one line per problem with where it was seen.
void Check(wp::Scene& scene, const std::string& screen, std::vector<std::string>& problems) {
    for (wp::vec2 window : kWindows) {
        scene.GetSystem<wp::UISystem>().SetScreenSize(window);
        TextFitOptions options;
        options.examined = &gExamined;
        for (const std::string& p : TextProblems(scene, options))
            problems.push_back(screen + " at " + std::to_string(int(window.x)) + "x" + std::to_string(int(window.y)) + ": " + p);
    }
}

bool Examined(const std::string& path) {
    return std::find(gExamined.begin(), gExamined.end(), path) != gExamined.end();
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

// The checker itself, on a small canvas: a word too long for its frame,
// wrapped or not, and two labels set on one spot.
TEST(TextFit, ALabelPastItsFrameAndTwoLabelsOnOneSpotAreEachOneLine) {
    wp::Scene scene;
    wp::SceneObject* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<wp::UIRect>();
    canvas->AddComponent<wp::Canvas>();
    auto label = [&](const char* name, const char* text, wp::vec2 at, wp::vec2 size, bool wrap) {
        wp::SceneObject* o = scene.CreateObject(name, canvas);
        auto* r = o->AddComponent<wp::UIRect>();
        r->anchoredPosition = at;
        r->sizeDelta = size;
        auto* t = o->AddComponent<wp::Text>();
        t->text = text;
        t->fontSize = 20;
        t->wrap = wrap;
        return o;
    };
    label("Fits", "Play", {0, 200}, {200, 40}, false);
    label("Long", "Verbesserungen", {0, 100}, {60, 40}, false);
    label("Broken", "Desactivadas", {0, 0}, {60, 40}, true);  // wraps inside the word onto a second line
    label("Under", "Quest", {300, -200}, {200, 40}, false);
    label("Over", "Rabbit", {310, -205}, {200, 40}, false);
    std::vector<std::string> problems = TextProblems(scene);
    ASSERT_EQ(problems.size(), 3u) << Joined(problems);
    EXPECT_NE(problems[0].find("/Canvas/Long: \"Verbesserungen\" needs"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("/Canvas/Broken"), std::string::npos) << problems[1];
    EXPECT_EQ(problems[2], "/Canvas/Under and /Canvas/Over are drawn over each other");
}

TEST(TextFit, TheGameScenesScreensInEveryLanguage) {
    gExamined.clear();
    for (int language = 0; language < game::kLanguages; ++language) {
        GameWorld w("scenes/game.json", 3, [language](wp::Scene& s) {
            game::ProfileOf(s).SeedFirstRun();
            game::ProfileOf(s).Set(keys::Language, language);
            game::ProfileOf(s).Set(keys::Name, "Thunder");
        });
        ASSERT_TRUE(w.Loaded()) << w.Error();
        w.Step(3);
        std::vector<std::string> problems;
        Check(w.scene(), "the start", problems);
        auto* pages = w.Get<game::PanelManager>("/GameController");
        w.Get<wp::Button>("/HUD/Panel Button")->Click();
        w.Step(30);
        for (int page = 0; page < 3; ++page) {
            pages->OpenPanel(page);
            w.Step();
            Check(w.scene(), "page " + std::to_string(page), problems);
        }
        w.Get<wp::Button>("/HUD/Panel Button")->Click();
        w.Step(30);
        w.Get<game::PauseMenu>("/Pause")->Pause();
        w.Step();
        Check(w.scene(), "the pause", problems);
        w.Get<game::PauseMenu>("/Pause")->Resume();
        w.Object("/Touch Controls/Death Panel")->SetActive(true);
        w.Step();
        Check(w.scene(), "the death panel", problems);
        w.Object("/Touch Controls/Death Panel")->SetActive(false);
        wp::VideoStandIn::Show(w.scene(), 5, {}, w.scene().GetSystem<wp::HostBridge>().Texts());
        w.Step();
        Check(w.scene(), "the video stand-in", problems);
        EXPECT_TRUE(problems.empty()) << "language " << language << ":\n" << Joined(problems);
    }
    // What a newcomer reads first on each screen was among the texts looked at.
    for (const char* path : {"/Pause/Key Hints/Start Hint/hint.keys", "/HUD/Sliding Panel/Page 0/Points",
                             "/HUD/Sliding Panel/Page 2/settings.nameHint", "/Pause/Overlay/Quit/pause.quit",
                             "/Touch Controls/Death Panel/Restart/Label", "/Video Stand-In/Panel/Close/Label"})
        EXPECT_TRUE(Examined(path)) << path;
}

TEST(TextFit, TheMenuInEveryLanguage) {
    MenuRun run([](game::SavedProfile& p) { p.Set(keys::Level, 1); });
    for (int language = 0; language < game::kLanguages; ++language) {
        run.Menu().ChangeLanguage(language);
        run.Step();
        std::vector<std::string> problems;
        Check(*run.scene, "the menu", problems);
        run.Menu().OpenHudTween();
        run.Step(30);
        Check(*run.scene, "the sliding panel", problems);
        // With every service offered and a long mailbox name (the line wraps onto a second line).
        wp::HostBridge& bridge = run.scene->GetSystem<wp::HostBridge>();
        bridge.Send("Email", "setEmail", "customer.service.wildpaw.team");
        run.Step();
        Check(*run.scene, "the sliding panel with the mail line", problems);
        run.Menu().OpenHudTween();
        run.Step(30);
        const wp::HostTexts& texts = run.scene->GetSystem<wp::HostBridge>().Texts();
        wp::VideoStandIn::ShowMessage(*run.scene, 4, texts.sceneAdTitle, texts.sceneAdMessage, texts);
        run.Step();
        Check(*run.scene, "the gift's answer", problems);
        run.scene->FindComponent<wp::VideoStandIn>()->Close();
        run.Step();
        EXPECT_TRUE(problems.empty()) << "language " << language << ":\n" << Joined(problems);
    }
}

}  // namespace
}  // namespace gametest
