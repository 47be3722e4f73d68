/*
 * Keeps delayed and repeating calls and runs those that are due. Add stores a call in a slot of
 * entries_, links it into its owner's list, and puts a small Due item in incoming_; RunDue merges
 * those items into the sorted queue_ and walks it from head_. Cancelling frees the entry but
 * leaves its Due item behind, and the generation number tells such leftovers from a new call in
 * the same slot.
 */
#include "platform/core/Scheduler.h"

#include <algorithm>

#include "platform/core/Component.h"

namespace wp {

// Small tolerance so that a delay of 2 s fires on the frame where float frame
// times add up to 2 s, not one frame later.
static constexpr double kDueTolerance = 1e-4;

void Scheduler::Absorb() {
    if (incoming_.empty()) return;
    if (!std::is_sorted(incoming_.begin(), incoming_.end(), Earlier))
        std::sort(incoming_.begin(), incoming_.end(), Earlier);
    auto rest = queue_.begin() + static_cast<std::ptrdiff_t>(head_);
    // Items before head_ have had their turn. When the earliest newcomer is not before the last
    // queued item, appending keeps the order: with 5 and 7 queued, 8 is appended, but 6 needs the
    // merge.
    if (rest == queue_.end() || !Earlier(incoming_.front(), queue_.back())) {
        queue_.erase(queue_.begin(), rest);
        queue_.insert(queue_.end(), incoming_.begin(), incoming_.end());
    } else {
        scratch_.clear();
        std::merge(rest, queue_.end(), incoming_.begin(), incoming_.end(), std::back_inserter(scratch_), Earlier);
        queue_.swap(scratch_);
    }
    head_ = 0;
    incoming_.clear();
}

void Scheduler::Add(Component* owner, const Operation* op, std::string_view name, double due, float period) {
    const uint32_t slot = slots_.Acquire();
    if (slot == entries_.size()) entries_.emplace_back();
    Entry& e = entries_[slot];
    e.owner = owner;
    e.op = op;
    e.name.assign(name);
    e.due = due;
    e.period = period;
    e.seq = nextSeq_++;
    e.live = true;
    e.prev = -1;
    e.next = owner->scheduledHead_;
    if (e.next >= 0) entries_[e.next].prev = static_cast<int32_t>(slot);
    owner->scheduledHead_ = static_cast<int32_t>(slot);
    ++owner->scheduledCount_;
    incoming_.push_back({due, e.seq, slot, e.generation});
}

void Scheduler::Free(uint32_t slot) {
    Entry& e = entries_[slot];
    if (!e.live) return;
    Component* owner = e.owner;
    if (e.prev >= 0) entries_[e.prev].next = e.next;
    else owner->scheduledHead_ = e.next;
    if (e.next >= 0) entries_[e.next].prev = e.prev;
    --owner->scheduledCount_;
    e.live = false;
    e.owner = nullptr;
    e.op = nullptr;
    ++e.generation;  // queued items of this slot are stale now
    slots_.Release(slot);
}

void Scheduler::Cancel(Component* owner, std::string_view name) {
    for (int32_t s = owner->scheduledHead_; s >= 0;) {
        int32_t next = entries_[s].next;
        if (entries_[s].name == name) Free(static_cast<uint32_t>(s));
        s = next;
    }
}

void Scheduler::CancelAll(Component* owner) {
    while (owner->scheduledHead_ >= 0) Free(static_cast<uint32_t>(owner->scheduledHead_));
}

// The names in the result are views into entries_, good only until an entry is added or reused.
std::vector<Scheduler::PendingCall> Scheduler::PendingCalls() const {
    std::vector<std::pair<uint64_t, const Entry*>> live;
    for (const Entry& e : entries_)
        if (e.live) live.push_back({e.seq, &e});
    std::sort(live.begin(), live.end(), [](const auto& a, const auto& b) {
        return a.second->due != b.second->due ? a.second->due < b.second->due : a.first < b.first;
    });
    std::vector<PendingCall> out;
    out.reserve(live.size());
    for (const auto& [seq, e] : live) out.push_back({e->owner, e->name, e->due, e->period});
    return out;
}

bool Scheduler::Has(const Component* owner, std::string_view name) const {
    for (int32_t s = owner->scheduledHead_; s >= 0; s = entries_[s].next)
        if (entries_[s].name == name) return true;
    return false;
}

void Scheduler::RunDue(double now) {
    Absorb();
    // Calls scheduled (or repeated) during the pass land in incoming_ and wait for the next frame.
    while (head_ < queue_.size() && queue_[head_].due <= now + kDueTolerance) {
        Due d = queue_[head_++];
        Entry& e = entries_[d.slot];
        if (!e.live || e.generation != d.generation) continue;  // cancelled
        // Copied out first, since Free clears both fields and the call itself may grow entries_
        // and move the entry.
        Component* owner = e.owner;
        const Operation* op = e.op;
        if (e.period > 0) {
            // The next time counts from the due time, not from now, so lateness does not add up:
            // period 0.5 due at 2.0 but run at 2.3 is next due at 2.5.
            e.due += e.period;
            incoming_.push_back({e.due, e.seq, d.slot, e.generation});
        } else {
            // Freed before the call, so the operation can schedule itself again under the same
            // name and Has no longer reports this one.
            Free(d.slot);
        }
        op->call(*owner, OpArg{});  // may schedule or cancel: `e` is not used after this
    }
}

}  // namespace wp
