#pragma once
// The height detail of a tile's polygons, kept on the ground. Recast samples
// each polygon's height on a grid inside it, but gives a polygon narrower
// than twice the sample distance no samples at all and triangulates its
// outline by walking round it. Along a tile's edge beside a trunk the
// polygons are long slivers, and that walk fans triangles tens of metres
// long across them whose middle lies far under the ground's humps. A polygon
// whose detail lies under the ground by more than the allowed error is
// triangulated again (Delaunay, its outline kept, so its neighbours still
// meet it) and given points of the ground itself until it follows the ground.

#include <string>
#include <vector>

#include <Recast.h>

#include "platform/nav/NavBuildInput.h"

namespace wp {

// Detail in the layout Detour's tile builder reads (rcPolyMeshDetail's): for
// each polygon its vertices, its own corners first, and its triangles.
struct NavDetailMesh {
    std::vector<unsigned int> meshes;  // vertBase, vertCount, triBase, triCount per polygon
    std::vector<float> verts;          // world positions
    std::vector<unsigned char> tris;   // three indices into the polygon's vertices and the edge flags
    int refined = 0;                   // polygons laid on the ground again
};

// Recast's detail of `pmesh` with every polygon lying at most `maxError`
// under `ground` at the cells' centres (as far as its vertex budget goes).
// False with `error` when the tile holds more detail than Detour can number.
bool FollowGround(const rcPolyMesh& pmesh, const rcPolyMeshDetail& dmesh, const NavHeightfield& ground,
                  float maxError, NavDetailMesh& out, std::string& error);

}  // namespace wp
