#include "platform/nav/NavWorld.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

#include <DetourCommon.h>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavGather.h"
#include "platform/nav/NavMeshCache.h"

namespace wp {

namespace {

constexpr int kCorridorPolys = 1024;  // per agent; longer trips are planned in parts
constexpr int kPlannerNodes = 32768;
constexpr float kSeparationCell = 2.0f;
constexpr float kFacedCos = 0.99999f;  // headings closer than about 0.25 degrees count as faced
constexpr float kRetargetDistance = 1.0f;  // smaller destination moves slide the path end along
// A destination this close to where the agent stands (across, and up or down) needs no path.
constexpr float kStandDistance = 0.1f, kStandHeight = 0.5f;
const vec3 kPlaceExtents(2, 4, 2);
const vec3 kFarPlaceExtents(10, 20, 10);
const vec3 kTargetExtents(4, 8, 4);
const vec3 kFarTargetExtents(32, 64, 32);

vec3 V(const float* p) { return vec3(p[0], p[1], p[2]); }

float HorizontalLength(vec3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

// std::floor without SSE4.1 is a library call; world coordinates fit an int.
int FloorToInt(float v) {
    int i = int(v);
    return i - (v < float(i));
}

}  // namespace

NavWorld::NavWorld(Scene& scene) : scene_(scene), pathBuffer_(kCorridorPolys) {}

NavWorld::~NavWorld() {
    for (size_t i = 0; i < agents_.size(); ++i) {
        NavAgent* a = agents_[i];
        a->pendingOutside_ = motion_[i].pathPending;
        a->pathEndOutside_ = routes_[i].pathEnd;
        a->world_ = nullptr;
        a->slot_ = -1;
    }
    dtFreeNavMeshQuery(planner_);
}

// ---- the mesh -------------------------------------------------------------

NavBuildReport NavWorld::Build(const NavBuildInput& input) {
    NavBuildReport report;
    report.key = NavInputHash(input, settings);
    buildTried_ = true;
    UnplaceAll();
    // Settings set by code that no scene file could hold build nothing, and
    // leave the cache file alone.
    if (std::vector<std::string> bad = RecordOutOfRange(settings); !bad.empty()) {
        for (const std::string& b : bad) Log::Error("nav: settings " + b + "; no navigation mesh");
        mesh_.Clear();
        dtFreeNavMeshQuery(planner_);
        planner_ = nullptr;
        lastBuild_ = report;
        return report;
    }

    NavMeshData data;
    std::string error;
    LoadCached(report.key, report);
    if (!report.ok) {
        data = BuildNavMeshData(input, settings, buildThreads, &report.stats);
        for (const std::string& e : data.errors) Log::Error("nav: " + e);
        // Nothing built and a reason why (a world too fine for its size): no mesh, and no cache of none.
        if (data.tiles.empty() && !data.errors.empty()) {
            mesh_.Clear();
        } else {
            // The tiles go to Detour; the cache is written from the data first.
            SaveCached(report.key, data);
            if (mesh_.Init(std::move(data), error)) report.ok = true;
            else Log::Error("nav: " + error);
        }
    }

    dtFreeNavMeshQuery(planner_);
    planner_ = nullptr;
    if (report.ok) {
        planner_ = dtAllocNavMeshQuery();
        if (!planner_ || dtStatusFailed(planner_->init(mesh_.Detour(), kPlannerNodes))) {
            Log::Error("nav: out of memory for path planning");
            dtFreeNavMeshQuery(planner_);
            planner_ = nullptr;
            report.ok = false;
        }
    }
    lastBuild_ = report;
    for (size_t i = 0; i < agents_.size(); ++i) Place(i, motion_[i].transform->Position());
    return report;
}

std::vector<std::string> NavWorld::CachePlaces() const {
    std::vector<std::string> places;
    if (cachePath.empty()) return places;
    places.push_back(cachePath);
    if (!spareCacheFolder.empty())
        places.push_back((std::filesystem::path(spareCacheFolder) / std::filesystem::path(cachePath).filename()).string());
    return places;
}

bool NavWorld::LoadCached(uint64_t key, NavBuildReport& report) {
    for (const std::string& place : CachePlaces()) {
        NavMeshData data;
        std::string reason, error;
        NavCacheResult r = LoadNavCache(place, key, data, reason);
        if (r == NavCacheResult::Loaded) {
            if (mesh_.Init(std::move(data), error)) {
                report.ok = report.fromCache = true;
                report.stats.tilesWithPolys = mesh_.TileCount();
                report.stats.polys = mesh_.PolyCount();
                return true;
            }
            Log::Error("nav: cache " + place + " is damaged (" + error + "), rebuilding");
        } else if (r == NavCacheResult::Stale) {
            Log::Debug("nav: cache " + place + " is stale (" + reason + "), rebuilding");
        } else if (r == NavCacheResult::Damaged) {
            Log::Error("nav: cache " + place + " is damaged (" + reason + "), rebuilding");
        }
    }
    return false;
}

// The first place that takes the file keeps it. A content folder that cannot
// be written is no fault when the spare folder takes it instead.
void NavWorld::SaveCached(uint64_t key, const NavMeshData& data) {
    std::string refused;
    for (const std::string& place : CachePlaces()) {
        std::string error;
        if (place != cachePath) {
            std::error_code ec;
            std::filesystem::create_directories(std::filesystem::path(place).parent_path(), ec);
        }
        if (SaveNavCache(place, key, data, error)) {
            if (!refused.empty()) Log::Debug("nav: " + refused + "; kept in " + place + " instead");
            return;
        }
        refused += (refused.empty() ? "" : "; ") + error;
    }
    if (!refused.empty()) Log::Error("nav: " + refused);
}

NavBuildReport NavWorld::BuildFromScene() {
    NavBuildInput input;
    std::string error, sceneCache;
    if (!GatherNavInput(scene_, input, settings, sceneCache, error)) {
        Log::Debug("nav: no navigation mesh (" + error + ")");
        buildTried_ = true;
        lastBuild_ = {};
        return lastBuild_;
    }
    // A scene's own cache file holds that scene's mesh only: the system lives
    // on across loads, and a later scene that names none (the menu after the
    // game) would find the file stale and write its own mesh over it.
    if (sceneCache.empty()) return Build(input);
    std::string codeCache = std::exchange(cachePath, sceneCache);
    NavBuildReport report = Build(input);
    cachePath = std::move(codeCache);
    return report;
}

bool NavWorld::EnsureMesh() {
    if (mesh_.Ready() && planner_) return true;
    if (buildTried_) return false;
    return BuildFromScene().ok;
}

void NavWorld::Invalidate() {
    UnplaceAll();
    mesh_.Clear();
    dtFreeNavMeshQuery(planner_);
    planner_ = nullptr;
    buildTried_ = false;
}

void NavWorld::OnSceneLoaded(Scene&, int) { Invalidate(); }

NavPoint NavWorld::NearestPoint(vec3 p, float radius) {
    if (!EnsureMesh()) return {};
    return mesh_.NearestPoint(p, radius);
}

float NavWorld::PathLength(vec3 from, vec3 to, bool* complete) {
    if (complete) *complete = false;
    if (!EnsureMesh()) return -1;
    return mesh_.PathLength(from, to, complete);
}

// ---- agents joining and leaving -------------------------------------------

const NavWorld::Motion& NavWorld::MotionOf(const NavAgent* a) const { return motion_[size_t(a->slot_)]; }
const NavWorld::Route& NavWorld::RouteOf(const NavAgent* a) const { return routes_[size_t(a->slot_)]; }

void NavWorld::Add(NavAgent* a) {
    if (a->world_ == this) return;
    a->world_ = this;
    a->slot_ = int(agents_.size());
    agents_.push_back(a);
    Motion& m = motion_.emplace_back();
    m.transform = &a->GetTransform();
    m.pathPending = a->hasDestination_;
    routes_.emplace_back().pathEnd = a->pathEndOutside_;
    corridors_.emplace_back().Init(kCorridorPolys);
    const size_t i = agents_.size() - 1;
    Tune(i);
    if (mesh_.Ready()) Place(i, m.transform->Position());
}

void NavWorld::Remove(NavAgent* a) {
    if (a->world_ != this) return;
    const size_t slot = size_t(a->slot_);
    if (motion_[slot].queued) queue_.erase(std::find(queue_.begin(), queue_.end(), a));
    if (planning_ == a) planning_ = nullptr;
    a->pathEndOutside_ = routes_[slot].pathEnd;
    a->pendingOutside_ = false;
    a->hasDestination_ = false;
    const size_t last = agents_.size() - 1;
    if (slot != last) {
        agents_[slot] = agents_[last];
        motion_[slot] = motion_[last];
        routes_[slot] = routes_[last];
        std::swap(corridors_[slot], corridors_[last]);
        agents_[slot]->slot_ = int(slot);
    }
    agents_.pop_back();
    motion_.pop_back();
    routes_.pop_back();
    corridors_.pop_back();
    a->world_ = nullptr;
    a->slot_ = -1;
}

void NavWorld::Tune(size_t i) {
    const NavAgent* a = agents_[i];
    motion_[i].tuning = {a->speed, a->acceleration, a->angularSpeed, a->stoppingDistance, a->radius};
}

void NavWorld::PutTransform(size_t i, vec3 p, const quat* rotation) {
    Motion& m = motion_[i];
    if (rotation) m.transform->SetPositionAndRotation(p, *rotation);
    else m.transform->SetPosition(p);
    m.lastWritten = p;
    m.writtenStamp = m.transform->ChangeStamp();
}

bool NavWorld::Place(size_t i, vec3 position) {
    Motion& m = motion_[i];
    m.placed = false;
    m.hasPath = false;
    m.standing = false;
    routes_[i].cornerCount = 0;
    if (!mesh_.Ready()) return false;
    ++counters_.nearestLookups;
    NavPoint p = mesh_.NearestInBox(position, kPlaceExtents);
    if (!p.found) ++counters_.nearestLookups, p = mesh_.NearestInBox(position, kFarPlaceExtents);
    if (!p.found) return false;
    corridors_[i].Reset(p.poly, p.point);
    PutTransform(i, p.point);
    m.placed = true;
    if (agents_[i]->hasDestination_) Request(i, true);
    return true;
}

bool NavWorld::WarpAgent(NavAgent* a, vec3 position) {
    const size_t i = size_t(a->slot_);
    Tune(i);
    motion_[i].moveDir = motion_[i].velocity = vec3(0);
    return Place(i, position);
}

void NavWorld::UnplaceAll() {
    queue_.clear();
    planning_ = nullptr;
    for (size_t i = 0; i < agents_.size(); ++i) {
        Motion& m = motion_[i];
        m.queued = false;
        m.placed = false;
        m.hasPath = false;
        m.standing = false;
        m.pathPending = agents_[i]->hasDestination_;
    }
}

// ---- destinations -------------------------------------------------------------

void NavWorld::RequestPath(NavAgent* a) {
    const size_t i = size_t(a->slot_);
    Tune(i);
    Request(i, false);
}

void NavWorld::ForgetPath(NavAgent* a) {
    const size_t i = size_t(a->slot_);
    Tune(i);
    Motion& m = motion_[i];
    m.hasPath = false;
    m.pathPending = false;
    m.pathIncomplete = false;
    m.standing = false;
    m.remaining = 0;
    // A search under way would hand it a path after all. (A queued one is
    // passed over when its turn comes, as it has no destination.)
    if (planning_ == a) planning_ = nullptr;
}

void NavWorld::Queue(size_t i, bool first) {
    Motion& m = motion_[i];
    if (m.queued) return;
    if (first) queue_.push_front(agents_[i]);
    else queue_.push_back(agents_[i]);
    m.queued = true;
}

void NavWorld::Unqueue(size_t i) {
    if (!motion_[i].queued) return;
    queue_.erase(std::find(queue_.begin(), queue_.end(), agents_[i]));
    motion_[i].queued = false;
}

void NavWorld::Request(size_t i, bool replan) {
    ++counters_.requests;
    NavAgent* a = agents_[i];
    Motion& m = motion_[i];
    Route& r = routes_[i];
    NavCorridor& c = corridors_[i];
    const vec3 destination = a->destination_;
    // Asked to go where it stands (a creature stopping to bite): it stands, without planning.
    if (!replan && m.placed && StandsAt(i, destination)) {
        StandStill(i);
        return;
    }
    // A search already under way for nearly this destination goes on; its end is slid there after.
    if (!replan && planning_ == a && glm::distance(destination, planFor_) < kRetargetDistance) return;
    // Small moves of the destination (a chased target) slide the path's end.
    if (!replan && m.placed && m.hasPath && !m.pathPending && !m.pathIncomplete &&
        glm::distance(destination, r.plannedFor) < kRetargetDistance) {
        ++counters_.surfaceMoves;
        const dtPolyRef lastPoly = c.LastPoly();
        if (c.MoveTarget(destination, *mesh_.Query(), mesh_.Filter(), &counters_.surfaceSearches)) {
            ++counters_.retargets;
            r.plannedFor = destination;
            r.pathEnd = c.Target();
            m.arrived = false;
            m.standing = false;
            // Still in the same last polygon: the corners before the end hold.
            if (c.LastPoly() == lastPoly && r.cornerCount > 0) EndMoved(i);
            else UpdateRemaining(i);
            return;
        }
    }
    m.pathPending = true;
    m.standing = false;
    if (planning_ == a) {  // its search is for an older destination: start again, first in line
        planning_ = nullptr;
        Queue(i, true);
        return;
    }
    Queue(i, false);
}

bool NavWorld::StandsAt(size_t i, vec3 destination) const {
    const vec3 here = corridors_[i].Position();
    return HorizontalLength(destination - here) < kStandDistance && std::abs(destination.y - here.y) < kStandHeight;
}

void NavWorld::StandStill(size_t i) {
    ++counters_.standStills;
    Motion& m = motion_[i];
    Route& r = routes_[i];
    NavCorridor& c = corridors_[i];
    Unqueue(i);
    if (planning_ == agents_[i]) planning_ = nullptr;
    const dtPolyRef here = c.FirstPoly();
    const vec3 at = c.Position();
    c.SetPath(at, &here, 1);
    m.hasPath = true;
    m.pathPending = false;
    m.pathIncomplete = false;
    r.plannedFor = agents_[i]->destination_;
    r.pathEnd = at;
    m.arrived = false;
    if (m.standing) {
        // Told again to stop where it stands (each frame of a bite): the path
        // to itself has no corners, as the last look found.
        r.cornerCount = 0;
        r.cornersAge = 0;
        r.cornersPoly = here;
        r.cornersRest = 0;
        m.endVisible = false;
        m.remaining = 0;
        return;
    }
    UpdateRemaining(i, true);
    m.standing = r.cornerCount == 0;
}

// ---- path planning ----------------------------------------------------------

void NavWorld::PlanPaths() {
    int budget = pathIterationsPerFrame;
    while (budget > 0) {
        if (!planning_) {
            if (queue_.empty()) break;
            NavAgent* a = queue_.front();
            queue_.pop_front();
            motion_[size_t(a->slot_)].queued = false;
            StartPlan(a, budget);
            if (!planning_) continue;
        }
        int done = 0;
        dtStatus s = planner_->updateSlicedFindPath(budget, &done);
        budget -= std::max(done, 1);
        if (dtStatusInProgress(s)) continue;
        int n = 0;
        dtStatus f = planner_->finalizeSlicedFindPath(pathBuffer_.data(), &n, kCorridorPolys);
        bool truncated = dtStatusDetail(s, DT_OUT_OF_NODES) || dtStatusDetail(f, DT_OUT_OF_NODES) ||
                         dtStatusDetail(f, DT_BUFFER_TOO_SMALL) || n >= kCorridorPolys;
        const size_t i = size_t(planning_->slot_);
        planning_ = nullptr;
        if (dtStatusFailed(f) || n == 0) {
            dtPolyRef startRef = corridors_[i].FirstPoly();
            FinishPlan(i, &startRef, 1, false);
        } else {
            FinishPlan(i, pathBuffer_.data(), n, truncated);
        }
    }
}

// Looks up the end of the agent's path and starts the search there, or
// finishes at once when there is nothing to search.
void NavWorld::StartPlan(NavAgent* a, int& budget) {
    const size_t i = size_t(a->slot_);
    if (!motion_[i].placed || !a->hasDestination_) return;  // planned once placed
    const NavCorridor& c = corridors_[i];
    dtPolyRef startRef = c.FirstPoly();
    vec3 startPos = c.Position();
    planEndRef_ = 0;
    planFor_ = a->destination_;
    ++counters_.searches, ++counters_.nearestLookups;
    NavPoint end = mesh_.NearestInBox(a->destination_, kTargetExtents);
    if (!end.found) ++counters_.nearestLookups, end = mesh_.NearestInBox(a->destination_, kFarTargetExtents);
    --budget;
    if (!end.found) {  // nowhere near the mesh: stand where it is
        FinishPlan(i, &startRef, 1, false);
        return;
    }
    planEndRef_ = end.poly;
    planEnd_ = end.point;
    if (end.poly == startRef ||
        dtStatusFailed(planner_->initSlicedFindPath(startRef, end.poly, glm::value_ptr(startPos),
                                                    glm::value_ptr(end.point), &mesh_.Filter()))) {
        FinishPlan(i, &startRef, 1, false);
        return;
    }
    planning_ = a;
}

void NavWorld::FinishPlan(size_t i, const dtPolyRef* path, int n, bool truncated) {
    NavAgent* a = agents_[i];
    Motion& m = motion_[i];
    Route& r = routes_[i];
    NavCorridor& c = corridors_[i];
    // The agent may have drifted a little while it waited: start the path where it stands.
    dtPolyRef current = c.FirstPoly();
    int skip = 0;
    while (skip < n && path[skip] != current) ++skip;
    if (skip == n) {  // wandered off the planned start: plan again from here
        Queue(i, true);
        return;
    }
    path += skip;
    n -= skip;
    vec3 target;
    if (path[n - 1] == planEndRef_) {
        target = planEnd_;
    } else {
        // Cannot get there (or not yet): aim for the nearest point of the last polygon reached.
        float cp[3];
        mesh_.Query()->closestPointOnPoly(path[n - 1], glm::value_ptr(a->destination_), cp, nullptr);
        target = V(cp);
    }
    c.SetPath(target, path, n);
    m.hasPath = true;
    m.pathPending = false;
    m.standing = false;
    m.pathIncomplete = truncated && path[n - 1] != planEndRef_;
    r.plannedFor = a->destination_;
    r.pathEnd = target;
    m.arrived = false;
    // The destination moved a little while the search ran: slide the end along.
    if (path[n - 1] == planEndRef_ && a->destination_ != planFor_) {
        ++counters_.surfaceMoves;
        if (c.MoveTarget(a->destination_, *mesh_.Query(), mesh_.Filter(), &counters_.surfaceSearches))
            r.pathEnd = c.Target();
    }
    planEndRef_ = 0;
    UpdateRemaining(i);
}

void NavWorld::EndMoved(size_t i) {
    Route& r = routes_[i];
    Motion& m = motion_[i];
    const NavCorridor& c = corridors_[i];
    const int n = r.cornerCount;
    if (m.endVisible) r.corners[n - 1] = c.Target();
    float rest = 0;
    for (int k = 1; k < n; ++k) rest += glm::distance(r.corners[k - 1], r.corners[k]);
    if (!m.endVisible) rest += glm::distance(r.corners[n - 1], c.Target());
    r.cornersRest = rest;
    m.remaining = glm::distance(c.Position(), r.corners[0]) + rest;
}

void NavWorld::UpdateRemaining(size_t i, bool force) {
    Motion& m = motion_[i];
    Route& r = routes_[i];
    const NavCorridor& c = corridors_[i];
    // The corners hold while the agent stays in one polygon short of the first
    // corner; they are looked up again on a new polygon and every few frames.
    vec3 here = c.Position();
    if (!force && r.cornerCount > 0 && r.cornersPoly == c.FirstPoly() && ++r.cornersAge < 8 &&
        HorizontalLength(r.corners[0] - here) > 0.25f) {
        m.remaining = glm::distance(here, r.corners[0]) + r.cornersRest;
        return;
    }
    r.cornersAge = 0;
    r.cornersPoly = c.FirstPoly();
    float verts[4 * 3];
    unsigned char flags[4];
    dtPolyRef polys[4];
    ++counters_.cornerLookups;
    int n = c.FindCorners(verts, flags, polys, 4, *mesh_.Query());
    float length = 0;
    for (int k = 0; k < n; ++k) {
        r.corners[k] = V(verts + k * 3);
        length += glm::distance(k == 0 ? here : r.corners[k - 1], r.corners[k]);
    }
    r.cornerCount = n;
    m.endVisible = n > 0 && (flags[n - 1] & DT_STRAIGHTPATH_END);
    // Beyond the corners seen, at least the straight line to the end remains.
    if (n > 0 && !m.endVisible) length += glm::distance(r.corners[n - 1], c.Target());
    m.remaining = length;
    r.cornersRest = n > 0 ? length - glm::distance(here, r.corners[0]) : 0;
}

// ---- moving -----------------------------------------------------------------

void NavWorld::OnFrame(Scene&, float frameTime) {
    if (agents_.empty() || !EnsureMesh()) return;
    FollowMoves();
    PlanPaths();
    MoveAgents(frameTime);
}

// Reads the fields of the agents that go somewhere, are still moving or were
// just added (a caller may set them after adding the component), so the grid
// and the steering see this frame's values. An agent moved by someone else (a
// teleport) stands on the mesh where it was put.
void NavWorld::FollowMoves() {
    for (size_t i = 0; i < agents_.size(); ++i) {
        Motion& m = motion_[i];
        if (m.fresh || m.pathPending || (m.hasPath && !m.arrived) || m.moveDir != vec3(0)) {
            Tune(i);
            m.fresh = false;
        }
        // Untouched since the agent last put it: nothing to look at.
        if (m.placed && m.transform->ChangeStamp() == m.writtenStamp) continue;
        vec3 p = m.transform->Position();
        if (!m.placed || HorizontalLength(p - m.lastWritten) > 0.5f || std::abs(p.y - m.lastWritten.y) > 4.0f)
            Place(i, p);
    }
}

// ---- the separation grid ------------------------------------------------------

size_t NavWorld::SeparationGrid::Hash(int cx, int cz) const {
    return size_t((uint32_t(cx) * 73856093u) ^ (uint32_t(cz) * 19349663u)) & mask;
}

void NavWorld::BuildSeparationGrid() {
    SeparationGrid& g = grid_;
    const size_t n = agents_.size();
    // Eight cells per agent: few agents share one by chance, and the crowd
    // table that lets a search skip empty cells stays small.
    size_t tableSize = 64;
    while (tableSize < n * 8) tableSize *= 2;
    g.mask = tableSize - 1;
    g.first.assign(tableSize, -1);
    g.crowd.assign(tableSize, 0);
    g.next.assign(n, -1);
    g.cellOf.resize(n);
    g.positions.resize(n);
    g.radii.resize(n);
    // Packed beside each other, so the neighbour loop reads no agent; an agent
    // off the mesh gets a negative radius and stays out of the grid.
    float widest = 0;
    for (size_t i = 0; i < n; ++i) {
        g.positions[i] = corridors_[i].Position();
        g.radii[i] = motion_[i].placed ? std::max(motion_[i].tuning.radius, 0.0f) : -1.0f;
        widest = std::max(widest, g.radii[i]);
    }
    // Cells at least twice the widest reach, so every agent within reach of a
    // point lies in the 2 x 2 block of cells nearest to it.
    g.cell = std::max(kSeparationCell, 4 * widest);
    for (size_t i = 0; i < n; ++i) {
        if (g.radii[i] < 0) continue;
        size_t h = g.Hash(FloorToInt(g.positions[i].x / g.cell), FloorToInt(g.positions[i].z / g.cell));
        g.next[i] = g.first[h];
        g.first[h] = int(i);
        g.cellOf[i] = uint32_t(h);
        if (g.crowd[h] < 2) ++g.crowd[h];
    }
}

// ---- one agent's frame ------------------------------------------------------------

NavWorld::Steering NavWorld::Arrive(size_t i, vec3 pos) {
    Motion& m = motion_[i];
    const Route& r = routes_[i];
    Steering s;
    if (m.hasPath && !m.pathPending && !m.arrived &&
        (r.cornerCount == 0 || m.remaining <= std::max(m.tuning.stoppingDistance, 0.001f))) {
        m.arrived = true;  // stands from here on: no braking run past the end
        m.moveDir = vec3(0);
    }
    s.walking = m.hasPath && !m.pathPending && !m.arrived;
    if (s.walking) {
        vec3 to = r.corners[0] - pos;
        if (HorizontalLength(to) < 0.01f && r.cornerCount > 1) to = r.corners[1] - pos;
        float len = HorizontalLength(to);
        if (len > 1e-5f) s.dir = vec3(to.x / len, 0, to.z / len);
        s.wantSpeed = m.tuning.speed;
        if (m.endVisible) {
            float left = m.remaining - m.tuning.stoppingDistance;
            s.wantSpeed = std::min(s.wantSpeed, std::sqrt(2.0f * m.tuning.acceleration * left));
            // The last step lands on the end as seen from above: the agent moves
            // level, and the end may lie a little off the mesh's height (a
            // destination on the ground under it), which the path length counts.
            // Stepping by that length would overshoot the end and swing about it.
            if (r.cornerCount == 1) s.toEnd = HorizontalLength(r.corners[0] - pos) - m.tuning.stoppingDistance;
        }
    } else if (!m.pathPending) {
        m.moveDir = vec3(0);  // no path or arrived: it stands
    }
    return s;
}

vec3 NavWorld::Separate(size_t i, vec3 pos, Steering& s) {
    vec3 push(0);
    Motion& m = motion_[i];
    if (separationWeight <= 0 || m.pathPending) return push;
    const SeparationGrid& g = grid_;
    // The block's first cell.
    int cx = FloorToInt(pos.x / g.cell - 0.5f), cz = FloorToInt(pos.z / g.cell - 0.5f);
    size_t buckets[4] = {g.Hash(cx, cz), g.Hash(cx + 1, cz), g.Hash(cx, cz + 1), g.Hash(cx + 1, cz + 1)};
    for (int k = 0; k < 4; ++k) {
        // Two cells of the block may share a bucket: walk it once.
        if ((k > 0 && buckets[k] == buckets[0]) || (k > 1 && buckets[k] == buckets[1]) ||
            (k > 2 && buckets[k] == buckets[2]))
            continue;
        // Nobody there, or only itself: nothing to read (a small table, mostly in the cache).
        const uint8_t crowd = g.crowd[buckets[k]];
        if (crowd == 0 || (crowd == 1 && buckets[k] == g.cellOf[i])) continue;
        for (int j = g.first[buckets[k]]; j >= 0; j = g.next[size_t(j)]) {
            if (size_t(j) == i) continue;
            vec3 d = pos - g.positions[size_t(j)];
            d.y = 0;
            float reach = m.tuning.radius + g.radii[size_t(j)];
            float dist2 = d.x * d.x + d.z * d.z;
            if (dist2 >= reach * reach) continue;
            float dist = std::sqrt(dist2);
            // Another is in the way within reach of its end: it is as close as it gets.
            if (s.walking && m.endVisible && m.remaining < m.tuning.stoppingDistance + reach) {
                m.arrived = true;
                m.remaining = 0;
                m.moveDir = vec3(0);
                s.walking = false;
            }
            // Exactly on top of each other: part by slot order.
            vec3 away = dist > 1e-4f ? d / dist : (j < int(i) ? vec3(1, 0, 0) : vec3(-1, 0, 0));
            push += away * (1.0f - dist / reach);
        }
    }
    return push;
}

void NavWorld::Shove(size_t i, vec3 pos, vec3 push, float dt) {
    Motion& m = motion_[i];
    // Pushed aside while standing: a plain shove, no speed build-up.
    vec3 shove = push * (separationWeight * m.tuning.speed * dt);
    float len = HorizontalLength(shove), most = m.tuning.speed * dt;
    if (len > most) shove *= most / len;
    ++counters_.surfaceMoves;
    corridors_[i].MovePosition(pos + shove, *mesh_.Query(), mesh_.Filter(), &counters_.surfaceSearches);
    vec3 p = corridors_[i].Position();
    PutTransform(i, p);
    m.velocity = (p - pos) / dt;
}

void NavWorld::Steer(size_t i, vec3 pos, const Steering& s, vec3 push, float dt) {
    Motion& m = motion_[i];
    const Tuning& t = m.tuning;
    vec3 want = s.dir * s.wantSpeed + push * (separationWeight * t.speed);
    float wantLen = HorizontalLength(want);
    if (wantLen > t.speed && wantLen > 0) want *= t.speed / wantLen, wantLen = t.speed;

    // Speed changes at the acceleration; the heading follows the path at once.
    float speedNow = HorizontalLength(m.moveDir);
    float speedNext = MoveTowards(speedNow, wantLen, t.acceleration * dt);
    vec3 heading = wantLen > 1e-5f ? want / wantLen : (speedNow > 1e-5f ? m.moveDir / speedNow : vec3(0));
    m.moveDir = heading * speedNext;
    float stepLen = speedNext * dt;
    if (stepLen > s.toEnd) stepLen = std::max(s.toEnd, 0.0f);  // land on the end, not past it
    if (stepLen <= 0) {
        m.velocity = vec3(0);
        if (s.walking) UpdateRemaining(i);
        return;
    }

    vec3 target = pos + heading * stepLen;
    ++counters_.surfaceMoves;
    corridors_[i].MovePosition(target, *mesh_.Query(), mesh_.Filter(), &counters_.surfaceSearches);
    vec3 p = corridors_[i].Position();
    Transform& tr = *m.transform;
    // Read before moving: a moved transform recomputes its world placement when read.
    const bool turning = speedNext > 0.05f && t.angularSpeed > 0;
    const quat now = turning ? tr.Rotation() : quat(1, 0, 0, 0);
    m.velocity = (p - pos) / dt;
    // Once it faces its heading it is left alone until the heading turns
    // (or someone else turns the object).
    Route& r = routes_[i];
    if (turning &&
        (glm::dot(heading, r.faced) < kFacedCos || std::abs(glm::dot(now, r.facedRotation)) < kFacedCos)) {
        quat goal = LookRotation(heading);
        quat next = RotateTowards(now, goal, t.angularSpeed * dt);
        PutTransform(i, p, &next);
        r.faced = next == goal ? heading : vec3(0);
        r.facedRotation = next;
    } else {
        PutTransform(i, p);
    }
    if (s.walking) UpdateRemaining(i, false);
}

void NavWorld::MoveAgents(float dt) {
    if (dt <= 0) return;
    // Everyone keeps apart from where the others stood as the frame began.
    BuildSeparationGrid();
    for (size_t i = 0; i < agents_.size(); ++i) {
        Motion& m = motion_[i];
        if (!m.placed) continue;
        if (m.pathIncomplete && !m.pathPending && corridors_[i].PathCount() <= 4) Request(i, true);
        const vec3 pos = grid_.positions[i];
        Steering s = Arrive(i, pos);
        // Keep apart from agents it overlaps; standing agents give way too.
        vec3 push = Separate(i, pos, s);
        if (!s.walking && push != vec3(0)) Shove(i, pos, push, dt);
        else if (s.walking || m.moveDir != vec3(0)) Steer(i, pos, s, push, dt);
        else m.velocity = vec3(0);  // stands, and nobody pushes it
    }
}

}  // namespace wp
