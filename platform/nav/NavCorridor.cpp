#include "platform/nav/NavCorridor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourPathCorridor.h>
#include <glm/gtc/type_ptr.hpp>

namespace wp {

namespace {
constexpr int kMaxVisited = 16;       // polygons one move may cross
// Measured horizontally, in world units; a difference in height does not count.
constexpr float kMinCornerDistance = 0.01f;
}  // namespace

void NavCorridor::Init(int maxPolys) {
    max_ = std::max(maxPolys, 1);
    path_.assign(size_t(std::min(max_, 1 + kMaxVisited)), 0);
    count_ = 0;
    first_ = 0;
    heightPoly_ = 0;
    heightTri_ = -1;
}

void NavCorridor::Reset(dtPolyRef poly, vec3 position) {
    position_ = target_ = position;
    path_[0] = first_ = poly;
    count_ = 1;
}

// Room for `count` polygons and one move's worth more, within the most it holds.
void NavCorridor::Room(int count) {
    const size_t want = size_t(std::min(count + kMaxVisited, max_));
    if (path_.size() < want) path_.resize(want, 0);
}

void NavCorridor::SetPath(vec3 target, const dtPolyRef* path, int count) {
    count = std::clamp(count, 0, max_);
    if (count == 0) return;
    Room(count);
    target_ = target;
    std::memcpy(path_.data(), path, sizeof(dtPolyRef) * size_t(count));
    count_ = count;
    first_ = path[0];
}

bool NavCorridor::Inside(dtPolyRef ref, const dtNavMesh& mesh, const dtQueryFilter& filter, vec3 at,
                         const dtMeshTile** tileOut, const dtPoly** polyOut) {
    if (!std::isfinite(at.x) || !std::isfinite(at.z)) return false;
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(mesh.getTileAndPolyByRef(ref, &tile, &poly))) return false;
    if (tileOut) *tileOut = tile, *polyOut = poly;
    if (poly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION) return false;
    // The plain filter's test (the library keeps its own copy out of reach).
    if (!(poly->flags & filter.getIncludeFlags()) || (poly->flags & filter.getExcludeFlags())) return false;
    float verts[DT_VERTS_PER_POLYGON * 3];
    for (int i = 0; i < int(poly->vertCount); ++i) dtVcopy(&verts[i * 3], &tile->verts[poly->verts[i] * 3]);
    return dtPointInPolygon(glm::value_ptr(at), verts, int(poly->vertCount));
}

bool NavCorridor::MovePosition(vec3 to, const dtNavMeshQuery& query, const dtQueryFilter& filter,
                               uint64_t* searches) {
    const dtNavMesh& mesh = *query.getAttachedNavMesh();
    vec3 p = to;
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    // Most frames a walker stays in its polygon. The surface walk would stop
    // at `to` in its first polygon and leave the corridor as it is; the same
    // answer without the walk's search.
    if (!Inside(first_, mesh, filter, to, &tile, &poly)) {
        tile = nullptr;
        if (searches) ++*searches;
        float result[3];
        dtPolyRef visited[kMaxVisited];
        int visitedCount = 0;
        if (dtStatusFailed(query.moveAlongSurface(path_[0], glm::value_ptr(position_), glm::value_ptr(to), &filter,
                                                  result, visited, &visitedCount, kMaxVisited)))
            return false;
        Room(count_);
        count_ = dtMergeCorridorStartMoved(path_.data(), count_, int(path_.size()), visited, visitedCount);
        first_ = path_[0];
        p = vec3(result[0], result[1], result[2]);
    }
    // Rarely on no triangle: a move that ends on the polygon's edge can fail
    // the inside test by a rounding error. The nearest point of the polygon
    // then gives the height, so a walker along an edge never keeps an old one.
    float h = position_.y;
    if (!SurfaceHeight(mesh, first_, p, h, tile, poly) &&
        dtStatusFailed(query.getPolyHeight(first_, glm::value_ptr(p), &h))) {
        float nearest[3];
        if (dtStatusSucceed(query.closestPointOnPoly(first_, glm::value_ptr(p), nearest, nullptr))) h = nearest[1];
    }
    p.y = h;
    position_ = p;
    return true;
}

bool NavCorridor::MoveTarget(vec3 to, const dtNavMeshQuery& query, const dtQueryFilter& filter,
                             uint64_t* searches) {
    // A chased target mostly stays in the last polygon: as for the walker above.
    if (Inside(path_[size_t(count_ - 1)], *query.getAttachedNavMesh(), filter, to)) {
        target_ = to;
        return true;
    }
    if (searches) ++*searches;
    float result[3];
    dtPolyRef visited[kMaxVisited];
    int visitedCount = 0;
    if (dtStatusFailed(query.moveAlongSurface(path_[size_t(count_ - 1)], glm::value_ptr(target_),
                                              glm::value_ptr(to), &filter, result, visited, &visitedCount,
                                              kMaxVisited)))
        return false;
    Room(count_);
    count_ = dtMergeCorridorEndMoved(path_.data(), count_, int(path_.size()), visited, visitedCount);
    target_ = vec3(result[0], result[1], result[2]);
    return true;
}

int NavCorridor::FindCorners(float* verts, unsigned char* flags, dtPolyRef* polys, int maxCorners,
                             const dtNavMeshQuery& query) const {
    int n = 0;
    query.findStraightPath(glm::value_ptr(position_), glm::value_ptr(target_), path_.data(), count_, verts, flags,
                           polys, &n, maxCorners);
    // Drop corners it already stands on.
    while (n > 0 && !(flags[0] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) &&
           dtVdist2DSqr(verts, glm::value_ptr(position_)) <= kMinCornerDistance * kMinCornerDistance) {
        // The three arrays shift together to stay parallel, with three floats per corner in verts.
        // A corner that starts a jump link is kept even underfoot, so the caller still sees the
        // link.
        --n;
        std::memmove(flags, flags + 1, size_t(n));
        std::memmove(polys, polys + 1, sizeof(dtPolyRef) * size_t(n));
        std::memmove(verts, verts + 3, sizeof(float) * 3 * size_t(n));
    }
    // Nothing is planned beyond a jump link.
    for (int i = 0; i < n; ++i)
        if (flags[i] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) return i + 1;
    return n;
}

bool NavCorridor::SurfaceHeight(const dtNavMesh& mesh, dtPolyRef ref, vec3 at, float& height,
                                const dtMeshTile* tile, const dtPoly* poly) {
    if (!tile && dtStatusFailed(mesh.getTileAndPolyByRef(ref, &tile, &poly))) return false;
    if (poly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION || !tile->detailMeshes) return false;
    const dtPolyDetail& detail = tile->detailMeshes[poly - tile->polys];
    const float* p = glm::value_ptr(at);
    auto tryTriangle = [&](int j) {
        const unsigned char* t = &tile->detailTris[(detail.triBase + unsigned(j)) * 4];
        const float* v[3];
        for (int k = 0; k < 3; ++k)
            v[k] = t[k] < poly->vertCount ? &tile->verts[poly->verts[t[k]] * 3]
                                          : &tile->detailVerts[(detail.vertBase + (t[k] - poly->vertCount)) * 3];
        return dtClosestHeightPointTriangle(p, v[0], v[1], v[2], height);
    };
    if (ref == heightPoly_ && heightTri_ >= 0 && heightTri_ < int(detail.triCount) && tryTriangle(heightTri_))
        return true;
    for (int j = 0; j < int(detail.triCount); ++j) {
        if (tryTriangle(j)) {
            heightPoly_ = ref;
            heightTri_ = j;
            return true;
        }
    }
    heightPoly_ = 0;
    heightTri_ = -1;
    return false;
}

}  // namespace wp
