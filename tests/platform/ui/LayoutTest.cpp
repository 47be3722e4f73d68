/*
 * Checks where widgets end up on screen and which quads they produce. Tests set anchors, sizes,
 * scales or canvas settings, run a frame so the layout and draw list are rebuilt, and then compare
 * rectangles, quads or transforms. Screen-space cases use UITestScene, whose default screen is 800
 * by 600 and matches the reference size, so one canvas unit is one pixel there. The world-space
 * cases build a plain Scene and step it themselves.
 */
#include <gtest/gtest.h>

#include "UITestScene.h"

namespace wp {
namespace {

using test::UITestScene;

// Allows a thousandth of a unit, since scales such as the square root of 2 do not give exact
// results.
void ExpectRect(const Rect& r, vec2 min, vec2 max) {
    EXPECT_NEAR(r.min.x, min.x, 1e-3f);
    EXPECT_NEAR(r.min.y, min.y, 1e-3f);
    EXPECT_NEAR(r.max.x, max.x, 1e-3f);
    EXPECT_NEAR(r.max.y, max.y, 1e-3f);
}

// One row of the table: the settings to apply and the canvas scale they should give.
struct ResolutionCase {
    const char* name;
    vec2 screen;
    float match;
    float uiScale;
    float expectedScale;
};

// A 100 × 50 button 10 units in from the top-right corner, and a panel
// stretched over the whole canvas with a 10-unit margin, at several screens.
TEST(UILayout, AnchoredRectanglesFollowTheScreenSize) {
    // The wide screen is 2 times the reference width and 1 times its height. Matching halfway
    // blends these geometrically, the square root of 2 × 1, about 1.414, and not the average 1.5.
    // The players' scale multiplies the result.
    const ResolutionCase cases[] = {
        {"reference size", {800, 600}, 0.5f, 1, 1},
        {"twice the size", {1600, 1200}, 0.5f, 1, 2},
        {"wide, matched to width", {1600, 600}, 0, 1, 2},
        {"wide, matched to height", {1600, 600}, 1, 1, 1},
        {"wide, halfway (geometric)", {1600, 600}, 0.5f, 1, std::sqrt(2.0f)},
        {"players' UI scale", {800, 600}, 0.5f, 1.5f, 1.5f},
    };
    for (const ResolutionCase& c : cases) {
        SCOPED_TRACE(c.name);
        UITestScene t(c.screen);
        t.canvas->matchWidthOrHeight = c.match;
        t.ui.SetUIScale(c.uiScale);
        SceneObject* button = t.Widget("Button", nullptr, {1, 1}, {-10, -10}, {100, 50});
        // The size is added to the stretched span, so -20 makes the panel 20 smaller than the
        // canvas each way. The centred pivot set below splits that into 10 on each side.
        SceneObject* panel = t.Widget("Panel", nullptr, {0, 0}, {0, 0}, {-20, -20});
        UITestScene::RectOf(panel)->anchorMax = {1, 1};
        UITestScene::RectOf(panel)->pivot = {0.5f, 0.5f};
        t.Frame();

        float s = c.expectedScale;
        EXPECT_NEAR(t.canvas->ScaleFactor(), s, 1e-4f);
        // Offsets grow with the scale. At 1600 × 1200 and scale 2 the corner is (1580, 1180) and
        // the button reaches down to (1380, 1080).
        vec2 topRight = c.screen - vec2(10) * s;
        ExpectRect(UITestScene::RectOf(button)->ScreenRect(), topRight - vec2(100, 50) * s, topRight);
        ExpectRect(UITestScene::RectOf(panel)->ScreenRect(), vec2(10) * s, c.screen - vec2(10) * s);
        // Size() is in canvas units, so the scale is divided out: 1600 / 2 - 20 = 780.
        EXPECT_NEAR(UITestScene::RectOf(panel)->Size().x, c.screen.x / s - 20, 1e-3f);
    }
}

TEST(UILayout, RelaysOutWhenTheScreenChanges) {
    UITestScene t({800, 600});
    SceneObject* bar = t.Widget("Bar", nullptr, {0, 0}, {5, 5}, {200, 20});
    t.Frame();
    ExpectRect(UITestScene::RectOf(bar)->ScreenRect(), {5, 5}, {205, 25});
    t.ui.SetScreenSize({1600, 1200});
    t.Frame();
    // Twice the screen gives scale 2, so both the offset of 5 and the size of 200 × 20 double.
    ExpectRect(UITestScene::RectOf(bar)->ScreenRect(), {10, 10}, {410, 50});
}

TEST(UILayout, LocalScaleNarrowsAroundThePivotAndCarriesToChildren) {
    UITestScene t;
    // A tab centred on the canvas, scaled to (0.9, 1, 1) like an unselected tab.
    SceneObject* tab = t.Widget("Tab", nullptr, {0.5f, 0.5f}, {0, 0}, {100, 40});
    SceneObject* label = t.Widget("Label", tab, {0, 0}, {0, 0}, {0, 0});
    UITestScene::RectOf(label)->anchorMax = {1, 1};
    tab->transform.SetLocalScale({0.9f, 1, 1});
    t.Frame();
    // The width shrinks to 90 around the centre at x 400, which gives 355 to 445, while the height
    // stays 40. The label fills the tab and narrows with it.
    ExpectRect(UITestScene::RectOf(tab)->ScreenRect(), {355, 280}, {445, 320});
    ExpectRect(UITestScene::RectOf(label)->ScreenRect(), {355, 280}, {445, 320});
    EXPECT_NEAR(UITestScene::RectOf(tab)->Size().x, 100, 1e-4f);  // the rectangle itself keeps its size

    tab->transform.SetLocalScale({1, 1, 1});
    t.Frame();
    ExpectRect(UITestScene::RectOf(tab)->ScreenRect(), {350, 280}, {450, 320});
}

TEST(UILayout, AnchoredPositionAndTransformStayInStep) {
    UITestScene t;
    SceneObject* panel = t.Widget("Panel", nullptr, {0.5f, 1}, {0, -85}, {300, 100});
    t.Frame();
    // The pivot sits at the top centre of the canvas, 85 below it; the canvas origin is its centre.
    EXPECT_NEAR(panel->transform.LocalPosition().x, 0, 1e-4f);
    // The canvas is 600 high with its origin in the middle, so its top edge is at y 300 and the
    // pivot lies 85 lower, at 215.
    EXPECT_NEAR(panel->transform.LocalPosition().y, 300 - 85, 1e-4f);

    // Moving the anchored position (a sliding panel) moves the transform ...
    UITestScene::RectOf(panel)->anchoredPosition = {0, 75};
    t.Frame();
    // Now the pivot is 75 above the top edge: 300 + 75.
    EXPECT_NEAR(panel->transform.LocalPosition().y, 375, 1e-4f);
    // ... and moving the transform moves the anchored position.
    panel->transform.SetLocalPosition({20, 375, 0});
    t.Frame();
    EXPECT_NEAR(UITestScene::RectOf(panel)->anchoredPosition.x, 20, 1e-4f);
    // The pivot is centred in x, so the panel's middle moves from 400 to 420.
    EXPECT_NEAR(UITestScene::RectOf(panel)->ScreenRect().Center().x, 420, 1e-3f);
}

TEST(UILayout, WorldCanvasWidgetsAreDrawnWhereTheirTransformsAre) {
    Scene scene;
    UISystem& ui = scene.GetSystem<UISystem>();
    SceneObject* world = scene.CreateObject("World Canvas");
    auto* canvasRect = world->AddComponent<UIRect>();
    canvasRect->sizeDelta = {100, 100};
    world->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    // Turns canvas units into world units: 100 of them measure 1 in the world.
    world->transform.SetLocalScale(vec3(0.01f));

    SceneObject* bar = scene.CreateObject("Bar", world);
    auto* r = bar->AddComponent<UIRect>();
    r->sizeDelta = {100, 10};
    auto* fill = bar->AddComponent<Image>();
    fill->type = ImageType::Filled;
    fill->fillAmount = 0.75f;
    // Gives the bar a first layout, so the next step has to notice that the transform was moved
    // afterwards.
    scene.Step(0.02f);

    // A health bar follows its creature: game code puts it in the world.
    bar->transform.SetPosition({10, 2, 5});
    scene.Step(0.02f);
    const UIDrawList& list = ui.DrawList();
    ASSERT_EQ(list.canvases.size(), 1u);
    EXPECT_TRUE(list.canvases[0].worldSpace);
    ASSERT_EQ(list.canvases[0].count, 1u);
    const UIQuad& q = list.quads[list.canvases[0].first];
    // 100 × 10 canvas units at scale 0.01 around the bar's position, filled to 75 %.
    EXPECT_NEAR(q.corners[0].x, 9.5f, 1e-4f);
    EXPECT_NEAR(q.corners[0].y, 1.95f, 1e-4f);
    // The full bar would run from x 9.5 to 10.5; three quarters of its width ends at 10.25.
    EXPECT_NEAR(q.corners[2].x, 9.5f + 0.75f, 1e-4f);
    EXPECT_NEAR(q.corners[2].y, 2.05f, 1e-4f);
    EXPECT_NEAR(q.corners[0].z, 5, 1e-4f);
    // The texture is cut by the same fraction, so the picture is cropped and not squeezed.
    EXPECT_NEAR(q.uvMax.x, 0.75f, 1e-6f);
    // The layout kept what the game code did instead of snapping the bar back.
    EXPECT_NEAR(bar->transform.Position().x, 10, 1e-4f);
}

// Cameras pick world canvases by layer (a map icon, a health bar): each
// canvas' draw carries its object's layer as of the last layout, and keeps it
// when the canvas is destroyed before the frame is drawn.
TEST(UILayout, WorldCanvasDrawsCarryTheirObjectsLayer) {
    Scene scene;
    UISystem& ui = scene.GetSystem<UISystem>();
    // Each object is the root of its own canvas, and its Image makes that canvas draw something.
    auto worldCanvas = [&](const char* name, int layer) {
        SceneObject* o = scene.CreateObject(name);
        o->SetLayer(layer);
        o->AddComponent<UIRect>()->sizeDelta = {10, 10};
        o->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
        o->AddComponent<Image>();
        return o;
    };
    SceneObject* bar = worldCanvas("Bar", 7);
    SceneObject* icon = worldCanvas("Icon", 13);
    scene.Step(0.02f);
    auto layerOf = [&](const SceneObject* o) {
        for (const UICanvasDraw& d : ui.DrawList().canvases)
            if (d.canvas == o->GetComponent<Canvas>()) return d.layer;
        // Returned when no draw belongs to the object's canvas, which differs from each layer used
        // here.
        return -1;
    };
    EXPECT_EQ(layerOf(bar), 7);
    EXPECT_EQ(layerOf(icon), 13);

    icon->SetLayer(20);
    scene.Step(0.02f);
    EXPECT_EQ(layerOf(icon), 20);

    // Fetched before the object is destroyed and afterwards compared by address alone. It must not
    // be read through, since the canvas is gone by then.
    const Canvas* gone = bar->GetComponent<Canvas>();
    scene.DestroyImmediate(bar);
    ASSERT_EQ(ui.DrawList().canvases.size(), 2u);  // until the next layout
    int kept = -1;
    for (const UICanvasDraw& d : ui.DrawList().canvases)
        if (d.canvas == gone) kept = d.layer;
    EXPECT_EQ(kept, 7);
}

TEST(UILayout, DrawListKeepsCanvasOrderAndSkipsHiddenWidgets) {
    UITestScene t;
    SceneObject* back = t.Panel("Back", nullptr, {0.5f, 0.5f}, {0, 0}, {10, 10});
    SceneObject* front = t.Panel("Front", nullptr, {0.5f, 0.5f}, {0, 0}, {10, 10});
    // The colours tell the quads apart in the list; Back keeps the default white.
    front->GetComponent<Image>()->color = {1, 0, 0, 1};
    SceneObject* overlayObject = t.scene.CreateObject("Overlay");
    overlayObject->AddComponent<UIRect>();
    overlayObject->AddComponent<Canvas>()->sortOrder = 5;
    SceneObject* popup = t.Panel("Popup", overlayObject, {0.5f, 0.5f}, {0, 0}, {10, 10});
    popup->GetComponent<Image>()->color = {0, 0, 1, 1};

    auto* lower = t.scene.CreateObject("Lower");
    lower->AddComponent<UIRect>();
    // This canvas is created last but has the lowest sort order, so a list in order of creation
    // would fail the checks below.
    lower->AddComponent<Canvas>()->sortOrder = -1;
    t.Panel("Under", lower, {0.5f, 0.5f}, {0, 0}, {10, 10})->GetComponent<Image>()->color = {0, 1, 0, 1};
    t.Frame();

    const UIDrawList& list = t.ui.DrawList();
    // One quad for each of the four panels; the canvases themselves draw nothing.
    ASSERT_EQ(list.quads.size(), 4u);
    EXPECT_EQ(list.quads[0].color, (Color{0, 1, 0, 1}));  // sort order -1 first
    EXPECT_EQ(list.quads[1].color, (Color{1, 1, 1, 1}));  // then the main canvas in child order
    EXPECT_EQ(list.quads[2].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(list.quads[3].color, (Color{0, 0, 1, 1}));  // the overlay on top

    back->SetActive(false);
    t.Frame();
    EXPECT_EQ(t.ui.DrawList().quads.size(), 3u);
}

TEST(UILayout, FilledImagesCutTheirQuad) {
    struct Case {
        FillMethod method;
        int origin;
        Rect rect;
        vec2 uvMin, uvMax;
    };
    // The full bar covers x 350 to 450 and y 290 to 310, so a quarter is 25 wide or 5 high. Origin
    // 0 fills from the left or the bottom, and 1 from the right or the top. Texture v runs
    // downwards, so the bottom quarter shows v 0.75 to 1.
    const Case cases[] = {
        {FillMethod::Horizontal, 0, {{350, 290}, {375, 310}}, {0, 0}, {0.25f, 1}},
        {FillMethod::Horizontal, 1, {{425, 290}, {450, 310}}, {0.75f, 0}, {1, 1}},
        {FillMethod::Vertical, 0, {{350, 290}, {450, 295}}, {0, 0.75f}, {1, 1}},
        {FillMethod::Vertical, 1, {{350, 305}, {450, 310}}, {0, 0}, {1, 0.25f}},
    };
    for (const Case& c : cases) {
        UITestScene t;
        auto* image = t.Panel("Bar", nullptr, {0.5f, 0.5f}, {0, 0}, {100, 20})->GetComponent<Image>();
        image->type = ImageType::Filled;
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillAmount = 0.25f;
        t.Frame();
        ASSERT_EQ(t.ui.DrawList().quads.size(), 1u);
        const UIQuad& q = t.ui.DrawList().quads[0];
        // Corner 0 is the lower left and corner 2 the upper right, which is enough to pin down an
        // upright rectangle.
        EXPECT_NEAR(q.corners[0].x, c.rect.min.x, 1e-3f);
        EXPECT_NEAR(q.corners[0].y, c.rect.min.y, 1e-3f);
        EXPECT_NEAR(q.corners[2].x, c.rect.max.x, 1e-3f);
        EXPECT_NEAR(q.corners[2].y, c.rect.max.y, 1e-3f);
        EXPECT_NEAR(q.uvMin.x, c.uvMin.x, 1e-6f);
        EXPECT_NEAR(q.uvMin.y, c.uvMin.y, 1e-6f);
        EXPECT_NEAR(q.uvMax.x, c.uvMax.x, 1e-6f);
        EXPECT_NEAR(q.uvMax.y, c.uvMax.y, 1e-6f);

        image->fillAmount = 0;  // an empty bar draws nothing
        t.Frame();
        EXPECT_TRUE(t.ui.DrawList().quads.empty());
    }
}

}  // namespace
}  // namespace wp
