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
#include "platform/core/Math.h"
#include "platform/nav/NavBuildInput.h"
#include "platform/nav/NavCorridor.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavSettings.h"

namespace wp {

class NavAgent;
class Scene;
class Transform;

// What the last mesh build did.
struct NavBuildReport {
    bool ok = false;
    bool fromCache = false;
    NavBuildStats stats;
    uint64_t key = 0;
};

// What the agents asked of the mesh, counted since the world was made (for
// benchmarks and tests; nothing reads them back to decide anything).
struct NavCounters {
    uint64_t requests = 0;      // destinations handed to the world
    // paths planned: the end looked up, then searched for unless it lies in the start's polygon
    uint64_t searches = 0;
    uint64_t retargets = 0;     // path ends slid to a destination close by
    uint64_t standStills = 0;   // destinations where the agent stands
    uint64_t surfaceMoves = 0;  // walks along the surface (agent or path end)
    uint64_t surfaceSearches = 0;  // of those, the ones that left their polygon and needed Detour's search
    uint64_t cornerLookups = 0; // straight-path corner searches
    uint64_t nearestLookups = 0;  // nearest-polygon searches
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
    const NavCounters& Counters() const { return counters_; }

    void OnFrame(Scene& scene, float frameTime) override;
    void OnSceneLoaded(Scene& scene, int buildIndex) override;

    // For NavAgent.
    void Add(NavAgent* agent);
    void Remove(NavAgent* agent);
    void RequestPath(NavAgent* agent);
    void ForgetPath(NavAgent* agent);
    bool WarpAgent(NavAgent* agent, vec3 position);

private:
    friend class NavAgent;

    // An agent's state the frame reads and writes, one per slot, so the frame
    // walks memory in order and reads an agent's component only in frames it
    // goes somewhere or still moves. A standing agent costs its transform's
    // change stamp and its place in the separation grid.
    struct Tuning {  // the agent's fields, copied in those frames and on each of its calls
        float speed = 0, acceleration = 0, angularSpeed = 0, stoppingDistance = 0, radius = 0;
    };
    struct Motion {
        Transform* transform = nullptr;
        uint64_t writtenStamp = 0;  // the transform's change stamp just after the agent last put it
        vec3 lastWritten{0};        // where the agent last put its transform
        vec3 velocity{0};           // the movement in the last frame, units per second
        vec3 moveDir{0};            // horizontal steering velocity kept between frames
        Tuning tuning;
        float remaining = 0;
        bool placed = false;
        bool hasPath = false;
        bool pathPending = false;
        bool pathIncomplete = false;  // planned only part of the way; plan on near its end
        bool arrived = false;         // reached the end; stays so (only pushed aside) until a new path
        bool endVisible = false;      // the last corner is the end of the path
        bool queued = false;
        bool standing = false;        // its path is where it stands (told to stop there)
        bool fresh = true;            // added since the last frame: its fields are read then
    };
    // The rest of following a path, by slot: read on the frames it walks.
    struct Route {
        vec3 corners[4]{};          // the next corners of the path, from the last frame
        int cornerCount = 0;
        dtPolyRef cornersPoly = 0;  // the polygon the corners were found from
        float cornersRest = 0;      // path length beyond the first corner
        int cornersAge = 0;         // frames since the corners were found
        vec3 faced{0};              // the heading it has fully turned to (zero: still turning)
        quat facedRotation{1, 0, 0, 0};  // the rotation it wrote then
        vec3 plannedFor{0};         // the destination the current path was planned for
        vec3 pathEnd{0};            // the end of the current path
    };
    const Motion& MotionOf(const NavAgent* agent) const;
    const Route& RouteOf(const NavAgent* agent) const;

    // The cache files in the order they are tried: cachePath, then the spare one.
    std::vector<std::string> CachePlaces() const;
    bool LoadCached(uint64_t key, NavBuildReport& report);
    void SaveCached(uint64_t key, const NavMeshData& data);
    void Request(size_t slot, bool replan);
    void Queue(size_t slot, bool first);
    void Unqueue(size_t slot);
    void PlanPaths();
    void StartPlan(NavAgent* agent, int& budget);
    void FinishPlan(size_t slot, const dtPolyRef* path, int n, bool truncated);
    bool StandsAt(size_t slot, vec3 destination) const;
    void StandStill(size_t slot);  // a path that ends where it stands
    bool Place(size_t slot, vec3 position);
    void Tune(size_t slot);
    void PutTransform(size_t slot, vec3 p, const quat* rotation = nullptr);
    // Moving, once a frame: the separation grid of where everyone stands, then
    // each agent's arrival, its push away from others and its steering.
    struct SeparationGrid {
        std::vector<int> first;       // first agent per hashed cell
        std::vector<int> next;        // next agent in the same cell
        std::vector<uint8_t> crowd;   // agents per hashed cell: 0, 1 or 2 for more
        std::vector<uint32_t> cellOf; // by slot: its hashed cell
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
    void FollowMoves();
    void MoveAgents(float dt);
    void BuildSeparationGrid();
    Steering Arrive(size_t slot, vec3 pos);
    vec3 Separate(size_t slot, vec3 pos, Steering& steering);
    void Shove(size_t slot, vec3 pos, vec3 push, float dt);
    void Steer(size_t slot, vec3 pos, const Steering& steering, vec3 push, float dt);
    void UpdateRemaining(size_t slot, bool force = true);
    // The path's end slid within its last polygon: the corners before it hold.
    void EndMoved(size_t slot);
    void UnplaceAll();

    Scene& scene_;
    NavMesh mesh_;
    NavBuildReport lastBuild_;
    bool buildTried_ = false;

    // By slot: an agent's slot is its index in each.
    std::vector<NavAgent*> agents_;
    std::vector<Motion> motion_;
    std::vector<Route> routes_;
    std::vector<NavCorridor> corridors_;
    std::deque<NavAgent*> queue_;  // agents waiting for a path, first come first served
    dtNavMeshQuery* planner_ = nullptr;  // for the sliced path searches
    NavAgent* planning_ = nullptr;  // agent whose search is in progress
    dtPolyRef planEndRef_ = 0;
    vec3 planEnd_{0};
    vec3 planFor_{0};  // the destination the search in progress was started for
    std::vector<dtPolyRef> pathBuffer_;
    SeparationGrid grid_;
    NavCounters counters_;
};

}  // namespace wp
