/*
 * Owns a Detour mesh with its query object and answers nearest-point and path questions on them.
 * Init hands the tile buffers over to Detour and sets the members only once everything has
 * succeeded. Path queries first snap both ends to polygons, then find a chain of polygons, then
 * pull it straight into corner points. Before Init, or after a failed one, the queries find
 * nothing.
 */
#include "platform/nav/NavMesh.h"

#include <glm/gtc/type_ptr.hpp>

namespace wp {

namespace {
constexpr int kQueryNodes = 8192;   // enough for paths across the whole world
// Bounds both the polygons of a path and its corner points.
constexpr int kMaxPathPolys = 4096;
const vec3 kSnapExtents(2, 4, 2);   // how far an end point may lie off the mesh
}  // namespace

NavMesh::NavMesh() {
    // Accepts a polygon with at least one flag bit set; one whose flags are 0 is never walked on.
    filter_.setIncludeFlags(0xffff);
    filter_.setExcludeFlags(0);
}

NavMesh::~NavMesh() { Clear(); }

void NavMesh::Clear() {
    // The query goes first because it refers to the mesh.
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
    query_ = nullptr;
    mesh_ = nullptr;
    tiles_ = polys_ = 0;
}

bool NavMesh::Init(NavMeshData&& data, std::string& error) {
    // The old mesh is gone from here on, even if the new one is refused.
    Clear();
    dtNavMesh* mesh = dtAllocNavMesh();
    if (!mesh || dtStatusFailed(mesh->init(&data.params))) {
        dtFreeNavMesh(mesh);
        // Detour has taken no tile yet, so all buffers are still freed through data.
        data.Clear();
        error = "Detour refused the mesh layout";
        return false;
    }
    int tiles = 0, polys = 0;
    bool ok = true;
    for (NavTileData& t : data.tiles) {
        // After a refusal the loop runs on just to free the remaining buffers.
        if (!ok) {
            dtFree(t.data);
            continue;
        }
        int polyCount = reinterpret_cast<const dtMeshHeader*>(t.data)->polyCount;
        // With this flag the mesh frees the buffer itself, but only if it accepts the tile; a
        // refused one is freed here.
        dtStatus s = mesh->addTile(t.data, t.size, DT_TILE_FREE_DATA, 0, nullptr);
        if (dtStatusFailed(s)) {
            dtFree(t.data);
            error = "Detour refused tile " + std::to_string(t.x) + "," + std::to_string(t.z);
            ok = false;
            continue;
        }
        ++tiles;
        polys += polyCount;
    }
    // Drops the pointers only: each buffer now belongs to the mesh or has been freed.
    data.tiles.clear();
    dtNavMeshQuery* query = ok ? dtAllocNavMeshQuery() : nullptr;
    if (ok && (!query || dtStatusFailed(query->init(mesh, kQueryNodes)))) {
        error = "out of memory for mesh queries";
        ok = false;
    }
    if (!ok) {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
        return false;
    }
    mesh_ = mesh;
    query_ = query;
    tiles_ = tiles;
    polys_ = polys;
    return true;
}

NavPoint NavMesh::NearestInBox(vec3 p, vec3 halfExtents) const {
    NavPoint r;
    if (!query_) return r;
    float nearest[3];
    dtPolyRef ref = 0;
    // Detour answers success with ref 0 when nothing is in the box.
    if (dtStatusFailed(query_->findNearestPoly(glm::value_ptr(p), glm::value_ptr(halfExtents), &filter_, &ref,
                                               nearest)) ||
        ref == 0)
        return r;
    r.found = true;
    r.poly = ref;
    r.point = vec3(nearest[0], nearest[1], nearest[2]);
    return r;
}

NavPoint NavMesh::NearestPoint(vec3 p, float radius) const {
    // Written as a negation so that NaN is rejected along with negative radii.
    if (!(radius >= 0)) return {};
    NavPoint r = NearestInBox(p, vec3(radius));
    // The box reaches further than the radius in its corners.
    if (r.found && glm::distance(r.point, p) > radius) return {};
    return r;
}

bool NavMesh::FindPath(vec3 from, vec3 to, std::vector<vec3>& points, bool* complete) const {
    // Cleared up front, so each early return leaves no points and an incomplete path.
    points.clear();
    if (complete) *complete = false;
    // Without a mesh neither end is found, which also keeps query_ from being used while null.
    NavPoint a = NearestInBox(from, kSnapExtents), b = NearestInBox(to, kSnapExtents);
    if (!a.found || !b.found) return false;
    std::vector<dtPolyRef> path(kMaxPathPolys);
    int n = 0;
    dtStatus s = query_->findPath(a.poly, b.poly, glm::value_ptr(a.point), glm::value_ptr(b.point), &filter_,
                                  path.data(), &n, kMaxPathPolys);
    if (dtStatusFailed(s) || n == 0) return false;
    vec3 end = b.point;
    if (path[size_t(n - 1)] != b.poly) {  // unreachable: stop at the nearest reachable point
        float c[3];
        // Measured from the requested point, not from its snapped position.
        query_->closestPointOnPoly(path[size_t(n - 1)], glm::value_ptr(to), c, nullptr);
        end = vec3(c[0], c[1], c[2]);
    } else if (complete) {
        *complete = !dtStatusDetail(s, DT_PARTIAL_RESULT);
    }
    std::vector<float> straight(size_t(kMaxPathPolys) * 3);
    int ns = 0;
    // Corners appear only where the route turns, so the ground's rises and dips between them are
    // not in the points.
    query_->findStraightPath(glm::value_ptr(a.point), glm::value_ptr(end), path.data(), n, straight.data(), nullptr,
                             nullptr, &ns, kMaxPathPolys);
    for (int i = 0; i < ns; ++i) points.emplace_back(straight[size_t(i) * 3], straight[size_t(i) * 3 + 1],
                                                     straight[size_t(i) * 3 + 2]);
    return ns > 0;
}

float NavMesh::PathLength(vec3 from, vec3 to, bool* complete) const {
    std::vector<vec3> points;
    // A partial path still yields a length, so only complete tells whether the goal was reached.
    if (!FindPath(from, to, points, complete)) return -1;
    float length = 0;
    // Corners (0,0,0), (3,0,4) and (3,0,10) give 5 + 6 = 11; a single point gives 0.
    for (size_t i = 1; i < points.size(); ++i) length += glm::distance(points[i - 1], points[i]);
    return length;
}

}  // namespace wp
