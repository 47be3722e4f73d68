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
// Cells between the points an outline edge, or a crease of the ground, is tried at against the ground.
constexpr float kEdgeStep = 0.5f, kCreaseStep = 0.5f;
// Steps a corner's height is numbered in (Detour's 16 bits, one kept spare).
constexpr int kMaxCornerSteps = 0xfffe;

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

    // Keeps only the outline (the first `corners` vertices, then the points
    // on its edges) and triangulates it again by cutting ears: the inner
    // points Recast placed for its own heights would spend the budget. False,
    // leaving the detail as it was, when the outline is no single loop.
    bool KeepOutline(int corners) {
        std::vector<int> next(verts.size(), -1);
        for (int t = 0; t < int(tris.size()); ++t)
            for (int k = 0; k < 3; ++k) {
                const Tri& q = tris[size_t(t)];
                int x = -1;
                if (Across(t, q[size_t(k)], q[size_t((k + 1) % 3)], x) < 0)
                    next[size_t(q[size_t(k)])] = q[size_t((k + 1) % 3)];
            }
        std::vector<int> ring;
        for (int v = 0; v >= 0 && ring.size() <= verts.size(); v = next[size_t(v)]) {
            if (!ring.empty() && v == 0) break;
            ring.push_back(v);
        }
        if (ring.size() < 3 || ring.size() > verts.size() || next[size_t(ring.back())] != 0) return false;
        // Corners keep their numbers; the edges' points follow them in the ring's order.
        std::vector<int> number(verts.size(), -1);
        std::vector<vec3> kept(verts.begin(), verts.begin() + corners);
        for (int i = 0; i < corners; ++i) number[size_t(i)] = i;
        for (int v : ring)
            if (number[size_t(v)] < 0) number[size_t(v)] = int(kept.size()), kept.push_back(verts[size_t(v)]);
        for (int& v : ring) v = number[size_t(v)];
        std::vector<Tri> cut;
        if (!CutEars(kept, ring, cut)) return false;
        verts = std::move(kept);
        tris = std::move(cut);
        changed.assign(tris.size(), true);
        return true;
    }

    // Ear cutting of a counter-clockwise loop whose straight stretches may
    // hold many points (no triangle of those three has area).
    static bool CutEars(const std::vector<vec3>& v, std::vector<int> ring, std::vector<Tri>& out) {
        while (ring.size() > 3) {
            const size_t n = ring.size();
            bool cutOne = false;
            for (size_t i = 0; i < n && !cutOne; ++i) {
                const int a = ring[(i + n - 1) % n], b = ring[i], c = ring[(i + 1) % n];
                if (Orient(v[size_t(a)], v[size_t(b)], v[size_t(c)]) <= 1e-9) continue;
                bool empty = true;
                for (size_t j = 0; j < n && empty; ++j) {
                    const int p = ring[j];
                    if (p == a || p == b || p == c) continue;
                    empty = !(Orient(v[size_t(a)], v[size_t(b)], v[size_t(p)]) >= 0 &&
                              Orient(v[size_t(b)], v[size_t(c)], v[size_t(p)]) >= 0 &&
                              Orient(v[size_t(c)], v[size_t(a)], v[size_t(p)]) >= 0);
                }
                if (!empty) continue;
                out.push_back({a, b, c});
                ring.erase(ring.begin() + long(i));
                cutOne = true;
            }
            if (!cutOne) return false;
        }
        if (Orient(v[size_t(ring[0])], v[size_t(ring[1])], v[size_t(ring[2])]) <= 1e-9) return false;
        out.push_back({ring[0], ring[1], ring[2]});
        return true;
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
        Legalize(pi, edges);
        return true;
    }

    // Splits the outline edge u -> v at p (on it): its triangle (u, v, w)
    // becomes (w, u, p) and (v, w, p), and the Delaunay edges are restored.
    void SplitOutline(int u, int v, vec3 p) {
        for (int t = 0; t < int(tris.size()); ++t)
            for (int k = 0; k < 3; ++k) {
                const Tri q = tris[size_t(t)];
                if (q[size_t(k)] != u || q[size_t((k + 1) % 3)] != v) continue;
                const int w = q[size_t((k + 2) % 3)], pi = int(verts.size());
                verts.push_back(p);
                tris[size_t(t)] = {w, u, pi};
                tris.push_back({v, w, pi});
                changed.resize(tris.size(), true);
                changed[size_t(t)] = true;
                std::vector<std::array<int, 3>> edges = {{t, w, u}, {int(tris.size()) - 1, v, w}};
                Legalize(pi, edges);
                return;
            }
    }

    // Flips the edges across from the new vertex pi, (triangle, from, to),
    // and those the flips bring across from it, until all are Delaunay.
    void Legalize(int pi, std::vector<std::array<int, 3>>& edges) {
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
    }
};

// The point of a - b (walked from its lower end by x, then z, in `step`s)
// where the ground lies furthest off the line, if further than `least`.
bool FurthestOff(vec3 a, vec3 b, const NavHeightfield& ground, float least, float step, vec3& out,
                 float& off) {
    if (b.x < a.x || (b.x == a.x && b.z < a.z)) std::swap(a, b);
    const int n = int(std::hypot(b.x - a.x, b.z - a.z) / step);
    off = least;
    bool found = false;
    for (int i = 1; i < n; ++i) {
        const vec3 p = a + (b - a) * (float(i) / float(n));
        const float y = ground.HeightAt(p.x, p.z);
        if (std::abs(y - p.y) > off) off = std::abs(y - p.y), out = vec3(p.x, y, p.z), found = true;
    }
    return found;
}

// A piece of the outline between two of the polygon's detail vertices, and
// the ground's point furthest off it.
struct Rim {
    int u = 0, v = 0;
    vec3 at{0};
    float off = 0;
};

Rim MakeRim(const Patch& patch, int u, int v, const NavHeightfield& ground, float step) {
    Rim r{u, v};
    if (!FurthestOff(patch.verts[size_t(u)], patch.verts[size_t(v)], ground, 0, step, r.at, r.off)) r.off = 0;
    return r;
}

// The outline's pieces: the triangles' edges with no triangle across.
std::vector<Rim> Rims(const Patch& patch, const NavHeightfield& ground, float step) {
    std::vector<Rim> rims;
    for (int t = 0; t < int(patch.tris.size()); ++t)
        for (int k = 0; k < 3; ++k) {
            const Tri& q = patch.tris[size_t(t)];
            int x = -1;
            if (patch.Across(t, q[size_t(k)], q[size_t((k + 1) % 3)], x) < 0)
                rims.push_back(MakeRim(patch, q[size_t(k)], q[size_t((k + 1) % 3)], ground, step));
        }
    return rims;
}

// A ground point the polygon may take, with where the mesh lies over it.
struct Sample {
    vec3 p;
    int tri = -1;
    float meshY = 0;
    double inside = 0;
    int corner = 0;
    bool done = false;
};

// The polygon's outline seen from above, and the ground points inside it at
// least kEdgeMargin cells from its edges: the cells' centres, and points along
// the ground's creases (its grid lines and the diagonals its quads are split
// along), where the land bends. Between the creases it is flat, so a detail
// with points on them follows it closely.
std::vector<Sample> GroundSamples(const std::vector<vec3>& outline, const NavHeightfield& ground, float cs) {
    std::vector<Sample> samples;
    float minX = 1e30f, maxX = -1e30f, minZ = 1e30f, maxZ = -1e30f;
    for (const vec3& v : outline) minX = std::min(minX, v.x), maxX = std::max(maxX, v.x), minZ = std::min(minZ, v.z),
                                  maxZ = std::max(maxZ, v.z);
    const float margin = kEdgeMargin * cs;
    // Inside (Recast's polygons may have a small notch, so by crossings, not
    // by sides) and no nearer any edge than the margin.
    auto add = [&](float x, float z) {
        bool in = false;
        for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
            vec3 a = outline[j], b = outline[i];
            if ((a.z > z) != (b.z > z) && x < a.x + (z - a.z) * (b.x - a.x) / (b.z - a.z)) in = !in;
            float dx = b.x - a.x, dz = b.z - a.z, len2 = dx * dx + dz * dz;
            float t = len2 > 0 ? std::clamp(((x - a.x) * dx + (z - a.z) * dz) / len2, 0.0f, 1.0f) : 0.0f;
            if (std::hypot(a.x + t * dx - x, a.z + t * dz - z) < margin) return;
        }
        if (in) samples.push_back({vec3(x, ground.HeightAt(x, z), z)});
    };
    for (float x = (std::floor(minX / cs) + 0.5f) * cs; x < maxX; x += cs)
        for (float z = (std::floor(minZ / cs) + 0.5f) * cs; z < maxZ; z += cs) add(x, z);
    if (ground.resolution < 2) return samples;
    const float gx = ground.sizeX / float(ground.resolution - 1),
                gz = ground.sizeZ / float(ground.resolution - 1);
    const float ox = ground.origin.x, oz = ground.origin.z, step = kCreaseStep * cs;
    const int firstX = int(std::ceil((minX - ox) / gx)), lastX = int(std::floor((maxX - ox) / gx));
    for (int ix = firstX; ix <= lastX; ++ix)
        for (float z = minZ + step * 0.5f; z < maxZ; z += step) add(ox + float(ix) * gx, z);
    for (int iz = int(std::ceil((minZ - oz) / gz)); oz + float(iz) * gz <= maxZ; ++iz)
        for (float x = minX + step * 0.5f; x < maxX; x += step) add(x, oz + float(iz) * gz);
    // The diagonals: x - ox = (k + (z - oz) / gz) * gx for whole k.
    for (float z = minZ + step * 0.5f; z < maxZ; z += step) {
        const float t = (z - oz) / gz;
        for (int k = int(std::ceil((minX - ox) / gx - t)); ox + (float(k) + t) * gx <= maxX; ++k)
            add(ox + (float(k) + t) * gx, z);
    }
    return samples;
}

// The point the mesh lies furthest off, above or below: a ground sample or a
// triangle's centre (a long thin triangle can pass between the samples).
struct Deepest {
    float depth = 0;  // how far off, either way
    int sample = -1;  // or -1 for a triangle's centre
    int tri = -1;
    vec3 p{0};
    double inside = 1;
    int corner = 0;
};

// A polygon's ground samples, kept by the triangle each lies in with each
// triangle's furthest-off sample, so a point added re-places only the samples
// of the triangles it changed.
struct SampleSet {
    std::vector<Sample> all;
    std::vector<std::vector<int>> inTri;
    std::vector<int> worstIn;  // per triangle: its furthest-off sample, or -1
    std::vector<int> pending;  // samples to place

    // Every sample unplaced, for a new triangulation.
    void Reset() {
        inTri.clear();
        worstIn.clear();
        pending.clear();
        for (size_t i = 0; i < all.size(); ++i)
            all[i].done = false, all[i].tri = -1, pending.push_back(int(i));
    }
};

// Re-places the samples whose triangle changed, then finds the deepest point.
Deepest Worst(const Patch& patch, SampleSet& set, const NavHeightfield& ground) {
    const size_t n = patch.tris.size();
    set.inTri.resize(n);
    set.worstIn.resize(n, -1);
    for (size_t t = 0; t < n; ++t)
        if (patch.changed[t]) {
            set.pending.insert(set.pending.end(), set.inTri[t].begin(), set.inTri[t].end());
            set.inTri[t].clear();
        }
    for (int i : set.pending) {
        Sample& s = set.all[size_t(i)];
        if (s.done) continue;
        // A point in a changed triangle is now in one of the changed ones.
        s.tri = patch.Locate(s.p, s.meshY, s.inside, s.corner, s.tri >= 0);
        if (s.tri < 0) s.tri = patch.Locate(s.p, s.meshY, s.inside, s.corner);
        if (s.tri < 0) {
            s.done = true;  // on no triangle (a rounding at the outline): nothing to lay there
            continue;
        }
        set.inTri[size_t(s.tri)].push_back(i);
    }
    set.pending.clear();
    Deepest best;
    for (size_t t = 0; t < n; ++t) {
        int& w = set.worstIn[t];
        if (patch.changed[t] || (w >= 0 && set.all[size_t(w)].done)) {
            w = -1;
            float most = -1;
            for (int i : set.inTri[t]) {
                const Sample& s = set.all[size_t(i)];
                const float d = std::abs(s.p.y - s.meshY);
                if (!s.done && d > most) most = d, w = i;
            }
        }
        if (w < 0) continue;
        const Sample& s = set.all[size_t(w)];
        const float d = std::abs(s.p.y - s.meshY);
        if (d > best.depth) best = {d, w, s.tri, s.p, s.inside, s.corner};
    }
    for (size_t t = 0; t < n; ++t) {
        const vec3 &a = patch.verts[size_t(patch.tris[t][0])], &b = patch.verts[size_t(patch.tris[t][1])],
                   &c = patch.verts[size_t(patch.tris[t][2])];
        if (Orient(a, b, c) <= 1e-6) continue;
        vec3 centre = (a + b + c) / 3.0f;
        float y = ground.HeightAt(centre.x, centre.z), d = std::abs(y - centre.y);
        if (d > best.depth) best = {d, -1, int(t), vec3(centre.x, y, centre.z)};
    }
    return best;
}

// Lays one polygon's detail on the ground; its outline vertices stay as they are.
// The outline is split too, where the ground bends away under a straight
// piece of it: the polygon sharing that edge finds the same points (both walk
// it the same way), so the two still meet while neither runs out of budget.
void Refine(Patch& patch, SampleSet& samples, std::vector<Rim>& rims, const NavHeightfield& ground,
            float maxError, float step) {
    patch.changed.assign(patch.tris.size(), true);
    patch.MakeDelaunay();
    // A new point can leave others further off than before; should the budget
    // run out, the detail kept is the one that lay closest to the ground.
    std::vector<vec3> bestVerts;
    std::vector<Tri> bestTris;
    float bestOff = 1e30f;
    for (;;) {
        Deepest worst = Worst(patch, samples, ground);
        std::fill(patch.changed.begin(), patch.changed.end(), false);
        auto rim = std::max_element(rims.begin(), rims.end(),
                                    [](const Rim& a, const Rim& b) { return a.off < b.off; });
        const float off = std::max(worst.depth, rim != rims.end() ? rim->off : 0.0f);
        if (int(patch.verts.size()) >= kMaxVerts || int(patch.tris.size()) + 2 > kMaxTris) {
            if (bestOff < off) patch.verts = std::move(bestVerts), patch.tris = std::move(bestTris);
            return;
        }
        if (off < bestOff) bestOff = off, bestVerts = patch.verts, bestTris = patch.tris;
        if (rim != rims.end() && rim->off > std::max(worst.depth, maxError)) {
            const Rim r = *rim;
            const int pi = int(patch.verts.size());
            patch.SplitOutline(r.u, r.v, r.at);
            *rim = MakeRim(patch, r.u, pi, ground, step);
            rims.push_back(MakeRim(patch, pi, r.v, ground, step));
            continue;
        }
        if (worst.tri < 0 || worst.depth <= maxError) return;
        if (worst.sample >= 0) samples.all[size_t(worst.sample)].done = true;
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

// The polygons' corners on the ground, their heights in the finest step
// (down to a sixteenth of a cell) that numbers the tile's height range in 16 bits.
void LayCorners(const rcPolyMesh& pm, const NavHeightfield& ground, NavDetailMesh& out) {
    const float range = pm.bmax[1] - pm.bmin[1];
    out.cornerStep = pm.ch;
    for (int i = 0; i < 4 && range / (out.cornerStep * 0.5f) < float(kMaxCornerSteps); ++i)
        out.cornerStep *= 0.5f;
    out.corners.assign(pm.verts, pm.verts + size_t(pm.nverts) * 3);
    for (int i = 0; i < pm.nverts; ++i) {
        unsigned short* v = &out.corners[size_t(i) * 3];
        const float x = pm.bmin[0] + float(v[0]) * pm.cs, z = pm.bmin[2] + float(v[2]) * pm.cs;
        const float steps = std::round((ground.HeightAt(x, z) - pm.bmin[1]) / out.cornerStep);
        v[1] = (unsigned short)std::clamp(steps, 0.0f, float(kMaxCornerSteps));
    }
}

}  // namespace

bool FollowGround(const rcPolyMesh& pm, const rcPolyMeshDetail& dm, const NavHeightfield& ground, float maxError,
                  NavDetailMesh& out, std::string& error) {
    out = {};
    LayCorners(pm, ground, out);
    size_t extraVerts = 0;  // beyond the corners, as Detour counts them
    for (int i = 0; i < pm.npolys; ++i) {
        const unsigned short* poly = &pm.polys[size_t(i) * size_t(pm.nvp) * 2];
        int nv = 0;
        while (nv < pm.nvp && poly[nv] != RC_MESH_NULL_IDX) ++nv;
        const unsigned int* m = &dm.meshes[size_t(i) * 4];
        Patch patch;
        // The corners where Detour will put them, then Recast's detail vertices, on the ground.
        for (int j = 0; j < nv; ++j) {
            const unsigned short* v = &out.corners[size_t(poly[j]) * 3];
            patch.verts.emplace_back(pm.bmin[0] + float(v[0]) * pm.cs,
                                     pm.bmin[1] + float(v[1]) * out.cornerStep,
                                     pm.bmin[2] + float(v[2]) * pm.cs);
        }
        for (unsigned j = unsigned(nv); j < m[1]; ++j) {
            const float* v = &dm.verts[size_t(m[0] + j) * 3];
            patch.verts.emplace_back(v[0], ground.HeightAt(v[0], v[2]), v[2]);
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
        double area = 0;  // twice the signed area: the winding, whatever a notch does
        for (size_t a = 0, b = outline.size() - 1; a < outline.size(); b = a++)
            area += Orient(vec3(0), outline[b], outline[a]);
        if (area < 0) std::reverse(outline.begin(), outline.end());

        SampleSet samples;
        if (nv >= 3) samples.all = GroundSamples(outline, ground, pm.cs);
        samples.Reset();
        const float step = pm.cs * kEdgeStep;
        std::vector<Rim> rims = nv >= 3 ? Rims(patch, ground, step) : std::vector<Rim>{};
        patch.changed.assign(patch.tris.size(), true);
        Deepest worst = Worst(patch, samples, ground);
        const bool bent =
            std::any_of(rims.begin(), rims.end(), [&](const Rim& r) { return r.off > maxError; });
        const bool refine = bent || (worst.tri >= 0 && worst.depth > maxError);
        if (refine) {
            samples.Reset();
            if (patch.KeepOutline(nv)) rims = Rims(patch, ground, step);
            Refine(patch, samples, rims, ground, maxError, step);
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
