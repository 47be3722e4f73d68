/*
 * Builds solids as triangle lists and reworks them for drawing. The Make functions emit geometry
 * through AddFace, so each triangle starts with three vertices of its own that share one facet
 * normal; the sphere and capsule then turn round any face that looks inwards. Append bakes a
 * placed, tinted copy of one mesh into another. ShareCorners belongs last: it merges vertices,
 * after which a normal is only right when read from a face's last vertex.
 */
#include "platform/render/MeshData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>

namespace wp {

namespace {

constexpr float kPi = 3.14159265358979f;

void AddVertex(MeshData& m, vec3 p, vec3 n) { m.vertices.push_back({p, n, vec4(1)}); }

void AddTriangle(MeshData& m, uint32_t a, uint32_t b, uint32_t c) {
    m.indices.insert(m.indices.end(), {a, b, c});
}

// A flat-shaded face: its own vertices so the facets read clearly.
void AddFace(MeshData& m, vec3 a, vec3 b, vec3 c) {
    // Points towards a viewer who sees a, b, c counter-clockwise, so the corner order decides
    // which side is outside. A triangle with no area gives a zero cross product; kUp then avoids a
    // division by zero that would put NaN in the mesh.
    vec3 n = glm::cross(b - a, c - a);
    float len = glm::length(n);
    n = len > 0 ? n / len : kUp;
    auto base = static_cast<uint32_t>(m.vertices.size());
    AddVertex(m, a, n);
    AddVertex(m, b, n);
    AddVertex(m, c, n);
    AddTriangle(m, base, base + 1, base + 2);
}

// The corners must follow the rim, counter-clockwise from outside. The quad is cut along a-c into
// two faces with six vertices in total.
void AddFlatQuad(MeshData& m, vec3 a, vec3 b, vec3 c, vec3 d) {
    AddFace(m, a, b, c);
    AddFace(m, a, c, d);
}

// Point on a sphere of radius 0.5: ring 0 is the top pole.
vec3 SpherePoint(int ring, int rings, int seg, int segments) {
    // ring == rings is the bottom pole and seg == segments comes back round to the start, so
    // callers can ask for ring + 1 and seg + 1 without wrapping. Ring 3 of 6 is the equator.
    float theta = kPi * float(ring) / float(rings);
    float phi = 2 * kPi * float(seg) / float(segments);
    return 0.5f * vec3(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
}

}  // namespace

float MeshData::BoundingRadius() const {
    // Compares squared lengths and takes one root at the end. An empty mesh gives 0; the unit box
    // gives sqrt(0.75), about 0.87.
    float r2 = 0;
    for (const MeshVertex& v : vertices) r2 = std::max(r2, glm::length2(v.position));
    return std::sqrt(r2);
}

// `other` must be a different mesh, because the loop grows `vertices` while it reads
// other.vertices. Indices keep their order, so a mirroring placement would turn the winding inside
// out.
void MeshData::Append(const MeshData& other, const mat4& placement, vec4 color) {
    // Taken before anything is added: appended to a box of 36 vertices, index 0 becomes 36.
    auto base = static_cast<uint32_t>(vertices.size());
    // The inverse transpose keeps normals perpendicular to surfaces under uneven scaling, which
    // the plain matrix would not. It needs an invertible placement, so no axis may be scaled to 0.
    mat3 normalMatrix = glm::transpose(glm::inverse(mat3(placement)));
    for (const MeshVertex& v : other.vertices) {
        vec3 p = vec3(placement * vec4(v.position, 1));
        vec3 n = glm::normalize(normalMatrix * v.normal);
        vertices.push_back({p, n, v.color * color});
    }
    for (uint32_t i : other.indices) indices.push_back(base + i);
}

MeshData MakeBox() {
    MeshData m;
    // Corners 0-3 go round the -z side and 4-7 lie directly behind them on +z, so i and i + 4
    // share an edge.
    const vec3 c[8] = {{-.5f, -.5f, -.5f}, {.5f, -.5f, -.5f}, {.5f, .5f, -.5f}, {-.5f, .5f, -.5f},
                       {-.5f, -.5f, .5f},  {.5f, -.5f, .5f},  {.5f, .5f, .5f},  {-.5f, .5f, .5f}};
    AddFlatQuad(m, c[0], c[3], c[2], c[1]);  // -z
    AddFlatQuad(m, c[4], c[5], c[6], c[7]);  // +z
    AddFlatQuad(m, c[0], c[4], c[7], c[3]);  // -x
    AddFlatQuad(m, c[1], c[2], c[6], c[5]);  // +x
    AddFlatQuad(m, c[3], c[7], c[6], c[2]);  // +y
    AddFlatQuad(m, c[0], c[1], c[5], c[4]);  // -y
    return m;
}

MeshData MakeSphere(int segments, int rings) {
    // Fewer than three sides enclose nothing, and the loop below needs separate first and last
    // rings for the two poles.
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    MeshData m;
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            vec3 a = SpherePoint(r, rings, s, segments), b = SpherePoint(r, rings, s + 1, segments);
            vec3 c = SpherePoint(r + 1, rings, s + 1, segments), d = SpherePoint(r + 1, rings, s, segments);
            // At the top pole a and b coincide, at the bottom c and d do, so one triangle replaces
            // a quad that would have an empty half. The default 8 x 6 sphere has 8 + 4 * 16 + 8 =
            // 80 triangles.
            if (r == 0) AddFace(m, a, c, d);
            else if (r == rings - 1) AddFace(m, a, b, d);
            else AddFlatQuad(m, a, b, c, d);
        }
    // Facet normals of a pole fan point outwards only if the winding matches; fix any that do not.
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        MeshVertex& v0 = m.vertices[m.indices[i]];
        // The sphere is centred on the origin, so a vertex's position is also its outward
        // direction.
        if (glm::dot(v0.normal, v0.position) < 0) {
            // Swapping two indices reverses the winding, and the normals must flip with it. This
            // can't disturb a neighbour, since no two faces share vertices yet.
            std::swap(m.indices[i + 1], m.indices[i + 2]);
            for (int k = 0; k < 3; ++k) m.vertices[m.indices[i + k]].normal *= -1.0f;
        }
    }
    return m;
}

MeshData MakeCylinder(int segments) {
    segments = std::max(segments, 3);
    MeshData m;
    for (int s = 0; s < segments; ++s) {
        float a0 = 2 * kPi * float(s) / float(segments), a1 = 2 * kPi * float(s + 1) / float(segments);
        vec3 p0(0.5f * std::cos(a0), 0, 0.5f * std::sin(a0)), p1(0.5f * std::cos(a1), 0, 0.5f * std::sin(a1));
        vec3 up(0, 0.5f, 0);
        AddFlatQuad(m, p0 - up, p0 + up, p1 + up, p1 - up);
        // `up` doubles as the centre of the top cap. The two caps list p0 and p1 in opposite
        // orders so that one faces up and the other down.
        AddFace(m, up, p1 + up, p0 + up);
        AddFace(m, -up, p0 - up, p1 - up);
    }
    return m;
}

MeshData MakeCone(int segments) {
    segments = std::max(segments, 3);
    MeshData m;
    vec3 apex(0, 0.5f, 0), base(0, -0.5f, 0);
    for (int s = 0; s < segments; ++s) {
        float a0 = 2 * kPi * float(s) / float(segments), a1 = 2 * kPi * float(s + 1) / float(segments);
        vec3 p0(0.5f * std::cos(a0), -0.5f, 0.5f * std::sin(a0)), p1(0.5f * std::cos(a1), -0.5f, 0.5f * std::sin(a1));
        AddFace(m, p0, apex, p1);
        AddFace(m, base, p0, p1);
    }
    return m;
}

MeshData MakeCapsule(float length, int segments, int capRings) {
    segments = std::max(segments, 3);
    const int rings = std::max(capRings, 2);  // per half-sphere, pole included
    MeshData m;
    auto point = [&](int ring, int seg) {
        // ring 0..rings on the top cap (pole to equator), rings+1..2*rings+1 on the bottom.
        bool top = ring <= rings;
        // Both ring `rings` and ring `rings` + 1 map to the equator, one moved up and one down.
        // The band between them is the straight wall: with 4 cap rings, rings 4 and 5 sit at y =
        // +length/2 and -length/2.
        int r = top ? ring : ring - 1;
        vec3 p = SpherePoint(r, 2 * rings, seg, segments);
        p.y += top ? length * 0.5f : -length * 0.5f;
        return p;
    };
    const int total = 2 * rings + 1;
    for (int r = 0; r < total; ++r)
        for (int s = 0; s < segments; ++s) {
            vec3 a = point(r, s), b = point(r, s + 1), c = point(r + 1, s + 1), d = point(r + 1, s);
            if (r == 0) AddFace(m, a, c, d);
            else if (r == total - 1) AddFace(m, a, b, d);
            else AddFlatQuad(m, a, b, c, d);
        }
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        MeshVertex& v0 = m.vertices[m.indices[i]];
        // Nearest point on the capsule's inner axis, from which the surface always lies outwards.
        // std::clamp needs its bounds in order, so `length` must not be negative.
        vec3 centre(0, std::clamp(v0.position.y, -length * 0.5f, length * 0.5f), 0);
        if (glm::dot(v0.normal, v0.position - centre) < 0) {
            std::swap(m.indices[i + 1], m.indices[i + 2]);
            for (int k = 0; k < 3; ++k) m.vertices[m.indices[i + k]].normal *= -1.0f;
        }
    }
    return m;
}

MeshData MakeQuad() {
    MeshData m;
    AddFlatQuad(m, {-.5f, 0, -.5f}, {-.5f, 0, .5f}, {.5f, 0, .5f}, {.5f, 0, -.5f});
    return m;
}

MeshData ShareCorners(const MeshData& faceted) {
    MeshData out;
    out.indices.reserve(faceted.indices.size());
    // Corners are the same when their positions are bit for bit the same.
    std::map<std::array<uint32_t, 3>, uint32_t> corners;
    std::vector<uint32_t> cornerOf(faceted.vertices.size());
    for (size_t i = 0; i < faceted.vertices.size(); ++i) {
        std::array<uint32_t, 3> key;
        // Comparing bits gives the map a strict order even for NaN, but 0.0 and -0.0 count as
        // different corners.
        std::memcpy(key.data(), &faceted.vertices[i].position, sizeof(key));
        auto [it, added] = corners.emplace(key, uint32_t(out.vertices.size()));
        if (added) out.vertices.push_back(faceted.vertices[i]);
        cornerOf[i] = it->second;
    }
    std::vector<bool> taken(out.vertices.size(), false);
    for (size_t t = 0; t + 2 < faceted.indices.size(); t += 3) {
        const MeshVertex& face = faceted.vertices[faceted.indices[t + 2]];
        uint32_t c[3] = {cornerOf[faceted.indices[t]], cornerOf[faceted.indices[t + 1]], cornerOf[faceted.indices[t + 2]]};
        int last = -1;
        // Tries the face's present last corner first, then the others. In the box, face (0, 4, 7)
        // finds 7 taken, claims 0 and is written as 4, 7, 0.
        for (int k : {2, 0, 1})
            if (!taken[c[k]]) {
                last = k;
                break;
            }
        if (last < 0) {
            c[2] = uint32_t(out.vertices.size());
            // The copy is not entered in cornerOf, so no other face can pick it up; `taken` grows
            // with it to stay parallel to out.vertices. The box goes from 36 vertices to 12: 8
            // corners and 4 copies.
            out.vertices.push_back(face);
            taken.push_back(false);
            last = 2;
        }
        taken[c[last]] = true;
        out.vertices[c[last]].normal = face.normal;
        out.vertices[c[last]].color = face.color;
        // Rotate so the claimed corner comes last; a rotation keeps the winding.
        for (int k = 1; k <= 3; ++k) out.indices.push_back(c[(last + k) % 3]);
    }
    return out;
}

}  // namespace wp
