#include "platform/physics/TriggerSensing.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/SceneObject.h"
#include "platform/physics/CollisionMatrix.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/ShapeDistance.h"

namespace wp {
namespace {

// Beyond this a coordinate would not fit a cell index: such colliders are "wide".
constexpr float kFarthest = 1e8f;

// How many slots ahead Update asks for colliders and objects.
constexpr uint32_t kAhead = 8;

// The memory Refresh and Update read of a collider and its object (the
// collider's fields; the object's transform stamp and layer, in its second half).
void Prefetch(const TriggerSensing::Proxy& p) {
    if (!p.collider) return;
    const char* c = reinterpret_cast<const char*>(p.collider);
    const char* o = reinterpret_cast<const char*>(p.object);
    __builtin_prefetch(c);
    __builtin_prefetch(c + 64);
    __builtin_prefetch(o + sizeof(SceneObject) / 2);
    __builtin_prefetch(o + sizeof(SceneObject) - 64);
}

// What a collider belongs to for the own-root rule: the object of the body it is attached to, else its own.
const SceneObject* Owner(const Collider& c) {
    const RigidBody* body = c.AttachedRigidBody();
    return body ? body->Object() : c.Object();
}

uint64_t PairKey(uint32_t trigger, uint32_t other) { return (uint64_t(trigger) << 32) | other; }

// Exact compare that treats NaN as never equal (an always-changing key).
bool Same(vec4 a, vec4 b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
bool Same(vec3 a, vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// The rotation that takes +Y onto `dir` (unit length).
quat FromUp(vec3 dir) {
    float c = glm::dot(kUp, dir);
    if (c > 0.99999f) return quat(1, 0, 0, 0);
    if (c < -0.99999f) return quat(0, 1, 0, 0);  // half turn about x
    vec3 axis = glm::normalize(glm::cross(kUp, dir));
    return glm::angleAxis(std::acos(std::clamp(c, -1.0f, 1.0f)), axis);
}

btTransform ToBt(vec3 p, quat q) { return btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z)); }

// Convex pairs without a closed form (anything with a box but sphere-box).
bool GjkOverlap(const ColliderWorldShape& a, const ColliderWorldShape& b) {
    auto make = [](const ColliderWorldShape& s, btBoxShape& box, btCapsuleShape& capsule,
                   btTransform& xf) -> btConvexShape* {
        if (s.kind == ColliderShape::Box) {
            box = btBoxShape(btVector3(s.halfExtents.x, s.halfExtents.y, s.halfExtents.z));
            xf = ToBt(s.center, s.rotation);
            return &box;
        }
        vec3 axis = s.segmentB - s.segmentA;
        float len = glm::length(axis);
        capsule = btCapsuleShape(s.radius, len);
        xf = ToBt(s.center, len > 0 ? FromUp(axis / len) : quat(1, 0, 0, 0));
        return &capsule;
    };
    btBoxShape boxA(btVector3(1, 1, 1)), boxB(btVector3(1, 1, 1));
    btCapsuleShape capA(1, 1), capB(1, 1);
    btGjkPairDetector::ClosestPointInput in;
    btConvexShape* sa = make(a, boxA, capA, in.m_transformA);
    btConvexShape* sb = make(b, boxB, capB, in.m_transformB);
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver epa;
    btGjkPairDetector gjk(sa, sb, &simplex, &epa);
    btPointCollector out;
    gjk.getClosestPoints(in, out, nullptr);
    return out.m_hasResult && out.m_distance <= 0;
}

}  // namespace

bool TriggerSensing::Overlap(const ColliderWorldShape& a, const ColliderWorldShape& b) {
    using K = ColliderShape;
    if (a.kind == K::Terrain || b.kind == K::Terrain) return false;
    const bool roundA = a.kind != K::Box, roundB = b.kind != K::Box;
    if (roundA && roundB) {  // spheres are capsules with a zero segment
        float r = a.radius + b.radius;
        if (a.kind == K::Sphere && b.kind == K::Sphere) return glm::distance2(a.center, b.center) <= r * r;
        if (a.kind == K::Sphere) return PointSegmentDistanceSq(a.center, b.segmentA, b.segmentB) <= r * r;
        if (b.kind == K::Sphere) return PointSegmentDistanceSq(b.center, a.segmentA, a.segmentB) <= r * r;
        return SegmentSegmentDistanceSq(a.segmentA, a.segmentB, b.segmentA, b.segmentB) <= r * r;
    }
    if (a.kind == K::Sphere && b.kind == K::Box) return PointBoxDistanceSq(a.center, b) <= a.radius * a.radius;
    if (b.kind == K::Sphere && a.kind == K::Box) return PointBoxDistanceSq(b.center, a) <= b.radius * b.radius;
    return GjkOverlap(a, b);
}

uint32_t TriggerSensing::Add(Collider& c) {
    const uint32_t slot = slots_.Acquire();
    if (slot == proxies_.size()) {
        proxies_.emplace_back();
        hot_.emplace_back();
        fat_.emplace_back();
        motion_.emplace_back();
        odometer_.emplace_back();
        ident_.emplace_back();
    }
    Proxy& p = proxies_[slot];
    p.collider = &c;
    p.object = c.Object();
    p.order = c.CreationOrder();
    p.layer = p.object->Layer();
    p.trigger = c.isTrigger;
    p.stamp = 0;  // stamps start at 1: read it now
    ident_[slot] = {p.object, Owner(c), p.generation};
    motion_[slot] = Motion{};
    Refresh(slot);
    return slot;
}

void TriggerSensing::Remove(uint32_t slot) {
    if (slot >= proxies_.size() || !proxies_[slot].collider) return;
    // Its pairs stay in the list until the next Update, which drops them
    // silently: their generation no longer matches.
    Proxy& p = proxies_[slot];
    p.collider = nullptr;
    p.object = nullptr;
    ++p.generation;
    ident_[slot] = {nullptr, nullptr, p.generation};
    slots_.Release(slot);
    removed_ = true;
}

bool TriggerSensing::Refresh(uint32_t slot) {
    Proxy& p = proxies_[slot];
    const uint64_t stamp = p.object->transform.ChangeStamp();
    const vec4 size = p.collider->SizeKey();
    if (stamp == p.stamp && Same(size, p.size) && Same(p.collider->center, p.center)) return false;
    p.shape = p.collider->WorldShape();
    p.stamp = stamp;
    p.size = size;
    p.center = p.collider->center;
    motion_[slot].moved = true;
    return true;
}

const ColliderWorldShape& TriggerSensing::Shape(uint32_t slot) {
    Refresh(slot);
    return proxies_[slot].shape;
}

bool TriggerSensing::Overlapping(uint32_t a, uint32_t b) const {
    if (a >= proxies_.size() || b >= proxies_.size()) return false;
    for (uint64_t key : {PairKey(a, b), PairKey(b, a)}) {
        auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key,
                                   [](const Pair& p, uint64_t k) { return p.key < k; });
        if (it == pairs_.end() || it->key != key) continue;
        const bool aFirst = key == PairKey(a, b);
        return Live(a, aFirst ? it->genA : it->genB) && Live(b, aFirst ? it->genB : it->genA);
    }
    return false;
}

// ---- the step ----

void TriggerSensing::Update() {
    events_.clear();
    next_.clear();
    displaced_.clear();
    work_ = {};
    for (int k = 0; k < kGrids; ++k) {
        wide_[k].clear();
        grids_[k].members.clear();
        grids_[k].reach = 0;
        grids_[k].layers = 0;
    }

    // Other layer rules: every candidate may be wrong.
    if (CollisionMatrix::Version() != matrixVersion_) {
        matrixVersion_ = CollisionMatrix::Version();
        for (Motion& m : motion_) m.displaced = true;
    }

    // 1. Shapes that changed; who is searched again; grid members and wide colliders.
    for (uint32_t slot = 0; slot < proxies_.size(); ++slot) {
        // Colliders and their objects lie scattered over the heap and each is
        // read here once per step: asking for them a few slots ahead lets the
        // reads overlap instead of waiting one by one.
        if (slot + kAhead < proxies_.size()) Prefetch(proxies_[slot + kAhead]);
        if (proxies_[slot].collider) Classify(slot);
    }

    // 2. New candidates for the displaced, from grids of everyone's fat boxes.
    found_.clear();
    const bool renew = !displaced_.empty() || removed_;
    if (renew) {
        for (Grid& g : grids_) Build(g);
        for (uint32_t d : displaced_) Search(d);
        work_.searched = uint32_t(displaced_.size());
        auto byKey = [](const Candidate& x, const Candidate& y) { return x.key < y.key; };
        std::sort(found_.begin(), found_.end(), byKey);
        found_.erase(std::unique(found_.begin(), found_.end(),
                                 [](const Candidate& x, const Candidate& y) { return x.key == y.key; }),
                     found_.end());
        removed_ = false;
    }

    // 3. In one pass, in key order: the kept candidates (those of displaced or
    // departed colliders go) merged with the new; exact tests where something
    // may have changed; the overlaps.
    merged_.clear();
    auto visit = [&](Candidate c) {
        const uint32_t a = uint32_t(c.key >> 32), b = uint32_t(c.key);
        const double moved = odometer_[a] + odometer_[b];
        // Negated so a NaN drift is always tested.
        if (c.fresh || ((motion_[a].moved || motion_[b].moved) && !(moved - c.moved < double(c.slack)))) {
            c.overlapping = Exact(a, b, c.slack);
            c.moved = moved;
            c.fresh = false;
            ++work_.tested;
        }
        if (c.overlapping) next_.push_back({c.key, ident_[a].generation, ident_[b].generation});
        merged_.push_back(c);
    };
    size_t f = 0;
    for (const Candidate& c : cands_) {
        while (f < found_.size() && found_[f].key < c.key) visit(found_[f++]);
        if (renew) {
            const uint32_t a = uint32_t(c.key >> 32), b = uint32_t(c.key);
            // A slot taken by another collider since is displaced too.
            if (motion_[a].displaced || motion_[b].displaced || !proxies_[a].collider || !proxies_[b].collider)
                continue;
        }
        visit(c);
    }
    while (f < found_.size()) visit(found_[f++]);
    cands_.swap(merged_);
    for (uint32_t d : displaced_) motion_[d].displaced = false;
    for (Motion& m : motion_) m.moved = false;

    // 4. Changes against the last step.
    size_t i = 0, j = 0;
    while (i < pairs_.size() || j < next_.size()) {
        if (j == next_.size() || (i < pairs_.size() && pairs_[i].key < next_[j].key)) {
            const Pair& old = pairs_[i++];
            uint32_t a = uint32_t(old.key >> 32), b = uint32_t(old.key);
            if (Live(a, old.genA) && Live(b, old.genB)) AddEvent(a, b, false);
        } else if (i == pairs_.size() || next_[j].key < pairs_[i].key) {
            const Pair& now = next_[j++];
            AddEvent(uint32_t(now.key >> 32), uint32_t(now.key), true);
        } else {
            const Pair& old = pairs_[i++];
            const Pair& now = next_[j++];
            if (old.genA == now.genA && old.genB == now.genB) continue;  // still overlapping
            // A slot reused by another collider: the old overlap went without an event.
            AddEvent(uint32_t(now.key >> 32), uint32_t(now.key), true);
        }
    }
    pairs_.swap(next_);

    std::sort(events_.begin(), events_.end(), [&](const Event& x, const Event& y) {
        uint64_t xa = proxies_[x.a].order, ya = proxies_[y.a].order;
        if (xa != ya) return xa < ya;
        return proxies_[x.b].order < proxies_[y.b].order;
    });
}

void TriggerSensing::Classify(uint32_t slot) {
    Proxy& p = proxies_[slot];
    Motion& m = motion_[slot];
    Refresh(slot);
    const int layer = p.object->Layer();
    const bool trigger = p.collider->isTrigger;
    if (layer != p.layer || trigger != p.trigger) {  // other partners, other grid
        m.displaced = true;
        ident_[slot].root = Owner(*p.collider);
    }
    p.layer = layer;
    p.trigger = trigger;
    Entry& e = hot_[slot];
    if (m.moved || m.displaced) {
        const Entry was = e;
        Pack(p, slot, e);
        odometer_[slot] += Drift(was, e);
    }
    Fat& f = fat_[slot];
    const vec3 lo = e.boundsMin, hi = e.boundsMax;
    // Negated so NaN bounds always count as out of the box.
    if (m.moved && !(lo.x >= f.lo.x && lo.y >= f.lo.y && lo.z >= f.lo.z && hi.x <= f.hi.x && hi.y <= f.hi.y &&
                     hi.z <= f.hi.z))
        m.displaced = true;
    m.still = m.moved ? 0 : uint16_t(std::min<int>(m.still + 1, kRestSteps));
    const float grow = std::max(margin, 0.0f);
    if (m.displaced) {
        f = Fat{lo - vec3(grow), hi + vec3(grow), e.bit, slot};
        displaced_.push_back(slot);
        odometer_[slot] = 0;  // every pair it has from now on is fresh
    }
    const int kind = trigger ? kTriggers : m.still >= kRestSteps ? kResting : kMoving;
    const float half = std::max(f.hi.x - f.lo.x, f.hi.z - f.lo.z) * 0.5f;
    const float midX = (f.lo.x + f.hi.x) * 0.5f, midZ = (f.lo.z + f.hi.z) * 0.5f;
    // Negated so NaN boxes count as wide (and then overlap nothing).
    if (!(half <= 2 * std::max(cellSize, 0.01f) && std::fabs(midX) < kFarthest && std::fabs(midZ) < kFarthest)) {
        wide_[kind].push_back(f);
        return;
    }
    Grid& g = grids_[kind];
    g.members.push_back(slot);
    g.reach = std::max(g.reach, half);
    g.layers |= e.bit;
}

void TriggerSensing::Build(Grid& g) {
    g.entries.resize(g.members.size());
    g.boxes.resize(g.members.size());
    if (g.members.empty()) {
        g.width = g.depth = 0;
        return;
    }
    float x0 = kFarthest, z0 = kFarthest, x1 = -kFarthest, z1 = -kFarthest;
    for (uint32_t s : g.members) {
        const Fat& f = fat_[s];
        const float mx = (f.lo.x + f.hi.x) * 0.5f, mz = (f.lo.z + f.hi.z) * 0.5f;
        x0 = std::min(x0, mx), x1 = std::max(x1, mx), z0 = std::min(z0, mz), z1 = std::max(z1, mz);
    }
    // Cells of at least cellSize, widened so there are at most about four per member.
    const float area = (x1 - x0) * (z1 - z0);
    g.cell = std::max({cellSize, 0.01f, std::sqrt(area / (4.0f * float(g.members.size())))});
    const float inv = 1.0f / g.cell;
    g.originX = x0;
    g.originZ = z0;
    g.width = int32_t((x1 - x0) * inv) + 1;
    g.depth = int32_t((z1 - z0) * inv) + 1;
    // Counting sort by cell; start[c + 1] counts first, then becomes the cursor.
    g.start.assign(size_t(g.width) * g.depth + 1, 0);
    auto cellOf = [&](uint32_t s) {
        const Fat& f = fat_[s];
        int32_t cx = std::min(int32_t(((f.lo.x + f.hi.x) * 0.5f - x0) * inv), g.width - 1);
        int32_t cz = std::min(int32_t(((f.lo.z + f.hi.z) * 0.5f - z0) * inv), g.depth - 1);
        return uint32_t(cz) * uint32_t(g.width) + uint32_t(cx);
    };
    cellTmp_.resize(g.members.size());
    for (size_t i = 0; i < g.members.size(); ++i) {
        cellTmp_[i] = cellOf(g.members[i]);
        ++g.start[cellTmp_[i] + 1];
    }
    for (size_t c = 1; c < g.start.size(); ++c) g.start[c] += g.start[c - 1];
    tmpCursor_.assign(g.start.begin(), g.start.end() - 1);
    for (size_t i = 0; i < g.members.size(); ++i) {
        const Fat& f = fat_[g.members[i]];
        const uint32_t at = tmpCursor_[cellTmp_[i]]++;
        g.entries[at] = f;
        g.boxes[at] = vec4(f.lo.x, f.lo.z, f.hi.x, f.hi.z);
    }
}

void TriggerSensing::Search(uint32_t d) {
    const Fat& me = fat_[d];
    const vec3 lo = me.lo, hi = me.hi;
    if (std::isnan(lo.x + lo.z + hi.x + hi.z)) return;  // overlaps nothing
    const bool trigger = proxies_[d].trigger;
    const LayerMask touch = CollisionMatrix::TouchMask(hot_[d].layer);
    // A trigger pairs with everyone, a solid only with triggers.
    for (int kind : {kTriggers, kMoving, kResting}) {
        if (!trigger && kind != kTriggers) break;
        const Grid& g = grids_[kind];
        if (g.width > 0 && (touch & g.layers) != 0) {
            const float inv = 1.0f / g.cell;
            auto index = [&](float v, float origin, int32_t count) {
                return int32_t(std::floor(std::clamp((v - origin) * inv, -1.0f, float(count))));
            };
            const int32_t cx0 = std::max(index(lo.x - g.reach, g.originX, g.width), 0);
            const int32_t cx1 = std::min(index(hi.x + g.reach, g.originX, g.width), g.width - 1);
            const int32_t cz0 = std::max(index(lo.z - g.reach, g.originZ, g.depth), 0);
            const int32_t cz1 = std::min(index(hi.z + g.reach, g.originZ, g.depth), g.depth - 1);
            for (int32_t cz = cz0; cz <= cz1; ++cz) {
                const size_t row = size_t(cz) * size_t(g.width);
                const uint32_t e0 = g.start[row + size_t(cx0)], e1 = g.start[row + size_t(cx1) + 1];
                for (uint32_t e = e0; e < e1; ++e) {
                    const vec4& box = g.boxes[e];  // x/z first, on the compact copy
                    if (lo.x > box.z || box.x > hi.x || lo.z > box.w || box.y > hi.z) continue;
                    Consider(d, me, g.entries[e], trigger, touch);
                }
            }
        }
        for (const Fat& e : wide_[kind]) Consider(d, me, e, trigger, touch);
    }
}

void TriggerSensing::Consider(uint32_t d, const Fat& me, const Fat& e, bool meTrigger, LayerMask touch) {
    if ((touch & e.bit) == 0 || e.slot == d) return;
    if (me.lo.x > e.hi.x || e.lo.x > me.hi.x || me.lo.z > e.hi.z || e.lo.z > me.hi.z || me.lo.y > e.hi.y ||
        e.lo.y > me.hi.y)
        return;
    if (!meTrigger && !proxies_[e.slot].trigger) return;
    // The lower slot first, whichever is the trigger: a collider switched
    // between trigger and solid keeps its pairs (and sends no events) while
    // they still overlap. Two displaced colliders find each other twice; the
    // copy goes after the sort.
    const uint32_t t = std::min(d, e.slot), o = std::max(d, e.slot);
    const Ident& it = ident_[t];
    const Ident& io = ident_[o];  // (their generations are read when an overlap is listed)
    if (it.object == io.object) return;  // colliders on the same object never pair
    if (it.root == io.root && CollisionMatrix::ApartFromOwnRoot(hot_[t].layer, hot_[o].layer)) return;
    found_.push_back({PairKey(t, o), 0.0, 0.0f, false, true});
}

// How far any point of the shape may have moved from `was` to `now`: round
// shapes move no point further than their segment's ends plus the change of
// radius. Boxes (and a change of kind) count as having moved without bound.
float TriggerSensing::Drift(const Entry& was, const Entry& now) {
    using K = ColliderShape;
    if (was.kind != now.kind || K(now.kind) == K::Box) return std::numeric_limits<float>::infinity();
    return std::max(glm::distance(was.a, now.a), glm::distance(was.b, now.b)) + std::fabs(now.radius - was.radius);
}

// The exact test on the packed shapes. `slack` gets how far the two may move
// together before the answer can change: the gap between them (at least the
// gap between their bounds) or how deep they overlap; 0 where unknown.
bool TriggerSensing::Exact(uint32_t a, uint32_t b, float& slack) {
    const Entry& me = hot_[a];
    const Entry& e = hot_[b];
    const vec3& lo = me.boundsMin;
    const vec3& hi = me.boundsMax;
    // Kept a little short of the computed figure, for rounding.
    auto keep = [&slack](float gap) { slack = std::max(gap * 0.999f - 1e-4f, 0.0f); };
    slack = 0;
    const float apart = std::max({lo.x - e.boundsMax.x, e.boundsMin.x - hi.x, lo.y - e.boundsMax.y,
                                  e.boundsMin.y - hi.y, lo.z - e.boundsMax.z, e.boundsMin.z - hi.z});
    if (apart > 0) {
        keep(apart);
        return false;
    }
    using K = ColliderShape;
    const K ka = K(me.kind), kb = K(e.kind);
    if (ka == K::Terrain || kb == K::Terrain) return false;
    if (ka != K::Box && kb != K::Box) {  // round shapes on the packed data, as Overlap tests them
        const float r = me.radius + e.radius;
        float d2;
        if (ka == K::Sphere && kb == K::Sphere) d2 = glm::distance2(me.a, e.a);
        else if (ka == K::Sphere) d2 = PointSegmentDistanceSq(me.a, e.a, e.b);
        else if (kb == K::Sphere) d2 = PointSegmentDistanceSq(e.a, me.a, me.b);
        else d2 = SegmentSegmentDistanceSq(me.a, me.b, e.a, e.b);
        keep(std::fabs(std::sqrt(d2) - r));
        return d2 <= r * r;
    }
    return Overlap(proxies_[a].shape, proxies_[b].shape);
}

void TriggerSensing::Pack(const Proxy& p, uint32_t slot, Entry& e) {
    const ColliderWorldShape& sh = p.shape;
    e.boundsMin = sh.boundsMin;
    e.boundsMax = sh.boundsMax;
    e.bit = Layers::Bit(p.layer);
    e.slot = slot;
    // The same values Overlap reads: a sphere's centre, a capsule's segment.
    const bool sphere = sh.kind == ColliderShape::Sphere;
    e.a = sphere ? sh.center : sh.segmentA;
    e.b = sphere ? sh.center : sh.segmentB;
    e.radius = sh.radius;
    e.kind = uint8_t(sh.kind);
    e.layer = uint8_t(p.layer >= 0 && p.layer < Layers::kCount ? p.layer : 255);  // 255: touches nothing
    e.trigger = p.trigger;
}

void TriggerSensing::AddEvent(uint32_t a, uint32_t b, bool entered) {
    if (proxies_[a].order > proxies_[b].order) std::swap(a, b);
    events_.push_back({a, b, proxies_[a].generation, proxies_[b].generation, entered});
}

}  // namespace wp
