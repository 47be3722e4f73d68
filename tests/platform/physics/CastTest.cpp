/*
 * Casts segments and rays through small physics scenes and compares the hits with numbers worked
 * out from the placed shapes or read from the terrain. Most tests share a fixture with hilly
 * ground, a solid wall and a trigger box standing in front of it; the pushing test makes a scene
 * of its own without gravity. Moves of the wall, trigger switches and new terrain heights are
 * followed by a scene step before the cast, while switching a collider off or on and moving a
 * kinematic body are also checked without one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainCollider.h"
#include "PhysicsTestKit.h"

namespace wp {
namespace {

// The waves add at most 3 either way to a slope of 0.05 * x, so no x below 80 gives a height of 7,
// which lets the rebuild test tell new ground from old.
float Hills(float x, float z) { return 3 * std::sin(x * 0.3f) * std::cos(z * 0.2f) + 0.05f * x; }

// A 64 x 64 hilly terrain from (-32, 0, -32), a box wall and a trigger box.
struct CastWorld : ::testing::Test {
    Scene scene;
    PhysicsWorld& world = scene.GetSystem<PhysicsWorld>();
    Terrain* terrain;
    SceneObject* wall;
    const LayerMask ground = Layers::Mask({"Ground"});
    const LayerMask obstacles = Layers::Mask({"Obstacle"});

    void SetUp() override {
        SceneObject* g = scene.CreateObject("Ground");
        g->SetLayer(Layers::kGround);
        g->transform.SetPosition({-32, 0, -32});
        terrain = g->AddComponent<Terrain>();
        terrain->sizeX = terrain->sizeZ = 64;
        terrain->Generate(33, Hills);
        g->AddComponent<TerrainCollider>();

        wall = scene.CreateObject("Wall");
        wall->SetLayer(Layers::Index("Obstacle"));
        // With the size below, the wall spans x -2 to 2, y 8 to 12 and z 9.5 to 10.5.
        wall->transform.SetPosition({0, 10, 10});
        wall->AddComponent<BoxCollider>()->size = {4, 4, 1};

        SceneObject* fog = scene.CreateObject("Fog");
        fog->SetLayer(Layers::Index("Obstacle"));
        fog->transform.SetPosition({0, 10, 5});
        auto* box = fog->AddComponent<BoxCollider>();
        box->size = {4, 4, 1};
        // The box spans z 4.5 to 5.5 at the wall's height, so a cast from z = 0 to the wall passes
        // through it and would stop at 4.5 if triggers counted.
        box->isTrigger = true;
    }
};

TEST_F(CastWorld, GroundFromBelowAndAboveMatchesTheTerrain) {
    const vec2 points[] = {{0, 0}, {3.3f, -7.1f}, {-20.4f, 15.9f}, {31.5f, 31.5f}, {-31.9f, 0.3f}, {12.25f, 12.75f}};
    for (vec2 p : points) {
        float h = terrain->HeightAt(p.x, p.y);
        for (float dir : {1.0f, -1.0f}) {
            SCOPED_TRACE(testing::Message() << p.x << "," << p.y << (dir > 0 ? " from below" : " from above"));
            // The segment is 50 long with the surface at its middle, so both directions must
            // report a distance of 25. The vec2's y holds the world's z here.
            vec3 from{p.x, h - 25 * dir, p.y}, to{p.x, h + 25 * dir, p.y};
            RaycastHit hit;
            ASSERT_TRUE(world.SegmentCast(from, to, ground, &hit));
            EXPECT_NEAR(hit.point.y, h, 1e-3f);
            EXPECT_NEAR(hit.distance, 25, 1e-3f);
            EXPECT_EQ(hit.collider->Object()->Name(), "Ground");
            EXPECT_LT(hit.normal.y * dir, 0) << "the normal faces back along the cast";
        }
    }
}

TEST_F(CastWorld, MissesAndMasks) {
    struct Case {
        const char* name;
        vec3 from, to;
        LayerMask layers;
        bool hits;
    };
    // The terrain ends at x = 32, so x = 40 misses it. The trigger case stops at z = 8, past the
    // trigger box but short of the wall's face at 9.5.
    const Case cases[] = {
        {"outside the terrain", {40, -25, 0}, {40, 25, 0}, ground, false},
        {"segment ends short of the ground", {0, 30, 0}, {0, 8, 0}, ground, false},
        {"ground left out of the mask", {0, -25, 0}, {0, 25, 0}, obstacles, false},
        {"wall on the mask", {0, 10, 0}, {0, 10, 20}, obstacles, true},
        {"wall left out of the mask", {0, 10, 0}, {0, 10, 20}, ground, false},
        {"trigger is not seen", {0, 10, 0}, {0, 10, 8}, obstacles, false},
        {"every layer", {0, 10, 0}, {0, 10, 20}, ~0u, true},
    };
    for (const Case& c : cases) EXPECT_EQ(world.SegmentCast(c.from, c.to, c.layers), c.hits) << c.name;
}

TEST_F(CastWorld, WallHitReportsPointNormalAndDistance) {
    RaycastHit hit;
    ASSERT_TRUE(world.SegmentCast({1, 10, 0}, {1, 10, 20}, obstacles, &hit));
    EXPECT_NEAR(hit.point.z, 9.5f, 1e-3f);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
    EXPECT_EQ(hit.collider, wall->GetComponent<BoxCollider>());
    ASSERT_TRUE(world.Raycast({1, 10, 20}, {0, 0, -1}, 100, obstacles, &hit));
    EXPECT_NEAR(hit.point.z, 10.5f, 1e-3f);
}

TEST_F(CastWorld, MovedAndSwitchedCollidersAreSeenAtTheNextFrame) {
    wall->transform.SetPosition({0, 10, 15});
    scene.Step(0.02f);
    RaycastHit hit;
    ASSERT_TRUE(world.SegmentCast({0, 10, 0}, {0, 10, 20}, obstacles, &hit));
    EXPECT_NEAR(hit.point.z, 14.5f, 1e-3f);
    // No step follows the switch: it must count for the very next cast.
    wall->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_FALSE(world.SegmentCast({0, 10, 0}, {0, 10, 20}, obstacles));
    wall->GetComponent<BoxCollider>()->SetEnabled(true);
    EXPECT_TRUE(world.SegmentCast({0, 10, 0}, {0, 10, 20}, obstacles));
}

TEST_F(CastWorld, AColliderSwitchedToTriggerAndBackIsSeenAsItStandsAtTheNextStep) {
    auto* box = wall->GetComponent<BoxCollider>();
    const vec3 from{0, 10, 0}, to{0, 10, 20};
    // The rows run in order on one wall, each starting from the state the last one left: the final
    // row writes true over the true set while the collider was off.
    const struct {
        const char* what;
        std::function<void()> change;
        bool seen;
    } cases[] = {
        {"to trigger", [&] { box->isTrigger = true; }, false},
        {"back to solid", [&] { box->isTrigger = false; }, true},
        {"there and back between steps", [&] { box->isTrigger = true, box->isTrigger = false; }, true},
        {"switched while off", [&] { box->SetEnabled(false), box->isTrigger = true, box->SetEnabled(true); }, false},
        {"the same value again", [&] { box->isTrigger = true; }, false},
    };
    for (const auto& c : cases) {
        c.change();
        scene.Step(0.02f);
        EXPECT_EQ(world.SegmentCast(from, to, obstacles), c.seen) << c.what;
    }
}

TEST_F(CastWorld, HitOnABodyNamesTheColliderThatWasHit) {
    SceneObject* o = scene.CreateObject("Creature");
    o->SetLayer(Layers::Index("Creature"));
    o->transform.SetPosition({0, 20, 0});
    // Sphere and capsule sit 3 to either side on one body, so a cast at x = 3 tells whether the
    // hit names the collider struck or merely the first one added. The capsule keeps its default
    // size, with its top 1 above its centre: 20 + 1 = 21.
    o->AddComponent<SphereCollider>()->center = {-3, 0, 0};
    auto* capsule = o->AddComponent<CapsuleCollider>();
    capsule->center = {3, 0, 0};
    o->AddComponent<RigidBody>()->isKinematic = true;
    RaycastHit hit;
    ASSERT_TRUE(world.SegmentCast({3, 30, 0}, {3, 15, 0}, Layers::Mask({"Creature"}), &hit));
    EXPECT_EQ(hit.collider, capsule);
    EXPECT_NEAR(hit.point.y, 21, 1e-3f);
}

TEST(KinematicBody, PushesADynamicOneAheadAndIsCastAtWhereItWasPut) {
    Scene scene;
    PhysicsWorld& world = scene.GetSystem<PhysicsWorld>();
    world.SetGravity(vec3(0));
    SceneObject* pusher = scene.CreateObject("Pusher");
    pusher->transform.SetPosition({-3, 50, 0});
    pusher->AddComponent<BoxCollider>()->size = {1, 4, 4};
    pusher->AddComponent<RigidBody>()->isKinematic = true;
    SceneObject* ball = scene.CreateObject("Ball");
    ball->transform.SetPosition({0, 50, 0});
    ball->AddComponent<SphereCollider>()->radius = 0.5f;
    auto* body = ball->AddComponent<RigidBody>();
    body->useGravity = false;
    body->freezeRotation = true;
    // Sixty steps of 0.1 take the pusher from x = -3 to 3. Its front starts at -2.5 and reaches
    // the ball's side at -0.5 after about 20 steps; at the end the ball's centre has to be beyond
    // the front at 3.5.
    for (int i = 0; i < 60; ++i) {
        pusher->transform.Translate({0.1f, 0, 0}, false);  // 5 units a second
        scene.Step(0.02f);
    }
    EXPECT_GT(ball->transform.Position().x, pusher->transform.Position().x + 0.5f) << "pushed ahead, not passed through";

    pusher->transform.SetPosition({0, 80, 0});  // between steps: a cast sees it there at once
    RaycastHit hit;
    ASSERT_TRUE(world.SegmentCast({0, 90, 0}, {0, 70, 0}, Layers::Mask({"Default"}), &hit));
    // The pusher's centre at 80 plus half its height of 4.
    EXPECT_NEAR(hit.point.y, 82, 1e-3f);
}

TEST_F(CastWorld, TerrainRebuildsWhenHeightsChange) {
    terrain->Generate(33, [](float, float) { return 7.0f; });
    scene.Step(0.02f);
    RaycastHit hit;
    ASSERT_TRUE(world.SegmentCast({5, -25, 5}, {5, 25, 5}, ground, &hit));
    EXPECT_NEAR(hit.point.y, 7, 1e-3f);
}

}  // namespace
}  // namespace wp
