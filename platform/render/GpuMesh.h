#pragma once
// A mesh on the GPU with its own instance buffer: per instance a model matrix
// and a colour. Vertex attributes: 0 position, 1 normal, 2 colour;
// instance attributes: 3-6 model matrix columns, 7 colour.

#include <cstdint>
#include <vector>

#include "platform/render/MeshData.h"

namespace wp {

struct Instance {
    mat4 model;
    vec4 color;
};

class GpuMesh {
public:
    GpuMesh() = default;
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;
    ~GpuMesh();

    void Upload(const MeshData& mesh);
    // Draws `count` instances from `instances`, or the index range [first, first + indexCount).
    void Draw(const Instance* instances, size_t count);
    void DrawRange(const Instance* instances, size_t count, uint32_t firstIndex, uint32_t indexCount);
    // Upload once, then draw several index ranges with the same instances (terrain chunks).
    void SetInstances(const Instance* instances, size_t count);
    void DrawUploaded(size_t instanceCount, uint32_t firstIndex, uint32_t indexCount);
    uint32_t IndexCount() const { return indexCount_; }
    size_t TriangleCount() const { return indexCount_ / 3; }
    float radius = 1;  // bounding sphere around the mesh origin

private:
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0, instanceVbo_ = 0;
    uint32_t indexCount_ = 0;
    size_t instanceCapacity_ = 0;
};

}  // namespace wp
