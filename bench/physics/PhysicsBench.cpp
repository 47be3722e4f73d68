// Physics step cost with N wandering creatures (kinematic capsule + sensing
// sphere of radius 20) on the 1280 x 1280 terrain, spread over the whole
// world or crowded into 400 x 400, and the cost of a ground segment cast.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "platform/core/Scene.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CollisionMatrix.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainCollider.h"

namespace wp {
namespace {

struct Counter : Component {
    WP_COMPONENT(Counter)
    long* events = nullptr;
    void OnTriggerEnter(Component&) override { ++*events; }
    void OnTriggerExit(Component&) override { ++*events; }
};

// The game's creature and sensing layers with its rule for them: the engine
// names neither, the game's project file does.
void UseGameLayers() {
    if (Layers::Index("Creature") >= 0) return;
    std::string error;
    Layers::Define(6, "Player", error);
    Layers::Define(7, "Creature", error);
    Layers::Define(8, "Sensor", error);
    CollisionMatrix::Limit(8, Layers::Mask({"Default", "Player", "Creature"}));
}

float Hills(float x, float z) { return 12 * std::sin(x * 0.01f) * std::cos(z * 0.013f) + 4 * std::sin(z * 0.05f); }

struct Herd {
    Scene scene;
    Terrain* terrain = nullptr;
    std::vector<SceneObject*> creatures;
    std::vector<vec2> heading;
    long events = 0;
    float lo = 0, hi = 1280;

    Herd(int n, bool crowded) {
        UseGameLayers();
        SceneObject* g = scene.CreateObject("Ground");
        g->SetLayer(Layers::kGround);
        terrain = g->AddComponent<Terrain>();
        terrain->Generate(513, Hills);
        g->AddComponent<TerrainCollider>();
        if (crowded) lo = 440, hi = 840;
        for (int i = 0; i < n; ++i) {
            SceneObject* c = scene.CreateObject("Creature");
            c->SetLayer(Layers::Index("Creature"));
            float x = scene.random.Range(lo, hi), z = scene.random.Range(lo, hi);
            c->transform.SetPosition({x, terrain->HeightAt(x, z) + 1, z});
            c->AddComponent<CapsuleCollider>();
            c->AddComponent<RigidBody>()->isKinematic = true;
            SceneObject* eye = scene.CreateObject("Sensing", c);
            eye->SetLayer(Layers::Index("Sensor"));
            auto* s = eye->AddComponent<SphereCollider>();
            s->radius = 20;
            s->isTrigger = true;
            eye->AddComponent<Counter>()->events = &events;
            creatures.push_back(c);
            vec2 d = scene.random.InsideUnitCircle();
            heading.push_back(glm::length(d) > 0.01f ? glm::normalize(d) * 3.0f : vec2(3, 0));
        }
        scene.GetSystem<PhysicsWorld>().OnPhysicsStep(scene, 0.02f);
    }

    // What navigation would do between steps: walk at 3 m/s over the ground,
    // turning back at the edge of the area.
    void Wander() {
        for (size_t i = 0; i < creatures.size(); ++i) {
            vec3 p = creatures[i]->transform.Position();
            vec2& h = heading[i];
            float x = p.x + h.x * 0.02f, z = p.z + h.y * 0.02f;
            if (x < lo || x > hi) h.x = -h.x;
            if (z < lo || z > hi) h.y = -h.y;
            creatures[i]->transform.SetPosition({x, terrain->HeightAt(x, z) + 1, z});
        }
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    Herd herd(int(state.range(0)), state.range(1) != 0);
    PhysicsWorld& world = herd.scene.GetSystem<PhysicsWorld>();
    herd.events = 0;  // the first step's entries are not a walking step's
    for (auto _ : state) {
        herd.Wander();
        auto t0 = std::chrono::steady_clock::now();
        world.OnPhysicsStep(herd.scene, 0.02f);
        auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["pairs"] = double(world.Sensing().PairCount());
    state.counters["events/step"] = benchmark::Counter(double(herd.events) / double(state.iterations()));
    state.SetLabel(state.range(1) ? "crowded 400x400" : "spread 1280x1280");
}
BENCHMARK(BM_PhysicsStep)
    ->ArgsProduct({{100, 500, 1000, 5000}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_GroundSegmentCast(benchmark::State& state) {
    Herd herd(int(state.range(0)), false);
    PhysicsWorld& world = herd.scene.GetSystem<PhysicsWorld>();
    const LayerMask ground = Layers::Mask({"Ground"});
    Random& random = herd.scene.random;
    long hits = 0;
    for (auto _ : state) {
        float x = random.Range(1.0f, 1279.0f), z = random.Range(1.0f, 1279.0f);
        RaycastHit hit;
        // From 25 below the ground up to 25 above it, as the wander paths do.
        hits += world.SegmentCast({x, -40, z}, {x, 40, z}, ground, &hit);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit rate"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_GroundSegmentCast)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace wp

BENCHMARK_MAIN();
