/*
 * Assembles the props from the unit solids and keeps them in one table built on the first lookup.
 * Each compound prop is a series of Append calls that place, size and tint a solid; the rock
 * instead deforms a sphere in place. PropMesh hands out pointers into that constant table, so they
 * stay valid until the program exits.
 */
#include "platform/render/PropMeshes.h"

#include <cmath>
#include <map>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

namespace wp {

namespace {

// Scales first and then moves, so `size` is the solid's extent and `position` its centre.
mat4 Place(vec3 position, vec3 size) { return glm::scale(glm::translate(mat4(1), position), size); }

MeshData MakeTree() {
    MeshData m;
    // Centred at half its height, so the trunk stands on y = 0 and ends at 2.4, inside the crown
    // that begins at 2.2.
    m.Append(MakeCylinder(6), Place({0, 1.2f, 0}, {0.45f, 2.4f, 0.45f}), {0.42f, 0.30f, 0.20f, 1});
    m.Append(MakeSphere(7, 5), Place({0, 3.8f, 0}, {3.6f, 3.2f, 3.6f}), {0.25f, 0.52f, 0.22f, 1});
    m.Append(MakeSphere(6, 4), Place({0.6f, 5.2f, 0.3f}, {2.4f, 2.2f, 2.4f}), {0.30f, 0.58f, 0.25f, 1});
    return m;
}

MeshData MakePine() {
    MeshData m;
    m.Append(MakeCylinder(6), Place({0, 1.0f, 0}, {0.4f, 2.0f, 0.4f}), {0.38f, 0.27f, 0.18f, 1});
    // Each cone starts below the tip of the one before: they span 1.7 to 4.7, 3.7 to 6.3 and 5.6
    // to 7.6, leaving no bare gap.
    m.Append(MakeCone(7), Place({0, 3.2f, 0}, {3.4f, 3.0f, 3.4f}), {0.16f, 0.40f, 0.22f, 1});
    m.Append(MakeCone(7), Place({0, 5.0f, 0}, {2.5f, 2.6f, 2.5f}), {0.18f, 0.44f, 0.24f, 1});
    m.Append(MakeCone(6), Place({0, 6.6f, 0}, {1.5f, 2.0f, 1.5f}), {0.20f, 0.48f, 0.26f, 1});
    return m;
}

MeshData MakeRock() {
    MeshData m = MakeSphere(7, 5);
    // A fixed lumpy squash so every rock reads as stone, not a ball; scale varies per instance.
    for (MeshVertex& v : m.vertices) {
        vec3 p = v.position;
        // Between 0.82 and 1.18, and dependent on position alone, so the separate vertices that
        // faces hold for one corner move together and no cracks open.
        float bump = 1.0f + 0.18f * std::sin(p.x * 9.1f + p.z * 4.3f) * std::cos(p.y * 7.7f + p.x * 2.9f);
        // The lift of 0.25 leaves the lowest point near y = -0.2, slightly sunk into the ground.
        v.position = vec3(p.x * 1.6f, p.y * 0.9f + 0.25f, p.z * 1.3f) * bump;
        v.color = {0.52f, 0.50f, 0.47f, 1};
    }
    // Recompute facet normals after moving the vertices.
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        MeshVertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &c = m.vertices[m.indices[i + 2]];
        vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        n = glm::length(n) > 0 ? glm::normalize(n) : kUp;
        // Possible because each face still owns its three vertices; after ShareCorners this would
        // overwrite the normals of neighbours.
        a.normal = b.normal = c.normal = n;
    }
    return m;
}

MeshData MakeBush() {
    MeshData m;
    m.Append(MakeSphere(6, 4), Place({0, 0.5f, 0}, {1.4f, 1.0f, 1.4f}), {0.28f, 0.50f, 0.20f, 1});
    m.Append(MakeSphere(6, 4), Place({0.5f, 0.6f, 0.2f}, {1.0f, 0.9f, 1.0f}), {0.32f, 0.55f, 0.22f, 1});
    m.Append(MakeSphere(6, 4), Place({-0.4f, 0.55f, -0.3f}, {1.0f, 0.8f, 1.0f}), {0.26f, 0.46f, 0.18f, 1});
    return m;
}

MeshData MakeGrass() {
    MeshData m;
    const float angles[] = {0.0f, 1.3f, 2.5f, 3.9f, 5.1f};
    for (int i = 0; i < 5; ++i) {
        vec3 p(0.25f * std::cos(angles[i]), 0.3f, 0.25f * std::sin(angles[i]));
        // Leans the blade outwards by 0.25 radians about its own centre. The thin scale is applied
        // separately below, before the rotation; inside Place it would come after it and shear the
        // cone.
        mat4 blade = glm::rotate(Place(p, vec3(1)), 0.25f, vec3(std::sin(angles[i]), 0, -std::cos(angles[i])));
        m.Append(MakeCone(3), blade * glm::scale(mat4(1), {0.12f, 0.6f, 0.12f}), {0.40f, 0.62f, 0.25f, 1});
    }
    return m;
}

const std::map<std::string, MeshData, std::less<>>& Library() {
    // The transparent std::less<> lets PropMesh search with a string_view without building a
    // std::string.
    static const std::map<std::string, MeshData, std::less<>> lib = {
        {"tree", MakeTree()},         {"pine", MakePine()},     {"rock", MakeRock()},
        {"bush", MakeBush()},         {"grass", MakeGrass()},   {"box", MakeBox()},
        {"sphere", MakeSphere()},     {"cylinder", MakeCylinder()}, {"cone", MakeCone()},
        {"capsule", MakeCapsule()},   {"quad", MakeQuad()},
    };
    return lib;
}

}  // namespace

std::span<const char* const> PropMeshNames() {
    // Must list the same names as the table in Library: the renderer dereferences PropMesh for
    // each one unchecked, and uses the position here as its mesh index.
    static const char* const names[] = {"tree", "pine", "rock", "bush", "grass", "box",
                                        "sphere", "cylinder", "cone", "capsule", "quad"};
    return names;
}

const MeshData* PropMesh(std::string_view name) {
    auto& lib = Library();
    auto it = lib.find(name);
    return it == lib.end() ? nullptr : &it->second;
}

}  // namespace wp
