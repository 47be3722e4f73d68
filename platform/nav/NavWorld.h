#pragma once
// The scene's navigation: its mesh, the queries on it and every enabled NavAgent.
//
// Where agents move in the frame: in this system's OnFrame, after every
// component's OnFrame, so destinations set in a component's OnFrame are
// planned and walked in the same frame. Paths are planned there too, with a
// budget of search steps per frame (pathIterationsPerFrame); an agent waiting
// for its path reports PathPending() and an infinite remaining distance. Agents
// move only their transform; a kinematic body on the object follows it.
//
// Cache rules: the mesh is built from the scene's Terrain and its static
// colliders marked as navigation obstacles, the first time something needs it
// (an agent or a query), and again after a scene load or a terrain change. With
// a cachePath set, a file there whose key (a hash of all geometry and settings)
// matches is loaded instead of building; a stale or damaged file is logged and
// rebuilt, and the new mesh is written back (to spareCacheFolder when
// cachePath's folder cannot take it).

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/SceneSystem.h"
#include "platform/nav/NavBuildInput.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavSettings.h"

namespace wp {

class NavAgent;
class Scene;

// What the last mesh build did.
struct NavBuildReport {
    bool ok = false;
    bool fromCache = false;
    NavBuildStats stats;
    uint64_t key = 0;
};

class NavWorld : public SceneSystem {
public:
    explicit NavWorld(Scene& scene);
    ~NavWorld() override;

    NavSettings settings;
    std::string cachePath;             // a file path, "" for none; a scene NavSurface's cacheFile replaces it
    // Where the cache goes when cachePath cannot be written (a read-only,
    // installed content folder): a file of the same name in this folder,
    // created when needed, and looked in after cachePath. "" for nowhere; the
    // mesh is then simply rebuilt each run.
    std::string spareCacheFolder;
    int buildThreads = 0;              // 0: every core
    int pathIterationsPerFrame = 20000;  // A* steps per frame for all agents together
    float separationWeight = 1.0f;     // how hard overlapping agents push apart

    // Builds (or loads) the mesh from `input` now, replacing any mesh.
    NavBuildReport Build(const NavBuildInput& input);
    // Builds from the scene's terrain and obstacle colliders now.
    NavBuildReport BuildFromScene();
    // Builds from the scene if there is no mesh yet; false if there still is none.
    bool EnsureMesh();
    // Drops the mesh; the next need rebuilds it from the scene.
    void Invalidate();
    const NavBuildReport& LastBuild() const { return lastBuild_; }
    const NavMesh& Mesh() const { return mesh_; }

    // Nearest point of the mesh within `radius` of `p` (any area).
    NavPoint NearestPoint(vec3 p, float radius);
    // Walking distance from `from` to `to` (see NavMesh::PathLength); negative when off the mesh.
    float PathLength(vec3 from, vec3 to, bool* complete = nullptr);

    int AgentCount() const { return int(agents_.size()); }
    int PendingPaths() const { return int(queue_.size()); }

    void OnFrame(Scene& scene, float frameTime) override;
    void OnSceneLoaded(Scene& scene, int buildIndex) override;

    // For NavAgent.
    void Add(NavAgent* agent);
    void Remove(NavAgent* agent);
    void RequestPath(NavAgent* agent, bool replan = false);
    bool Place(NavAgent* agent, vec3 position);

private:
    // The cache files in the order they are tried: cachePath, then the spare one.
    std::vector<std::string> CachePlaces() const;
    bool LoadCached(uint64_t key, NavBuildReport& report);
    void SaveCached(uint64_t key, const NavMeshData& data);
    void PlanPaths();
    void FinishPlan(NavAgent* agent, const dtPolyRef* path, int n, bool truncated);
    bool StandsAt(const NavAgent* agent, vec3 destination) const;
    void StandStill(NavAgent* agent);  // a path that ends where it stands
    // Moving, once a frame: the separation grid of where everyone stands, then
    // each agent's arrival, its push away from others and its steering.
    struct SeparationGrid {
        std::vector<int> first;       // first agent per hashed cell
        std::vector<int> next;        // next agent in the same cell
        std::vector<vec3> positions;  // agents' positions at the start of the frame
        std::vector<float> radii;     // their radii; negative for an agent off the mesh
        float cell = 2;
        size_t mask = 63;             // table size - 1
        size_t Hash(int cx, int cz) const;
    };
    struct Steering {
        bool walking = false;  // follows its path this frame
        vec3 dir{0};           // towards the next corner, horizontal
        float wantSpeed = 0;
        float toEnd = 1e30f;   // distance left to the end when it is the next corner
    };
    void MoveAgents(float dt);
    void BuildSeparationGrid();
    Steering Arrive(NavAgent* agent, vec3 pos);
    vec3 Separate(size_t slot, NavAgent* agent, vec3 pos, Steering& steering);
    void Shove(NavAgent* agent, vec3 pos, vec3 push, float dt);
    void Steer(NavAgent* agent, vec3 pos, const Steering& steering, vec3 push, float dt);
    void UpdateRemaining(NavAgent* agent, bool force = true);
    void UnplaceAll();

    Scene& scene_;
    NavMesh mesh_;
    NavBuildReport lastBuild_;
    bool buildTried_ = false;

    std::vector<NavAgent*> agents_;
    std::deque<NavAgent*> queue_;  // agents waiting for a path, first come first served
    dtNavMeshQuery* planner_ = nullptr;  // for the sliced path searches
    NavAgent* planning_ = nullptr;  // agent whose search is in progress
    dtPolyRef planEndRef_ = 0;
    vec3 planEnd_{0};
    vec3 planFor_{0};  // the destination the search in progress was started for
    std::vector<dtPolyRef> pathBuffer_;
    SeparationGrid grid_;
};

}  // namespace wp
