#pragma once
// A mesh on the CPU: flat arrays ready to upload, built from simple solids.
// Every solid is low poly on purpose: the look is faceted and the triangle
// count stays small enough for thousands of instances.

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace wp {

struct MeshVertex {
    vec3 position;
    vec3 normal;
    vec4 color;  // multiplied by the instance colour
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // triangles, counter-clockwise seen from outside

    size_t TriangleCount() const { return indices.size() / 3; }
    // Bounding sphere around the origin of the mesh's own frame.
    float BoundingRadius() const;
    void Append(const MeshData& other, const mat4& placement, vec4 color = vec4(1));
};

// Unit solids centred on the origin. `segments` is the number of sides around.
MeshData MakeBox();                               // 1 x 1 x 1
MeshData MakeSphere(int segments = 8, int rings = 6);  // diameter 1 (an ellipsoid once scaled)
MeshData MakeCylinder(int segments = 8);          // diameter 1, height 1 along y
MeshData MakeCone(int segments = 8);              // base diameter 1 at y = -0.5, apex at y = +0.5
// Diameter 1, total length 1 + diameter along y: a cylinder of height `length`
// with half-spheres on both ends. Scaled non-uniformly it stays a pill.
MeshData MakeCapsule(float length = 1, int segments = 8, int capRings = 4);
MeshData MakeQuad();                              // 1 x 1 in the x-z plane, facing +y

// The same faceted mesh with corners shared between faces, for drawing with
// flat-interpolated lighting: each face's normal and colour (taken from its
// last vertex) end up on its last vertex, which no other face uses as its
// last; a corner is copied only when all of a face's corners are taken.
// Faces keep their winding. Fewer vertices means fewer vertex-shader runs.
MeshData ShareCorners(const MeshData& faceted);

}  // namespace wp
