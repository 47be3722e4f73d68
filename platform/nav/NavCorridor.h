#pragma once
// An agent's corridor: the polygons from where it stands to the end of its
// path, its position on the mesh and the path's end. Moving along the surface
// trims and extends the front of the corridor, so a path is planned once and
// followed for as long as the agent stays in it.
//
// The ground height under the agent is looked up in the polygon's height
// detail starting from the triangle it stood on last frame: walkers cross a
// triangle in many frames, so this is one triangle test instead of a scan.

#include <cstdint>
#include <vector>

#include <DetourNavMeshQuery.h>

#include "platform/core/Math.h"

namespace wp {

class NavCorridor {
public:
    // Room for up to `maxPolys` polygons; longer paths are cut to that. The
    // polygon list grows with the paths it is given, so a short walker keeps
    // a short list. A corridor is used only after Init.
    void Init(int maxPolys);
    bool Ready() const { return !path_.empty(); }

    // Stands at `position` in polygon `poly`, with no path (the end is where it stands).
    void Reset(dtPolyRef poly, vec3 position);
    // A new path (its first polygon is the one it stands in) ending at `target`.
    void SetPath(vec3 target, const dtPolyRef* path, int count);
    // Walks along the surface towards `to`; the position stops at walls and
    // follows the ground's height. False when the mesh refuses the move.
    // `searches`, when given, counts the moves that needed Detour's surface search.
    bool MovePosition(vec3 to, const dtNavMeshQuery& query, const dtQueryFilter& filter,
                      uint64_t* searches = nullptr);
    // Slides the path's end to `to` along the surface.
    bool MoveTarget(vec3 to, const dtNavMeshQuery& query, const dtQueryFilter& filter,
                    uint64_t* searches = nullptr);
    // The next corners of the path, closest first (as dtNavMeshQuery::findStraightPath
    // reports them), without one the agent already stands on. Returns their count.
    int FindCorners(float* verts, unsigned char* flags, dtPolyRef* polys, int maxCorners,
                    const dtNavMeshQuery& query) const;

    vec3 Position() const { return position_; }
    vec3 Target() const { return target_; }
    dtPolyRef FirstPoly() const { return first_; }
    dtPolyRef LastPoly() const { return count_ > 0 ? path_[size_t(count_ - 1)] : 0; }
    int PathCount() const { return count_; }

private:
    // `tile` and `poly` are ref's when the caller has them, else null.
    bool SurfaceHeight(const dtNavMesh& mesh, dtPolyRef ref, vec3 at, float& height,
                       const dtMeshTile* tile = nullptr, const dtPoly* poly = nullptr);
    // Whether `at`, seen from above, lies in polygon `ref` (one the filter lets
    // walk on); the polygon's tile and polygon are handed out when asked for.
    static bool Inside(dtPolyRef ref, const dtNavMesh& mesh, const dtQueryFilter& filter, vec3 at,
                       const dtMeshTile** tile = nullptr, const dtPoly** poly = nullptr);

    vec3 position_{0};
    vec3 target_{0};
    void Room(int count);

    std::vector<dtPolyRef> path_;
    int count_ = 0;
    int max_ = 1;
    dtPolyRef first_ = 0;  // path_[0], kept beside the position so a walk in one polygon reads no list
    dtPolyRef heightPoly_ = 0;  // the polygon and detail triangle the height was last found in
    int heightTri_ = -1;
};

}  // namespace wp
