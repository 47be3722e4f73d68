// The player's test scene as a player meets it: the on-screen controls, the
// keyboard and mouse, the five pick-ups, and dying and playing again.

#include <gtest/gtest.h>

#include <filesystem>

#include "game/player/CustomCharacterController.h"
#include "game/player/RpgCamera.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ParticleEffect.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Layers.h"
#include "platform/core/Scene.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/CharacterMovement.h"
#include "platform/scene/SceneFiles.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"
#include "tests/game/player/PlayerKit.h"

using namespace wp;
using game::CustomCharacterController;

namespace {

constexpr int kPlayerScene = 92;

// The shipped player scene with scripted input. Player, Controller and PlayerAnimator search again
// on each call, so they still find the right objects after a restart has reloaded the scene.
// `quests` is set once, for the first load, and does not follow a reload.
struct PlayerScene {
    Scene scene{3};
    ScriptedInput* script = nullptr;
    playertest::QuestRecorder* quests = nullptr;

    // Types are registered before the scene files that use them are read. The checks are EXPECT
    // because gtest's ASSERT cannot be used in a constructor, so a failed load does not stop it
    // here.
    PlayerScene() {
        playertest::RegisterForTests();
        std::string error;
        EXPECT_TRUE(RegisterSceneFiles(scene, error)) << error;
        // MouseAt counts from this height of 720; change the two together.
        scene.GetSystem<UISystem>().SetScreenSize({1280, 720});
        script = &scene.GetSystem<Input>().AddSource<ScriptedInput>();
        EXPECT_TRUE(scene.LoadSceneNow(kPlayerScene));
        // The quest manager's stand-in, there before the player looks for it.
        quests = scene.FindWithTag("GameController")->AddComponent<playertest::QuestRecorder>();
        // The first frame runs only after the quest recorder is in place.
        scene.Step(0.02f);
    }
    // The same rounding guard as in PlayerKit::RunFor: 0.1 s is 5 frames, not 6.
    void RunFor(double seconds) {
        double end = scene.time.gameTime + seconds - 1e-6;
        while (scene.time.gameTime < end) scene.Step(0.02f);
    }
    SceneObject* Player() const { return scene.FindWithTag("Player"); }
    CustomCharacterController* Controller() const { return Player()->GetComponent<CustomCharacterController>(); }
    Animator* PlayerAnimator() const { return Player()->GetComponentInChildren<Animator>(); }
    // The middle of a widget on the screen, in the mouse's coordinates (y down from the top).
    vec2 MouseAt(const char* path) {
        vec2 c = scene.FindPath(path)->GetComponent<UIRect>()->ScreenRect().Center();
        // The widget's rectangle has y going up from the bottom, so a centre at y 100 is at 620
        // for the mouse.
        return {c.x, 720 - c.y};
    }
    // Script steps `seconds` from now.
    ScriptedInput& In(double seconds) { return script->At(float(script->Clock() + seconds)); }
    // Move, press and release get times of their own, so the pointer is already over the target
    // when the button goes down. The whole takes 7 frames, the last of them after the release, so
    // its effect can be checked on return.
    void Click(vec2 at) {
        In(0.02).MouseMove(at);
        In(0.04).MouseButton(0, true);
        In(0.08).MouseButton(0, false);
        RunFor(0.14);
    }
};

TEST(PlayerScene, EachKindOfItemIsCollectedOnce) {
    PlayerScene s;
    // Used both as the object names to find and as the credits expected at the end, in this order.
    const char* kinds[] = {"Diamond", "Heart", "Skull", "Star", "Treasure Chest"};
    for (const char* kind : kinds) {
        SCOPED_TRACE(kind);
        SceneObject* item = s.scene.Find(kind);
        ASSERT_NE(item, nullptr);
        ASSERT_EQ(item->Tag(), "Collect");
        ASSERT_NE(item->GetComponentInChildren<Animator>(), nullptr) << "each item has an animated model";
        s.Player()->transform.SetPosition(item->transform.Position() + vec3(0, 0.05f, 0));
        // Two frames are allowed for the touch to be noticed and the item hidden.
        s.scene.Step(0.02f);
        s.scene.Step(0.02f);
        EXPECT_FALSE(item->ActiveSelf()) << "hidden once touched";
        ParticleEffect* effect = s.Controller()->collect;
        ASSERT_NE(effect, nullptr);
        EXPECT_TRUE(effect->IsPlaying());
        // The item is hidden by now, so the search has to include inactive objects.
        vec3 model = item->GetComponentInChildren<Animator>(true)->GetTransform().Position();
        EXPECT_LT(glm::distance(effect->GetTransform().Position(), model), 1e-4f) << "the effect plays on the model";
        // Walking off and back over the spot takes nothing more.
        s.Player()->transform.SetPosition(item->transform.Position() + vec3(5, 0.05f, 0));
        s.RunFor(0.1);
        s.Player()->transform.SetPosition(item->transform.Position() + vec3(0, 0.05f, 0));
        s.RunFor(0.1);
    }
    // Checks the names, their order and that walking back credited nothing: a second credit for
    // one item would make the list longer than five.
    EXPECT_EQ(s.quests->credited, (std::vector<std::string>(std::begin(kinds), std::end(kinds))));
}

TEST(PlayerScene, OnScreenButtonsAttackAndToggleWalking) {
    PlayerScene s;
    s.RunFor(0.2);
    Image* picture = s.scene.FindPath("/Touch Controls/Walk Run Button/Icon")->GetComponent<Image>();
    ASSERT_NE(picture->GetPicture(), nullptr);
    EXPECT_EQ(picture->GetPicture()->path.find("walk.png") != std::string::npos, true);

    s.Click(s.MouseAt("/Touch Controls/Walk Run Button"));
    EXPECT_FALSE(s.Controller()->Walk());
    EXPECT_NE(picture->GetPicture()->path.find("run.png"), std::string::npos) << picture->GetPicture()->path;
    // The left button also bites when clicked over the open world, so the click must stop at the
    // widget.
    EXPECT_EQ(s.PlayerAnimator()->GetInteger("Attack"), 0) << "a click on a button is no bite";

    s.Click(s.MouseAt("/Touch Controls/Attack Button"));
    EXPECT_TRUE(s.PlayerAnimator()->CurrentState().starts_with("Attack")) << s.PlayerAnimator()->CurrentState();
}

TEST(PlayerScene, KeyboardAndMouseWalkTurnZoomAndBite) {
    PlayerScene s;
    game::RpgCamera* camera = s.scene.FindWithTag("MainCamera")->GetComponent<game::RpgCamera>();
    ASSERT_NE(camera, nullptr);
    ASSERT_GT(camera->minRange, 0) << "the scene lets the wheel zoom from the start";
    EXPECT_EQ(LayerMask(camera->collisionLayers), Layers::Mask({"Ground", "Obstacle"})) << "named in the scene file";
    vec3 start = s.Player()->transform.Position();
    // W is down for one second. The run goes on to 1.2 s so the key is up again before the mouse
    // is tried.
    s.In(0.02).Key(Key::W, true);
    s.In(1.02).Key(Key::W, false);
    s.RunFor(1.2);
    vec3 moved = s.Player()->transform.Position() - start;
    EXPECT_GT(moved.z, 3) << "W walks away from the camera";

    float yaw = camera->_angle.x;
    // The pointer is put at 600 before the button goes down, so only the drag from 600 to 700
    // counts: 100 pixels at 0.3 each turn the camera by 30.
    s.In(0.02).MouseMove({600, 300});
    s.In(0.04).MouseButton(1, true);
    s.In(0.06).MouseMove({700, 300});
    s.In(0.1).MouseButton(1, false);
    s.RunFor(0.2);
    EXPECT_NEAR(camera->_angle.x, yaw + 100 * 0.3f, 1e-3f) << "dragging with the right button turns the camera";

    float distance = camera->distance;
    s.In(0.02).MouseMove({640, 500});
    s.In(0.04).Wheel(1);
    s.RunFor(0.1);
    EXPECT_LT(camera->distance, distance) << "the wheel away from you zooms in";

    s.Click({640, 500});  // the open world, over the touch pad
    EXPECT_TRUE(s.PlayerAnimator()->CurrentState().starts_with("Attack")) << s.PlayerAnimator()->CurrentState();
}

TEST(PlayerScene, TheDeathPanelsButtonPlaysAgain) {
    PlayerScene s;
    s.Controller()->Death();
    // Long enough for the panel to be up; the test does not check the moment it appears.
    s.RunFor(2.1);
    SceneObject* panel = s.scene.FindPath("/Touch Controls/Death Panel");
    ASSERT_TRUE(panel->ActiveSelf());
    s.Click(s.MouseAt("/Touch Controls/Death Panel/Restart"));
    s.RunFor(0.1);
    // Checked first because Controller() goes through the player without a null test.
    ASSERT_NE(s.Player(), nullptr);
    EXPECT_TRUE(s.Controller()->Enabled()) << "a fresh animal after the reload";
    // Looked up afresh, since `panel` was found before the reload.
    EXPECT_FALSE(s.scene.FindPath("/Touch Controls/Death Panel")->ActiveSelf());
    EXPECT_TRUE(s.Controller()->canShowHelp);
}

}  // namespace
