#pragma once
// The terrain's drawable mesh: the height grid as triangles (split like the
// collider), smooth normals, and vertex colours from height and slope
// (sand low down, grass, dry grass higher, rock on steep slopes and high
// up, snow on the heights' gentler faces). The grid is cut into square
// chunks so each can be culled on its own. A skirt, if asked, carries the
// land's mountains on beyond its edges: a few hundred triangles that are
// only drawn (nothing collides with them or walks on them).

#include <functional>
#include <vector>

#include "platform/render/MeshData.h"

namespace wp {

class Terrain;

struct TerrainChunk {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    vec3 boundsMin{0}, boundsMax{0};  // world space
};

struct TerrainMeshData {
    MeshData mesh;  // world space positions
    std::vector<TerrainChunk> chunks;
};

struct TerrainColours {
    vec4 sand{0.76f, 0.70f, 0.50f, 1};
    vec4 grass{0.36f, 0.55f, 0.24f, 1};
    vec4 dryGrass{0.58f, 0.58f, 0.32f, 1};
    vec4 rock{0.48f, 0.45f, 0.42f, 1};
    vec4 snow{0.92f, 0.93f, 0.96f, 1};
    float sandBelow = 1.5f;     // world height above the terrain's lowest point
    float dryAbove = 0.55f;     // fraction of the height range
    float rockSlope = 0.78f;    // normal.y below this is rock
    // Fractions of the height range above which all is rock or snow, and
    // gentler faces are snow; none by default (a rolling land's hilltops stay green).
    float rockAbove = 1e9f;
    float snowAbove = 1e9f;
    float snowSlope = 0.55f;    // normal.y above this holds snow up there
};

struct TerrainSkirt {
    // Metres at (x, z) measured from the terrain's corner, for points beyond its edges.
    std::function<float(float x, float z)> height;
    float width = 220;  // metres out from the edges
    float step = 64;    // metres between its points along the edges
};

TerrainMeshData BuildTerrainMesh(const Terrain& terrain, int cellsPerChunk = 16, const TerrainColours& colours = {},
                                 const TerrainSkirt* skirt = nullptr);

}  // namespace wp
