#pragma once
// Free-slot bookkeeping for tables indexed by slot number: the scheduler's
// calls, the trigger sensing's colliders and the physics world's collider and
// body records. The pool hands out slot numbers only; each owner keeps its own
// per-slot arrays (often several side by side) and grows them when the pool
// hands out a new slot, so the arrays stay plain vectors that passes walk in
// slot order.
//
// A released slot is reused before the table grows, the most recently
// released first (its cache lines are the likeliest to be warm). Released
// slots are never handed back out twice, and the pool never shrinks.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace wp {

class SlotPool {
public:
    // A free slot. When none is free this is Size() as it was before the call
    // (a new slot): the caller then appends one element to each per-slot array.
    uint32_t Acquire() {
        ++live_;
        if (!free_.empty()) {
            uint32_t slot = free_.back();
            free_.pop_back();
            return slot;
        }
        return size_++;
    }
    // Gives `slot` back; it must be one handed out and not released since.
    void Release(uint32_t slot) {
        free_.push_back(slot);
        --live_;
    }
    // Slots ever handed out (the length of the per-slot arrays).
    size_t Size() const { return size_; }
    // Slots in use.
    size_t Live() const { return live_; }

private:
    std::vector<uint32_t> free_;
    uint32_t size_ = 0;
    size_t live_ = 0;
};

}  // namespace wp
