#pragma once
// Scheduled calls: a component's own operation called by name after a delay,
// optionally repeating. Calls due in the same frame run in due-time order,
// then in the order they were scheduled. A repeating call fires at most once
// per frame; a period shorter than the frame simply fires every frame. A call
// scheduled while the pass runs fires from the next frame on.
//
// Due calls sit in a vector sorted by (due time, order); new ones collect in a
// side buffer that is sorted and merged in once per frame, so firing is a walk
// along the front of the vector rather than heap operations.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/SlotPool.h"

namespace wp {

class Component;
struct Operation;

class Scheduler {
public:
    void Add(Component* owner, const Operation* op, std::string_view name, double due, float period);
    void Cancel(Component* owner, std::string_view name);
    void CancelAll(Component* owner);
    bool Has(const Component* owner, std::string_view name) const;
    void RunDue(double now);
    size_t Pending() const { return slots_.Live(); }

    struct PendingCall {
        const Component* owner;
        std::string_view name;
        double due;
        float period;
    };
    // Every call still waiting, in the order they would fire.
    std::vector<PendingCall> PendingCalls() const;

private:
    struct Entry {
        Component* owner = nullptr;
        const Operation* op = nullptr;
        std::string name;
        double due = 0;
        float period = 0;
        uint64_t seq = 0;
        uint32_t generation = 0;
        int32_t prev = -1, next = -1;  // the owner's own list
        bool live = false;
    };
    struct Due {
        double due;
        uint64_t seq;
        uint32_t slot;
        uint32_t generation;
    };
    static bool Earlier(const Due& a, const Due& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; }
    void Free(uint32_t slot);
    void Absorb();

    std::vector<Entry> entries_;  // by slot
    SlotPool slots_;
    std::vector<Due> queue_;     // sorted from head_ on
    size_t head_ = 0;
    std::vector<Due> incoming_;  // not yet merged into queue_
    std::vector<Due> scratch_;
    uint64_t nextSeq_ = 1;
};

}  // namespace wp
