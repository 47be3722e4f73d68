#pragma once
// Trigger sensing: which trigger volumes overlap which colliders, step by step,
// and the "entered" / "left" changes between steps. PhysicsWorld owns one and
// delivers its events; this part knows nothing of components' callbacks.
//
// How it stays fast with thousands of sensing spheres, all walking:
//   - a shape is re-read only when its transform's ChangeStamp, its `center`
//     or its size fields changed (PhysicsWorld reads the same cached shape);
//   - candidates, not overlaps, are searched for: each collider keeps a
//     "fat" box, its bounds widened by `margin`, and the pairs whose fat boxes
//     overlap are kept from step to step. Only a collider that left its fat
//     box (or changed layer, kind or size class, or is new) is searched again,
//     and then only its own candidates are replaced. Since every collider sits
//     inside its fat box, every real overlap is among the candidates;
//   - each step the exact test runs only on candidates of which one side
//     moved (or that are new), and of those only where the two may together
//     have moved more than the gap (or the depth) they had at their last
//     test: the rest keep their answer. So entered and left come out on the
//     step they happen, while a resting world costs next to nothing and a
//     creature deep inside a sphere is not tested again every step;
//   - the search reads uniform grids over x/z of fat boxes: triggers, moving
//     solids and resting solids (those unmoved for a while: props, sleepers),
//     so a layer mask turns a whole class away before any box is read. Each
//     fat box is in one cell only, the one holding its centre; a counting sort
//     packs a grid's members cell by cell, and a search reads the rows of
//     cells its box covers, widened by the largest half size in that grid;
//   - colliders wider than two cells stay out of the grids: a search tries
//     them all, and they search the grids like anyone else;
//   - an object's colliders never pair with each other, and with a layer
//     marked apart from its own root (CollisionMatrix::SetApartFromOwnRoot),
//     never with colliders attached to the same rigid body (a creature's
//     senses on a child object and its body). Which body is read when the
//     collider joins and when its layer or kind changes;
//   - the step's overlaps come out sorted (trigger by trigger); one merge
//     with the last step's sorted list yields the "entered" and "left"
//     changes. No per-pair allocation once the buffers have grown.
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
    // How far a collider may move before it is searched again, world units.
    // Larger: fewer searches, more candidates to test while moving.
    float margin = 1.0f;
    // Steps without moving after which a solid counts as resting.
    static constexpr uint16_t kRestSteps = 25;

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
    // Candidate pairs (fat boxes overlapping) and the last Update's work, for benchmarks.
    size_t CandidateCount() const { return cands_.size(); }
    struct Work {
        uint32_t searched = 0;  // colliders searched again
        uint32_t tested = 0;    // exact tests
    };
    const Work& LastWork() const { return work_; }
    size_t ProxyCount() const { return slots_.Live(); }
    // Whether the two colliders overlap as of the last Update.
    bool Overlapping(uint32_t a, uint32_t b) const;

    // The exact overlap test on two world shapes (touching counts).
    static bool Overlap(const ColliderWorldShape& a, const ColliderWorldShape& b);

private:
    // A collider as the exact test reads it: everything the pair test needs in
    // one cache line, kept by slot.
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
    // A collider as the candidate search reads it: its fat box.
    struct Fat {
        vec3 lo, hi;
        LayerMask bit;
        uint32_t slot;
    };
    struct Grid {
        std::vector<uint32_t> members;  // slots, this step, in slot order
        std::vector<Fat> entries;       // by cell, row by row along z
        std::vector<vec4> boxes;        // entries' boxes on x/z (min x, min z, max x, max z), 4 to a cache line
        std::vector<uint32_t> start;    // cell -> first entry; one past the last cell at the end
        float originX = 0, originZ = 0, cell = 1;
        int32_t width = 0, depth = 0;
        float reach = 0;                // largest half size along x or z among members
        LayerMask layers = 0;           // layers of its members
    };
    struct Pair {
        uint64_t key;          // (lower slot << 32) | higher slot
        uint32_t genA, genB;   // generations of the two slots then
    };
    struct Candidate {
        uint64_t key;          // as Pair; its colliders are those in the slots now (a new one is displaced)
        double moved;          // the two sides' odometers added, at the last exact test
        float slack;           // how far the two may move between them before the answer can change
        bool overlapping;      // as of the last exact test
        bool fresh;            // not tested yet
    };
    // Per slot, what changed since the last Update.
    struct Motion {
        bool moved = false;      // the shape was re-read
        bool displaced = true;   // to be searched again (new, out of its fat box, reclassed)
        uint16_t still = 0;      // steps without moving (capped)
    };

    static constexpr int kTriggers = 0, kMoving = 1, kResting = 2, kGrids = 3;

    bool Refresh(uint32_t slot);  // re-reads the shape if it changed
    void Classify(uint32_t slot);  // step 1 for one live collider
    void Build(Grid& g);
    void Search(uint32_t d);      // appends displaced collider d's candidates to found_
    void Consider(uint32_t d, const Fat& me, const Fat& e, bool meTrigger, LayerMask touch);
    bool Exact(uint32_t a, uint32_t b, float& slack);
    static float Drift(const Entry& was, const Entry& now);
    static void Pack(const Proxy& p, uint32_t slot, Entry& e);
    void AddEvent(uint32_t a, uint32_t b, bool entered);

    std::vector<Proxy> proxies_;
    std::vector<Entry> hot_;             // by slot, as of the last Update
    std::vector<Fat> fat_;               // by slot
    std::vector<Motion> motion_;         // by slot
    // By slot, how far the shape has moved in all (the most any of its points
    // did, added up) since it was last searched: a pair is tested again only
    // once its two sides together may have covered the gap it last had.
    std::vector<double> odometer_;
    // By slot, what a found pair needs: small enough to stay in cache when
    // partners are scattered over thousands of slots.
    struct Ident {
        const SceneObject* object = nullptr;
        const SceneObject* root = nullptr;  // the object of its rigid body, else its own
        uint32_t generation = 0;
    };
    std::vector<Ident> ident_;
    SlotPool slots_;

    Grid grids_[kGrids];
    std::vector<uint32_t> displaced_;    // live colliders to search again, slot order
    std::vector<Fat> wide_[kGrids];      // colliders too wide for a grid cell, by class
    std::vector<Candidate> cands_, found_, merged_;  // sorted by key (found_: once sorted)
    std::vector<uint32_t> tmpCursor_, cellTmp_;     // Build's scratch

    std::vector<Pair> pairs_, next_;     // sorted by key
    std::vector<Event> events_;
    Work work_;
    unsigned matrixVersion_ = 0;  // the collision matrix the candidates were found under
    bool removed_ = false;        // colliders left since the last Update
};

}  // namespace wp
