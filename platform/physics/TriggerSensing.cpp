#include "platform/physics/TriggerSensing.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/physics/CollisionMatrix.h"

namespace wp {
namespace {

// A proxy covering more cells than this is tested against everyone directly.
constexpr int kMaxCellsPerProxy = 64;

uint64_t PairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (uint64_t(a) << 32) | b;
}

uint32_t CellHash(int cx, int cz, uint32_t mask) {
    uint32_t h = uint32_t(cx) * 73856093u ^ uint32_t(cz) * 19349663u;
    return (h ^ (h >> 15)) & mask;
}

// Closest distance between segments p1-q1 and p2-q2, squared.
float SegmentSegmentDistanceSq(vec3 p1, vec3 q1, vec3 p2, vec3 q2) {
    vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0, t = 0;
    constexpr float eps = 1e-12f;
    if (a <= eps && e <= eps) {
        s = t = 0;
    } else if (a <= eps) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        float c = glm::dot(d1, r);
        if (e <= eps) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            float b = glm::dot(d1, d2);
            float denom = a * e - b * b;
            s = denom > eps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    vec3 d = (p1 + d1 * s) - (p2 + d2 * t);
    return glm::dot(d, d);
}

float PointBoxDistanceSq(vec3 p, const ColliderWorldShape& box) {
    vec3 local = glm::inverse(box.rotation) * (p - box.center);
    vec3 clamped = glm::clamp(local, -box.halfExtents, box.halfExtents);
    vec3 d = local - clamped;
    return glm::dot(d, d);
}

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

bool BoundsOverlap(const ColliderWorldShape& a, const ColliderWorldShape& b) {
    return a.boundsMin.x <= b.boundsMax.x && b.boundsMin.x <= a.boundsMax.x && a.boundsMin.y <= b.boundsMax.y &&
           b.boundsMin.y <= a.boundsMax.y && a.boundsMin.z <= b.boundsMax.z && b.boundsMin.z <= a.boundsMax.z;
}

}  // namespace

bool TriggerSensing::Overlap(const ColliderWorldShape& a, const ColliderWorldShape& b) {
    using K = ColliderShape;
    if (a.kind == K::Terrain || b.kind == K::Terrain) return false;
    const bool roundA = a.kind != K::Box, roundB = b.kind != K::Box;
    if (roundA && roundB) {  // spheres are capsules with a zero segment
        float r = a.radius + b.radius;
        return SegmentSegmentDistanceSq(a.segmentA, a.segmentB, b.segmentA, b.segmentB) <= r * r;
    }
    if (a.kind == K::Sphere && b.kind == K::Box) return PointBoxDistanceSq(a.center, b) <= a.radius * a.radius;
    if (b.kind == K::Sphere && a.kind == K::Box) return PointBoxDistanceSq(b.center, a) <= b.radius * b.radius;
    return GjkOverlap(a, b);
}

uint32_t TriggerSensing::Add(Collider& c) {
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = uint32_t(proxies_.size());
        proxies_.emplace_back();
    }
    Proxy& p = proxies_[slot];
    p.collider = &c;
    p.object = c.Object();
    p.order = c.CreationOrder();
    p.layer = p.object->Layer();
    p.trigger = c.isTrigger;
    p.shape = c.WorldShape();
    ++live_;
    return slot;
}

void TriggerSensing::Remove(uint32_t slot) {
    if (slot >= proxies_.size() || !proxies_[slot].collider) return;
    for (uint32_t i = 0; i < pairs_.size();) {
        uint64_t key = pairs_[i].key;
        if (uint32_t(key >> 32) == slot || uint32_t(key) == slot) {
            HashErase(key);
            uint32_t last = uint32_t(pairs_.size() - 1);
            if (i != last) {
                pairs_[i] = pairs_[last];
                HashSetIndex(pairs_[i].key, last, i);
            }
            pairs_.pop_back();
        } else {
            ++i;
        }
    }
    Proxy& p = proxies_[slot];
    p.collider = nullptr;
    p.object = nullptr;
    ++p.generation;
    freeSlots_.push_back(slot);
    --live_;
}

bool TriggerSensing::Overlapping(uint32_t a, uint32_t b) const { return Find(PairKey(a, b)) != kNone; }

void TriggerSensing::Update() {
    ++step_;
    events_.clear();
    entries_.clear();
    oversized_.clear();
    liveSlots_.clear();

    // 1. Shapes and cells.
    const float inv = 1.0f / std::max(cellSize, 0.01f);
    for (uint32_t slot = 0; slot < proxies_.size(); ++slot) {
        Proxy& p = proxies_[slot];
        if (!p.collider) continue;
        p.layer = p.object->Layer();
        p.trigger = p.collider->isTrigger;
        p.shape = p.collider->WorldShape();
        p.cx0 = int(std::floor(p.shape.boundsMin.x * inv));
        p.cz0 = int(std::floor(p.shape.boundsMin.z * inv));
        p.cx1 = int(std::floor(p.shape.boundsMax.x * inv));
        p.cz1 = int(std::floor(p.shape.boundsMax.z * inv));
        liveSlots_.push_back(slot);
        int64_t cells = int64_t(p.cx1 - p.cx0 + 1) * (p.cz1 - p.cz0 + 1);
        if (cells > kMaxCellsPerProxy || cells <= 0) {
            oversized_.push_back(slot);
            continue;
        }
        for (int cz = p.cz0; cz <= p.cz1; ++cz)
            for (int cx = p.cx0; cx <= p.cx1; ++cx) entries_.push_back({cx, cz, slot});
    }

    // 2. Counting sort into buckets; in each bucket triggers come first.
    uint32_t buckets = 64;
    while (buckets < entries_.size()) buckets <<= 1;
    const uint32_t mask = buckets - 1;
    bucketStart_.assign(size_t(buckets) * 2 + 1, 0);
    auto keyOf = [&](const Entry& e) {
        return CellHash(e.cx, e.cz, mask) * 2 + (proxies_[e.slot].trigger ? 0u : 1u);
    };
    for (const Entry& e : entries_) ++bucketStart_[keyOf(e) + 1];
    for (size_t i = 1; i < bucketStart_.size(); ++i) bucketStart_[i] += bucketStart_[i - 1];
    sorted_.resize(entries_.size());
    {
        // bucketStart_[k] is used as a running cursor, then restored by shifting.
        for (const Entry& e : entries_) sorted_[bucketStart_[keyOf(e)]++] = e;
        for (size_t i = bucketStart_.size() - 1; i > 0; --i) bucketStart_[i] = bucketStart_[i - 1];
        bucketStart_[0] = 0;
    }

    // 3. Pairs inside each bucket.
    for (uint32_t b = 0; b < buckets; ++b) {
        const uint32_t t0 = bucketStart_[b * 2], t1 = bucketStart_[b * 2 + 1], s1 = bucketStart_[b * 2 + 2];
        if (t0 == t1) continue;  // no trigger here
        for (uint32_t i = t0; i < t1; ++i)
            for (uint32_t j = t1; j < s1; ++j) ConsiderPair(sorted_[i].slot, sorted_[j].slot, sorted_[i].cx, sorted_[i].cz);
        if (t1 - t0 < 2) continue;
        LayerMask layers = 0, touched = 0;
        for (uint32_t i = t0; i < t1; ++i) {
            int layer = proxies_[sorted_[i].slot].layer;
            layers |= Layers::Bit(layer);
            touched |= CollisionMatrix::TouchMask(layer);
        }
        if ((layers & touched) == 0) continue;  // e.g. sensing spheres never sense each other
        for (uint32_t i = t0; i < t1; ++i)
            for (uint32_t j = i + 1; j < t1; ++j) ConsiderPair(sorted_[i].slot, sorted_[j].slot, sorted_[i].cx, sorted_[i].cz);
        (void)s1;
    }

    // 4. Large colliders against everyone.
    for (uint32_t o : oversized_) {
        const Proxy& big = proxies_[o];
        for (uint32_t s : liveSlots_) {
            if (s == o) continue;
            const Proxy& other = proxies_[s];
            bool otherBig = std::find(oversized_.begin(), oversized_.end(), s) != oversized_.end();
            if (otherBig && s < o) continue;  // that pair was tried from the other side
            if (!big.trigger && !other.trigger) continue;
            if (big.object == other.object || !CollisionMatrix::Touch(big.layer, other.layer)) continue;
            if (!BoundsOverlap(big.shape, other.shape) || !Overlap(big.shape, other.shape)) continue;
            MarkPair(o, s);
        }
    }

    // 5. Pairs not seen this step have ended.
    for (uint32_t i = 0; i < pairs_.size();) {
        if (pairs_[i].lastSeen == step_) {
            ++i;
            continue;
        }
        uint64_t key = pairs_[i].key;
        uint32_t a = uint32_t(key >> 32), b = uint32_t(key);
        if (proxies_[a].order > proxies_[b].order) std::swap(a, b);
        events_.push_back({a, b, proxies_[a].generation, proxies_[b].generation, false});
        HashErase(key);
        uint32_t last = uint32_t(pairs_.size() - 1);
        if (i != last) {
            pairs_[i] = pairs_[last];
            HashSetIndex(pairs_[i].key, last, i);
        }
        pairs_.pop_back();
    }

    std::sort(events_.begin(), events_.end(), [&](const Event& x, const Event& y) {
        uint64_t xa = proxies_[x.a].order, ya = proxies_[y.a].order;
        if (xa != ya) return xa < ya;
        return proxies_[x.b].order < proxies_[y.b].order;
    });
}

void TriggerSensing::ConsiderPair(uint32_t i, uint32_t j, int cx, int cz) {
    const Proxy& p = proxies_[i];
    const Proxy& q = proxies_[j];
    if (!CollisionMatrix::Touch(p.layer, q.layer)) return;
    // Both cover (cx, cz); only the cell at the larger minimum corner tries the pair.
    if (std::max(p.cx0, q.cx0) != cx || std::max(p.cz0, q.cz0) != cz) return;
    if (p.cx0 > q.cx1 || q.cx0 > p.cx1 || p.cz0 > q.cz1 || q.cz0 > p.cz1) return;  // other cell, same bucket
    if (p.object == q.object) return;
    if (!BoundsOverlap(p.shape, q.shape) || !Overlap(p.shape, q.shape)) return;
    MarkPair(i, j);
}

void TriggerSensing::MarkPair(uint32_t a, uint32_t b) {
    uint64_t key = PairKey(a, b);
    uint32_t index = Find(key);
    if (index != kNone) {
        pairs_[index].lastSeen = step_;
        return;
    }
    if ((pairs_.size() + 1) * 2 > hash_.size()) GrowHash();
    pairs_.push_back({key, step_});
    HashInsert(key, uint32_t(pairs_.size() - 1));
    if (proxies_[a].order > proxies_[b].order) std::swap(a, b);
    events_.push_back({a, b, proxies_[a].generation, proxies_[b].generation, true});
}

// ---- the pair hash: linear probing, backward-shift deletion ----

namespace {
uint32_t Home(uint64_t key, size_t capacity) {
    return uint32_t((key * 0x9E3779B97F4A7C15ull) >> 32) & uint32_t(capacity - 1);
}
}  // namespace

uint32_t TriggerSensing::Find(uint64_t key) const {
    if (hash_.empty()) return kNone;
    const uint32_t m = uint32_t(hash_.size() - 1);
    for (uint32_t h = Home(key, hash_.size());; h = (h + 1) & m) {
        uint32_t v = hash_[h];
        if (v == 0) return kNone;
        if (pairs_[v - 1].key == key) return v - 1;
    }
}

void TriggerSensing::HashInsert(uint64_t key, uint32_t index) {
    const uint32_t m = uint32_t(hash_.size() - 1);
    uint32_t h = Home(key, hash_.size());
    while (hash_[h] != 0) h = (h + 1) & m;
    hash_[h] = index + 1;
}

void TriggerSensing::HashSetIndex(uint64_t key, uint32_t from, uint32_t to) {
    const uint32_t m = uint32_t(hash_.size() - 1);
    for (uint32_t h = Home(key, hash_.size());; h = (h + 1) & m) {
        if (hash_[h] == from + 1) {
            hash_[h] = to + 1;
            return;
        }
    }
}

void TriggerSensing::HashErase(uint64_t key) {
    const uint32_t m = uint32_t(hash_.size() - 1);
    uint32_t i = Home(key, hash_.size());
    while (pairs_[hash_[i] - 1].key != key) i = (i + 1) & m;
    for (uint32_t j = i;;) {
        j = (j + 1) & m;
        if (hash_[j] == 0) break;
        uint32_t k = Home(pairs_[hash_[j] - 1].key, hash_.size());
        bool stays = i <= j ? (i < k && k <= j) : (i < k || k <= j);
        if (stays) continue;
        hash_[i] = hash_[j];
        i = j;
    }
    hash_[i] = 0;
}

void TriggerSensing::GrowHash() {
    size_t capacity = std::max<size_t>(hash_.size() * 2, 256);
    hash_.assign(capacity, 0);
    for (uint32_t i = 0; i < pairs_.size(); ++i) HashInsert(pairs_[i].key, i);
}

}  // namespace wp
