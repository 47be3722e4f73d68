/*
 * Holds a mesh in GL buffers and draws many copies of it in one instanced call. Upload creates the
 * buffers and records the attribute layout in a vertex array, so it has to come before any
 * instances are set. Draw and DrawRange send the instances and draw at once, while SetInstances
 * followed by DrawUploaded reuses one set over several ranges. The calls need a current GL
 * context.
 */
#include "platform/render/GpuMesh.h"

#include <cstddef>

#include <epoxy/gl.h>

namespace wp {

GpuMesh::~GpuMesh() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    GLuint buffers[3] = {vbo_, ibo_, instanceVbo_};
    // GL ignores zeros here, so a mesh that was never uploaded needs no check.
    glDeleteBuffers(3, buffers);
}

void GpuMesh::Upload(const MeshData& mesh) {
    // Objects are created once; a later Upload refills the same ones.
    if (!vao_) {
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ibo_);
        glGenBuffers(1, &instanceVbo_);
    }
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices.size() * sizeof(MeshVertex)), mesh.vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, normal));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, color));

    // glVertexAttribPointer records the array buffer bound at that moment, so the instance buffer
    // must be bound before attributes 3 to 7 are described.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (int c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(GLuint(3 + c));
        // A mat4 attribute takes four locations, one per column, at 0, 16, 32 and 48 bytes from
        // the start of model.
        glVertexAttribPointer(GLuint(3 + c), 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              (void*)(offsetof(Instance, model) + sizeof(vec4) * size_t(c)));
        // A divisor of 1 moves on once per instance instead of once per vertex.
        glVertexAttribDivisor(GLuint(3 + c), 1);
    }
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), (void*)offsetof(Instance, color));
    glVertexAttribDivisor(7, 1);

    // The index buffer binding is stored in the vertex array, so it is made while vao_ is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(uint32_t)), mesh.indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    indexCount_ = uint32_t(mesh.indices.size());
    radius = mesh.BoundingRadius();
}

void GpuMesh::SetInstances(const Instance* instances, size_t count) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    if (count > instanceCapacity_) {
        // Half as much again is reserved: 100 instances make room for 150, so small increases do
        // not enlarge the buffer each time.
        instanceCapacity_ = count + count / 2;
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_ * sizeof(Instance)), nullptr, GL_STREAM_DRAW);
    } else {
        // Orphan the old storage so the driver need not wait for draws still using it.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_ * sizeof(Instance)), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(count * sizeof(Instance)), instances);
}

void GpuMesh::Draw(const Instance* instances, size_t count) { DrawRange(instances, count, 0, indexCount_); }

void GpuMesh::DrawRange(const Instance* instances, size_t count, uint32_t firstIndex, uint32_t indexCount) {
    // Without an upload vao_ is 0 and nothing is drawn.
    if (count == 0 || indexCount == 0 || !vao_) return;
    glBindVertexArray(vao_);
    SetInstances(instances, count);
    // The last pointer is a byte offset into the index buffer: firstIndex 6 becomes 24.
    glDrawElementsInstanced(GL_TRIANGLES, GLsizei(indexCount), GL_UNSIGNED_INT,
                            (void*)(size_t(firstIndex) * sizeof(uint32_t)), GLsizei(count));
}

}  // namespace wp

namespace wp {

// Draws with the instances last sent, so instanceCount must not exceed the count given to
// SetInstances.
void GpuMesh::DrawUploaded(size_t instanceCount, uint32_t firstIndex, uint32_t indexCount) {
    if (instanceCount == 0 || indexCount == 0 || !vao_) return;
    glBindVertexArray(vao_);
    glDrawElementsInstanced(GL_TRIANGLES, GLsizei(indexCount), GL_UNSIGNED_INT,
                            (void*)(size_t(firstIndex) * sizeof(uint32_t)), GLsizei(instanceCount));
}

}  // namespace wp
