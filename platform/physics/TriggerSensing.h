#pragma once
// Trigger sensing: which trigger volumes overlap which colliders, step by step,
// and the "entered" / "left" changes between steps. PhysicsWorld owns one and
// delivers its events; this part knows nothing of components' callbacks.
//
// A step costs in proportion to what changed, so thousands of sensing spheres
// that walk cost little more than a pass over a few dense per-slot arrays:
//   - a shape is re-read only when its transform's ChangeStamp, its `center`
//     or its size fields changed (PhysicsWorld reads the same cached shape);
//   - candidates, not overlaps, are searched for: each collider keeps a "fat"
//     box, its bounds widened by `margin`, and the pairs whose fat boxes
//     overlap are kept from step to step, each listed with both its sides.
//     Only a collider that left its fat box (or changed layer or kind, or is
//     new) is searched again; its kept pairs that are found again keep their
//     state. Every collider sits inside its fat box, so every real overlap is
//     among the candidates;
//   - each pair keeps, from its last exact test, the gap (or depth) between its
//     two shapes, split into a budget for each side: how far that side's
//     shape may move (its odometer, the most any of its points moved, summed)
//     before the answer can change. A collider whose odometer passes the
//     smallest budget it holds walks its pairs; only those whose two sides
//     together used up the gap are tested again, the rest share out what is
//     left. So entered and left come out on the step they happen, while a
//     creature walking deep inside or well outside a sphere costs nothing;
//   - an overlap that starts or ends is an event at once; nothing is rebuilt
//     or compared when nothing changed;
//   - the fat boxes sit in grids of their own per layer and kind (triggers,
//     solids; SensingGrid.h), so a search reads only the grids its layer mask
//     touches: static props and sleepers on other layers are never read;
//   - an object's colliders never pair with each other, and with a layer
//     marked apart from its own root (CollisionMatrix::SetApartFromOwnRoot),
//     never with colliders attached to the same rigid body (a creature's
//     senses on a child object and its body). Which body is read when the
//     collider joins and when its layer or kind changes;
//   - the step's events come out sorted by the colliders' creation order.
// Terrain colliders never enter (see TerrainCollider.h).

#include <cstdint>
#include <vector>

#include "platform/core/Layers.h"
#include "platform/core/SlotPool.h"
#include "platform/physics/Collider.h"
#include "platform/physics/SensingGrid.h"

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
        // What its shape (Shape()) was read from.
        uint64_t stamp = 0;
        vec3 center{0};
        vec4 size{0};
    };
    struct Event {
        uint32_t a, b;        // slots; a has the lower creation order
        uint32_t genA, genB;
        bool entered;         // false: left
    };

    // Edge of a grid cell in world units. About the radius of the common
    // sensing volume works well (20 and 30 did the same for spheres of 20).
    // Colliders wider than two cells are tried against everyone.
    float cellSize = 20;
    // How far a collider may move before it is searched again, world units.
    // Larger: fewer searches, more pairs kept. With sensing spheres of radius
    // 20 walking, 2 did best (1 searched twice as often, 3 kept too many pairs).
    float margin = 2.0f;

    uint32_t Add(Collider& c);
    // Forgets the collider and all its overlaps without events.
    void Remove(uint32_t slot);
    // Re-reads changed shapes, finds what started and stopped overlapping and
    // fills Events() (sorted by creation order of a, then b).
    void Update();

    // The collider's world shape, re-read first if it changed.
    const ColliderWorldShape& Shape(uint32_t slot);

    const std::vector<Event>& Events() const { return events_; }
    const Proxy& Get(uint32_t slot) const { return proxies_[slot]; }
    bool Live(uint32_t slot, uint32_t generation) const {
        return slot < proxies_.size() && proxies_[slot].collider && proxies_[slot].generation == generation;
    }
    // Overlaps as of the last Update (those of colliders removed since included).
    size_t PairCount() const { return pairCount_; }
    // Candidate pairs (fat boxes overlapping) and the last Update's work, for benchmarks.
    size_t CandidateCount() const { return liveCands_; }
    struct Work {
        uint32_t searched = 0;  // colliders searched again
        uint32_t walked = 0;    // colliders that used up a budget and walked their pairs
        uint32_t checked = 0;   // pairs looked at by a side that passed its budget
        uint32_t tested = 0;    // exact tests
    };
    const Work& LastWork() const { return work_; }
    size_t ProxyCount() const { return slots_.Live(); }
    // Whether the two colliders overlap as of the last Update.
    bool Overlapping(uint32_t a, uint32_t b) const;
    // Bytes held per collider slot and per candidate pair (for benchmarks).
    static size_t BytesPerSlot();
    static size_t BytesPerCandidate();

    // The exact overlap test on two world shapes (touching counts).
    static bool Overlap(const ColliderWorldShape& a, const ColliderWorldShape& b);

private:
    // A collider as the exact test reads it, kept by slot.
    struct Entry {
        vec3 boundsMin, boundsMax;
        vec3 a, b;       // sphere and capsule: the inner segment (a sphere's ends are its centre)
        float radius;    // sphere and capsule
        uint8_t kind;    // ColliderShape
        uint8_t layer;   // 255: touches nothing
        bool trigger;
    };
    struct FatBox {
        vec3 lo, hi;
    };
    // A candidate pair as one of its sides lists it: the other side, whether
    // they overlap (as of the last exact test), and this side's budget in its
    // odometer's units. The pair cannot change while both sides' odometers
    // stay below their budgets, so a side walks only its own passed budgets.
    struct Link {
        double base;        // this side's odometer when its budget was set
        float share;        // its budget: base + share
        uint32_t other;
        uint32_t back;      // where the other side lists the pair
        bool overlapping;
        double Due() const { return base + double(share); }
    };
    // Per slot, what the step needs to know at a glance.
    enum : uint8_t {
        kMoved = 1,      // the shape was re-read
        kDisplaced = 2,  // to be searched again (new, out of its fat box, reclassed)
        kUnbounded = 4,  // moved by an amount no budget covers (boxes, NaN): every pair is tested
    };

    bool Refresh(uint32_t slot);  // re-reads the shape if it changed
    void Classify(uint32_t slot);  // step 1 for one live collider
    void Regrid(uint32_t slot);
    void Search(uint32_t d);
    void Consider(uint32_t d, uint32_t e);
    void Walk(uint32_t slot);
    void Check(uint32_t slot, Link& mine);
    void Test(uint32_t slot, Link& mine, Link& theirs);
    // Shares `amount` out between the two sides' budgets, by how far each moved since the last.
    void Share(uint32_t slot, Link& mine, Link& theirs, double amount);
    void Settle(uint32_t slot);  // its smallest budget, afresh
    Link& Partner(const Link& mine) { return pairsOf_[mine.other][mine.back]; }
    void Unlink(uint32_t slot, size_t index);  // swaps the link out of the slot's list
    void NewPair(uint32_t d, uint32_t e);
    void Drop(uint32_t slot, size_t index, bool silently);
    bool Exact(uint32_t a, uint32_t b, float& slack) const;
    static float Drift(const Entry& was, const Entry& now);
    static void Pack(const Proxy& p, const ColliderWorldShape& sh, Entry& e);
    void AddEvent(uint32_t a, uint32_t b, bool entered);

    std::vector<Proxy> proxies_;
    std::vector<ColliderWorldShape> shapes_;  // by slot
    std::vector<Entry> hot_;          // by slot, as of the last Update
    std::vector<FatBox> fat_;         // by slot
    std::vector<uint8_t> flags_;      // by slot
    // By slot, how far the shape has moved in all (the most any of its points
    // did, added up), and the smallest budget of its pairs.
    std::vector<double> odometer_, due_;
    std::vector<std::vector<Link>> pairsOf_;      // by slot: its candidates
    std::vector<SensingGrid::Place> places_;       // by slot: where its fat box is kept
    std::vector<uint32_t> seen_, mark_;            // by slot: a search's scratch
    // By slot, what a found pair needs.
    struct Ident {
        const SceneObject* object = nullptr;
        const SceneObject* root = nullptr;  // the object of its rigid body, else its own
        int8_t grid = -1;                   // the grid of its fat box, -1: none
    };
    std::vector<Ident> ident_;
    SlotPool slots_;

    // Grids of fat boxes: [0] triggers, [1] solids, by layer; and the layers
    // with members in each.
    SensingGrid grids_[2][Layers::kCount];
    LayerMask present_[2] = {0, 0};
    float gridCell_ = -1;             // the cell size the grids were laid out with

    size_t liveCands_ = 0;
    std::vector<uint32_t> displaced_, walk_;  // this step's, in slot order
    std::vector<uint32_t> passed_;            // Walk's scratch
    uint32_t search_ = 0;                     // the current search's number

    size_t overlaps_ = 0, pairCount_ = 0;
    std::vector<Event> events_;
    Work work_;
    unsigned matrixVersion_ = 0;  // the collision matrix the candidates were found under
};

}  // namespace wp
