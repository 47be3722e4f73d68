// The tabbed panel, the sliding panel, the banner, the countdown and the
// minimap's three pieces.

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "game/host/AD.h"
#include "game/hud/Countdown.h"
#include "game/hud/HudTween.h"
#include "game/hud/MinimapEnabler.h"
#include "game/hud/MinimapMover.h"
#include "game/hud/MinimapRotater.h"
#include "game/hud/Notification.h"
#include "game/hud/PanelManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/host/HostBridge.h"
#include "platform/host/ScriptedHost.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"

namespace {

using namespace game;
using wp::SceneObject;
using wp::vec2;

constexpr float kDt = 0.02f;

// A game scene's interface in miniature: "GameController" with the tabbed
// panel (three pages, page 0 shown), the minimap display on page 1 switching
// the map camera, and a sliding panel that starts closed and hidden.
struct PanelScene {
    wp::Scene scene;
    wp::ScriptedHost* host = &scene.GetSystem<wp::HostBridge>().UseHost<wp::ScriptedHost>();
    SceneObject* controller = nullptr;
    PanelManager* tabs = nullptr;
    wp::AudioSource* sounder = nullptr;
    std::vector<SceneObject*> pages;
    SceneObject* display = nullptr;
    SceneObject* mapCamera = nullptr;
    SceneObject* slider = nullptr;
    HudTween* tween = nullptr;

    PanelScene() {
        scene.CreateObject("AD")->AddComponent<AD>();
        // The references are filled in between BeginBatch and EndBatch, and the sliding panel is
        // hidden only after that. One step then runs, so a test begins with a started scene and a
        // closed panel.
        scene.BeginBatch();
        controller = scene.CreateObject("GameController");
        controller->SetTag("GameController");
        sounder = controller->AddComponent<wp::AudioSource>();
        tabs = controller->AddComponent<PanelManager>();
        mapCamera = scene.CreateObject("Minimap Camera");
        mapCamera->SetActive(false);
        for (int i = 0; i < 3; ++i) {
            SceneObject* page = scene.CreateObject("Page" + std::to_string(i));
            page->SetActive(i == 0);
            pages.push_back(page);
            tabs->panels.push_back(page);
            SceneObject* tab = scene.CreateObject("Tab" + std::to_string(i));
            tabs->tabs.push_back(tab->AddComponent<wp::UIRect>());
        }
        // A child of page 1, so hiding that page hides the map without touching the display's own
        // active flag. MapShown therefore asks ActiveInHierarchy for the display, but ActiveSelf
        // for the camera, which has no parent.
        display = scene.CreateObject("Minimap", pages[1]);
        display->AddComponent<MinimapEnabler>()->cam = mapCamera;
        tabs->minimap = display;
        slider = scene.CreateObject("Slide Panel");
        slider->AddComponent<wp::UIRect>()->anchoredPosition = {0, -400};
        tween = slider->AddComponent<HudTween>();
        tween->closePos = {0, -400};
        tween->openPos = {0, 0};
        scene.EndBatch();
        slider->SetActive(false);
        scene.Step(kDt);
    }
    size_t Clicks() const {
        size_t n = 0;
        for (const auto& c : host->Calls()) n += c.method == "ShowButtonClickAD";
        return n;
    }
    bool MapShown() const { return display->ActiveInHierarchy() && mapCamera->ActiveSelf(); }
    vec2 SliderAt() const { return tween->rect->anchoredPosition; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Step(kDt);
    }
};

// Leaving a page narrows its tab to 0.9 and the chosen tab gets 1, while a tab never visited keeps
// the scene's 1. For clicks 1 then 0, tab 0 goes to 0.9, then tab 1 does as tab 0 returns to 1,
// giving {1, 0.9, 1}. An index out of range or already selected changes nothing, yet the click
// still counts.
TEST(PanelManager, OpenPanelSwitchesPagesTabsAndTheMap) {
    struct Case {
        const char* name;
        std::vector<int> clicks;
        int page;                    // shown afterwards
        std::array<float, 3> width;  // tabs' local x scale (the scene starts them at 1)
        bool map;                    // display and map camera on
    } cases[] = {
        {"the selected tab again", {0}, 0, {1, 1, 1}, false},
        {"page 1 shows the map", {1}, 1, {0.9f, 1, 1}, true},
        {"page 2", {2}, 2, {0.9f, 1, 1}, false},
        {"back from page 1 to 0 hides the map", {1, 0}, 0, {1, 0.9f, 1}, false},
        {"page 1 twice", {1, 1}, 1, {0.9f, 1, 1}, true},
        {"a page that does not exist", {7}, 0, {1, 1, 1}, false},
        {"a negative page", {-1}, 0, {1, 1, 1}, false},
    };
    for (const Case& c : cases) {
        PanelScene s;
        for (int i : c.clicks) s.tabs->OpenPanel(i);
        EXPECT_EQ(s.Clicks(), c.clicks.size()) << c.name;  // every click reaches the host
        EXPECT_EQ(s.tabs->activePanel, c.page) << c.name;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(s.pages[i]->ActiveSelf(), i == c.page) << c.name << " page " << i;
            EXPECT_FLOAT_EQ(s.tabs->tabs[i]->GetTransform().LocalScale().x, c.width[i]) << c.name << " tab " << i;
        }
        EXPECT_EQ(s.MapShown(), c.map) << c.name;
    }
}

TEST(HudTween, SlidesAtItsSpeedAndHidesOnceClosed) {
    PanelScene s;
    s.tween->ChangePos();
    EXPECT_TRUE(s.slider->ActiveSelf());
    EXPECT_TRUE(s.tween->open);
    EXPECT_EQ(s.Clicks(), 1u);
    s.Frames(1);
    // 2500 * 0.02 is 50 units a frame: -400 becomes -350 after the first, and the whole way takes
    // 8 frames, so the ten that follow would show any overshoot.
    EXPECT_NEAR(s.SliderAt().y, -400 + 2500 * kDt, 1e-3);  // constant speed
    s.Frames(10);
    EXPECT_EQ(s.SliderAt(), vec2(0, 0));  // no overshoot
    EXPECT_TRUE(s.slider->ActiveSelf());  // an open panel stays shown
    s.tween->ChangePos();
    // The bound of 100 frames keeps a panel that never hides from hanging the test. While shown,
    // it must still be short of closePos, so hiding may not lag a frame behind arrival.
    for (int i = 0; i < 100 && s.slider->ActiveSelf(); ++i) {
        EXPECT_GT(glm::distance(s.SliderAt(), s.tween->closePos), 0.0f);
        s.Frames(1);
    }
    EXPECT_FALSE(s.slider->ActiveSelf());
    EXPECT_LE(glm::distance(s.SliderAt(), s.tween->closePos), HudTween::kArrived);
}

TEST(HudTween, TwoQuickTogglesComeBackAndHideOnlyOnArrival) {
    PanelScene s;
    s.tween->ChangePos();
    // Three frames bring the panel to about -250, and one frame back takes it to -300, so it is
    // still on its way when checked.
    s.Frames(3);
    vec2 turned = s.SliderAt();
    EXPECT_GT(turned.y, -400);
    s.tween->ChangePos();  // reverses at once from where it is
    EXPECT_TRUE(s.slider->ActiveSelf());
    s.Frames(1);
    EXPECT_LT(s.SliderAt().y, turned.y);
    EXPECT_TRUE(s.slider->ActiveSelf());  // not yet back
    s.Frames(10);
    EXPECT_FALSE(s.slider->ActiveSelf());
    // A sequence left over from the first toggle would go on pulling the panel towards openPos.
    EXPECT_EQ(s.tween->RunningSequences("GoToPos"), 0);
}

TEST(HudTween, OpeningAndClosingSwitchTheMapWithThePage) {
    struct Case {
        const char* name;
        int page;
        bool mapAfterOpen;
    } cases[] = {
        {"page 1 selected", 1, true},
        {"page 0 selected", 0, false},
    };
    for (const Case& c : cases) {
        PanelScene s;
        // OpenPanel(1) turns the map on, so display and camera are then switched off by hand to
        // match a closed panel. A map seen after ChangePos was thus switched on by the opening
        // itself.
        s.tabs->OpenPanel(c.page);
        s.display->SetActive(false);  // the sliding panel holds the map; closed at start
        s.mapCamera->SetActive(false);
        s.tween->ChangePos();
        EXPECT_EQ(s.MapShown(), c.mapAfterOpen) << c.name;
        s.tween->ChangePos();
        EXPECT_FALSE(s.MapShown()) << c.name;  // closing hides it whatever the page
    }
}

TEST(HudTween, TheMenuInstanceWorksAlone) {
    wp::Scene scene;
    scene.CreateObject("AD")->AddComponent<AD>();
    scene.BeginBatch();
    SceneObject* o = scene.CreateObject("Menu Panel");
    o->AddComponent<wp::UIRect>();
    HudTween* t = o->AddComponent<HudTween>();
    // There is no GameController in this scene. With mainmenu set the tween has to do without a
    // PanelManager, so panel stays null and ChangePos must not need it.
    t->mainmenu = true;
    t->openPos = {300, 0};
    scene.EndBatch();
    EXPECT_EQ(t->panel, nullptr);
    t->ChangePos();
    for (int i = 0; i < 20; ++i) scene.Step(kDt);
    EXPECT_EQ(t->rect->anchoredPosition, vec2(300, 0));
}

TEST(Notification, EasesTowardsItsTargetAndStartsOverWhenShown) {
    wp::Scene scene;
    SceneObject* banner = scene.CreateObject("Banner");
    banner->SetActive(false);
    banner->AddComponent<wp::UIRect>()->anchoredPosition = {0, 75};
    Notification* n = banner->AddComponent<Notification>();
    // The second round catches state left from the first: the banner ends round one at -85 and
    // must be back at 75 as soon as it is shown.
    for (int shown = 0; shown < 2; ++shown) {
        banner->SetActive(true);
        EXPECT_EQ(n->rect->anchoredPosition, vec2(0, 75)) << shown;  // from firstPos each time
        n->newPos = {0, -85};
        float before = 75;
        for (int i = 0; i < 200; ++i) {
            scene.Step(kDt);
            float y = n->rect->anchoredPosition.y;
            // Each frame covers speed × frame time of what is left.
            if (y != before) {
                // With 4 * 0.02 = 0.08 covered per frame, 0.92 of the gap remains: of 160 units
                // 147.2 are left, so y goes from 75 to 62.2. Frames without movement are not
                // checked, which also covers steps too small for a float.
                EXPECT_NEAR(y - -85, (before - -85) * (1 - 4 * kDt), 1e-3) << shown << " frame " << i;
            }
            before = y;
        }
        EXPECT_NEAR(n->rect->anchoredPosition.y, -85, 1e-2);
        banner->SetActive(false);
    }
}

TEST(Notification, AFrameLongerThanItsRateArrivesWithoutOvershoot) {
    wp::Scene scene;
    SceneObject* banner = scene.CreateObject("Banner");
    banner->AddComponent<wp::UIRect>()->anchoredPosition = {0, 75};
    Notification* n = banner->AddComponent<Notification>();
    n->newPos = {0, -85};
    scene.Step(0.02f);
    scene.Step(0.5f);  // 4 × 0.5 = 2, clamped to the whole distance
    EXPECT_EQ(n->rect->anchoredPosition, vec2(0, -85));
}

// A start of 3 shows 3, 2 and 1 and hides the parent when 0 is due, so "0s" does not appear. A
// start of 0 or less still shows its own text for one second, so the text has to be written before
// the end is tested.
TEST(Countdown, CountsWholeSecondsThenHidesItsParent) {
    struct Case {
        int start;
        std::vector<std::string> texts;  // one a second
        double hiddenAfter;              // seconds after being shown
    } cases[] = {
        {3, {"3s", "2s", "1s"}, 3},
        {1, {"1s"}, 1},
        {0, {"0s"}, 1},
        {-2, {"-2s"}, 1},
    };
    for (const Case& c : cases) {
        wp::Scene scene;
        SceneObject* parent = scene.CreateObject("Panel");
        SceneObject* o = scene.CreateObject("Count", parent);
        // Kept inactive until start and plus are set, since the count begins when the object is
        // shown.
        o->SetActive(false);
        wp::Text* text = o->AddComponent<wp::Text>();
        Countdown* cd = o->AddComponent<Countdown>();
        cd->start = c.start;
        cd->plus = "s";
        o->SetActive(true);
        std::vector<std::string> seen;
        double t = 0;
        while (parent->ActiveSelf() && t < 10) {
            // Read before each step, so the text at t = 0 is seen too; only changes are stored.
            if (seen.empty() || seen.back() != text->GetText()) seen.push_back(text->GetText());  // shown at once
            scene.Step(kDt);
            t += kDt;
        }
        EXPECT_EQ(seen, c.texts) << c.start;
        EXPECT_NEAR(t, c.hiddenAfter, kDt + 1e-6) << c.start;
    }
}

TEST(Countdown, ShownAgainItStartsOver) {
    wp::Scene scene;
    SceneObject* parent = scene.CreateObject("Panel");
    SceneObject* o = scene.CreateObject("Count", parent);
    wp::Text* text = o->AddComponent<wp::Text>();
    o->SetActive(false);
    Countdown* cd = o->AddComponent<Countdown>();
    cd->start = 5;
    o->SetActive(true);
    // After 2.4 s the count has dropped twice. Switched off and on, it must begin anew at 5 and
    // not go on from 3; the 6 s below then outlast its 5 s.
    for (int i = 0; i < 120; ++i) scene.Step(kDt);
    EXPECT_EQ(text->GetText(), "3");
    o->SetActive(false);  // stops the count
    o->SetActive(true);
    EXPECT_EQ(text->GetText(), "5");
    for (int i = 0; i < 300; ++i) scene.Step(kDt);
    EXPECT_FALSE(parent->ActiveSelf());
}

TEST(Minimap, TheCameraStaysAtHeight100AboveThePlayerAndLooksDown) {
    wp::Scene scene;
    SceneObject* player = scene.CreateObject("Player");
    player->SetTag("Player");
    SceneObject* cam = scene.CreateObject("Minimap Camera");
    cam->AddComponent<MinimapMover>();
    cam->AddComponent<MinimapRotater>();
    struct Case {
        wp::vec3 player;
    } cases[] = {{{0, 0, 0}}, {{12, 3.5f, -40}}, {{-300, -20, 7}}};
    // The player's heights differ, 0, 3.5 and -20, to show that 100 is a fixed world height and
    // not an offset from the player.
    for (const Case& c : cases) {
        player->transform.SetPosition(c.player);
        scene.Step(kDt);
        wp::vec3 p = cam->transform.Position();
        EXPECT_FLOAT_EQ(p.x, c.player.x);
        EXPECT_FLOAT_EQ(p.y, 100);
        EXPECT_FLOAT_EQ(p.z, c.player.z);
        EXPECT_NEAR(cam->transform.Forward().y, -1, 1e-4);  // straight down
    }
}

TEST(Minimap, AnIconUnderATurningParentKeepsItsWorldRotation) {
    wp::Scene scene;
    SceneObject* creature = scene.CreateObject("Deer");
    SceneObject* icon = scene.CreateObject("Icon", creature);
    icon->AddComponent<MinimapRotater>();
    for (float yaw : {0.0f, 90.0f, 217.0f}) {
        creature->transform.SetEulerAngles({10, yaw, 0});
        scene.Step(kDt);
        // In w, x, y, z order this is a quarter turn about x, normalised because 0.7² + 0.7² is
        // only 0.98. The parent's pitch and yaw must not show in the icon's world rotation.
        wp::quat want = glm::normalize(wp::quat(0.7f, 0.7f, 0, 0));
        EXPECT_LT(wp::Angle(icon->transform.Rotation(), want), 0.01f) << yaw;
    }
}

TEST(Minimap, TheDisplaySwitchesTheCameraAndSurvivesTearDown) {
    // Held by pointer so that the test can destroy the scene at a chosen moment. The camera is
    // created before the display, which sets the order of tear-down tried at the end.
    auto scene = std::make_unique<wp::Scene>();
    SceneObject* cam = scene->CreateObject("Minimap Camera");
    SceneObject* display = scene->CreateObject("Minimap");
    display->AddComponent<MinimapEnabler>()->cam = cam;
    display->SetActive(false);
    EXPECT_FALSE(cam->ActiveSelf());
    display->SetActive(true);
    EXPECT_TRUE(cam->ActiveSelf());
    scene.reset();  // the camera object goes first: the display must not touch it
}

}  // namespace
