// The orbit camera: start placement, turning and its limits, pinch zoom,
// obstacles and the height limit.

#include <gtest/gtest.h>

#include "game/player/RpgCamera.h"
#include "platform/core/Layers.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/view/Screen.h"
#include "tests/game/player/PlayerInput.h"
#include "tests/game/player/PlayerKit.h"

using namespace wp;
using game::RpgCamera;

namespace {

// Steps a small scene of one player and one camera in frames of 0.02 s, then checks where the
// camera stands, which way it looks and what angle and distance it keeps. CameraScene is built
// afresh for each test or loop pass, and settings, input and obstacles are changed between frames.
// An input axis holds its value until it is set again, so a turn goes on until the axis is zeroed.
// The checks read both the camera object's transform and the camera's own fields, which can differ
// while a move is still easing.
struct CameraScene {
    // Members are built in this order, so the scene must stay first: the input and both objects
    // are made in it.
    Scene scene;
    playertest::PlayerInput& input = playertest::AddPlayerInput(scene);
    SceneObject* player = scene.CreateObject("Player");
    SceneObject* cameraObject = scene.CreateObject("Main Camera");
    RpgCamera* camera = nullptr;

    // The low default for minPos keeps the height limit out of play, with the player at height 20.
    // The layers are registered before "Obstacle" is looked up by name.
    explicit CameraScene(float minPos = -100) {
        playertest::RegisterForTests();
        player->SetTag("Player");
        player->transform.SetPosition({0, 20, 0});
        camera = cameraObject->AddComponent<RpgCamera>();
        camera->minPos = minPos;
        camera->collisionLayers = Layers::Bit(Layers::Index("Obstacle"));
    }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) scene.Step(0.02f);
    }
    // Reads _focalPoint without a null check; the tests here call it, or Distance, only after a
    // frame has run.
    vec3 Focal() const { return camera->_focalPoint->transform.Position(); }
    float Distance() const { return glm::distance(cameraObject->transform.Position(), Focal()); }
    // Two fingers `gap` pixels apart that moved apart by `spread` since the last frame.
    void Pinch(float gap, float spread) {
        // With gap 100 and spread 50 the fingers are at x 350 and 450, having moved -25 and +25. A
        // negative spread means they came together.
        input.touches = {{1, {400 - gap / 2, 300}, {-spread / 2, 0}}, {2, {400 + gap / 2, 300}, {spread / 2, 0}}};
    }
    SceneObject* Wall(vec3 at) {
        SceneObject* wall = scene.CreateObject("Wall");
        wall->SetLayer(Layers::Index("Obstacle"));
        wall->transform.SetPosition(at);
        // The box is 0.2 thick, so its near face lies 0.1 closer to the focal point than the
        // position given.
        wall->AddComponent<BoxCollider>()->size = {20, 20, 0.2f};
        return wall;
    }
};

TEST(RpgCamera, StartsFiveBehindTheFocalPointAtFifteenDegrees) {
    CameraScene s;
    s.Frame();
    ASSERT_NE(s.camera->_focalPoint, nullptr);
    EXPECT_EQ(s.camera->_focalPoint->Name(), "_CameraFocalPoint");
    EXPECT_NEAR(glm::distance(s.Focal(), vec3(0, 22, 1)), 0, 1e-4f) << "2 above and 1 ahead of the player";
    EXPECT_NEAR(s.Distance(), 5, 1e-4f);
    vec3 look = glm::normalize(s.Focal() - s.cameraObject->transform.Position());
    EXPECT_NEAR(glm::degrees(std::asin(-look.y)), 15, 1e-3f) << "looking down at the pitch";
    EXPECT_NEAR(look.x, 0, 1e-5f) << "yaw 0 looks along +z";
    EXPECT_GT(look.z, 0);
}

TEST(RpgCamera, PitchStopsAtTheLimitsAndYawWrapsAround) {
    CameraScene s;
    s.Frame();
    s.input.axes["Mouse Y"] = -1000;  // finger far down: the pitch rises
    s.Frame();
    // An exact comparison holds because the pitch is clamped to the limit itself, however large
    // the input.
    EXPECT_EQ(s.camera->_angle.y, 80);
    s.input.axes["Mouse Y"] = 1000;
    s.Frame();
    EXPECT_EQ(s.camera->_angle.y, 0);
    s.input.axes["Mouse Y"] = 0;

    // At sensitivity 1 the axis value is added as whole degrees each frame: six frames of 30 give
    // 180, and the seventh gives 210, which wraps to -150.
    s.camera->rotationSensitivity = {1, 1};
    s.input.axes["Mouse X"] = 30;  // 30 degrees a frame
    s.Frame(6);
    EXPECT_EQ(s.camera->_angle.x, 180);
    s.Frame();
    EXPECT_EQ(s.camera->_angle.x, -150) << "past 180 it goes on from -180";
    // The smoothed orientation takes the short way round, so the view turns on
    // as it did before the wrap instead of swinging back.
    s.input.axes["Mouse X"] = 0;
    std::vector<float> turns;
    for (int i = 0; i < 3; ++i) {
        quat before = s.cameraObject->transform.Rotation();
        s.Frame();
        turns.push_back(Angle(before, s.cameraObject->transform.Rotation()));
    }
    EXPECT_GT(turns[0], turns[1]);
    EXPECT_GT(turns[1], turns[2]) << "each frame closes part of the gap, none turns back";
}

TEST(RpgCamera, APinchZoomsOnlyWithinTheRange) {
    struct Case {
        const char* name;
        // Despite its name, minRange is the widest gap that still counts as a pinch: with 500, a
        // gap of 450 zooms and one of 600 does not.
        float start, minRange, gap, spread;
        float expected;  // distance after one frame
    };
    // Distance changes by spread * 0.3 * the frame time, against the sign of the spread: 100
    // pixels together give 5.6, 50 apart give 4.7. The last two rows would reach 15.5 and 2.1 and
    // are held at 10 and 4.
    const Case cases[] = {
        {"fingers together push out", 5, 500, 100, -100, 5 + 100 * 0.3f * 0.02f},
        {"fingers apart pull in", 5, 500, 100, 50, 5 - 50 * 0.3f * 0.02f},
        {"wider than the range: no zoom", 5, 500, 600, 100, 5},
        {"range 0: never a pinch", 5, 0, 10, 100, 5},
        {"never beyond 10", 9.5f, 500, 100, -1000, 10},
        {"never nearer than 4", 4.5f, 500, 450, 400, 4},
    };
    for (const Case& c : cases) {
        CameraScene s;
        s.camera->minRange = c.minRange;
        s.camera->distance = c.start;
        s.Frame();
        s.input.axes["Mouse X"] = 10;  // turns only when there is no pinch
        s.Pinch(c.gap, c.spread);
        s.Frame();
        EXPECT_NEAR(s.camera->distance, c.expected, 1e-4f) << c.name;
        // An unchanged expected distance marks the rows without a pinch. This works only while
        // every zooming row ends at a different distance from its start.
        EXPECT_EQ(s.camera->_angle.x != 0, c.expected == c.start) << c.name << ": a pinch does not turn";
    }
}

TEST(RpgCamera, SetMinRangeTakesTheScreenHeightOverOnePointEight) {
    CameraScene s;
    s.camera->SetMinRange(720);
    EXPECT_FLOAT_EQ(s.camera->minRange, 400);
}

TEST(RpgCamera, AWallPullsItInTwoShortAndItEasesBackOut) {
    CameraScene s;
    // Several frames let the smoothing settle, since the wall is placed and turned by the smoothed
    // rotation.
    s.Frame(5);
    ASSERT_NEAR(s.Distance(), 5, 1e-3f);
    // A wall 3 behind the focal point along the view line.
    vec3 back = -(s.camera->_oldRotation * kForward);
    SceneObject* wall = s.Wall(s.Focal() + back * 3.0f);
    wall->transform.SetRotation(s.camera->_oldRotation);
    s.Frame();
    // 3 to the wall's middle, less 0.1 to its face, less the buffer of 2, leaves 0.9. One frame is
    // enough: pulling in is not eased, while going back out is.
    EXPECT_NEAR(s.Distance(), 0.9f, 1e-3f) << "2 short of the wall's face";
    wall->SetActive(false);
    s.Frame();
    float first = s.Distance();
    EXPECT_GT(first, 1.05f);
    EXPECT_LT(first, 5) << "eases out, not a jump";
    s.Frame(60);
    EXPECT_NEAR(s.Distance(), 5, 1e-2f);
}

TEST(RpgCamera, AWallInsideTheBufferLeavesItAtTheFocalPointNotInFront) {
    CameraScene s;
    s.Frame(5);
    vec3 back = -(s.camera->_oldRotation * kForward);
    // Here the sum is 1 - 0.1 - 2 = -1.1, which must be held at 0 or the camera would pass in
    // front of the focal point.
    SceneObject* wall = s.Wall(s.Focal() + back * 1.0f);
    wall->transform.SetRotation(s.camera->_oldRotation);
    s.Frame();
    EXPECT_GE(s.camera->_oldDistance, 0) << "never a negative distance";
    EXPECT_NEAR(s.Distance(), 0, 1e-3f);
    // At distance 0 the two positions give no direction, so the facing is read from the transform
    // instead.
    vec3 forward = s.cameraObject->transform.Forward();
    EXPECT_GT(glm::dot(forward, -back), 0.99f) << "still facing the way it looked";
}

TEST(RpgCamera, HeldAtItsLowestHeightOverLowGround) {
    CameraScene s(9);
    // With the player at height 0 the focal point is at 2 and the camera would sit near 2 + 5 sin
    // 15 = 3.3, well under the limit of 9.
    s.player->transform.SetPosition({0, 0, 0});
    s.Frame(3);
    vec3 p = s.cameraObject->transform.Position();
    EXPECT_FLOAT_EQ(p.y, 9);
    EXPECT_LT(s.cameraObject->transform.Forward().y, 0.01f) << "looks over or down at the focal point, not up";
}

// A hill behind the animal that the view line just clears: the lens would sit
// in the grass. With the land named, it rises clear of it and looks down again.
TEST(RpgCamera, RisesClearOfTheLandBelowItOnlyWhenTheLandIsNamed) {
    for (bool named : {false, true}) {
        CameraScene s;
        s.Frame(5);
        vec3 before = s.cameraObject->transform.Position();
        SceneObject* hill = s.scene.CreateObject("Hill");
        // "Ground" is not among the collisionLayers set by CameraScene, so the hill does not act
        // as an obstacle that pulls the camera in.
        hill->SetLayer(Layers::Index("Ground"));
        float top = before.y - 0.2f;
        // The box is 1 high, so a centre 0.5 lower puts its upper face at top, 0.2 under the lens.
        hill->transform.SetPosition({before.x, top - 0.5f, before.z});
        hill->AddComponent<BoxCollider>()->size = {3, 1, 3};
        if (named) s.camera->groundLayers = Layers::Bit(Layers::Index("Ground"));
        s.Frame();
        vec3 p = s.cameraObject->transform.Position();
        if (!named) {
            EXPECT_NEAR(p.y, before.y, 1e-3f) << "no land named: only the lowest height holds";
            continue;
        }
        EXPECT_NEAR(p.y, top + s.camera->groundClearance, 1e-3f);
        vec3 look = glm::normalize(s.Focal() - p);
        EXPECT_GT(glm::dot(s.cameraObject->transform.Forward(), look), 0.9999f) << "still looks at the focal point";
    }
}

}  // namespace

// The gentle follow: which runs swing the camera round behind the animal, and how far.
TEST(RpgCamera, FollowSwingsRoundBehindAnAnimalRunningAwayOrAsideAndNothingElse) {
    struct Case {
        const char* name;
        bool follow;
        float heading;  // the animal's yaw, degrees (the camera starts at 0)
        float speed;    // units per second along its heading
        bool touch;
        bool playerTurns;
        bool swings;
    };
    // Each later row changes one condition of the first, so a failure points at that condition.
    const Case cases[] = {
        {"running aside", true, 60, 10, false, false, true},
        {"running aside the other way", true, -60, 10, false, false, true},
        {"follow off", false, 60, 10, false, false, false},
        {"running at the camera", true, 170, 10, false, false, false},
        {"walking too slowly", true, 60, 1, false, false, false},
        {"on a touch screen", true, 60, 10, true, false, false},
        {"while the player turns the camera", true, 60, 10, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CameraScene s;
        s.camera->followBehind = c.follow;
        s.scene.GetSystem<Screen>().SetTouchScreen(c.touch);
        s.player->transform.SetRotation(Euler(0, c.heading, 0));
        s.Frame();
        // Distance covered in one frame: 10 units a second gives 0.2.
        const vec3 step = s.player->transform.Forward() * (c.speed * 0.02f);
        float turned = 0;
        for (int i = 0; i < 50; ++i) {
            s.input.axes["Mouse X"] = c.playerTurns ? 0.01f : 0;
            // Adds up the yaw the player's own input should give, so the check below shows that
            // the follow added nothing to it.
            turned += c.playerTurns ? 0.01f * s.camera->rotationSensitivity.x : 0;
            s.player->transform.SetPosition(s.player->transform.Position() + step);
            s.Frame();
        }
        if (!c.swings) {
            EXPECT_NEAR(s.camera->_angle.x, turned, 1e-3f);
            continue;
        }
        // A second at a full run: most of the way at 45 degrees a second, never past the heading.
        EXPECT_NEAR(std::abs(s.camera->_angle.x), 45, 2);
        EXPECT_EQ(s.camera->_angle.x > 0, c.heading > 0);
        // Two more seconds, though the last 15 degrees need only a third of one: the rest shows
        // that the yaw stays at the heading.
        for (int i = 0; i < 100; ++i) {
            s.player->transform.SetPosition(s.player->transform.Position() + step);
            s.Frame();
        }
        EXPECT_NEAR(s.camera->_angle.x, c.heading, 1e-3f) << "it stops right behind";
    }
}
