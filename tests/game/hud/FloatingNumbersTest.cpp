// Floating numbers: what a text shows, where it floats, and the pool rules
// (two texts in one frame, reuse once hidden, bounded by the number's own
// timer).

#include <gtest/gtest.h>

#include "game/creatures/DisableTimer.h"
#include "game/hud/DamageFollow.h"
#include "game/hud/DamageManager.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/view/Camera.h"

namespace {

using namespace game;
using wp::SceneObject;

constexpr float kDt = 0.02f;
const wp::Color kGreen{0, 1, 0, 1};
const wp::Color kRed{1, 0, 0, 1};

// "World Canvas" holding the scene's number object (hidden, a text below it,
// hiding itself `shownFor` seconds after it is shown), a camera tagged
// "MainCamera", a creature to float over and the manager.
struct NumberScene {
    wp::Scene scene;
    SceneObject* camera = nullptr;
    SceneObject* canvas = nullptr;
    SceneObject* number = nullptr;
    SceneObject* deer = nullptr;
    DamageManager* numbers = nullptr;

    explicit NumberScene(float shownFor = 1.5f) {
        scene.BeginBatch();
        camera = scene.CreateObject("Main Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<wp::Camera>();
        camera->transform.SetPosition({0, 5, -10});
        canvas = scene.CreateObject("World Canvas");
        canvas->AddComponent<wp::Canvas>();
        number = scene.CreateObject("Number", canvas);
        number->AddComponent<DamageFollow>();
        number->AddComponent<DisableTimer>()->tm = shownFor;
        scene.CreateObject("Text", number)->AddComponent<wp::Text>();
        deer = scene.CreateObject("Deer");
        deer->transform.SetPosition({3, 0, 4});
        SceneObject* gc = scene.CreateObject("GameController");
        numbers = gc->AddComponent<DamageManager>();
        numbers->number = number;
        scene.EndBatch();
        number->SetActive(false);
        scene.Step(kDt);
    }
    static DamageFollow& Follow(SceneObject* n) { return *n->GetComponent<DamageFollow>(); }
    void Seconds(double s) {
        for (int i = 0, n = static_cast<int>(s / kDt + 0.5); i < n; ++i) scene.Step(kDt);
    }
};

TEST(DamageManager, ShowsTheTextInItsColourAboveTheTransform) {
    struct Case {
        std::string text;
        wp::Color color;
        float offset;
    } cases[] = {{"+120经验", kGreen, 1}, {"+24生命", kRed, 1}, {"any words", {0.2f, 0.4f, 0.6f, 0.5f}, 2.5f}};
    for (const Case& c : cases) {
        NumberScene s;
        s.numbers->SendNumber(s.deer, c.text, c.offset, c.color);
        ASSERT_EQ(s.numbers->numberPool.size(), 1u) << c.text;
        SceneObject* n = s.numbers->numberPool[0];
        EXPECT_EQ(n, s.number);  // the scene's own object is the first entry
        EXPECT_TRUE(n->ActiveSelf());
        DamageFollow& f = NumberScene::Follow(n);
        ASSERT_NE(f.followText, nullptr);
        EXPECT_EQ(f.followText->GetText(), c.text);
        EXPECT_EQ(f.followText->color, c.color) << c.text;
        s.scene.Step(kDt);
        EXPECT_LT(glm::distance(n->transform.Position(), wp::vec3(3, c.offset, 4)), 1e-4f) << c.text;
    }
}

// Turned like the camera, not toward it: level on screen even off the view's middle.
TEST(DamageManager, FollowsAMovingCreatureAndLiesFlatOnTheScreen) {
    NumberScene s(100);
    s.numbers->SendNumber(s.deer, "+47经验", 1, kGreen);
    for (int i = 0; i < 30; ++i) {
        s.deer->transform.SetPosition({3.0f + i * 0.5f, 0.1f * i, 4});
        // Orbiting and looking at the middle, so the deer drifts across the view.
        wp::vec3 eye{10 * std::cos(i * 0.2f), 5, 10 * std::sin(i * 0.2f)};
        s.camera->transform.SetPositionAndRotation(eye, wp::LookRotation(-eye));
        s.scene.Step(kDt);
        wp::vec3 at = s.number->transform.Position();
        EXPECT_LT(glm::distance(at, s.deer->transform.Position() + wp::vec3(0, 1, 0)), 1e-4f) << i;
        const wp::Transform& cam = s.camera->transform;
        EXPECT_GT(glm::dot(s.number->transform.Forward(), cam.Forward()), 0.9999f) << i;
        EXPECT_GT(glm::dot(s.number->transform.Right(), cam.Right()), 0.9999f) << i;
    }
}

TEST(DamageManager, PoolRules) {
    NumberScene s(1.5f);
    // Two texts in one frame take two objects: the first is shown before the second looks.
    s.numbers->SendNumber(s.deer, "+120经验", 1, kGreen);
    s.numbers->SendNumber(s.deer, "+24生命", 1, kRed);
    ASSERT_EQ(s.numbers->numberPool.size(), 2u);
    SceneObject* copy = s.numbers->numberPool[1];
    EXPECT_NE(copy, s.number);
    EXPECT_EQ(copy->Parent(), s.canvas);
    EXPECT_EQ(NumberScene::Follow(copy).followText->GetText(), "+24生命");
    EXPECT_EQ(NumberScene::Follow(s.number).followText->GetText(), "+120经验");
    // Each hides itself after its time, and the next text reuses the first free one.
    s.Seconds(1.4);
    EXPECT_TRUE(copy->ActiveSelf());
    s.Seconds(0.2);
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_FALSE(s.number->ActiveSelf());
    s.numbers->SendNumber(s.deer, "+9生命", 1, kRed);
    EXPECT_EQ(s.numbers->numberPool.size(), 2u);
    EXPECT_TRUE(s.number->ActiveSelf());
    // A kill every two seconds for a minute, two texts each: the pool stays at two.
    for (int kill = 0; kill < 30; ++kill) {
        s.Seconds(2);
        s.numbers->SendNumber(s.deer, "+120经验", 1, kGreen);
        s.Seconds(0.5);
        s.numbers->SendNumber(s.deer, "+24生命", 1, kRed);
    }
    EXPECT_EQ(s.numbers->numberPool.size(), 2u);
}

TEST(DamageManager, ATextSentBeforeTheFirstFrameStillUsesTheScenesNumber) {
    wp::Scene scene;
    scene.BeginBatch();
    SceneObject* canvas = scene.CreateObject("World Canvas");
    SceneObject* number = scene.CreateObject("Number", canvas);
    number->AddComponent<DamageFollow>();
    scene.CreateObject("Text", number)->AddComponent<wp::Text>();
    DamageManager* numbers = scene.CreateObject("GameController")->AddComponent<DamageManager>();
    numbers->number = number;
    SceneObject* deer = scene.CreateObject("Deer");
    scene.EndBatch();
    number->SetActive(false);
    numbers->SendNumber(deer, "+1经验", 1, kGreen);
    scene.Step(kDt);
    EXPECT_EQ(numbers->numberPool, std::vector<SceneObject*>{number});
}

}  // namespace
