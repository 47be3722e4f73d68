// The panels on the keyboard and controller: what each kind of entry does,
// and that it acts only on widgets that are shown and usable.

#include <gtest/gtest.h>

#include "game/progression/InterfaceKeys.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/InputBindings.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UIRect.h"
#include "tests/game/support/GameWorld.h"

namespace {

struct Panel {
    wp::Scene scene;
    game::InterfaceKeys* keys = nullptr;
    std::vector<wp::Button*> tabs;
    std::vector<wp::SceneObject*> pages;
    std::vector<int> clicked;  // tab indices, in order
    wp::Button* plus = nullptr;
    int plusClicks = 0;
    wp::Slider* volume = nullptr;

    Panel() {
        gametest::RegisterAll();
        for (int i = 0; i < 3; ++i) {
            wp::SceneObject* page = scene.CreateObject("Page");
            page->SetActive(i == 0);
            pages.push_back(page);
            wp::SceneObject* tab = scene.CreateObject("Tab");
            tab->AddComponent<wp::UIRect>();
            auto* b = tab->AddComponent<wp::Button>();
            // A tab shows its page, as the tabbed panel does.
            b->AddListener([this, i] {
                for (size_t p = 0; p < pages.size(); ++p) pages[p]->SetActive(int(p) == i);
                clicked.push_back(i);
            });
            tabs.push_back(b);
        }
        wp::SceneObject* o = scene.CreateObject("Plus", pages[0]);
        o->AddComponent<wp::UIRect>();
        plus = o->AddComponent<wp::Button>();
        plus->AddListener([this] { ++plusClicks; });
        wp::SceneObject* v = scene.CreateObject("Volume", pages[2]);
        v->AddComponent<wp::UIRect>();
        volume = v->AddComponent<wp::Slider>();
        volume->value = 0.5f;
        keys = scene.CreateObject("Keys")->AddComponent<game::InterfaceKeys>();
        scene.Step(0.02f);
    }
    game::InterfaceKey Tabs() const {
        game::InterfaceKey k;
        k.tabs = tabs;
        k.pages = pages;
        return k;
    }
};

TEST(InterfaceKeys, TheTabKeyTurnsToThePageAfterTheShownOneAndWrapsAround) {
    Panel p;
    for (int i = 0; i < 4; ++i) p.keys->Press(p.Tabs());
    EXPECT_EQ(p.clicked, (std::vector<int>{1, 2, 0, 1}));
    p.tabs[2]->Click();  // a click with the mouse moves the keys along
    p.keys->Press(p.Tabs());
    EXPECT_EQ(p.clicked.back(), 0);
}

TEST(InterfaceKeys, ButtonsAndSlidersReactOnlyWhileShownAndUsable) {
    Panel p;
    game::InterfaceKey press;
    press.click = p.plus;
    p.keys->Press(press);
    EXPECT_EQ(p.plusClicks, 1);
    p.plus->SetInteractable(false);
    p.keys->Press(press);
    EXPECT_EQ(p.plusClicks, 1) << "a greyed-out button is not pressed";
    p.plus->SetInteractable(true);
    p.pages[0]->SetActive(false);
    p.keys->Press(press);
    EXPECT_EQ(p.plusClicks, 1) << "nor one on a hidden page";

    game::InterfaceKey louder;
    louder.slider = p.volume;
    louder.step = 0.3f;
    p.keys->Press(louder);
    EXPECT_FLOAT_EQ(p.volume->value, 0.5f) << "its page is hidden";
    p.pages[2]->SetActive(true);
    p.keys->Press(louder);
    p.keys->Press(louder);
    EXPECT_FLOAT_EQ(p.volume->value, 1.0f) << "stepped and kept within the slider";
}

// Two entries on one button, as "Back" closes the panel and also leaves the
// death panel for the menu: a press acts on the first that can act only,
// and on the second once the first is gone.
TEST(InterfaceKeys, OnePressActsOnTheFirstEntryOfItsButtonThatCanAct) {
    Panel p;
    auto& script = p.scene.GetSystem<wp::Input>().AddSource<wp::ScriptedInput>();
    wp::SceneObject* other = p.scene.CreateObject("Leave");
    other->AddComponent<wp::UIRect>();
    auto* leave = other->AddComponent<wp::Button>();
    int left = 0;
    leave->AddListener([&] { ++left; });
    game::InterfaceKey close, away;
    close.button = away.button = "Back";
    close.click = p.plus;
    away.click = leave;
    p.keys->keys = {close, away};
    double t = p.scene.time.gameTime;
    script.At(float(t + 0.01)).TapButton("Back").At(float(t + 0.1)).TapButton("Back");
    for (int i = 0; i < 3; ++i) p.scene.Step(0.02f);
    EXPECT_EQ(p.plusClicks, 1);
    EXPECT_EQ(left, 0) << "the press was the first entry's";
    p.pages[0]->SetActive(false);  // the panel went
    for (int i = 0; i < 5; ++i) p.scene.Step(0.02f);
    EXPECT_EQ(p.plusClicks, 1);
    EXPECT_EQ(left, 1);
}

TEST(InterfaceKeys, EveryPanelControlHasADefaultBindingThatTheControlsFileMayChange) {
    wp::InputBindings b = wp::InputBindings::Defaults();
    for (const char* name : {"Panel", "Next Page", "Upgrade 1", "Upgrade 2", "Volume Down", "Volume Up", "Reward", "Name",
                             "Confirm", "Back"}) {
        ASSERT_TRUE(b.buttons.count(name)) << name;
        EXPECT_FALSE(b.buttons[name].keys.empty()) << name;
    }
    std::string error;
    EXPECT_TRUE(wp::ApplyControls(b, R"({"buttons": {"Panel": {"keys": ["P"], "pad": ["y"]}}})", "controls.json", error))
        << error;
}

}  // namespace
