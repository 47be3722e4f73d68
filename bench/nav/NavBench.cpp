// The navigation benchmark: the full 1280 x 1280 world with 5,000 trees.
// Prints the build and cache load times, then milliseconds per frame (1/60 s)
// for N agents on short trips (random points within 30 units of home) and on
// far trips (random points anywhere), for our corridor follower (NavWorld) and
// for plain DetourCrowd on the same mesh. "stuck" counts agents with a path
// that moved less than 1 unit in the last 5 seconds without arriving;
// "waiting" those still waiting for their path at the end.
//
// Usage: bench_nav [frames per run, default 600]

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include <DetourCrowd.h>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMeshCache.h"
#include "platform/nav/NavWorld.h"

using namespace wp;
using Clock = std::chrono::steady_clock;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kWorld = 1280;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// Ground from fixed sine waves and trees from a fixed seed, so the input, and with it the cache
// key, is the same in each run.
NavBuildInput MakeWorld() {
    NavBuildInput in;
    NavHeightfield& g = in.ground;
    g.sizeX = g.sizeZ = kWorld;
    g.resolution = 513;
    // 513 samples span 512 cells: 1280 / 512 = 2.5 units each.
    const float cell = kWorld / float(g.resolution - 1);
    // Heights are appended row by row, with x running fastest within each z.
    for (int z = 0; z < g.resolution; ++z)
        for (int x = 0; x < g.resolution; ++x) {
            float fx = float(x) * cell, fz = float(z) * cell;
            // The two waves keep the ground within 6 + 2 = 8 units of zero.
            g.heights.push_back(6.0f * std::sin(fx / 90.0f) * std::cos(fz / 110.0f) + 2.0f * std::sin(fx / 23.0f + fz / 31.0f));
        }
    Random r(42);
    for (int i = 0; i < 5000; ++i) {
        float x = r.Range(2.0f, kWorld - 2), z = r.Range(2.0f, kWorld - 2);
        in.cylinders.push_back({vec3(x, -20, z), r.Range(0.3f, 0.9f), 40.0f});
    }
    return in;
}

struct Result {
    double meanMs = 0, worstMs = 0;
    int stuck = 0, waiting = 0, arrivals = 0;
};

// Far targets come with y = 0, not with the ground's height. Short ones are clamped to 1 unit
// inside the world: a home at x = 1270 with an offset of 20 gives 1279, not 1290.
vec3 PickTarget(Random& r, vec3 home, bool far) {
    if (far) return vec3(r.Range(5.0f, kWorld - 5), 0, r.Range(5.0f, kWorld - 5));
    vec2 d = r.InsideUnitCircle() * 30.0f;
    return vec3(std::clamp(home.x + d.x, 1.0f, kWorld - 1), home.y, std::clamp(home.z + d.y, 1.0f, kWorld - 1));
}

// Draws again until the mesh has a point near the draw, so it returns only if the mesh covers some
// of the sampled square.
vec3 RandomHome(Random& r, const NavMesh& mesh) {
    for (;;) {
        NavPoint p = mesh.NearestPoint(vec3(r.Range(40.0f, kWorld - 40), 0, r.Range(40.0f, kWorld - 40)), 20);
        if (p.found) return p.point;
    }
}

// Times Scene::Step with n agents in a scene of its own. Agents that arrive get a new target at
// once, so the load stays up for the whole run.
Result RunFollower(const NavBuildInput& input, const std::string& cache, int n, bool far, int frames) {
    Scene scene(5);
    NavWorld& world = scene.GetSystem<NavWorld>();
    // Set before Build, the call that can make use of the file.
    world.cachePath = cache;
    world.Build(input);
    // RunCrowd uses the same seed and also draws a home and then a target per agent, so both start
    // on the same random sequence. Short and far runs differ by one: 700 and 701 for n = 100.
    Random r(uint64_t(n) * 7 + (far ? 1 : 0));
    std::vector<NavAgent*> agents;
    std::vector<vec3> homes;
    for (int i = 0; i < n; ++i) {
        SceneObject* o = scene.CreateObject("Agent");
        homes.push_back(RandomHome(r, world.Mesh()));
        o->transform.SetPosition(homes.back());
        agents.push_back(o->AddComponent<NavAgent>());
        agents.back()->SetDestination(PickTarget(r, homes.back(), far));
    }
    for (int i = 0; i < 60; ++i) scene.Step(kFrame);  // first paths planned
    Result res;
    std::vector<vec3> mark(static_cast<size_t>(n));
    std::vector<int> arrivedSince(static_cast<size_t>(n), 0);
    double total = 0;
    // 300 frames at 1/60 s are the last 5 seconds. Of 600 frames, the positions are marked at
    // frame 300.
    const int markFrame = frames - 300;
    for (int f = 0; f < frames; ++f) {
        // New targets are handed out before t0, so the timing covers the step but not the
        // SetDestination calls.
        for (size_t i = 0; i < agents.size(); ++i)
            if (agents[i]->RemainingDistance() < 0.1f) {
                agents[i]->SetDestination(PickTarget(r, homes[i], far));
                ++res.arrivals;
                arrivedSince[i] = 1;
            }
        // Clearing the flags together with the marks makes arrivedSince mean "arrived during the
        // last 5 seconds". An agent that arrived and came back near its mark is then not taken for
        // stuck.
        if (f == markFrame)
            for (size_t i = 0; i < agents.size(); ++i) mark[i] = agents[i]->GetTransform().Position(), arrivedSince[i] = 0;
        auto t0 = Clock::now();
        scene.Step(kFrame);
        double ms = Ms(t0, Clock::now());
        total += ms;
        res.worstMs = std::max(res.worstMs, ms);
    }
    res.meanMs = total / frames;
    for (size_t i = 0; i < agents.size(); ++i) {
        // Pending paths are tested first, so an agent standing still for lack of a path counts as
        // waiting and not as stuck.
        if (agents[i]->PathPending()) ++res.waiting;
        else if (!arrivedSince[i] && glm::distance(mark[i], agents[i]->GetTransform().Position()) < 1.0f) ++res.stuck;
    }
    return res;
}

// The same procedure as RunFollower, with DetourCrowd moving the agents over a mesh the caller
// owns. The mesh must stay alive until the crowd is freed at the end.
Result RunCrowd(const NavMesh& mesh, int n, bool far, int frames) {
    dtCrowd* crowd = dtAllocCrowd();
    // Room for exactly n agents with a radius of up to 1; those added below have 0.5.
    crowd->init(n, 1.0f, mesh.Detour());
    Random r(uint64_t(n) * 7 + (far ? 1 : 0));
    const dtQueryFilter* filter = crowd->getFilter(0);
    // Half extents of the search box around a target. The 8 units up and down matter for far
    // targets, which come in at y = 0 while the hills reach up to 8 units from it.
    const float ext[3] = {4, 8, 4};
    std::vector<vec3> homes;
    std::vector<vec3> targets(static_cast<size_t>(n));
    auto request = [&](int i) {
        vec3 t = PickTarget(r, homes[size_t(i)], far);
        float p[3];
        dtPolyRef ref = 0;
        mesh.Query()->findNearestPoly(glm::value_ptr(t), ext, filter, &ref, p);
        // Keeps the point snapped to the mesh, not the one drawn, because the arrival test
        // measures the distance to it in three dimensions.
        targets[size_t(i)] = vec3(p[0], p[1], p[2]);
        crowd->requestMoveTarget(i, ref, p);
    };
    for (int i = 0; i < n; ++i) {
        homes.push_back(RandomHome(r, mesh));
        dtCrowdAgentParams ap{};
        ap.radius = 0.5f;
        ap.height = 2.0f;
        ap.maxAcceleration = 8.0f;
        ap.maxSpeed = 3.5f;
        // Both ranges scale with the radius: 0.5 * 12 = 6 units for neighbours and 0.5 * 30 = 15
        // for path optimization.
        ap.collisionQueryRange = ap.radius * 12;
        ap.pathOptimizationRange = ap.radius * 30;
        ap.separationWeight = 2;
        ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                         DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        // A new crowd fills its slots in order, so this agent's index is i, which request and the
        // later loops rely on. Its home has to be stored first, as request reads it.
        crowd->addAgent(glm::value_ptr(homes.back()), &ap);
        request(i);
    }
    for (int i = 0; i < 60; ++i) crowd->update(kFrame, nullptr);
    Result res;
    std::vector<vec3> mark(static_cast<size_t>(n));
    std::vector<int> arrivedSince(static_cast<size_t>(n), 0);
    double total = 0;
    const int markFrame = frames - 300;
    for (int f = 0; f < frames; ++f) {
        for (int i = 0; i < n; ++i) {
            const dtCrowdAgent* a = crowd->getAgent(i);
            // Arrival is within 0.5 units here, against 0.1 in RunFollower.
            if (glm::distance(vec3(a->npos[0], a->npos[1], a->npos[2]), targets[size_t(i)]) < 0.5f) {
                request(i);
                ++res.arrivals;
                arrivedSince[size_t(i)] = 1;
            }
        }
        if (f == markFrame)
            for (int i = 0; i < n; ++i) {
                const float* p = crowd->getAgent(i)->npos;
                mark[size_t(i)] = vec3(p[0], p[1], p[2]);
                arrivedSince[size_t(i)] = 0;
            }
        auto t0 = Clock::now();
        crowd->update(kFrame, nullptr);
        double ms = Ms(t0, Clock::now());
        total += ms;
        res.worstMs = std::max(res.worstMs, ms);
    }
    res.meanMs = total / frames;
    for (int i = 0; i < n; ++i) {
        const dtCrowdAgent* a = crowd->getAgent(i);
        // In these three states the path isn't ready yet, so they are sorted out before the test
        // for stuck agents.
        if (a->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH || a->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
            a->targetState == DT_CROWDAGENT_TARGET_REQUESTING)
            ++res.waiting;
        else if (!arrivedSince[size_t(i)] && glm::distance(mark[size_t(i)], vec3(a->npos[0], a->npos[1], a->npos[2])) < 1.0f)
            ++res.stuck;
    }
    dtFreeCrowd(crowd);
    return res;
}

}  // namespace

int main(int argc, char** argv) {
    // At least 400 frames, so the mark at frames - 300 falls inside the run. Text that isn't a
    // number reads as 0 and also gives 400.
    int frames = argc > 1 ? std::max(400, std::atoi(argv[1])) : 600;
    NavBuildInput input = MakeWorld();
    NavSettings settings;
    // Saving and loading below use the same key, so the file just written matches on load.
    uint64_t key = NavInputHash(input, settings);

    std::printf("world 1280 x 1280, ground 513 x 513, 5000 trees; cell %.2f, tile %d cells\n", settings.cellSize,
                settings.tileCells);
    NavBuildStats single, all;
    auto t0 = Clock::now();
    // The world is built twice for comparison, first on one thread. Only the second result goes
    // into the cache.
    NavMeshData one = BuildNavMeshData(input, settings, 1, &single);
    auto t1 = Clock::now();
    NavMeshData data = BuildNavMeshData(input, settings, 0, &all);
    auto t2 = Clock::now();
    std::string cache = (std::filesystem::temp_directory_path() / "bench_nav.navcache").string(), error;
    if (!SaveNavCache(cache, key, data, error)) std::printf("cache: %s\n", error.c_str());
    auto t3 = Clock::now();
    NavMeshData loaded;
    std::string reason;
    NavCacheResult lr = LoadNavCache(cache, key, loaded, reason);
    NavMesh mesh;
    // Init runs only after a successful load, and t4 is taken after it, so the load row includes
    // making the mesh usable.
    bool ok = lr == NavCacheResult::Loaded && mesh.Init(std::move(loaded), error);
    auto t4 = Clock::now();
    std::printf("\n| step | ms |\n|---|---|\n");
    std::printf("| build, 1 thread | %.0f |\n", Ms(t0, t1));
    std::printf("| build, %u threads | %.0f |\n", std::thread::hardware_concurrency(), Ms(t1, t2));
    std::printf("| cache write (%.1f MB) | %.0f |\n", double(std::filesystem::file_size(cache)) / 1e6, Ms(t2, t3));
    std::printf("| cache load + mesh | %.1f%s |\n", Ms(t3, t4), ok ? "" : " (FAILED)");
    std::printf("tiles %d x %d, %d with polygons, %d polygons\n", all.tilesX, all.tilesZ, all.tilesWithPolys, all.polys);
    // The crowd runs need the mesh loaded from the cache, so a failed load ends here, after the
    // table has shown it.
    if (!ok) return 1;

    std::printf("\n| agents | trips | follower ms/frame (worst) | stuck | waiting | crowd ms/frame (worst) | stuck | waiting |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    for (bool far : {false, true})
        for (int n : {100, 500, 1000, 5000}) {
            Result f = RunFollower(input, cache, n, far, frames);
            Result c = RunCrowd(mesh, n, far, frames);
            std::printf("| %d | %s | %.2f (%.1f) | %d | %d | %.2f (%.1f) | %d | %d |\n", n, far ? "far" : "short", f.meanMs,
                        f.worstMs, f.stuck, f.waiting, c.meanMs, c.worstMs, c.stuck, c.waiting);
            std::fflush(stdout);
        }
    // Removed only now, because each follower run above is given this path.
    std::filesystem::remove(cache);
    return 0;
}
