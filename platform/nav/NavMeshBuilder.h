#pragma once
// Builds the tiles of a navigation mesh with Recast. The world is cut into
// square tiles (NavSettings::tileCells cells a side) that are built
// independently, on as many threads as asked, so a large world needs neither
// one huge voxel grid nor one core.

#include <cstdint>
#include <string>
#include <vector>

#include <DetourNavMesh.h>

#include "platform/nav/NavBuildInput.h"
#include "platform/nav/NavSettings.h"

namespace wp {

// One tile's Detour data, allocated with dtAlloc (Detour frees it once added
// to a mesh with DT_TILE_FREE_DATA).
struct NavTileData {
    int x = 0, z = 0;
    unsigned char* data = nullptr;
    int size = 0;
};

// The built (or loaded) tiles and the layout of the mesh they belong to.
class NavMeshData {
public:
    NavMeshData() = default;
    NavMeshData(NavMeshData&& other) noexcept;
    NavMeshData& operator=(NavMeshData&& other) noexcept;
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;
    ~NavMeshData();

    dtNavMeshParams params{};
    std::vector<NavTileData> tiles;  // owned until handed to a mesh
    std::vector<std::string> errors; // tiles that failed, one line each

    void Clear();
};

// Counts filled in by a build, for logs and benchmarks.
struct NavBuildStats {
    int tilesX = 0, tilesZ = 0;
    int tilesWithPolys = 0;
    int polys = 0;
    double seconds = 0;
};

// Builds every tile. threads <= 0 uses every core. The result is the same
// whatever the thread count (tiles do not depend on each other).
NavMeshData BuildNavMeshData(const NavBuildInput& input, const NavSettings& settings, int threads = 0,
                             NavBuildStats* stats = nullptr);

}  // namespace wp
