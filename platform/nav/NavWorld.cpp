#include "platform/nav/NavWorld.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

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
    for (NavAgent* a : agents_) {
        a->world_ = nullptr;
        a->placed_ = false;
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
    for (NavAgent* a : agents_) Place(a, a->GetTransform().Position());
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
    std::string error;
    if (!GatherNavInput(scene_, input, settings, cachePath, error)) {
        Log::Debug("nav: no navigation mesh (" + error + ")");
        buildTried_ = true;
        lastBuild_ = {};
        return lastBuild_;
    }
    return Build(input);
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

void NavWorld::Add(NavAgent* a) {
    if (a->world_ == this) return;
    a->world_ = this;
    a->slot_ = int(agents_.size());
    agents_.push_back(a);
    if (!a->corridor_.Ready()) a->corridor_.Init(kCorridorPolys);
    a->placed_ = false;
    a->hasPath_ = false;
    a->pathPending_ = a->hasDestination_;
    a->velocity_ = a->moveDir_ = vec3(0);
    if (mesh_.Ready()) Place(a, a->GetTransform().Position());
}

void NavWorld::Remove(NavAgent* a) {
    if (a->world_ != this) return;
    int slot = a->slot_;
    agents_[size_t(slot)] = agents_.back();
    agents_[size_t(slot)]->slot_ = slot;
    agents_.pop_back();
    if (a->queued_) queue_.erase(std::find(queue_.begin(), queue_.end(), a));
    if (planning_ == a) planning_ = nullptr;
    a->queued_ = false;
    a->world_ = nullptr;
    a->slot_ = -1;
    a->placed_ = false;
    a->ResetPath();
    a->velocity_ = a->moveDir_ = vec3(0);
}

bool NavWorld::Place(NavAgent* a, vec3 position) {
    a->placed_ = false;
    a->hasPath_ = false;
    a->cornerCount_ = 0;
    if (!mesh_.Ready()) return false;
    NavPoint p = mesh_.NearestInBox(position, kPlaceExtents);
    if (!p.found) p = mesh_.NearestInBox(position, kFarPlaceExtents);
    if (!p.found) return false;
    a->corridor_.Reset(p.poly, p.point);
    a->GetTransform().SetPosition(p.point);
    a->lastWritten_ = p.point;
    a->placed_ = true;
    if (a->hasDestination_) RequestPath(a, true);
    return true;
}

void NavWorld::UnplaceAll() {
    queue_.clear();
    planning_ = nullptr;
    for (NavAgent* a : agents_) {
        a->queued_ = false;
        a->placed_ = false;
        a->hasPath_ = false;
        a->pathPending_ = a->hasDestination_;
    }
}

void NavWorld::RequestPath(NavAgent* a, bool replan) {
    // Asked to go where it stands (a creature stopping to bite): it stands, without planning.
    if (!replan && a->placed_ && StandsAt(a, a->destination_)) {
        StandStill(a);
        return;
    }
    // A search already under way for nearly this destination goes on; its end is slid there after.
    if (!replan && planning_ == a && glm::distance(a->destination_, planFor_) < kRetargetDistance) return;
    // Small moves of the destination (a chased target) slide the path's end.
    if (!replan && a->placed_ && a->hasPath_ && !a->pathPending_ && !a->pathIncomplete_ &&
        glm::distance(a->destination_, a->plannedFor_) < kRetargetDistance) {
        if (a->corridor_.MoveTarget(a->destination_, *mesh_.Query(), mesh_.Filter())) {
            a->plannedFor_ = a->destination_;
            a->pathEnd_ = a->corridor_.Target();
            a->arrived_ = false;
            UpdateRemaining(a);
            return;
        }
    }
    a->pathPending_ = true;
    if (planning_ == a) {  // its search is for an older destination: start again, first in line
        planning_ = nullptr;
        queue_.push_front(a);
        a->queued_ = true;
        return;
    }
    if (!a->queued_) {
        queue_.push_back(a);
        a->queued_ = true;
    }
}

bool NavWorld::StandsAt(const NavAgent* a, vec3 destination) const {
    const vec3 here = a->corridor_.Position();
    return HorizontalLength(destination - here) < kStandDistance && std::abs(destination.y - here.y) < kStandHeight;
}

void NavWorld::StandStill(NavAgent* a) {
    if (a->queued_) {
        queue_.erase(std::find(queue_.begin(), queue_.end(), a));
        a->queued_ = false;
    }
    if (planning_ == a) planning_ = nullptr;
    const dtPolyRef here = a->corridor_.FirstPoly();
    const vec3 at = a->corridor_.Position();
    a->corridor_.SetPath(at, &here, 1);
    a->hasPath_ = true;
    a->pathPending_ = false;
    a->pathIncomplete_ = false;
    a->plannedFor_ = a->destination_;
    a->pathEnd_ = at;
    a->arrived_ = false;
    UpdateRemaining(a, true);
}

// ---- path planning ----------------------------------------------------------

void NavWorld::PlanPaths() {
    int budget = pathIterationsPerFrame;
    const dtQueryFilter& filter = mesh_.Filter();
    while (budget > 0) {
        if (!planning_) {
            if (queue_.empty()) break;
            NavAgent* a = queue_.front();
            queue_.pop_front();
            a->queued_ = false;
            if (!a->placed_ || !a->hasDestination_) continue;  // planned once placed

            dtPolyRef startRef = a->corridor_.FirstPoly();
            vec3 startPos = a->corridor_.Position();
            planEndRef_ = 0;
            planFor_ = a->destination_;
            NavPoint end = mesh_.NearestInBox(a->destination_, kTargetExtents);
            if (!end.found) end = mesh_.NearestInBox(a->destination_, kFarTargetExtents);
            --budget;
            if (!end.found) {  // nowhere near the mesh: stand where it is
                FinishPlan(a, &startRef, 1, false);
                continue;
            }
            planEndRef_ = end.poly;
            planEnd_ = end.point;
            if (end.poly == startRef) {
                FinishPlan(a, &startRef, 1, false);
                continue;
            }
            if (dtStatusFailed(planner_->initSlicedFindPath(startRef, end.poly, glm::value_ptr(startPos),
                                                            glm::value_ptr(end.point), &filter))) {
                FinishPlan(a, &startRef, 1, false);
                continue;
            }
            planning_ = a;
        }
        int done = 0;
        dtStatus s = planner_->updateSlicedFindPath(budget, &done);
        budget -= std::max(done, 1);
        if (dtStatusInProgress(s)) continue;
        int n = 0;
        dtStatus f = planner_->finalizeSlicedFindPath(pathBuffer_.data(), &n, kCorridorPolys);
        bool truncated = dtStatusDetail(s, DT_OUT_OF_NODES) || dtStatusDetail(f, DT_OUT_OF_NODES) ||
                         dtStatusDetail(f, DT_BUFFER_TOO_SMALL) || n >= kCorridorPolys;
        NavAgent* a = planning_;
        planning_ = nullptr;
        if (dtStatusFailed(f) || n == 0) {
            dtPolyRef startRef = a->corridor_.FirstPoly();
            FinishPlan(a, &startRef, 1, false);
        } else {
            FinishPlan(a, pathBuffer_.data(), n, truncated);
        }
    }
}

void NavWorld::FinishPlan(NavAgent* a, const dtPolyRef* path, int n, bool truncated) {
    // The agent may have drifted a little while it waited: start the path where it stands.
    dtPolyRef current = a->corridor_.FirstPoly();
    int skip = 0;
    while (skip < n && path[skip] != current) ++skip;
    if (skip == n) {  // wandered off the planned start: plan again from here
        a->queued_ = true;
        queue_.push_front(a);
        return;
    }
    path += skip;
    n -= skip;
    vec3 target;
    if (path[n - 1] == planEndRef_) {
        target = planEnd_;
    } else {
        // Cannot get there (or not yet): aim for the nearest point of the last polygon reached.
        float c[3];
        mesh_.Query()->closestPointOnPoly(path[n - 1], glm::value_ptr(a->destination_), c, nullptr);
        target = V(c);
    }
    a->corridor_.SetPath(target, path, n);
    a->hasPath_ = true;
    a->pathPending_ = false;
    a->pathIncomplete_ = truncated && path[n - 1] != planEndRef_;
    a->plannedFor_ = a->destination_;
    a->pathEnd_ = target;
    a->arrived_ = false;
    // The destination moved a little while the search ran: slide the end along.
    if (path[n - 1] == planEndRef_ && a->destination_ != planFor_ &&
        a->corridor_.MoveTarget(a->destination_, *mesh_.Query(), mesh_.Filter()))
        a->pathEnd_ = a->corridor_.Target();
    planEndRef_ = 0;
    UpdateRemaining(a);
}

void NavWorld::UpdateRemaining(NavAgent* a, bool force) {
    // The corners hold while the agent stays in one polygon short of the first
    // corner; they are looked up again on a new polygon and every few frames.
    vec3 here = a->corridor_.Position();
    if (!force && a->cornerCount_ > 0 && a->cornersPoly_ == a->corridor_.FirstPoly() && ++a->cornersAge_ < 8 &&
        HorizontalLength(a->corners_[0] - here) > 0.25f) {
        a->remaining_ = glm::distance(here, a->corners_[0]) + a->cornersRest_;
        return;
    }
    a->cornersAge_ = 0;
    a->cornersPoly_ = a->corridor_.FirstPoly();
    float verts[4 * 3];
    unsigned char flags[4];
    dtPolyRef polys[4];
    int n = a->corridor_.FindCorners(verts, flags, polys, 4, *mesh_.Query());
    vec3 at = a->corridor_.Position();
    float length = 0;
    for (int i = 0; i < n; ++i) {
        a->corners_[i] = V(verts + i * 3);
        length += glm::distance(i == 0 ? at : a->corners_[i - 1], a->corners_[i]);
    }
    a->cornerCount_ = n;
    a->endVisible_ = n > 0 && (flags[n - 1] & DT_STRAIGHTPATH_END);
    // Beyond the corners seen, at least the straight line to the end remains.
    if (n > 0 && !a->endVisible_) length += glm::distance(a->corners_[n - 1], a->corridor_.Target());
    a->remaining_ = length;
    a->cornersRest_ = n > 0 ? length - glm::distance(at, a->corners_[0]) : 0;
}

// ---- moving -----------------------------------------------------------------

void NavWorld::OnFrame(Scene&, float frameTime) {
    if (agents_.empty() || !EnsureMesh()) return;
    for (size_t i = 0; i < agents_.size(); ++i) {
        NavAgent* a = agents_[i];
        vec3 p = a->GetTransform().Position();
        // Moved by someone else (a teleport): stand on the mesh there.
        if (!a->placed_ || HorizontalLength(p - a->lastWritten_) > 0.5f || std::abs(p.y - a->lastWritten_.y) > 4.0f)
            Place(a, p);
    }
    PlanPaths();
    MoveAgents(frameTime);
}

// ---- the separation grid ------------------------------------------------------

size_t NavWorld::SeparationGrid::Hash(int cx, int cz) const {
    return size_t((uint32_t(cx) * 73856093u) ^ (uint32_t(cz) * 19349663u)) & mask;
}

void NavWorld::BuildSeparationGrid() {
    SeparationGrid& g = grid_;
    const size_t n = agents_.size();
    size_t tableSize = 64;
    while (tableSize < n * 2) tableSize *= 2;
    g.mask = tableSize - 1;
    g.first.assign(tableSize, -1);
    g.next.assign(n, -1);
    g.positions.resize(n);
    g.radii.resize(n);
    // Packed beside each other, so the neighbour loop reads no agent; an agent
    // off the mesh gets a negative radius and stays out of the grid.
    float widest = 0;
    for (size_t i = 0; i < n; ++i) {
        const NavAgent* a = agents_[i];
        g.positions[i] = a->corridor_.Position();
        g.radii[i] = a->placed_ ? std::max(a->radius, 0.0f) : -1.0f;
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
    }
}

// ---- one agent's frame ------------------------------------------------------------

NavWorld::Steering NavWorld::Arrive(NavAgent* a, vec3 pos) {
    Steering s;
    if (a->hasPath_ && !a->pathPending_ && !a->arrived_ &&
        (a->cornerCount_ == 0 || a->remaining_ <= std::max(a->stoppingDistance, 0.001f))) {
        a->arrived_ = true;  // stands from here on: no braking run past the end
        a->moveDir_ = vec3(0);
    }
    s.walking = a->hasPath_ && !a->pathPending_ && !a->arrived_;
    if (s.walking) {
        vec3 to = a->corners_[0] - pos;
        if (HorizontalLength(to) < 0.01f && a->cornerCount_ > 1) to = a->corners_[1] - pos;
        float len = HorizontalLength(to);
        if (len > 1e-5f) s.dir = vec3(to.x / len, 0, to.z / len);
        s.wantSpeed = a->speed;
        if (a->endVisible_) {
            float left = a->remaining_ - a->stoppingDistance;
            s.wantSpeed = std::min(s.wantSpeed, std::sqrt(2.0f * a->acceleration * left));
            // The last step lands on the end as seen from above: the agent moves
            // level, and the end may lie a little off the mesh's height (a
            // destination on the ground under it), which the path length counts.
            // Stepping by that length would overshoot the end and swing about it.
            if (a->cornerCount_ == 1) s.toEnd = HorizontalLength(a->corners_[0] - pos) - a->stoppingDistance;
        }
    } else if (!a->pathPending_) {
        a->moveDir_ = vec3(0);  // no path or arrived: it stands
    }
    return s;
}

vec3 NavWorld::Separate(size_t i, NavAgent* a, vec3 pos, Steering& s) {
    vec3 push(0);
    if (separationWeight <= 0 || a->pathPending_) return push;
    const SeparationGrid& g = grid_;
    // The block's first cell.
    int cx = FloorToInt(pos.x / g.cell - 0.5f), cz = FloorToInt(pos.z / g.cell - 0.5f);
    size_t buckets[4] = {g.Hash(cx, cz), g.Hash(cx + 1, cz), g.Hash(cx, cz + 1), g.Hash(cx + 1, cz + 1)};
    for (int k = 0; k < 4; ++k) {
        // Two cells of the block may share a bucket: walk it once.
        if ((k > 0 && buckets[k] == buckets[0]) || (k > 1 && buckets[k] == buckets[1]) ||
            (k > 2 && buckets[k] == buckets[2]))
            continue;
        for (int j = g.first[buckets[k]]; j >= 0; j = g.next[size_t(j)]) {
            if (size_t(j) == i) continue;
            vec3 d = pos - g.positions[size_t(j)];
            d.y = 0;
            float reach = a->radius + g.radii[size_t(j)];
            float dist2 = d.x * d.x + d.z * d.z;
            if (dist2 >= reach * reach) continue;
            float dist = std::sqrt(dist2);
            // Another is in the way within reach of its end: it is as close as it gets.
            if (s.walking && a->endVisible_ && a->remaining_ < a->stoppingDistance + reach) {
                a->arrived_ = true;
                a->remaining_ = 0;
                a->moveDir_ = vec3(0);
                s.walking = false;
            }
            // Exactly on top of each other: part by slot order.
            vec3 away = dist > 1e-4f ? d / dist : (j < int(i) ? vec3(1, 0, 0) : vec3(-1, 0, 0));
            push += away * (1.0f - dist / reach);
        }
    }
    return push;
}

void NavWorld::Shove(NavAgent* a, vec3 pos, vec3 push, float dt) {
    // Pushed aside while standing: a plain shove, no speed build-up.
    vec3 shove = push * (separationWeight * a->speed * dt);
    float len = HorizontalLength(shove), most = a->speed * dt;
    if (len > most) shove *= most / len;
    a->corridor_.MovePosition(pos + shove, *mesh_.Query(), mesh_.Filter());
    vec3 p = a->corridor_.Position();
    a->GetTransform().SetPosition(p);
    a->lastWritten_ = p;
    a->velocity_ = (p - pos) / dt;
}

void NavWorld::Steer(NavAgent* a, vec3 pos, const Steering& s, vec3 push, float dt) {
    vec3 want = s.dir * s.wantSpeed + push * (separationWeight * a->speed);
    float wantLen = HorizontalLength(want);
    if (wantLen > a->speed && wantLen > 0) want *= a->speed / wantLen, wantLen = a->speed;

    // Speed changes at the acceleration; the heading follows the path at once.
    float speedNow = HorizontalLength(a->moveDir_);
    float speedNext = MoveTowards(speedNow, wantLen, a->acceleration * dt);
    vec3 heading = wantLen > 1e-5f ? want / wantLen : (speedNow > 1e-5f ? a->moveDir_ / speedNow : vec3(0));
    a->moveDir_ = heading * speedNext;
    float stepLen = speedNext * dt;
    if (stepLen > s.toEnd) stepLen = std::max(s.toEnd, 0.0f);  // land on the end, not past it
    if (stepLen <= 0) {
        a->velocity_ = vec3(0);
        if (s.walking) UpdateRemaining(a);
        return;
    }

    vec3 target = pos + heading * stepLen;
    a->corridor_.MovePosition(target, *mesh_.Query(), mesh_.Filter());
    vec3 p = a->corridor_.Position();
    Transform& tr = a->GetTransform();
    // Read before moving: a moved transform recomputes its world placement when read.
    const bool turning = speedNext > 0.05f && a->angularSpeed > 0;
    const quat now = turning ? tr.Rotation() : quat(1, 0, 0, 0);
    tr.SetPosition(p);
    a->lastWritten_ = p;
    a->velocity_ = (p - pos) / dt;
    // Once it faces its heading it is left alone until the heading turns
    // (or someone else turns the object).
    if (turning && (glm::dot(heading, a->faced_) < kFacedCos ||
                    std::abs(glm::dot(now, a->facedRotation_)) < kFacedCos)) {
        quat goal = LookRotation(heading);
        quat next = RotateTowards(now, goal, a->angularSpeed * dt);
        tr.SetRotation(next);
        a->faced_ = next == goal ? heading : vec3(0);
        a->facedRotation_ = next;
    }
    if (s.walking) UpdateRemaining(a, false);
}

void NavWorld::MoveAgents(float dt) {
    if (dt <= 0) return;
    // Everyone keeps apart from where the others stood as the frame began.
    BuildSeparationGrid();
    for (size_t i = 0; i < agents_.size(); ++i) {
        NavAgent* a = agents_[i];
        if (!a->placed_) continue;
        if (a->pathIncomplete_ && !a->pathPending_ && a->corridor_.PathCount() <= 4) RequestPath(a, true);
        const vec3 pos = grid_.positions[i];
        Steering s = Arrive(a, pos);
        // Keep apart from agents it overlaps; standing agents give way too.
        vec3 push = Separate(i, a, pos, s);
        if (!s.walking && push != vec3(0)) Shove(a, pos, push, dt);
        else Steer(a, pos, s, push, dt);
    }
}

}  // namespace wp
