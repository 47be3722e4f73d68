#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Slider.h"
#include "Recorder.h"
#include "UITestScene.h"

namespace wp {
namespace {

using test::UITestScene;

struct Buttons : UITestScene {
    // Two overlapping buttons centred on the screen; "Top" comes later, so it is drawn over "Bottom".
    SceneObject* bottom = Panel("Bottom", nullptr, {0.5f, 0.5f}, {0, 0}, {200, 100});
    SceneObject* top = Panel("Top", nullptr, {0.5f, 0.5f}, {50, 0}, {100, 50});
    Button* bottomButton = bottom->AddComponent<Button>();
    Button* topButton = top->AddComponent<Button>();
    std::vector<std::string> clicks;

    Buttons() {
        bottomButton->AddListener([this] { clicks.push_back("bottom"); });
        topButton->AddListener([this] { clicks.push_back("top"); });
        Frame();
    }
};

TEST(UIPointer, TopmostWidgetTakesTheClick) {
    Buttons b;
    b.Tap({450, 300});  // inside both
    b.Tap({320, 300});  // only the bottom one
    b.Tap({100, 100});  // nothing
    EXPECT_EQ(b.clicks, (std::vector<std::string>{"top", "bottom"}));
    EXPECT_EQ(b.ui.HitTest({450, 300}), b.top->GetComponent<Graphic>());
    EXPECT_EQ(b.ui.HitTest({100, 100}), nullptr);
}

TEST(UIPointer, ClickNeedsPressAndReleaseOnTheSameWidget) {
    Buttons b;
    b.ui.PointerDown(kMousePointer, {450, 300});
    b.ui.PointerMove(kMousePointer, {320, 300});
    b.ui.PointerUp(kMousePointer, {320, 300});  // released over the bottom button
    b.ui.PointerDown(kMousePointer, {320, 300});
    b.ui.PointerUp(kMousePointer, {100, 100});  // released off every button
    EXPECT_TRUE(b.clicks.empty());
}

TEST(UIPointer, NotInteractableIgnoresAndBlocks) {
    Buttons b;
    b.topButton->interactable = false;
    b.Frame();
    b.Tap({450, 300});
    EXPECT_TRUE(b.clicks.empty());  // swallowed: the bottom button under it gets nothing either
    // Disabled buttons look disabled.
    EXPECT_EQ(b.top->GetComponent<Graphic>()->tint, b.topButton->disabledColor);

    // Interactable again: clicks work at once.
    b.topButton->interactable = true;
    b.Tap({450, 300});
    EXPECT_EQ(b.clicks, (std::vector<std::string>{"top"}));

    // Turned off between press and release: no click.
    b.ui.PointerDown(kMousePointer, {450, 300});
    b.topButton->interactable = false;
    b.ui.PointerUp(kMousePointer, {450, 300});
    EXPECT_EQ(b.clicks.size(), 1u);
}

TEST(UIPointer, PressedLookAndPassThroughGraphics) {
    Buttons b;
    b.ui.PointerDown(3, {450, 300});
    b.Frame();
    EXPECT_EQ(b.top->GetComponent<Graphic>()->tint, b.topButton->pressedColor);
    b.ui.PointerUp(3, {450, 300});
    b.Frame();
    EXPECT_EQ(b.top->GetComponent<Graphic>()->tint, b.topButton->normalColor);

    // A graphic that is no raycast target lets the pointer through.
    b.top->GetComponent<Image>()->raycastTarget = false;
    b.Frame();
    b.Tap({450, 300});
    EXPECT_EQ(b.clicks, (std::vector<std::string>{"top", "bottom"}));
}

TEST(UIPointer, HiddenOrRemovedWidgetsGetNothing) {
    Buttons b;
    b.top->SetActive(false);
    b.Tap({450, 300});
    EXPECT_EQ(b.clicks, (std::vector<std::string>{"bottom"}));
    b.top->SetActive(true);
    b.Frame();
    b.ui.PointerDown(kMousePointer, {450, 300});
    b.scene.DestroyImmediate(b.top);  // gone while pressed
    b.ui.PointerUp(kMousePointer, {450, 300});
    EXPECT_EQ(b.clicks, (std::vector<std::string>{"bottom"}));
    b.Tap({450, 300});  // before the next layout: the removed button is already out of the way
    EXPECT_EQ(b.clicks, (std::vector<std::string>{"bottom", "bottom"}));
}

TEST(UIPointer, TextOnAButtonPassesTheClickToIt) {
    Buttons b;
    SceneObject* label = b.Panel("Label", b.bottom, {0, 0}, {0, 0}, {20, 20});  // a graphic child, no handler
    (void)label;
    b.Frame();
    b.Tap({310, 260});
    EXPECT_EQ(b.clicks, (std::vector<std::string>{"bottom"}));
}

TEST(UIPointer, TouchesAreTrackedApart) {
    Buttons b;
    b.ui.PointerDown(1, {450, 300});
    b.ui.PointerDown(2, {320, 300});
    EXPECT_TRUE(b.ui.PointerCaptured(1));
    EXPECT_FALSE(b.ui.PointerCaptured(7));
    b.ui.PointerUp(2, {320, 300});
    b.ui.PointerUp(1, {450, 300});
    EXPECT_EQ(b.clicks, (std::vector<std::string>{"bottom", "top"}));
    EXPECT_FALSE(b.ui.PointerDown(4, {10, 10}));  // not on the interface: the game may use it
    EXPECT_FALSE(b.ui.PointerCaptured(4));
}

TEST(UIPointer, MaskClipsDrawingAndHits) {
    UITestScene t;
    SceneObject* frame = t.Widget("Frame", nullptr, {0.5f, 0.5f}, {0, 0}, {100, 100});
    frame->AddComponent<RectMask>();
    SceneObject* wide = t.Panel("Wide", frame, {0.5f, 0.5f}, {0, 0}, {300, 50});
    int clicks = 0;
    wide->AddComponent<Button>()->AddListener([&] { ++clicks; });
    t.Frame();
    t.Tap({300, 300});  // on the widget but outside the frame
    t.Tap({400, 300});
    EXPECT_EQ(clicks, 1);
    ASSERT_EQ(t.ui.DrawList().quads.size(), 1u);
    const UIQuad& q = t.ui.DrawList().quads[0];
    EXPECT_TRUE(q.clipped);
    EXPECT_EQ(q.clip, (Rect{{350, 250}, {450, 350}}));
}

struct SliderScene : UITestScene {
    // A 200-wide slider with a fill area, a fill and a handle, like the volume slider.
    SceneObject* root = Panel("Volume", nullptr, {0.5f, 0.5f}, {0, 0}, {200, 20});
    SceneObject* area = Widget("Fill Area", root, {0, 0}, {0, 0}, {0, 0});
    SceneObject* fill = Panel("Fill", area, {0, 0}, {0, 0}, {0, 0});
    SceneObject* handle = Panel("Handle", area, {0, 0.5f}, {0, 0}, {10, 20});
    Slider* slider = root->AddComponent<Slider>();
    std::vector<float> seen;

    SliderScene() {
        RectOf(area)->anchorMax = {1, 1};
        RectOf(fill)->anchorMax = {1, 1};
        RectOf(handle)->pivot = {0.5f, 0.5f};
        slider->fillRect = RectOf(fill);
        slider->handleRect = RectOf(handle);
        slider->AddListener([this](float v) { seen.push_back(v); });
        Frame();
    }
};

TEST(UISlider, PressAndDragSetTheValue) {
    SliderScene s;
    s.ui.PointerDown(kMousePointer, {350, 300});  // a quarter in
    EXPECT_NEAR(s.slider->value, 0.25f, 1e-5f);
    s.ui.PointerMove(kMousePointer, {450, 290});  // three quarters, a little below
    EXPECT_NEAR(s.slider->value, 0.75f, 1e-5f);
    s.ui.PointerMove(kMousePointer, {700, 300});  // far past the end: clamped
    EXPECT_EQ(s.slider->value, 1.0f);
    s.ui.PointerMove(kMousePointer, {720, 300});  // no change, no event
    s.ui.PointerUp(kMousePointer, {720, 300});
    ASSERT_EQ(s.seen.size(), 3u);
    EXPECT_EQ(s.seen.back(), 1.0f);

    s.Frame();
    EXPECT_NEAR(UITestScene::RectOf(s.fill)->ScreenRect().max.x, 500, 1e-3f);
    EXPECT_NEAR(UITestScene::RectOf(s.handle)->ScreenRect().Center().x, 500, 1e-3f);
    s.slider->SetValueWithoutNotify(0.5f);
    s.Frame();
    EXPECT_NEAR(UITestScene::RectOf(s.fill)->ScreenRect().max.x, 400, 1e-3f);
    EXPECT_EQ(s.seen.size(), 3u);
}

TEST(UISlider, RangesWholeNumbersAndReadOnlyBars) {
    SliderScene s;
    s.slider->minValue = 0;
    s.slider->maxValue = 50;
    s.slider->wholeNumbers = true;
    s.slider->SetValue(12.4f);
    EXPECT_EQ(s.slider->value, 12);
    s.slider->SetValue(80);
    EXPECT_EQ(s.slider->value, 50);
    s.slider->SetValue(-3);
    EXPECT_EQ(s.slider->value, 0);

    // A stat bar that only shows its value ignores dragging.
    s.slider->interactable = false;
    s.ui.PointerDown(kMousePointer, {450, 300});
    s.ui.PointerMove(kMousePointer, {480, 300});
    s.ui.PointerUp(kMousePointer, {480, 300});
    EXPECT_EQ(s.slider->value, 0);
}

}  // namespace
}  // namespace wp
