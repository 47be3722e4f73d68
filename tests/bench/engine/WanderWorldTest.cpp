// The whole-engine benchmark's scene, run short: 50 creatures, 200 frames.
// Checks the proof that the frame did its work (creatures walk, arrive,
// sense each other, stay on the ground), never how long it took.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "bench/engine/WanderWorld.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CollisionMatrix.h"
#include "platform/physics/SphereCollider.h"

namespace wp {
namespace {

constexpr int kCreatures = 50;
constexpr int kFrames = 200;

// The benchmark's rules, scaled down so that 4 seconds see whole trips: short
// idles, short walks, homes close enough for the spheres to meet.
WanderConfig QuickTrips(uint64_t seed) {
    WanderConfig c;
    c.creatures = kCreatures;
    c.seed = seed;
    c.homeSquare = 80;
    c.rules.firstIdleMax = 1;
    c.rules.idleMin = 0.5f;
    c.rules.idleMax = 1.5f;
    c.rules.wanderRadius = 6;
    c.navCache = WP_WANDER_TEST_NAVCACHE;
    return c;
}

// Distance from a point to the segment a-b.
float SegmentDistance(vec3 p, vec3 a, vec3 b) {
    vec3 ab = b - a;
    float t = glm::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::distance(p, a + ab * t);
}

// Every sensing list against the geometry: a body well inside a sphere is
// listed, one well outside is not (the agents moved a little since the step).
void ExpectListsMatchGeometry(Scene& scene) {
    std::vector<SceneObject*> bodies, eyes;
    for (SceneObject* o : scene.AllObjects()) {
        if (o->GetComponent<Wanderer>()) bodies.push_back(o);
        if (o->GetComponent<Senses>()) eyes.push_back(o);
    }
    ASSERT_EQ(bodies.size(), size_t(kCreatures));
    int checked = 0;
    for (SceneObject* eye : eyes) {
        const Senses& senses = *eye->GetComponent<Senses>();
        float radius = eye->GetComponent<SphereCollider>()->radius;
        vec3 centre = eye->GetComponent<SphereCollider>()->WorldCenter();
        for (SceneObject* body : bodies) {
            if (body == eye->Parent()) continue;
            ColliderWorldShape s = body->GetComponent<CapsuleCollider>()->WorldShape();
            float gap = SegmentDistance(centre, s.segmentA, s.segmentB) - s.radius - radius;
            bool listed = std::find(senses.inside.begin(), senses.inside.end(), body) != senses.inside.end();
            if (gap < -0.2f) {
                EXPECT_TRUE(listed) << body->Name() << " is inside, gap " << gap;
            } else if (gap > 0.2f) {
                EXPECT_FALSE(listed) << body->Name() << " is outside, gap " << gap;
            }
            ++checked;
        }
    }
    EXPECT_EQ(checked, kCreatures * (kCreatures - 1));
}

TEST(WanderWorld, CreaturesWalkArriveAndSenseEachOther) {
    WanderConfig config = QuickTrips(1);
    WanderWorld world(config);
    ASSERT_GT(world.NavPolys(), 0) << "no navigation mesh";
    for (int i = 0; i < kFrames; ++i) world.Step();

    WanderProof p = world.Proof();
    EXPECT_GT(p.walkedPerCreature, 2.0);  // a few units each in 4 s at speed 2, with idles
    EXPECT_LT(p.walkedPerCreature, 2.0 * kFrames * 0.02 + 1);  // never faster than its speed
    EXPECT_GE(p.trips, kCreatures);
    EXPECT_GE(p.reached, kCreatures / 2);
    EXPECT_EQ(p.gaveUp, 0);
    EXPECT_EQ(p.cutShort, 0);
    EXPECT_GT(p.enteredPerCreature, 1.0);
    EXPECT_GT(p.meanInside, 1.0);
    EXPECT_EQ(p.offMesh, 0);
    EXPECT_EQ(p.belowGround, 0) << "deepest " << p.worstBelow;
    EXPECT_EQ(world.GetScene().time.physicsSteps, uint64_t(kFrames));  // one physics step a frame
    ExpectListsMatchGeometry(world.GetScene());
}

TEST(WanderWorld, BenchmarkRulesOverTheWholeWorld) {
    // The table's own rules and spread homes: most creatures still idle after
    // 4 s, the ones that set out walk and stay on the ground.
    WanderConfig config;
    config.creatures = kCreatures;
    config.seed = 2;
    config.navCache = WP_WANDER_TEST_NAVCACHE;
    const Layers::Table layersBefore = Layers::Snapshot();
    std::vector<LayerMask> touchesBefore;
    for (int layer = 0; layer < Layers::kCount; ++layer) touchesBefore.push_back(CollisionMatrix::TouchMask(layer));
    WanderRun run = RunWander(config, 0, kFrames);
    const WanderProof& p = run.proof;
    EXPECT_GT(p.trips, 0);
    EXPECT_LT(p.trips, kCreatures);
    EXPECT_GT(p.walkedPerCreature, 0.1);
    EXPECT_EQ(p.gaveUp, 0);
    EXPECT_EQ(p.offMesh, 0);
    EXPECT_EQ(p.belowGround, 0) << "deepest " << p.worstBelow;
    EXPECT_EQ(run.frameMs.size(), size_t(kFrames));
    // The world named its layers and narrowed what sensing spheres touch; the tables are back.
    EXPECT_EQ(Layers::Snapshot(), layersBefore);
    for (int layer = 0; layer < Layers::kCount; ++layer)
        EXPECT_EQ(CollisionMatrix::TouchMask(layer), touchesBefore[size_t(layer)]) << "layer " << layer;
}

TEST(WanderWorld, SameSeedSameRun) {
    // Figures compare across machines only if a seed always plays the same scene.
    WanderConfig config = QuickTrips(3);
    WanderProof a = RunWander(config, 0, 60).proof;
    WanderProof b = RunWander(config, 0, 60).proof;
    EXPECT_EQ(a.walkedPerCreature, b.walkedPerCreature);
    EXPECT_EQ(a.trips, b.trips);
    EXPECT_EQ(a.reached, b.reached);
    EXPECT_EQ(a.enteredPerCreature, b.enteredPerCreature);
    EXPECT_EQ(a.meanInside, b.meanInside);
}

}  // namespace
}  // namespace wp
