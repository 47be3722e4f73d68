#include "platform/nav/NavDetailMesh.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace wp {

namespace {

// Detour numbers a polygon's detail vertices and triangles in a byte; Recast
// itself stops at 127 vertices a polygon.
constexpr int kMaxVerts = 127, kMaxTris = 255;
// A tile's detail vertices beyond its polygons' corners are numbered in 16 bits.
constexpr size_t kMaxTileVerts = 0xffff;
// How close to its outline (in cells) a ground point may be taken into a polygon.
constexpr float kEdgeMargin = 0.05f;
// How near a point may be to a triangle's edge, in barycentric terms, and
// still split that triangle into three; nearer, it splits the edge instead.
constexpr double kInsideMargin = 1e-4;
// Squared distance below which a detail edge lies on the polygon's outline (Recast's own).
constexpr float kOnOutline = 1e-6f;

using Tri = std::array<int, 3>;

// Twice the signed area of a, b, c seen from above (x, z): positive counter-clockwise.
double Orient(const vec3& a, const vec3& b, const vec3& c) {
    return (double(b.x) - a.x) * (double(c.z) - a.z) - (double(b.z) - a.z) * (double(c.x) - a.x);
}

// Whether d lies inside the circle through the counter-clockwise a, b, c.
bool InCircle(const vec3& a, const vec3& b, const vec3& c, const vec3& d) {
    double ax = double(a.x) - d.x, az = double(a.z) - d.z, bx = double(b.x) - d.x, bz = double(b.z) - d.z;
    double cx = double(c.x) - d.x, cz = double(c.z) - d.z;
    double det = (ax * ax + az * az) * (bx * cz - cx * bz) - (bx * bx + bz * bz) * (ax * cz - cx * az) +
                 (cx * cx + cz * cz) * (ax * bz - bx * az);
    return det > 1e-9;
}

// One polygon's detail while it is worked on: counter-clockwise triangles.
struct Patch {
    std::vector<vec3> verts;
    std::vector<Tri> tris;
    std::vector<bool> changed;  // triangles split or flipped since the samples were last placed

    // The triangle holding `p` seen from above (-1 for none), its height there,
    // how far inside it lies (the smallest barycentric weight) and the corner
    // of that weight (p lies nearest the edge across from it).
    int Locate(vec3 p, float& height, double& inside, int& corner, bool onlyChanged = false) const {
        for (int t = 0; t < int(tris.size()); ++t) {
            if (onlyChanged && !changed[size_t(t)]) continue;
            const vec3 &a = verts[size_t(tris[size_t(t)][0])], &b = verts[size_t(tris[size_t(t)][1])],
                       &c = verts[size_t(tris[size_t(t)][2])];
            double area = Orient(a, b, c);
            if (area <= 1e-9) continue;
            double u = Orient(b, c, p) / area, v = Orient(c, a, p) / area, w = 1 - u - v;
            if (u < -1e-6 || v < -1e-6 || w < -1e-6) continue;
            height = float(u * a.y + v * b.y + w * c.y);
            inside = std::min({u, v, w});
            corner = inside == u ? 0 : inside == v ? 1 : 2;
            return t;
        }
        return -1;
    }

    // The triangle other than `t` with the edge b -> a, and its third corner.
    int Across(int t, int a, int b, int& third) const {
        for (int n = 0; n < int(tris.size()); ++n) {
            if (n == t) continue;
            const Tri& q = tris[size_t(n)];
            for (int k = 0; k < 3; ++k)
                if (q[size_t(k)] == b && q[size_t((k + 1) % 3)] == a) {
                    third = q[size_t((k + 2) % 3)];
                    return n;
                }
        }
        return -1;
    }

    // Flips edge u -> v of triangle t = (u, v, w) when the triangle across
    // it has its far corner inside t's circle and the two make a convex
    // quadrilateral. Returns the triangle across, or -1 for no flip.
    int Flip(int t, int u, int v, int w) {
        int x = -1;
        int n = Across(t, u, v, x);
        if (n < 0) return -1;
        const vec3 &pu = verts[size_t(u)], &pv = verts[size_t(v)], &pw = verts[size_t(w)], &px = verts[size_t(x)];
        if (Orient(pu, pv, pw) <= 1e-9 || Orient(pv, pu, px) <= 1e-9) return -1;
        if (Orient(pw, px, pu) >= -1e-9 || Orient(pw, px, pv) <= 1e-9) return -1;  // not convex
        if (!InCircle(pu, pv, pw, px)) return -1;
        tris[size_t(t)] = {u, x, w};
        tris[size_t(n)] = {x, v, w};
        changed[size_t(t)] = changed[size_t(n)] = true;
        return n;
    }

    // Every edge made Delaunay, for a triangulation Recast walked round the outline.
    void MakeDelaunay() {
        for (int pass = 0, limit = 4 * int(tris.size()) + 8; pass < limit; ++pass) {
            bool flipped = false;
            for (int t = 0; t < int(tris.size()); ++t)
                for (int k = 0; k < 3; ++k) {
                    Tri q = tris[size_t(t)];
                    if (Flip(t, q[size_t(k)], q[size_t((k + 1) % 3)], q[size_t((k + 2) % 3)]) >= 0) {
                        flipped = true;
                        break;
                    }
                }
            if (!flipped) return;
        }
    }

    // Adds vertex p inside triangle t, or on its edge across from `corner`
    // when it lies (nearly) on it, and restores the Delaunay edges round it.
    // False when p lies on the outline or would leave a triangle without area.
    bool Insert(int t, vec3 p, double inside, int corner) {
        const int pi = int(verts.size());
        const Tri q = tris[size_t(t)];
        // Edges opposite the new vertex, as (triangle, from, to).
        std::vector<std::array<int, 3>> edges;
        if (inside >= kInsideMargin) {
            verts.push_back(p);
            tris[size_t(t)] = {q[0], q[1], pi};
            tris.push_back({q[1], q[2], pi});
            tris.push_back({q[2], q[0], pi});
            edges = {{t, q[0], q[1]}, {int(tris.size()) - 2, q[1], q[2]}, {int(tris.size()) - 1, q[2], q[0]}};
        } else {
            const int u = q[size_t((corner + 1) % 3)], v = q[size_t((corner + 2) % 3)], w = q[size_t(corner)];
            int x = -1;
            const int n = Across(t, u, v, x);
            if (n < 0) return false;
            const vec3 &pu = verts[size_t(u)], &pv = verts[size_t(v)], &pw = verts[size_t(w)], &px = verts[size_t(x)];
            if (Orient(pw, pu, p) <= 1e-9 || Orient(pv, pw, p) <= 1e-9 || Orient(px, pv, p) <= 1e-9 ||
                Orient(pu, px, p) <= 1e-9)
                return false;
            verts.push_back(p);
            tris[size_t(t)] = {w, u, pi};
            tris[size_t(n)] = {v, w, pi};
            tris.push_back({x, v, pi});
            tris.push_back({u, x, pi});
            changed[size_t(n)] = true;
            const int last = int(tris.size()) - 1;
            edges = {{t, w, u}, {n, v, w}, {last - 1, x, v}, {last, u, x}};
        }
        changed.resize(tris.size(), true);
        changed[size_t(t)] = true;
        for (int guard = 0; !edges.empty() && guard < 4 * kMaxTris; ++guard) {
            auto [tt, a, b] = edges.back();
            edges.pop_back();
            const Tri& cur = tris[size_t(tt)];
            if (!(cur[0] == a && cur[1] == b && cur[2] == pi)) continue;  // flipped away meanwhile
            int x = -1;
            if (Across(tt, a, b, x) < 0) continue;
            int n = Flip(tt, a, b, pi);
            if (n < 0) continue;
            edges.push_back({tt, a, x});  // (a, x, p)
            edges.push_back({n, x, b});   // (x, b, p)
        }
        return true;
    }
};

// A ground point the polygon may take, with where the mesh lies over it.
struct Sample {
    vec3 p;
    int tri = -1;
    float meshY = 0;
    double inside = 0;
    int corner = 0;
    bool done = false;
};

// The polygon's outline seen from above, counter-clockwise, and the cell
// centres inside it at least kEdgeMargin cells from its edges.
std::vector<Sample> GroundSamples(const std::vector<vec3>& outline, const NavHeightfield& ground, float cs) {
    std::vector<Sample> samples;
    float minX = 1e30f, maxX = -1e30f, minZ = 1e30f, maxZ = -1e30f;
    for (const vec3& v : outline) minX = std::min(minX, v.x), maxX = std::max(maxX, v.x), minZ = std::min(minZ, v.z),
                                  maxZ = std::max(maxZ, v.z);
    const float margin = kEdgeMargin * cs;
    for (float x = (std::floor(minX / cs) + 0.5f) * cs; x < maxX; x += cs)
        for (float z = (std::floor(minZ / cs) + 0.5f) * cs; z < maxZ; z += cs) {
            bool in = true;
            for (size_t i = 0, j = outline.size() - 1; in && i < outline.size(); j = i++) {
                vec3 a = outline[j], b = outline[i];
                float len = std::hypot(b.x - a.x, b.z - a.z);
                in = len <= 0 || float(Orient(a, b, vec3(x, 0, z))) / len >= margin;
            }
            if (in) samples.push_back({vec3(x, ground.HeightAt(x, z), z)});
        }
    return samples;
}

// The point the mesh lies furthest above: a ground sample or a triangle's
// centre (a long thin triangle can pass between the samples).
struct Deepest {
    float depth = 0;
    int sample = -1;  // or -1 for a triangle's centre
    int tri = -1;
    vec3 p{0};
    double inside = 1;
    int corner = 0;
};

// Re-places the samples whose triangle changed, then finds the deepest point.
Deepest Worst(const Patch& patch, std::vector<Sample>& samples, const NavHeightfield& ground) {
    Deepest best;
    for (size_t i = 0; i < samples.size(); ++i) {
        Sample& s = samples[i];
        if (s.done) continue;
        if (s.tri < 0 || patch.changed[size_t(s.tri)]) {
            // A point in a changed triangle is now in one of the changed ones.
            s.tri = patch.Locate(s.p, s.meshY, s.inside, s.corner, s.tri >= 0);
            if (s.tri < 0) s.tri = patch.Locate(s.p, s.meshY, s.inside, s.corner);
            if (s.tri < 0) {
                s.done = true;  // on no triangle (a rounding at the outline): nothing to lay there
                continue;
            }
        }
        float d = s.p.y - s.meshY;
        if (d > best.depth) best = {d, int(i), s.tri, s.p, s.inside, s.corner};
    }
    for (size_t t = 0; t < patch.tris.size(); ++t) {
        const vec3 &a = patch.verts[size_t(patch.tris[t][0])], &b = patch.verts[size_t(patch.tris[t][1])],
                   &c = patch.verts[size_t(patch.tris[t][2])];
        if (Orient(a, b, c) <= 1e-6) continue;
        vec3 centre = (a + b + c) / 3.0f;
        float d = ground.HeightAt(centre.x, centre.z) - centre.y;
        if (d > best.depth) best = {d, -1, int(t), vec3(centre.x, centre.y + d, centre.z)};
    }
    return best;
}

// Lays one polygon's detail on the ground; its outline vertices stay as they are.
void Refine(Patch& patch, std::vector<Sample>& samples, const NavHeightfield& ground, float maxError) {
    patch.changed.assign(patch.tris.size(), true);
    patch.MakeDelaunay();
    while (int(patch.verts.size()) < kMaxVerts && int(patch.tris.size()) + 2 <= kMaxTris) {
        Deepest worst = Worst(patch, samples, ground);
        std::fill(patch.changed.begin(), patch.changed.end(), false);
        if (worst.tri < 0 || worst.depth <= maxError) return;
        if (worst.sample >= 0) samples[size_t(worst.sample)].done = true;
        if (!patch.Insert(worst.tri, worst.p, worst.inside, worst.corner) && worst.sample < 0) return;
    }
}

// 1 when both ends lie on one edge of the polygon's outline (Detour walks these for wall distances).
unsigned char EdgeFlag(const vec3& a, const vec3& b, const std::vector<vec3>& outline) {
    auto dist2 = [](const vec3& p, const vec3& s, const vec3& e) {
        float dx = e.x - s.x, dz = e.z - s.z, len2 = dx * dx + dz * dz;
        float t = len2 > 0 ? std::clamp(((p.x - s.x) * dx + (p.z - s.z) * dz) / len2, 0.0f, 1.0f) : 0.0f;
        float ex = s.x + t * dx - p.x, ez = s.z + t * dz - p.z;
        return ex * ex + ez * ez;
    };
    for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++)
        if (dist2(a, outline[j], outline[i]) < kOnOutline && dist2(b, outline[j], outline[i]) < kOnOutline) return 1;
    return 0;
}

}  // namespace

bool FollowGround(const rcPolyMesh& pm, const rcPolyMeshDetail& dm, const NavHeightfield& ground, float maxError,
                  NavDetailMesh& out, std::string& error) {
    out = {};
    size_t extraVerts = 0;  // beyond the corners, as Detour counts them
    for (int i = 0; i < pm.npolys; ++i) {
        const unsigned short* poly = &pm.polys[size_t(i) * size_t(pm.nvp) * 2];
        int nv = 0;
        while (nv < pm.nvp && poly[nv] != RC_MESH_NULL_IDX) ++nv;
        const unsigned int* m = &dm.meshes[size_t(i) * 4];
        Patch patch;
        // The corners where Detour will put them (Recast's own copy sits a cell higher).
        for (int j = 0; j < nv; ++j) {
            const unsigned short* v = &pm.verts[size_t(poly[j]) * 3];
            patch.verts.emplace_back(pm.bmin[0] + float(v[0]) * pm.cs, pm.bmin[1] + float(v[1]) * pm.ch,
                                     pm.bmin[2] + float(v[2]) * pm.cs);
        }
        for (unsigned j = unsigned(nv); j < m[1]; ++j) {
            const float* v = &dm.verts[size_t(m[0] + j) * 3];
            patch.verts.emplace_back(v[0], v[1], v[2]);
        }
        bool clockwise = false;
        for (unsigned j = 0; j < m[3]; ++j) {
            const unsigned char* t = &dm.tris[size_t(m[2] + j) * 4];
            patch.tris.push_back({t[0], t[1], t[2]});
        }
        for (Tri& t : patch.tris) {
            double o = Orient(patch.verts[size_t(t[0])], patch.verts[size_t(t[1])], patch.verts[size_t(t[2])]);
            if (o < 0) std::swap(t[1], t[2]), clockwise = true;
        }
        std::vector<vec3> outline(patch.verts.begin(), patch.verts.begin() + nv);
        if (nv >= 3 && Orient(outline[0], outline[1], outline[2]) < 0) std::reverse(outline.begin(), outline.end());

        std::vector<Sample> samples = nv >= 3 ? GroundSamples(outline, ground, pm.cs) : std::vector<Sample>{};
        patch.changed.assign(patch.tris.size(), true);
        Deepest worst = Worst(patch, samples, ground);
        const bool refine = worst.tri >= 0 && worst.depth > maxError;
        if (refine) {
            for (Sample& s : samples) s.done = false, s.tri = -1;
            Refine(patch, samples, ground, maxError);
            ++out.refined;
        }

        out.meshes.insert(out.meshes.end(), {unsigned(out.verts.size() / 3), unsigned(patch.verts.size()),
                                             unsigned(out.tris.size() / 4), unsigned(patch.tris.size())});
        for (const vec3& v : patch.verts) out.verts.insert(out.verts.end(), {v.x, v.y, v.z});
        if (!refine) {  // Recast's triangles as they were
            const unsigned char* t = &dm.tris[size_t(m[2]) * 4];
            out.tris.insert(out.tris.end(), t, t + size_t(m[3]) * 4);
        } else {
            for (Tri t : patch.tris) {
                if (clockwise) std::swap(t[1], t[2]);  // Recast's own winding
                const vec3 &a = patch.verts[size_t(t[0])], &b = patch.verts[size_t(t[1])],
                           &c = patch.verts[size_t(t[2])];
                unsigned char flags =
                    EdgeFlag(a, b, outline) | EdgeFlag(b, c, outline) << 2 | EdgeFlag(c, a, outline) << 4;
                out.tris.insert(out.tris.end(),
                                {(unsigned char)t[0], (unsigned char)t[1], (unsigned char)t[2], flags});
            }
        }
        extraVerts += patch.verts.size() - size_t(nv);
    }
    if (extraVerts > kMaxTileVerts) {
        error = "too many height detail vertices in one tile (use smaller tiles)";
        return false;
    }
    return true;
}

}  // namespace wp
