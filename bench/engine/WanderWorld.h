#pragma once
// The whole-engine benchmark scene: N creatures wandering over a hilly
// 1280 x 1280 terrain, each a kinematic capsule walked by a navigation agent,
// with a sensing sphere of radius 20 that tracks the others from trigger
// events. Everything runs through Scene::Step; the split of the frame is read
// by two scene systems that run first and last in each hook.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/engine/Wanderer.h"
#include "platform/core/Layers.h"
#include "platform/core/Scene.h"

namespace wp {

class Terrain;

struct WanderConfig {
    int creatures = 100;
    uint64_t seed = 1;
    float worldSize = 1280;   // square, centred on the origin
    int terrainVerts = 129;   // per side
    float homeSquare = 0;     // side of the central square homes are drawn from; 0: the whole world
    WanderRules rules;
    std::string navCache;     // the mesh's cache file; empty: build every time
    int buildThreads = 0;     // for the mesh build; 0: every core
    // Trigger sensing's tuning (world units); 0: its own defaults.
    float sensingCell = 0, sensingMargin = 0;
};

// One frame's time, milliseconds, by where it went.
struct FrameSplit {
    double total = 0;
    double physics = 0;     // simulation and trigger events (with their handlers)
    double navigation = 0;  // path planning and agents moving
    double components = 0;  // components' each-frame callbacks
};

// The proof that the work was done, over the counted frames.
struct WanderProof {
    double walkedPerCreature = 0;  // world units
    long trips = 0;
    long reached = 0;
    long gaveUp = 0;               // path failures: not arrived in time
    long cutShort = 0;             // path failures: arrived only near the destination
    double enteredPerCreature = 0; // trigger-entered events
    double meanInside = 0;         // others inside a sphere, now
    int walkingNow = 0;
    int offMesh = 0;               // agents not on the mesh
    int belowGround = 0;           // more than 0.5 below the terrain surface
    float worstBelow = 0;          // deepest below the surface, world units (0: none below)
};

class WanderWorld {
public:
    explicit WanderWorld(const WanderConfig& config);
    ~WanderWorld();
    WanderWorld(const WanderWorld&) = delete;
    WanderWorld& operator=(const WanderWorld&) = delete;

    // One frame of 0.02 s through Scene::Step.
    FrameSplit Step();
    // Starts the proof counts afresh (after the untimed frames).
    void ResetCounts();
    WanderProof Proof() const;

    Scene& GetScene() { return *scene_; }
    const WanderConfig& Config() const { return config_; }
    double NavBuildSeconds() const { return navSeconds_; }
    bool NavFromCache() const { return navFromCache_; }
    int NavPolys() const { return navPolys_; }
    double SetupSeconds() const { return setupSeconds_; }

    struct Marks;

private:
    WanderConfig config_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<Marks> marks_;
    Terrain* terrain_ = nullptr;
    std::vector<Wanderer*> wanderers_;
    std::vector<Senses*> senses_;
    double navSeconds_ = 0;
    bool navFromCache_ = false;
    int navPolys_ = 0;
    double setupSeconds_ = 0;
    // The layer table and collision matrix before this world changed them, put back when it goes.
    Layers::Table savedLayers_;
    std::array<LayerMask, Layers::kCount> savedTouches_{};
    int sensorLayer_ = -1;
    bool savedApart_ = false;
};

// A whole run: warm-up frames, then timed frames.
struct WanderRun {
    std::vector<double> frameMs;
    FrameSplit sum;          // over the timed frames
    WanderProof proof;
    double cpuOverWall = 0;  // process CPU time over wall time, timed frames
    double navBuildSeconds = 0;
    bool navFromCache = false;
    double setupSeconds = 0;
    // Heap bytes in use with the world built and warmed up, over those before it was built.
    double heapBytes = 0;
    // Trigger sensing after the run: candidate pairs, and the bytes its records
    // hold (collider slots and pairs), per creature.
    double candidatesPerCreature = 0;
    double sensingBytesPerCreature = 0;
    // Its work per step, over the timed frames.
    double searchedPerStep = 0, walkedPerStep = 0, checkedPerStep = 0, testedPerStep = 0;

    double Mean() const;
    double Percentile(double p) const;  // 0-100, nearest rank
};

WanderRun RunWander(const WanderConfig& config, int warmupFrames, int timedFrames);

// The height of the benchmark's hills at world (x, z).
float WanderHills(float x, float z);

}  // namespace wp
