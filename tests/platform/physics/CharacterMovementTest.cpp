/*
 * Drives a capsule character over generated terrain and checks its speed, braking, grounding,
 * jumps, obstacles and turning. The Walker rig builds a scene and calls Move from a hook inside
 * each physics step, followed by a test's own extra code if it is set. Tests set a wish velocity,
 * step frames of 0.02 s and read back position or velocity; expected values follow from that step
 * and the tuning given to Move.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterMovement.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainCollider.h"
#include "PhysicsTestKit.h"

namespace wp {
namespace {

using test::StepHook;

// The player: a capsule (radius 0.5, height 2) with a dynamic body and the
// movement, over a terrain of the given shape, driven by `drive` each step
// with the controller's default tuning.
struct Walker {
    Scene scene;
    Terrain* terrain;
    SceneObject* player;
    CharacterMovement* move;
    // The wanted velocity, passed to Move in each step until a test changes it.
    vec3 wish{0};
    // Runs in the physics step right after Move, so its effect comes on top of that step's
    // movement.
    std::function<void()> extra;

    explicit Walker(std::function<float(float, float)> height, vec2 start = {0, 0}) {
        SceneObject* g = scene.CreateObject("Ground");
        g->SetLayer(Layers::kGround);
        g->transform.SetPosition({-100, 0, -100});
        terrain = g->AddComponent<Terrain>();
        terrain->sizeX = terrain->sizeZ = 200;
        // Generate passes coordinates that start at 0 in the terrain's corner. Taking off 100
        // matches the object's position of -100, so the shape functions work in world coordinates.
        // 101 samples over 200 units are 2 apart.
        terrain->Generate(101, [=](float x, float z) { return height(x - 100, z - 100); });
        g->AddComponent<TerrainCollider>();

        player = scene.CreateObject("Player");
        player->SetLayer(Layers::Index("Player"));
        // The capsule's origin is its middle and half its height is 1, so this puts its lowest
        // point on the surface.
        player->transform.SetPosition({start.x, terrain->HeightAt(start.x, start.y) + 1.0f, start.y});
        player->AddComponent<CapsuleCollider>();
        player->AddComponent<RigidBody>();
        move = player->AddComponent<CharacterMovement>();
        // The hook keeps a pointer to this Walker, which therefore has to stay where it was
        // constructed.
        player->AddComponent<StepHook>()->fn = [this] {
            move->Move(wish, 20, 20, 4, 8, true);
            if (extra) extra();
        };
    }
    void Step(int n = 1) { test::StepFrames(scene, n); }
    vec3 Pos() const { return player->transform.Position(); }
    float HorizontalSpeed() const {
        vec3 v = move->Velocity();
        return std::sqrt(v.x * v.x + v.z * v.z);
    }
    // Gap between the capsule's lowest point and the terrain straight below; negative when sunk
    // in.
    float Clearance() const { return Pos().y - 1.0f - terrain->HeightAt(Pos().x, Pos().z); }
};

float Flat(float, float) { return 0; }

TEST(CharacterMovement, ReachesWalkSpeedAtTheGivenAcceleration) {
    Walker w(Flat);
    w.Step(10);
    ASSERT_TRUE(w.move->IsGrounded());
    w.wish = {0, 0, 4};
    w.Step(5);  // 0.1 s at 20 m/s² -> 2 m/s
    EXPECT_NEAR(w.HorizontalSpeed(), 2, 0.05f);
    // 4 m/s is reached after 0.2 s, and 0.3 s have passed after these steps, so the speed must
    // also hold without overshooting.
    w.Step(10);
    EXPECT_NEAR(w.HorizontalSpeed(), 4, 1e-3f);
    EXPECT_NEAR(w.move->ForwardSpeed(), 4, 1e-3f) << "facing +z by default";
    w.wish = {0, 0, -4};
    w.Step(40);
    // Move does not turn the character, so it still faces +z while it travels towards -z.
    EXPECT_NEAR(w.move->ForwardSpeed(), -4, 1e-3f) << "backwards is negative";
}

TEST(CharacterMovement, BrakesToAStandstillAndStays) {
    Walker w(Flat);
    w.wish = {10, 0, 0};
    w.Step(60);
    ASSERT_NEAR(w.HorizontalSpeed(), 10, 1e-3f);
    w.wish = vec3(0);
    float last = w.HorizontalSpeed();
    int steps = 0;
    // Each step must be strictly slower than the one before. The cap of 100 ends the loop if the
    // speed never becomes exactly zero.
    while (w.HorizontalSpeed() > 0 && steps < 100) {
        w.Step();
        ++steps;
        EXPECT_LT(w.HorizontalSpeed(), last);
        last = w.HorizontalSpeed();
    }
    // Deceleration 20 plus braking friction 8 x speed: about a quarter of a second from 10 m/s.
    EXPECT_GE(steps, 8);
    // With dv/dt = -(20 + 8v), going from 10 to 0 takes ln(5) / 8 = 0.2 s, about 10 steps.
    EXPECT_LE(steps, 16);
    float x = w.Pos().x;
    w.Step(50);
    EXPECT_NEAR(w.Pos().x, x, 1e-3f);
}

float Rolling(float x, float z) { return 2.0f * std::sin(x * 0.25f) + 1.5f * std::cos(z * 0.2f); }

TEST(CharacterMovement, StaysOnTheGroundOverHills) {
    Walker w(Rolling, {-60, 0});
    w.Step(10);
    w.wish = {10, 0, 3};  // running
    float worstClearance = 0;
    for (int i = 0; i < 500; ++i) {
        w.Step();
        ASSERT_TRUE(w.move->IsGrounded()) << "step " << i << " at x " << w.Pos().x;
        worstClearance = std::max(worstClearance, std::fabs(w.Clearance()));
    }
    // On a slope the round end rests beside the centre line, leaving a gap below it. The steepest
    // grade of Rolling is about 0.58, which gives 0.5 x (1.158 - 1) = 0.08.
    EXPECT_LT(worstClearance, 0.1f);
    // Ten seconds at 10 in x from -60 would end at 40; the rest is room for the run-up and the
    // hills.
    EXPECT_GT(w.Pos().x, 30) << "it kept running";
}

float Slope(float x, float) { return x * std::tan(glm::radians(25.0f)); }

TEST(CharacterMovement, StopsOnASlopeWithoutSliding) {
    Walker w(Slope);
    w.wish = {0, 0, 5};
    w.Step(50);
    w.wish = vec3(0);
    w.Step(20);
    vec3 stopped = w.Pos();
    // Sliding freely, 25 degrees would pull with 9.81 x sin 25 = 4.1 m/s², about 19 m in these 3
    // s.
    w.Step(150);
    EXPECT_TRUE(w.move->IsGrounded());
    EXPECT_NEAR(w.Pos().x, stopped.x, 0.01f);
    EXPECT_NEAR(w.Pos().y, stopped.y, 0.01f);
    EXPECT_NEAR(w.Pos().z, stopped.z, 0.01f);
}

TEST(CharacterMovement, JumpRisesTheGivenHeightAndLandsAgain) {
    Walker w(Flat);
    w.Step(10);
    const float height = 1.5f;
    const float takeOff = w.move->JumpSpeed(height);
    EXPECT_NEAR(takeOff, std::sqrt(2 * 9.81f * height), 1e-5f);
    float ground = w.Pos().y;
    bool jumped = false, fell = false;
    int airborneSteps = 0;
    float peak = ground;
    // The first step sets the take-off speed and turns ground detection off; the step that finds
    // the vertical speed down to about zero turns it on again, without which the character could
    // not be grounded on landing.
    w.extra = [&] {
        if (!jumped) {
            jumped = true;
            w.move->SetVerticalSpeed(takeOff);
            w.move->EnableGroundDetection(false);
            EXPECT_NEAR(w.move->Velocity().y, takeOff, 1e-4f);
        } else if (!fell && w.move->Velocity().y < 0.0001f) {
            fell = true;
            w.move->EnableGroundDetection(true);
        }
    };
    for (int i = 0; i < 100 && !(fell && w.move->IsGrounded()); ++i) {
        w.Step();
        peak = std::max(peak, w.Pos().y);
        if (!w.move->IsGrounded()) ++airborneSteps;
        if (!fell) {
            EXPECT_FALSE(w.move->IsGrounded()) << "detection is off while rising";
        }
    }
    EXPECT_TRUE(fell);
    EXPECT_TRUE(w.move->IsGrounded());
    EXPECT_NEAR(peak - ground, height, 0.1f);
    // Rise and fall take 2 v / g = 1.1 s.
    EXPECT_NEAR(airborneSteps * 0.02f, 2 * takeOff / 9.81f, 0.1f);
    w.Step(20);
    EXPECT_NEAR(w.Pos().y, ground, 0.02f) << "no bounce on landing";
}

TEST(CharacterMovement, UpwardAccelerationAddsLift) {
    // Two equal walkers differ in nothing but the lift, so gravity cancels out: 25 over 10 steps
    // of 0.02 s leaves 5 m/s between them.
    Walker plain(Flat), lifted(Flat);
    for (Walker* w : {&plain, &lifted}) {
        w->Step(5);
        w->move->EnableGroundDetection(false);
        w->move->SetVerticalSpeed(3);
    }
    lifted.extra = [&] { lifted.move->AddUpwardAcceleration(25); };
    plain.Step(10);
    lifted.Step(10);
    EXPECT_NEAR(lifted.move->Velocity().y - plain.move->Velocity().y, 25 * 0.2f, 0.05f);
}

struct BlockCase {
    const char* name;
    bool kinematicBody;  // a creature's body instead of a static rock
};
// GoogleTest finds this by argument lookup, so it has to stay in the namespace of BlockCase.
void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

class Blocked : public ::testing::TestWithParam<BlockCase> {};

TEST_P(Blocked, WalkingIntoItStopsAtItsSurface) {
    Walker w(Flat);
    SceneObject* rock = w.scene.CreateObject("Rock");
    rock->SetLayer(GetParam().kinematicBody ? Layers::Index("Creature") : Layers::Index("Obstacle"));
    rock->transform.SetPosition({0, 1, 5});
    // Both shapes put their near surface at z 4: the capsule by its radius of 1 around z 5, the
    // box by half its depth of 2.
    if (GetParam().kinematicBody) {
        rock->AddComponent<CapsuleCollider>()->radius = 1;
        rock->AddComponent<RigidBody>()->isKinematic = true;
    } else {
        rock->AddComponent<BoxCollider>()->size = {4, 2, 2};
    }
    w.wish = {0, 0, 4};
    // 3 s at 4 m/s would carry an unblocked walker about 11 m, far past the obstacle.
    w.Step(150);
    // Surface at z 4, less the walker's radius 0.5.
    EXPECT_LT(w.Pos().z, 3.55f);
    EXPECT_GT(w.Pos().z, 3.3f);
    EXPECT_NEAR(w.Pos().x, 0, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Physics, Blocked,
                         ::testing::Values(BlockCase{"StaticRock", false}, BlockCase{"CreatureBody", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CharacterMovement, TurnsAtTheAngularSpeedAboutUpOnly) {
    Walker w(Flat);
    // No frame is stepped in this test, so the frame time that scales the turn is set by hand: 540
    // x 0.1 = 54.
    w.scene.time.frameTime = 0.1f;
    w.move->RotateTowards({1, 5, 0}, 540);  // 54 degrees this frame, towards +x
    EXPECT_NEAR(w.player->transform.EulerAngles().y, 54, 0.01f);
    EXPECT_NEAR(w.player->transform.Forward().y, 0, 1e-5f);
    // Three more turns could add 162 degrees, but the rotation has to stop at the target of 90.
    for (int i = 0; i < 3; ++i) w.move->RotateTowards({1, 0, 0}, 540);
    EXPECT_NEAR(w.player->transform.EulerAngles().y, 90, 0.01f);
}

}  // namespace
}  // namespace wp
