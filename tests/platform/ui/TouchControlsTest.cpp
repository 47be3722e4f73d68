#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/TouchControls.h"
#include "Recorder.h"
#include "UITestScene.h"

namespace wp {
namespace {

using test::UITestScene;

struct Controls : UITestScene {
    Input& input = scene.GetSystem<Input>();
    // A joystick bottom-left (centre at 100, 100), a touch pad over the right half, a jump button.
    SceneObject* stickObject = Panel("Joystick", nullptr, {0, 0}, {100, 100}, {160, 160});
    SceneObject* knob = Panel("Knob", stickObject, {0.5f, 0.5f}, {0, 0}, {40, 40});
    SceneObject* padObject = Panel("TouchPad", nullptr, {1, 0}, {0, 0}, {400, 600});
    SceneObject* jumpObject = Panel("JumpButton", nullptr, {1, 0}, {-60, 60}, {80, 80});
    Joystick* stick = stickObject->AddComponent<Joystick>();
    TouchPad* pad = padObject->AddComponent<TouchPad>();
    TouchButton* jump = jumpObject->AddComponent<TouchButton>();

    Controls() {
        RectOf(stickObject)->pivot = {0.5f, 0.5f};
        RectOf(jumpObject)->pivot = {0.5f, 0.5f};
        stick->handle = RectOf(knob);
        knob->GetComponent<Image>()->raycastTarget = false;
        Frame();
    }
    vec2 Stick() const { return {input.GetAxis("Horizontal"), input.GetAxis("Vertical")}; }
};

TEST(UITouchControls, JoystickDeflectionIsClampedToTheUnitCircle) {
    struct Case {
        const char* name;
        vec2 finger;
        vec2 expected;
    };
    const Case cases[] = {
        {"half right", {125, 100}, {0.5f, 0}},
        {"full up", {100, 150}, {0, 1}},
        {"past the edge left", {20, 100}, {-1, 0}},
        {"full diagonal", {150, 150}, {0.70710678f, 0.70710678f}},
        {"far diagonal", {170, 30}, {0.70710678f, -0.70710678f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Controls t;
        t.ui.PointerDown(1, {100, 100});
        t.ui.PointerMove(1, c.finger);
        t.Frame();
        vec2 v = t.Stick();
        EXPECT_NEAR(v.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(v.y, c.expected.y, 1e-4f);
        // What the player controller gets after its own clamp is the same: never longer than 1.
        EXPECT_LE(glm::length(ClampLength(v, 1.0f)), 1.0f + 1e-5f);
        EXPECT_NEAR(glm::length(ClampLength(v, 1.0f)), glm::length(v), 1e-6f);
        // The knob follows the finger within the ring.
        EXPECT_NEAR(UITestScene::RectOf(t.knob)->anchoredPosition.x, c.expected.x * t.stick->handleRange, 1e-3f);

        t.ui.PointerUp(1, c.finger);
        t.Frame();
        EXPECT_EQ(t.Stick(), vec2(0));
        EXPECT_EQ(UITestScene::RectOf(t.knob)->anchoredPosition, vec2(0));
    }
}

TEST(UITouchControls, JoystickKeepsItsFeelOnBiggerScreens) {
    Controls t;
    t.ui.SetScreenSize({1600, 1200});  // everything twice as large
    t.Frame();
    t.ui.PointerDown(kMousePointer, {200, 200});
    t.ui.PointerMove(kMousePointer, {250, 200});  // 50 pixels = 25 canvas units
    t.Frame();
    EXPECT_NEAR(t.Stick().x, 0.5f, 1e-4f);
}

TEST(UITouchControls, TouchPadGivesFingerMotionPerFrame) {
    Controls t;
    t.ui.PointerDown(2, {600, 300});
    t.ui.PointerMove(2, {610, 305});
    t.ui.PointerMove(2, {615, 297});
    t.Frame();  // published at this frame's start, read from the next
    t.Frame();
    EXPECT_NEAR(t.input.GetAxis("Mouse X"), 15, 1e-4f);
    EXPECT_NEAR(t.input.GetAxis("Mouse Y"), -3, 1e-4f);
    t.Frame();  // the finger rests
    t.Frame();
    EXPECT_EQ(t.input.GetAxis("Mouse X"), 0);
    t.ui.PointerUp(2, {615, 297});
}

TEST(UITouchControls, TouchPadCanLeaveTheMouseToTheDesktopBindings) {
    Controls t;
    t.pad->mouse = false;
    t.ui.PointerDown(kMousePointer, {600, 300});
    t.ui.PointerMove(kMousePointer, {640, 300});
    t.ui.PointerDown(2, {700, 300});
    t.ui.PointerMove(2, {705, 300});
    t.Frame();
    t.Frame();
    EXPECT_NEAR(t.input.GetAxis("Mouse X"), 5, 1e-4f) << "the finger turns, the mouse drag does not";
    t.ui.PointerUp(kMousePointer, {640, 300});
    t.ui.PointerUp(2, {705, 300});
}

TEST(UITouchControls, HandlerAtNamesTheWidgetAPressWouldReach) {
    Controls t;
    EXPECT_EQ(t.ui.HandlerAt({740, 60}), t.jump) << "the jump button lies over the touch pad";
    EXPECT_EQ(t.ui.HandlerAt({600, 300}), t.pad);
    EXPECT_EQ(t.ui.HandlerAt({100, 100}), t.stick);
    EXPECT_EQ(t.ui.HandlerAt({300, 500}), nullptr) << "no widget there";
}

TEST(UITouchControls, ButtonsHoldTheirNameAndCallOperations) {
    Controls t;
    SceneObject* player = t.scene.CreateObject("Player");
    auto* rec = player->AddComponent<test::UIRecorder>();
    UIBinding b;
    b.target = player;
    b.operation = "ChangePos";
    t.jump->onPress = {b};

    t.ui.PointerDown(5, {740, 60});
    t.Frame();
    t.Frame();
    EXPECT_TRUE(t.input.GetButton("Jump"));
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"ChangePos()"}));
    // A second finger on the same button keeps it held until both leave.
    t.ui.PointerDown(6, {745, 65});
    t.ui.PointerUp(5, {740, 60});
    t.Frame();
    t.Frame();
    EXPECT_TRUE(t.input.GetButton("Jump"));
    t.ui.PointerUp(6, {745, 65});
    t.Frame();
    t.Frame();
    EXPECT_FALSE(t.input.GetButton("Jump"));

    // Hiding the controls lets go of everything.
    t.ui.PointerDown(5, {740, 60});
    t.ui.PointerDown(1, {150, 100});
    t.Frame();
    t.Frame();
    t.jumpObject->SetActive(false);
    t.stickObject->SetActive(false);
    t.Frame();
    t.Frame();
    EXPECT_FALSE(t.input.GetButton("Jump"));
    EXPECT_EQ(t.Stick(), vec2(0));
}

TEST(UITouchControls, TouchesAndMouseFromTheInputSystem) {
    Controls t;
    std::vector<std::string> clicks;
    SceneObject* menu = t.Panel("Menu", nullptr, {0.5f, 1}, {0, -50}, {100, 40});
    menu->AddComponent<Button>()->AddListener([&] { clicks.push_back("menu"); });
    t.Frame();
    // Input positions are y down from the top-left of an 800 × 600 screen.
    auto& script = t.input.AddSource<ScriptedInput>();
    script.At(0).TouchDown(0, {100, 500}).MouseMove({400, 50}).MouseButton(0, true)
        .At(0.1f).TouchMove(0, {150, 500}).MouseButton(0, false)
        .At(0.2f).TouchUp(0);
    // Which frame sees each step is the input system's business; what counts
    // is that the stick reached full right while the finger was moved and
    // came back once it was lifted, and that the mouse clicked the button once.
    float most = 0;
    for (int i = 0; i < 20; ++i) {
        t.Frame();
        most = std::max(most, t.Stick().x);
    }
    EXPECT_NEAR(most, 1, 1e-4f);
    EXPECT_EQ(t.Stick(), vec2(0));
    EXPECT_EQ(clicks, (std::vector<std::string>{"menu"}));
}

}  // namespace
}  // namespace wp
