#pragma once
// Trigger sensing: which trigger volumes overlap which colliders, step by step,
// and the "entered" / "left" changes between steps. PhysicsWorld owns one and
// delivers its events; this part knows nothing of components' callbacks.
//
// How it stays fast with thousands of sensing spheres:
//   - a uniform grid over x/z, rebuilt each step by a counting sort into hash
//     buckets (no per-step allocation once the buffers have grown);
//   - inside each cell only trigger-vs-solid and (when any layers allow it)
//     trigger-vs-trigger entries are paired; each pair is tried in one cell only;
//   - layer matrix and bounding boxes first, then the exact shape test
//     (sphere, capsule closed form; boxes with GJK);
//   - the pair set is an open-addressing hash of pair keys with the step it was
//     last seen, so an unchanged overlap costs one probe.
// Terrain colliders never enter (see TerrainCollider.h).

#include <cstdint>
#include <vector>

#include "platform/physics/Collider.h"

namespace wp {

class SceneObject;

class TriggerSensing {
public:
    struct Proxy {
        Collider* collider = nullptr;  // nullptr: a free slot
        SceneObject* object = nullptr;
        uint64_t order = 0;            // collider creation order
        uint32_t generation = 0;       // bumped on removal, so stale events are dropped
        int layer = 0;
        bool trigger = false;
        ColliderWorldShape shape;
        int cx0 = 0, cz0 = 0, cx1 = 0, cz1 = 0;  // grid cells covered this step
    };
    struct Event {
        uint32_t a, b;        // slots; a has the lower creation order
        uint32_t genA, genB;
        bool entered;         // false: left
    };

    // Edge of a grid cell in world units; about the diameter of the common
    // sensing volume works well.
    float cellSize = 32;

    uint32_t Add(Collider& c);
    // Forgets the collider and all its overlaps without events.
    void Remove(uint32_t slot);
    // Re-reads every shape, finds the overlaps and fills Events() (sorted by
    // creation order of a, then b).
    void Update();

    const std::vector<Event>& Events() const { return events_; }
    const Proxy& Get(uint32_t slot) const { return proxies_[slot]; }
    bool Live(uint32_t slot, uint32_t generation) const {
        return slot < proxies_.size() && proxies_[slot].collider && proxies_[slot].generation == generation;
    }
    size_t PairCount() const { return pairs_.size(); }
    size_t ProxyCount() const { return live_; }
    // Whether the two colliders overlap as of the last Update.
    bool Overlapping(uint32_t a, uint32_t b) const;

    // The exact overlap test on two world shapes (touching counts).
    static bool Overlap(const ColliderWorldShape& a, const ColliderWorldShape& b);

private:
    struct Entry {
        int32_t cx, cz;
        uint32_t slot;
    };
    struct Pair {
        uint64_t key;
        uint32_t lastSeen;
    };

    void ConsiderPair(uint32_t i, uint32_t j, int cx, int cz);
    void MarkPair(uint32_t a, uint32_t b);
    uint32_t Find(uint64_t key) const;  // index into pairs_ or kNone
    void HashInsert(uint64_t key, uint32_t index);
    void HashErase(uint64_t key);
    void HashSetIndex(uint64_t key, uint32_t from, uint32_t to);
    void GrowHash();

    static constexpr uint32_t kNone = 0xffffffffu;

    std::vector<Proxy> proxies_;
    std::vector<uint32_t> freeSlots_;
    size_t live_ = 0;
    uint32_t step_ = 0;

    std::vector<Entry> entries_, sorted_;
    std::vector<uint32_t> bucketStart_;
    std::vector<uint32_t> oversized_;
    std::vector<uint32_t> liveSlots_;

    std::vector<Pair> pairs_;
    std::vector<uint32_t> hash_;  // pair index + 1, 0 = empty
    std::vector<Event> events_;
};

}  // namespace wp
