#pragma once
// The height detail of a tile's polygons, kept on the ground. Recast's heights
// are its voxels' tops: each cell's highest ground rounded up to a cell's
// height (and its detail a cell higher still), with each corner at the
// highest of the four cells round it. On flat land that lifts the mesh a
// quarter metre or more, on a slope of 30 degrees close to a metre, and
// whatever walks on the mesh hangs in the air. So every corner and detail
// vertex is put on the ground itself.
//
// Recast also gives a polygon narrower than twice the sample distance no
// samples at all and triangulates its outline by walking round it. Along a
// tile's edge beside a trunk the polygons are long slivers, and that walk
// fans triangles tens of metres long across them whose middle lies far from
// the ground's humps and hollows. A polygon whose detail lies off the ground
// by more than the allowed error is triangulated again (Delaunay, its outline
// kept, so its neighbours still meet it) and given points of the ground itself
// until it follows the ground.

#include <string>
#include <vector>

#include <Recast.h>

#include "platform/nav/NavBuildInput.h"

namespace wp {

// Detail in the layout Detour's tile builder reads (rcPolyMeshDetail's): for
// each polygon its vertices, its own corners first, and its triangles.
struct NavDetailMesh {
    // The polygons' corners (x and z in cells as Recast's, y in steps of
    // cornerStep metres above the tile's floor) on the ground: a cell's height
    // is too coarse a step for a corner to stand on the ground.
    std::vector<unsigned short> corners;
    float cornerStep = 0;
    std::vector<unsigned int> meshes;  // vertBase, vertCount, triBase, triCount per polygon
    std::vector<float> verts;          // world positions
    std::vector<unsigned char> tris;   // three indices into the polygon's vertices and the edge flags
    int refined = 0;                   // polygons laid on the ground again
};

// Recast's detail of `pmesh` with its corners and detail vertices on `ground`
// and every polygon lying at most `maxError` off it at the cells' centres (as
// far as its vertex budget goes).
// False with `error` when the tile holds more detail than Detour can number.
bool FollowGround(const rcPolyMesh& pmesh, const rcPolyMeshDetail& dmesh, const NavHeightfield& ground,
                  float maxError, NavDetailMesh& out, std::string& error);

}  // namespace wp
