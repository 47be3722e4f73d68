#include "platform/physics/TriggerSensing.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "platform/core/SceneObject.h"
#include "platform/physics/CollisionMatrix.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/ShapeDistance.h"

namespace wp {
namespace {

// How many slots ahead Update asks for colliders and objects.
constexpr uint32_t kAhead = 8;

constexpr double kNever = std::numeric_limits<double>::infinity();
// A pair whose two sides have less than this left of their gap between them
// is tested again rather than given a smaller budget (world units).
constexpr double kRetestBelow = 0.1;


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

// Exact compare that treats NaN as never equal (an always-changing key).
bool Same(vec4 a, vec4 b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
bool Same(vec3 a, vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// The rotation that takes +Y onto `dir` (unit length).
quat FromUp(vec3 dir) {
    float c = glm::dot(kUp, dir);
    // Near both poles the cross product below is almost zero and cannot be normalized, so those
    // directions get fixed answers. The quat constructor takes w first, which makes this one the
    // identity.
    if (c > 0.99999f) return quat(1, 0, 0, 0);
    if (c < -0.99999f) return quat(0, 1, 0, 0);  // half turn about x
    vec3 axis = glm::normalize(glm::cross(kUp, dir));
    return glm::angleAxis(std::acos(std::clamp(c, -1.0f, 1.0f)), axis);
}

// Bullet's quaternion constructor takes w last, unlike glm's.
btTransform ToBt(vec3 p, quat q) { return btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z)); }

// Convex pairs without a closed form (anything with a box but sphere-box).
bool GjkOverlap(const ColliderWorldShape& a, const ColliderWorldShape& b) {
    // Fills whichever of the two shapes fits and returns a pointer to it. The caller owns the
    // storage, because the pointers must stay valid until the detector has run.
    auto make = [](const ColliderWorldShape& s, btBoxShape& box, btCapsuleShape& capsule,
                   btTransform& xf) -> btConvexShape* {
        if (s.kind == ColliderShape::Box) {
            box = btBoxShape(btVector3(s.halfExtents.x, s.halfExtents.y, s.halfExtents.z));
            xf = ToBt(s.center, s.rotation);
            return &box;
        }
        vec3 axis = s.segmentB - s.segmentA;
        float len = glm::length(axis);
        // Bullet's capsule stands along Y and its height is the distance between the cap centres,
        // so the segment length goes in without the radius.
        capsule = btCapsuleShape(s.radius, len);
        xf = ToBt(s.center, len > 0 ? FromUp(axis / len) : quat(1, 0, 0, 0));
        return &capsule;
    };
    // The sizes here are placeholders; make overwrites the shape it picks.
    btBoxShape boxA(btVector3(1, 1, 1)), boxB(btVector3(1, 1, 1));
    btCapsuleShape capA(1, 1), capB(1, 1);
    btGjkPairDetector::ClosestPointInput in;
    btConvexShape* sa = make(a, boxA, capA, in.m_transformA);
    btConvexShape* sb = make(b, boxB, capB, in.m_transformB);
    btVoronoiSimplexSolver simplex;
    // GJK alone measures separated shapes; the EPA solver supplies the depth once they penetrate,
    // which shows up as a negative distance.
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
        // Comparing squares avoids a root, and equality counts as touching: radii 2 and 3 at
        // distance 5 give 25 <= 25.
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
        shapes_.emplace_back();
        hot_.emplace_back();
        fat_.emplace_back();
        flags_.push_back(0);
        odometer_.push_back(0);
        due_.push_back(kNever);
        pairsOf_.emplace_back();
        places_.emplace_back();
        seen_.push_back(0);
        mark_.push_back(0);
        ident_.emplace_back();
    }
    Proxy& p = proxies_[slot];
    p.collider = &c;
    p.object = c.Object();
    p.order = c.CreationOrder();
    p.layer = p.object->Layer();
    p.trigger = c.isTrigger;
    p.stamp = 0;  // stamps start at 1: read it now
    ident_[slot] = {p.object, Owner(c), -1};
    flags_[slot] = kDisplaced;
    due_[slot] = kNever;
    Refresh(slot);
    return slot;
}

void TriggerSensing::Remove(uint32_t slot) {
    if (slot >= proxies_.size() || !proxies_[slot].collider) return;
    while (!pairsOf_[slot].empty()) Drop(slot, pairsOf_[slot].size() - 1, true);
    hot_[slot].layer = 255;  // out of every grid
    Regrid(slot);
    Proxy& p = proxies_[slot];
    p.collider = nullptr;
    p.object = nullptr;
    ++p.generation;
    ident_[slot] = {};
    flags_[slot] = 0;
    due_[slot] = kNever;
    slots_.Release(slot);
}

bool TriggerSensing::Refresh(uint32_t slot) {
    Proxy& p = proxies_[slot];
    const uint64_t stamp = p.object->transform.ChangeStamp();
    const vec4 size = p.collider->SizeKey();
    if (stamp == p.stamp && Same(size, p.size) && Same(p.collider->center, p.center)) return false;
    shapes_[slot] = p.collider->WorldShape();
    p.stamp = stamp;
    p.size = size;
    p.center = p.collider->center;
    flags_[slot] |= kMoved;
    return true;
}

const ColliderWorldShape& TriggerSensing::Shape(uint32_t slot) {
    Refresh(slot);
    return shapes_[slot];
}

bool TriggerSensing::Overlapping(uint32_t a, uint32_t b) const {
    if (a >= proxies_.size() || b >= proxies_.size() || !proxies_[a].collider || !proxies_[b].collider) return false;
    for (const Link& l : pairsOf_[a])
        if (l.other == b) return l.overlapping;
    return false;
}

size_t TriggerSensing::BytesPerSlot() {
    return sizeof(Proxy) + sizeof(ColliderWorldShape) + sizeof(Entry) + sizeof(FatBox) + sizeof(uint8_t) + 2 * sizeof(double) +
           sizeof(std::vector<Link>) + sizeof(SensingGrid::Place) + 2 * sizeof(uint32_t) + sizeof(Ident) +
           sizeof(SensingGrid::Member);
}

size_t TriggerSensing::BytesPerCandidate() { return 2 * sizeof(Link); }

// ---- the step ----

void TriggerSensing::Update() {
    events_.clear();
    displaced_.clear();
    walk_.clear();
    work_ = {};

    // Other cells or other layer rules: everyone is placed and searched afresh.
    const float cell = cellSize > 0.01f ? cellSize : 0.01f;  // (NaN too)
    const bool relaid = cell != gridCell_;
    if (relaid) {
        gridCell_ = cell;
        for (auto& kind : grids_)
            for (SensingGrid& g : kind) g.Reset(cell);
        present_[0] = present_[1] = 0;
        std::fill(places_.begin(), places_.end(), SensingGrid::Place{});
        for (Ident& id : ident_) id.grid = -1;
    }
    if (relaid || CollisionMatrix::Version() != matrixVersion_) {
        matrixVersion_ = CollisionMatrix::Version();
        for (uint32_t slot = 0; slot < proxies_.size(); ++slot)
            if (proxies_[slot].collider) flags_[slot] |= kDisplaced;
    }

    // 1. Shapes that changed; who is searched again, who walks its pairs.
    for (uint32_t slot = 0; slot < proxies_.size(); ++slot) {
        // Colliders and their objects lie scattered over the heap and each is
        // read here once per step: asking for them a few slots ahead lets the
        // reads overlap instead of waiting one by one.
        if (slot + kAhead < proxies_.size()) Prefetch(proxies_[slot + kAhead]);
        if (proxies_[slot].collider) Classify(slot);
    }

    // 2. The displaced: their fat boxes into the grids first, so that every
    // search sees everyone where they are now; then the searches.
    for (uint32_t d : displaced_) Regrid(d);
    for (uint32_t d : displaced_) Search(d);
    work_.searched = uint32_t(displaced_.size());

    // 3. Those that used up a budget. Their lists lie scattered over the heap:
    // asked for a few ahead, so the reads overlap.
    for (size_t i = 0; i < walk_.size(); ++i) {
        if (i + 4 < walk_.size()) __builtin_prefetch(pairsOf_[walk_[i + 4]].data());
        Walk(walk_[i]);
    }

    for (uint32_t d : displaced_) flags_[d] &= uint8_t(~(kDisplaced | kUnbounded));
    for (uint32_t s : walk_) flags_[s] &= uint8_t(~kUnbounded);
    pairCount_ = overlaps_;

    std::sort(events_.begin(), events_.end(), [&](const Event& x, const Event& y) {
        uint64_t xa = proxies_[x.a].order, ya = proxies_[y.a].order;
        if (xa != ya) return xa < ya;
        return proxies_[x.b].order < proxies_[y.b].order;
    });
}

void TriggerSensing::Classify(uint32_t slot) {
    Proxy& p = proxies_[slot];
    uint8_t& f = flags_[slot];
    Refresh(slot);
    const bool moved = f & kMoved;
    f &= uint8_t(~kMoved);
    const int layer = p.object->Layer();
    const bool trigger = p.collider->isTrigger;
    if (layer != p.layer || trigger != p.trigger) {  // other partners, other grid
        f |= kDisplaced;
        ident_[slot].root = Owner(*p.collider);
    }
    p.layer = layer;
    p.trigger = trigger;
    Entry& e = hot_[slot];
    if (moved || (f & kDisplaced)) {
        const Entry was = e;
        Pack(p, shapes_[slot], e);
        const float drift = Drift(was, e);
        if (drift <= std::numeric_limits<float>::max()) odometer_[slot] += double(drift);
        else f |= kUnbounded;  // a box, or NaN
    }
    FatBox& box = fat_[slot];
    const vec3 lo = e.boundsMin, hi = e.boundsMax;
    // Negated so NaN bounds always count as out of the box.
    if (moved && !(lo.x >= box.lo.x && lo.y >= box.lo.y && lo.z >= box.lo.z && hi.x <= box.hi.x &&
                   hi.y <= box.hi.y && hi.z <= box.hi.z))
        f |= kDisplaced;
    if (f & kDisplaced) {
        const float grow = margin > 0 ? margin : 0.0f;  // (NaN: none)
        box = FatBox{lo - vec3(grow), hi + vec3(grow)};
        displaced_.push_back(slot);
    } else if (moved && ((f & kUnbounded) || odometer_[slot] >= due_[slot])) {
        walk_.push_back(slot);
    }
}

void TriggerSensing::Regrid(uint32_t slot) {
    Ident& id = ident_[slot];
    if (id.grid >= 0) {
        const int kind = id.grid / Layers::kCount, layer = id.grid % Layers::kCount;
        SensingGrid& g = grids_[kind][layer];
        g.Erase(slot, places_);
        if (g.Size() == 0) present_[kind] &= ~Layers::Bit(layer);
        id.grid = -1;
    }
    const Entry& e = hot_[slot];
    const FatBox& f = fat_[slot];
    // NaN boxes overlap nothing.
    if (e.layer >= Layers::kCount || std::isnan(f.lo.x + f.lo.y + f.lo.z + f.hi.x + f.hi.y + f.hi.z)) return;
    const int kind = e.trigger ? 0 : 1;
    grids_[kind][e.layer].Insert(slot, f.lo, f.hi, places_);
    present_[kind] |= Layers::Bit(e.layer);
    id.grid = int8_t(kind * Layers::kCount + e.layer);
}

void TriggerSensing::Search(uint32_t d) {
    if (++search_ == 0) {  // the numbers came round: forget the old ones
        std::fill(seen_.begin(), seen_.end(), 0);
        search_ = 1;
    }
    // Kept partners are marked (their link's index, plus one) until found again.
    std::vector<Link>& mine = pairsOf_[d];
    for (size_t i = 0; i < mine.size(); ++i) mark_[mine[i].other] = uint32_t(i + 1);
    const Entry& me = hot_[d];
    if (ident_[d].grid >= 0) {
        const FatBox& box = fat_[d];
        // A trigger pairs with everyone, a solid only with triggers; only the
        // layers it touches are read.
        for (int kind = 0; kind < (me.trigger ? 2 : 1); ++kind) {
            for (LayerMask layers = CollisionMatrix::TouchMask(me.layer) & present_[kind]; layers; layers &= layers - 1)
                grids_[kind][std::countr_zero(layers)].Query(box.lo, box.hi, [&](uint32_t e) { Consider(d, e); });
        }
    }
    // Kept pairs not found again are no longer candidates: their overlaps end.
    for (size_t i = 0; i < mine.size();) {
        uint32_t& mark = mark_[mine[i].other];
        if (!mark) {
            ++i;
            continue;
        }
        mark = 0;
        Drop(d, i, false);  // (the last one moves into i)
    }
    Settle(d);
}

void TriggerSensing::Consider(uint32_t d, uint32_t e) {
    if (e == d || seen_[e] == search_) return;  // (a bucket shared by two cells gives copies)
    seen_[e] = search_;
    const uint32_t t = std::min(d, e), o = std::max(d, e);
    const Ident& it = ident_[t];
    const Ident& io = ident_[o];
    if (it.object == io.object) return;  // colliders on the same object never pair
    if (it.root == io.root && CollisionMatrix::ApartFromOwnRoot(hot_[t].layer, hot_[o].layer)) return;
    if (uint32_t& kept = mark_[e]) {
        Link& mine = pairsOf_[d][kept - 1];
        kept = 0;  // found again
        Check(d, mine);
        return;
    }
    NewPair(d, e);
}

void TriggerSensing::NewPair(uint32_t d, uint32_t e) {
    const uint32_t atD = uint32_t(pairsOf_[d].size()), atE = uint32_t(pairsOf_[e].size());
    pairsOf_[d].push_back({odometer_[d], 0.0f, e, atE, false});
    pairsOf_[e].push_back({odometer_[e], 0.0f, d, atD, false});
    ++liveCands_;
    Test(d, pairsOf_[d].back(), pairsOf_[e].back());
}

void TriggerSensing::Unlink(uint32_t slot, size_t index) {
    std::vector<Link>& list = pairsOf_[slot];
    if (index + 1 != list.size()) {
        list[index] = list.back();
        Partner(list[index]).back = uint32_t(index);
    }
    list.pop_back();
}

void TriggerSensing::Drop(uint32_t slot, size_t index, bool silently) {
    const Link mine = pairsOf_[slot][index];
    if (mine.overlapping) {
        --overlaps_;
        if (!silently) AddEvent(slot, mine.other, false);
    }
    // The other side's first: its index is still good.
    Unlink(mine.other, mine.back);
    Unlink(slot, index);
    --liveCands_;
}

void TriggerSensing::Walk(uint32_t slot) {
    ++work_.walked;
    const double od = odometer_[slot];
    const bool all = flags_[slot] & kUnbounded;
    std::vector<Link>& mine = pairsOf_[slot];
    // First the pairs it must look at, asking for the other sides' links
    // (each in another list) all at once; then the looks.
    passed_.clear();
    for (uint32_t i = 0; i < mine.size(); ++i)
        if (all || od >= mine[i].Due()) {
            passed_.push_back(i);
            __builtin_prefetch(&Partner(mine[i]));
        }
    for (uint32_t i : passed_) Check(slot, mine[i]);
    Settle(slot);
}

// The pair may have changed only once its two sides together moved the gap
// it had: until then it gets what is left, split between them. Each side
// looks only at pairs whose budget it passed itself; the other side does the
// same for its own.
void TriggerSensing::Check(uint32_t slot, Link& mine) {
    const uint32_t other = mine.other;
    Link& theirs = Partner(mine);
    ++work_.checked;
    if (((flags_[slot] | flags_[other]) & kUnbounded) == 0) {
        const double om = odometer_[slot], ot = odometer_[other];
        const double dm = mine.Due(), dt = theirs.Due();
        if (om < dm && ot < dt) return;
        const double left = (dm - om) + (dt - ot);
        if (left > kRetestBelow) {
            Share(slot, mine, theirs, left);
            return;
        }
    }
    Test(slot, mine, theirs);
}

void TriggerSensing::Test(uint32_t slot, Link& mine, Link& theirs) {
    const uint32_t other = mine.other;
    float slack = 0;
    const bool now = Exact(std::min(slot, other), std::max(slot, other), slack);
    ++work_.tested;
    Share(slot, mine, theirs, slack > 0 ? double(slack) : 0.0);  // (NaN: none)
    if (now == mine.overlapping) return;
    mine.overlapping = theirs.overlapping = now;
    if (now) ++overlaps_;
    else --overlaps_;
    AddEvent(slot, other, now);
}

// A side that stood still since the last share gets next to nothing, so a
// creature walking past one at rest uses up the gap alone, in one go.
void TriggerSensing::Share(uint32_t slot, Link& mine, Link& theirs, double amount) {
    constexpr double kEven = 1e-3;  // world units: two sides at rest share evenly
    const double om = odometer_[slot], ot = odometer_[mine.other];
    const double usedMine = std::max(om - mine.base, 0.0) + kEven, usedTheirs = std::max(ot - theirs.base, 0.0) + kEven;
    mine.base = om;
    theirs.base = ot;
    mine.share = float(amount * usedMine / (usedMine + usedTheirs));
    theirs.share = std::max(float(amount) - mine.share, 0.0f);
    due_[slot] = std::min(due_[slot], mine.Due());
    due_[mine.other] = std::min(due_[mine.other], theirs.Due());
}

void TriggerSensing::Settle(uint32_t slot) {
    double due = kNever;
    for (const Link& l : pairsOf_[slot]) due = std::min(due, l.Due());
    due_[slot] = due;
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
bool TriggerSensing::Exact(uint32_t a, uint32_t b, float& slack) const {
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
    return Overlap(shapes_[a], shapes_[b]);
}

void TriggerSensing::Pack(const Proxy& p, const ColliderWorldShape& sh, Entry& e) {
    e.boundsMin = sh.boundsMin;
    e.boundsMax = sh.boundsMax;
    // The same values Overlap reads: a sphere's centre, a capsule's segment.
    const bool sphere = sh.kind == ColliderShape::Sphere;
    e.a = sphere ? sh.center : sh.segmentA;
    e.b = sphere ? sh.center : sh.segmentB;
    e.radius = sh.radius;
    e.kind = uint8_t(sh.kind);
    e.layer = uint8_t(p.layer >= 0 && p.layer < Layers::kCount ? p.layer : 255);  // 255: touches nothing
    e.trigger = p.trigger;
}

// Callers pass the trigger first; the swap puts the older collider first instead. The generations
// are taken now, so Live can later tell whether a slot still has the same owner.
void TriggerSensing::AddEvent(uint32_t a, uint32_t b, bool entered) {
    if (proxies_[a].order > proxies_[b].order) std::swap(a, b);
    events_.push_back({a, b, proxies_[a].generation, proxies_[b].generation, entered});
}

}  // namespace wp
