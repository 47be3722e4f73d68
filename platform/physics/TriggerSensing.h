#pragma once
// Trigger sensing: which trigger volumes overlap which colliders, step by step,
// and the "entered" / "left" changes between steps. PhysicsWorld owns one and
// delivers its events; this part knows nothing of components' callbacks.
//
// How it stays fast with thousands of sensing spheres, all walking:
//   - a shape is re-read only when its transform's ChangeStamp, its `center`
//     or its size fields changed (PhysicsWorld reads the same cached shape);
//   - two uniform grids over x/z (triggers, solids), each collider in one cell
//     only, the one holding the centre of its bounds. Every step a counting
//     sort packs each grid's members cell by cell (linear in their number, and
//     the search then reads memory in order). A trigger reads the rows of cells
//     its bounds cover, widened by the largest half size in that grid, so each
//     pair is found exactly once, from one side. (Linked cells updated only
//     for colliders that changed cell were tried: chasing them through memory
//     cost more than the sort.)
//   - colliders wider than two cells stay out of the grids: they read the grid
//     cells they cover themselves, and every trigger also tries them;
//   - layer masks and bounding boxes first, then the exact shape test
//     (sphere, capsule closed form; boxes with GJK);
//   - the step's pairs come out sorted (trigger by trigger); one merge with the
//     last step's sorted list yields the "entered" and "left" changes. No
//     per-pair allocation once the buffers have grown.
// Terrain colliders never enter (see TerrainCollider.h).

#include <cstdint>
#include <vector>

#include "platform/core/Layers.h"
#include "platform/core/SlotPool.h"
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
        // What `shape` was read from.
        uint64_t stamp = 0;
        vec3 center{0};
        vec4 size{0};
    };
    struct Event {
        uint32_t a, b;        // slots; a has the lower creation order
        uint32_t genA, genB;
        bool entered;         // false: left
    };

    // Smallest edge of a grid cell in world units (the grid widens its cells
    // when colliders are few over a large area). About the radius of the
    // common sensing volume works well. Colliders wider than two cells are
    // tried against everyone.
    float cellSize = 20;

    uint32_t Add(Collider& c);
    // Forgets the collider and all its overlaps without events.
    void Remove(uint32_t slot);
    // Re-reads changed shapes, finds the overlaps and fills Events() (sorted
    // by creation order of a, then b).
    void Update();

    // The collider's world shape, re-read first if it changed.
    const ColliderWorldShape& Shape(uint32_t slot);

    const std::vector<Event>& Events() const { return events_; }
    const Proxy& Get(uint32_t slot) const { return proxies_[slot]; }
    bool Live(uint32_t slot, uint32_t generation) const {
        return slot < proxies_.size() && proxies_[slot].collider && proxies_[slot].generation == generation;
    }
    // Overlaps as of the last Update (those of colliders removed since included).
    size_t PairCount() const { return pairs_.size(); }
    size_t ProxyCount() const { return slots_.Live(); }
    // Whether the two colliders overlap as of the last Update.
    bool Overlapping(uint32_t a, uint32_t b) const;

    // The exact overlap test on two world shapes (touching counts).
    static bool Overlap(const ColliderWorldShape& a, const ColliderWorldShape& b);

private:
    // A collider as the search reads it: everything the pair test needs in one
    // cache line, so the search never touches proxies, components or
    // transforms until a pair is found. Kept per slot (hot_) and copied into
    // the grids cell by cell.
    struct Entry {
        vec3 boundsMin, boundsMax;
        LayerMask bit;   // its layer's bit
        uint32_t slot;
        vec3 a, b;       // sphere and capsule: the inner segment (a sphere's ends are its centre)
        float radius;    // sphere and capsule
        uint8_t kind;    // ColliderShape
        uint8_t layer;
        bool trigger;
    };
    struct Grid {
        std::vector<uint32_t> members;  // slots, this step, in slot order
        std::vector<Entry> entries;     // by cell, row by row along z
        std::vector<vec4> boxes;        // entries' bounds on x/z (min x, min z, max x, max z), 4 to a cache line
        std::vector<uint32_t> start;    // cell -> first entry; one past the last cell at the end
        float originX = 0, originZ = 0, cell = 1;
        int32_t width = 0, depth = 0;
        float reach = 0;                // largest half size along x or z among members
        LayerMask layers = 0;           // layers of its members
    };
    struct Pair {
        uint64_t key;          // (trigger slot << 32) | other slot; trigger pairs: lower slot first
        uint32_t genA, genB;   // generations of the two slots then
    };

    static constexpr int kTriggers = 0, kSolids = 1;

    bool Refresh(uint32_t slot);  // re-reads the shape if it changed
    void Build(Grid& g);
    void Search(uint32_t t);  // appends trigger t's pairs to next_
    void Try(const Entry& me, const Entry& e, LayerMask touch);
    static void Pack(const Proxy& p, uint32_t slot, Entry& e);
    void AddEvent(uint32_t a, uint32_t b, bool entered);

    std::vector<Proxy> proxies_;
    std::vector<Entry> hot_;             // by slot, as of the last Update
    // By slot, what a found pair needs: small enough to stay in cache when
    // partners are scattered over thousands of slots.
    struct Ident {
        const SceneObject* object = nullptr;
        uint32_t generation = 0;
    };
    std::vector<Ident> ident_;
    SlotPool slots_;

    Grid grids_[2];
    std::vector<uint32_t> triggers_;     // live triggers, slot order
    std::vector<Entry> wide_[2];         // colliders too wide for a grid cell, by kind
    std::vector<uint32_t> found_;        // one trigger's partners
    std::vector<uint32_t> tmpCursor_, cellTmp_;  // Build's scratch

    std::vector<Pair> pairs_, next_;     // sorted by key
    std::vector<Event> events_;
};

}  // namespace wp
