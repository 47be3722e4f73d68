#pragma once
// A loaded navigation mesh and the queries on it. Positions are world space;
// "on the mesh" means on a walkable polygon.

#include <memory>
#include <string>
#include <vector>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "platform/core/Math.h"
#include "platform/nav/NavMeshBuilder.h"

namespace wp {

// The answer of a nearest-point query.
struct NavPoint {
    bool found = false;
    vec3 point{0};
    dtPolyRef poly = 0;
};

class NavMesh {
public:
    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Takes the tiles of `data` (it is left empty). False (with `error`) if Detour refuses them.
    bool Init(NavMeshData&& data, std::string& error);
    bool Ready() const { return mesh_ != nullptr; }
    // Frees the mesh; Ready() is false until the next Init.
    void Clear();
    int TileCount() const { return tiles_; }
    int PolyCount() const { return polys_; }

    // The nearest point of the mesh within `radius` of `p` (straight-line distance).
    NavPoint NearestPoint(vec3 p, float radius) const;
    // Nearest point within a box of half extents `halfExtents` around `p`.
    NavPoint NearestInBox(vec3 p, vec3 halfExtents) const;

    // Length of the walking path from `from` to `to`, both first moved onto the
    // mesh (within 2 units sideways, 4 up or down). Negative when either end is
    // off the mesh. When `to` cannot be reached the path ends at the nearest
    // reachable point and `complete` is set false.
    float PathLength(vec3 from, vec3 to, bool* complete = nullptr) const;
    // The corner points of that path, start and end included.
    bool FindPath(vec3 from, vec3 to, std::vector<vec3>& points, bool* complete = nullptr) const;

    // For the agent simulation.
    dtNavMesh* Detour() const { return mesh_; }
    dtNavMeshQuery* Query() const { return query_; }
    const dtQueryFilter& Filter() const { return filter_; }

private:
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    dtQueryFilter filter_;
    int tiles_ = 0, polys_ = 0;
};

}  // namespace wp
