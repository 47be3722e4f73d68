/*
 * Builds a hilly world of creatures that walk on a navigation mesh and carry sensing spheres,
 * steps it at a fixed 0.02 s and splits each frame's time into physics, components and navigation.
 * Two scene systems, ordered before and after the others, write time stamps into one shared Marks,
 * which Step turns into the split. RunWander drives it: build, warm up, clear the counts, read the
 * heap, time the frames, then gather proof that the creatures moved and sensed. Layer names and
 * the collision table are shared by the whole process, so overlapping worlds must be destroyed in
 * reverse order of creation.
 */
#include "bench/engine/WanderWorld.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <numbers>

#include "bench/ScaleFigures.h"
#include "platform/core/SceneSystem.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavSurface.h"
#include "platform/nav/NavWorld.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CollisionMatrix.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainCollider.h"

namespace wp {

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// CPU time of all the process's threads together, so over an interval it can exceed the wall time.
// Only differences between two calls are used.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

}  // namespace

// Ground height at a point counted from the world's centre, always within 9 units of zero. It
// depends on nothing but x and z, so each seed walks the same hills. At x = 80, z = 0 the first
// term is 6 and the second about 1.03, so the height is about 7.03.
float WanderHills(float x, float z) {
    const float tau = 2 * std::numbers::pi_v<float>;
    return 6 * std::sin(tau * x / 320) * std::cos(tau * z / 256) + 3 * std::sin(tau * (x + z) / 180);
}

// Time stamps taken by the two clock systems inside Scene::Step.
struct WanderWorld::Marks {
    // Stamped in this order during a frame. With several physics steps in one frame, physicsStart
    // and physicsEnd keep the last step's times.
    Clock::time_point frameStart, physicsStart, physicsEnd, componentsEnd, navigationEnd;
    double physicsMs = 0;  // summed over the frame's physics steps
    // When false, physicsEnd is left over from an earlier frame and must not be used.
    bool stepped = false;
};

namespace {

// Runs before every other system in each hook.
class FirstClock : public SceneSystem {
public:
    explicit FirstClock(Scene&) {}
    // Not owned. The hooks use it unchecked, so it must be set before the scene's first step.
    WanderWorld::Marks* marks = nullptr;
    int Order() const override { return -1000000; }
    // Clears the per-frame values before any physics step can add to them.
    void OnFrameStart(Scene&) override {
        marks->frameStart = Clock::now();
        marks->physicsMs = 0;
        marks->stepped = false;
    }
    void OnPhysicsStep(Scene&, float) override { marks->physicsStart = Clock::now(); }
    // Closes the components' share and opens the navigation share, which therefore takes in
    // whatever the other systems do in this hook.
    void OnFrame(Scene&, float) override { marks->componentsEnd = Clock::now(); }
};

// Runs after every other system in each hook.
class LastClock : public SceneSystem {
public:
    explicit LastClock(Scene&) {}
    WanderWorld::Marks* marks = nullptr;
    int Order() const override { return 1000000; }
    void OnPhysicsStep(Scene&, float) override {
        marks->physicsEnd = Clock::now();
        // Added up, because one frame may hold more than one physics step.
        marks->physicsMs += Ms(marks->physicsStart, marks->physicsEnd);
        marks->stepped = true;
    }
    void OnFrame(Scene&, float) override { marks->navigationEnd = Clock::now(); }
};

}  // namespace

// The order matters: homes need the terrain's heights, and the mesh is built before any creature
// exists, so no creature can take part in it. With 0 creatures the result is bare ground with its
// mesh.
WanderWorld::WanderWorld(const WanderConfig& config)
    : config_(config), scene_(std::make_unique<Scene>(config.seed)), marks_(std::make_unique<Marks>()) {
    Scene& scene = *scene_;
    // The game's creature and sensing layers (named as its project file names
    // them, unless someone already did); sensing spheres notice creatures and
    // nothing else. The tables are put back when the world goes.
    savedLayers_ = Layers::Snapshot();
    // Must be read before the sensor layer's row is changed below, as the destructor restores from
    // these masks.
    for (int layer = 0; layer < Layers::kCount; ++layer) savedTouches_[size_t(layer)] = CollisionMatrix::TouchMask(layer);
    std::string error;
    if (Layers::Index("Creature") < 0) Layers::Define(7, "Creature", error);
    if (Layers::Index("Sensor") < 0) Layers::Define(8, "Sensor", error);
    // Looked up again because the names may already stand at numbers other than 7 and 8.
    const int creatureLayer = Layers::Index("Creature");
    const int sensorLayer = Layers::Index("Sensor");
    for (int layer = 0; layer < Layers::kCount; ++layer)
        CollisionMatrix::Set(sensorLayer, layer, layer == creatureLayer);
    // A creature's senses hang under its body and never sense it.
    savedApart_ = CollisionMatrix::ApartFromOwnRoot(sensorLayer, sensorLayer);
    sensorLayer_ = sensorLayer;
    CollisionMatrix::SetApartFromOwnRoot(sensorLayer, true);

    const float half = config.worldSize / 2;
    SceneObject* ground = scene.CreateObject("Ground");
    ground->SetLayer(Layers::kGround);
    // The terrain extends from its corner, so moving it back by half its size centres the world on
    // the origin.
    ground->transform.SetPosition({-half, 0, -half});
    terrain_ = ground->AddComponent<Terrain>();
    terrain_->sizeX = terrain_->sizeZ = config.worldSize;
    // The terrain hands over coordinates counted from its corner; taking off half turns them into
    // world ones. In a world 1000 wide, 0 becomes -500.
    terrain_->Generate(config.terrainVerts, [half](float x, float z) { return WanderHills(x - half, z - half); });
    ground->AddComponent<TerrainCollider>();
    NavSurface* surface = ground->AddComponent<NavSurface>();
    surface->settings.cellSize = 1.0f;
    // Slightly wider than the agents' own 0.5, which leaves them 0.1 of room along the mesh's
    // edges.
    surface->settings.agentRadius = 0.6f;
    surface->settings.agentHeight = 2.0f;
    surface->settings.agentClimb = 0.9f;
    surface->settings.agentMaxSlope = 45.0f;

    NavWorld& nav = scene.GetSystem<NavWorld>();
    nav.cachePath = config.navCache;  // outside the content folder: the world's code names it
    nav.buildThreads = config.buildThreads;
    auto t0 = Clock::now();
    NavBuildReport report = nav.BuildFromScene();
    // Covers loading instead of building when the cache was used; navFromCache_ tells which.
    navSeconds_ = Ms(t0, Clock::now()) / 1000;
    navFromCache_ = report.fromCache;
    navPolys_ = report.stats.polys;

    scene.GetSystem<FirstClock>().marks = marks_.get();
    scene.GetSystem<LastClock>().marks = marks_.get();
    TriggerSensing& sensing = scene.GetSystem<PhysicsWorld>().Sensing();
    if (config.sensingCell > 0) sensing.cellSize = config.sensingCell;
    if (config.sensingMargin > 0) sensing.margin = config.sensingMargin;

    t0 = Clock::now();
    // Without a home square, homes stay 2 units inside the world's edge. A square of 400 gives the
    // range -200 to 200.
    const float homeHalf = config.homeSquare > 0 ? config.homeSquare / 2 : half - 2;
    scene.BeginBatch();
    for (int i = 0; i < config.creatures; ++i) {
        SceneObject* c = scene.CreateObject("Creature");
        c->SetLayer(creatureLayer);
        // Two draws per creature, x before z. Another draw from scene.random in this loop would
        // shift the homes of the creatures after it for the same seed.
        float x = scene.random.Range(-homeHalf, homeHalf), z = scene.random.Range(-homeHalf, homeHalf);
        vec3 home(x, terrain_->HeightAt(x, z), z);
        c->transform.SetPosition(home);
        auto* body = c->AddComponent<CapsuleCollider>();
        body->radius = 0.5f;
        body->height = 2.0f;
        // Half the height, so the capsule's bottom sits at the object's position, on the ground.
        body->center = vec3(0, 1, 0);
        c->AddComponent<RigidBody>()->isKinematic = true;
        auto* agent = c->AddComponent<NavAgent>();
        agent->speed = config.rules.speed;
        agent->radius = 0.5f;
        auto* w = c->AddComponent<Wanderer>();
        w->home = home;
        // Points into the world's own copy, since the caller's config may be gone before the
        // creatures are.
        w->rules = &config_.rules;
        w->ground = terrain_;
        wanderers_.push_back(w);

        // A child object, so the sphere moves with the body yet can have its own layer.
        SceneObject* eye = scene.CreateObject("Senses", c);
        eye->SetLayer(sensorLayer);
        eye->transform.SetLocalPosition(vec3(0, 1, 0));
        auto* sphere = eye->AddComponent<SphereCollider>();
        sphere->radius = 20;
        sphere->isTrigger = true;
        senses_.push_back(eye->AddComponent<Senses>());
    }
    scene.EndBatch();
    // Times the creatures alone; terrain and mesh came before t0 was set again.
    setupSeconds_ = Ms(t0, Clock::now()) / 1000;
}

// The scene goes first, while the layers it was built with still hold and the Marks its clocks
// point to still exist. Then the tables are put back.
WanderWorld::~WanderWorld() {
    scene_.reset();
    for (int a = 0; a < Layers::kCount; ++a)
        for (int b = a; b < Layers::kCount; ++b)
            CollisionMatrix::Set(a, b, (savedTouches_[size_t(a)] & Layers::Bit(b)) != 0);
    CollisionMatrix::SetApartFromOwnRoot(sensorLayer_, savedApart_);
    Layers::Restore(savedLayers_);
}

// Takes the total from outside the scene and the parts from the stamps. With the frame starting at
// 0 ms, physics from 1 to 3, components ending at 5 and navigation at 6, the parts are 2, 2 and 1.
// Time before the first physics step is in the total but in none of the parts.
FrameSplit WanderWorld::Step() {
    auto t0 = Clock::now();
    scene_->Step(0.02f);
    auto t1 = Clock::now();
    const Marks& m = *marks_;
    FrameSplit s;
    s.total = Ms(t0, t1);
    s.physics = m.physicsMs;
    // Components are counted from the last physics step, or from the frame's start if there was
    // none.
    s.components = Ms(m.stepped ? m.physicsEnd : m.frameStart, m.componentsEnd);
    s.navigation = Ms(m.componentsEnd, m.navigationEnd);
    return s;
}

// Forgets what was counted during warm-up; the creatures carry on from where they are.
void WanderWorld::ResetCounts() {
    for (Wanderer* w : wanderers_) w->ResetCounts();
    for (Senses* s : senses_) s->ResetCounts();
}

// Trips and their outcomes stay totals over the creatures, while walked, entered and inside become
// averages per creature.
WanderProof WanderWorld::Proof() const {
    WanderProof p;
    long entered = 0, inside = 0;
    for (Wanderer* w : wanderers_) {
        p.walkedPerCreature += w->walked;
        p.trips += w->trips;
        p.reached += w->reached;
        p.gaveUp += w->gaveUp;
        p.cutShort += w->cutShort;
        p.walkingNow += w->Walking();
        if (!w->GetComponent<NavAgent>()->IsOnNavMesh()) ++p.offMesh;
        vec3 at = w->GetTransform().Position();
        // Positive when the ground is above the creature's position. Ground at 3.2 over a creature
        // at 2.5 gives 0.7 and counts as below; 0.3 raises worstBelow but is within the tolerance.
        float below = terrain_->HeightAt(at.x, at.z) - at.y;
        p.worstBelow = std::max(p.worstBelow, below);
        if (below > 0.5f) ++p.belowGround;
    }
    for (Senses* s : senses_) {
        entered += s->entered;
        inside += long(s->inside.size());
    }
    // At least 1, so an empty world gives zeros instead of dividing by zero.
    double n = std::max<size_t>(wanderers_.size(), 1);
    p.walkedPerCreature /= n;
    p.enteredPerCreature = double(entered) / n;
    p.meanInside = double(inside) / n;
    return p;
}

double WanderRun::Mean() const {
    if (frameMs.empty()) return 0;
    double s = 0;
    for (double v : frameMs) s += v;
    return s / double(frameMs.size());
}

// Nearest rank: the result is a time that was really measured. For 3000 frames the 95th is the
// 2850th smallest, and for 4 frames the 50th is the 2nd, with no averaging. The clamp makes p = 0
// give the smallest.
double WanderRun::Percentile(double p) const {
    if (frameMs.empty()) return 0;
    std::vector<double> v = frameMs;
    std::sort(v.begin(), v.end());
    size_t rank = size_t(std::ceil(p / 100 * double(v.size())));
    return v[std::clamp<size_t>(rank, 1, v.size()) - 1];
}

// Runs one world from build to proof. The first heap reading comes before the world is made, so
// heapBytes covers terrain and mesh as well as creatures; callers subtract an empty run to get the
// creatures' part.
WanderRun RunWander(const WanderConfig& config, int warmupFrames, int timedFrames) {
    WanderRun run;
    const double heap0 = bench::HeapInUse();
    WanderWorld world(config);
    run.navBuildSeconds = world.NavBuildSeconds();
    run.navFromCache = world.NavFromCache();
    run.setupSeconds = world.SetupSeconds();
    for (int i = 0; i < warmupFrames; ++i) world.Step();
    world.ResetCounts();
    // Read after warm-up, so buffers that grew in the first frames are included, and before
    // frameMs is reserved, so the benchmark's own storage is not.
    run.heapBytes = bench::HeapInUse() - heap0;
    // Reserved up front so that no reallocation falls inside the timed stretch.
    run.frameMs.reserve(size_t(timedFrames));
    double cpu0 = CpuSeconds();
    auto wall0 = Clock::now();
    const TriggerSensing& sensing = world.GetScene().GetSystem<PhysicsWorld>().Sensing();
    for (int i = 0; i < timedFrames; ++i) {
        FrameSplit s = world.Step();
        const TriggerSensing::Work& work = sensing.LastWork();  // (one physics step a frame)
        run.searchedPerStep += work.searched;
        run.walkedPerStep += work.walked;
        run.checkedPerStep += work.checked;
        run.testedPerStep += work.tested;
        run.frameMs.push_back(s.total);
        run.sum.total += s.total;
        run.sum.physics += s.physics;
        run.sum.navigation += s.navigation;
        run.sum.components += s.components;
    }
    double wall = Ms(wall0, Clock::now()) / 1000;
    // Above 1 when several threads were busy, below 1 when the process waited or shared its core.
    run.cpuOverWall = wall > 0 ? (CpuSeconds() - cpu0) / wall : 0;
    run.proof = world.Proof();
    // Turns the sums into averages per step; dividing by frames is right because each frame holds
    // one physics step.
    for (double* v : {&run.searchedPerStep, &run.walkedPerStep, &run.checkedPerStep, &run.testedPerStep})
        *v /= std::max(timedFrames, 1);
    const double n = std::max(config.creatures, 1);
    run.candidatesPerCreature = double(sensing.CandidateCount()) / n;
    // Worked out from entry counts and entry sizes at the end of the run, not measured from the
    // heap.
    run.sensingBytesPerCreature = (double(sensing.ProxyCount()) * double(TriggerSensing::BytesPerSlot()) +
                                   double(sensing.CandidateCount()) * double(TriggerSensing::BytesPerCandidate())) /
                                  n;
    return run;
}

}  // namespace wp
