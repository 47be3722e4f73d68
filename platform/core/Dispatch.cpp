/*
 * Keeps one list of components per callback kind and runs it in scene order while callbacks may
 * add or remove components. RunFirstFrame calls OnFirstFrame on queued components and passes those
 * still live to Add, which parks them in pending_ until the next Run merges them in. Each
 * component stores its own slot numbers, so Remove finds its entries without searching; whatever
 * moves entries must renumber them.
 */
#include "platform/core/Dispatch.h"

#include <algorithm>

#include "platform/core/Component.h"

namespace wp {
namespace {

// The kinds give 1, 2 and 4: with unusedCallbacks_ at 5, Add queues a component for the late-frame
// list only.
uint8_t BitOf(Dispatch::Kind kind) {
    static constexpr uint8_t bits[3] = {1, 2, 4};
    return bits[kind];
}

}  // namespace

void Dispatch::Add(Component* c) {
    for (int k = 0; k < 3; ++k) {
        if (c->unusedCallbacks_ & BitOf(Kind(k))) continue;
        if (c->dispatchSlot_[k] >= 0 || c->pendingSlot_[k] >= 0) continue;
        c->pendingSlot_[k] = static_cast<int32_t>(pending_[k].size());
        pending_[k].push_back(c);
    }
}

void Dispatch::Remove(Component* c) {
    for (int k = 0; k < 3; ++k) {
        if (c->dispatchSlot_[k] >= 0) {
            // Cleared, not erased: Run may be walking this list, and erasing would shift the
            // entries behind it.
            lists_[k][c->dispatchSlot_[k]] = nullptr;
            c->dispatchSlot_[k] = -1;
            ++holes_[k];
        }
        if (c->pendingSlot_[k] >= 0) {
            pending_[k][c->pendingSlot_[k]] = nullptr;
            c->pendingSlot_[k] = -1;
        }
    }
}

void Dispatch::Forget(Component* c) {
    Remove(c);
    if (c->firstFrameQueued_) {
        firstFrame_[c->firstFrameSlot_] = nullptr;
        c->firstFrameQueued_ = false;
    }
}

size_t Dispatch::Count(Kind kind) const { return lists_[kind].size() - holes_[kind] + pending_[kind].size(); }

void Dispatch::Merge(Kind kind) {
    auto& pending = pending_[kind];
    // SceneOrder dereferences both sides, so the nulls left by Remove must go before the sort.
    std::erase(pending, nullptr);
    if (pending.empty()) return;
    auto& list = lists_[kind];
    std::erase(list, nullptr);
    holes_[kind] = 0;
    std::sort(pending.begin(), pending.end(), SceneOrder);
    size_t mid = list.size();
    list.insert(list.end(), pending.begin(), pending.end());
    // Both halves are sorted already; merging is needed only if the first newcomer belongs before
    // the last old entry.
    if (mid > 0 && SceneOrder(list[mid], list[mid - 1]))
        std::inplace_merge(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(mid), list.end(), SceneOrder);
    for (Component* c : pending) c->pendingSlot_[kind] = -1;
    pending.clear();
    for (size_t i = 0; i < list.size(); ++i) list[i]->dispatchSlot_[kind] = static_cast<int32_t>(i);
}

void Dispatch::Compact(Kind kind) {
    auto& list = lists_[kind];
    std::erase(list, nullptr);
    holes_[kind] = 0;
    for (size_t i = 0; i < list.size(); ++i) list[i]->dispatchSlot_[kind] = static_cast<int32_t>(i);
}

void Dispatch::Run(Kind kind) {
    if (running_[kind]) return;  // a nested step from inside a callback is ignored
    Merge(kind);
    running_[kind] = true;
    auto& list = lists_[kind];
    const uint8_t bit = BitOf(kind);
    const size_t n = list.size();  // joiners wait in pending_ until the next pass
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c) continue;
        switch (kind) {
            case kFrame: c->OnFrame(); break;
            case kLateFrame: c->OnLateFrame(); break;
            case kPhysics: c->OnPhysicsStep(); break;
        }
        // If the callback took c out of the list, Remove has already counted the hole.
        if ((c->unusedCallbacks_ & bit) && list[i] == c) {
            list[i] = nullptr;
            c->dispatchSlot_[kind] = -1;
            ++holes_[kind];
        }
    }
    running_[kind] = false;
    // Needs at least 65 holes and more than a quarter of the slots: of 400 slots, 101 holes
    // qualify and 100 do not.
    if (holes_[kind] > 64 && holes_[kind] * 4 > list.size()) Compact(kind);
}

void Dispatch::QueueFirstFrame(Component* c) {
    if (c->firstFrameDone_ || c->firstFrameQueued_) return;
    c->firstFrameQueued_ = true;
    c->firstFrameSlot_ = static_cast<int32_t>(firstFrame_.size());
    firstFrame_.push_back(c);
}

void Dispatch::RunFirstFrame() {
    if (firstFrame_.empty()) return;
    // Components queued by these calls wait for the next pass.
    const size_t n = firstFrame_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = firstFrame_[i];
        if (!c) continue;
        firstFrame_[i] = nullptr;
        c->firstFrameQueued_ = false;
        // Disabled again before its first frame: it waits for its next enabling.
        if (!c->live_) continue;
        // Set before the call, so QueueFirstFrame refuses the component from inside OnFirstFrame.
        c->firstFrameDone_ = true;
        c->OnFirstFrame();
        if (c->live_) Add(c);
    }
    firstFrame_.erase(firstFrame_.begin(), firstFrame_.begin() + static_cast<std::ptrdiff_t>(n));
    // Entries queued during the pass moved down by n: with n at 3, slot 4 becomes 1.
    for (size_t i = 0; i < firstFrame_.size(); ++i)
        if (firstFrame_[i]) firstFrame_[i]->firstFrameSlot_ = static_cast<int32_t>(i);
}

bool Dispatch::SceneOrder(const Component* a, const Component* b) {
    uint64_t oa = a->Object()->Order(), ob = b->Object()->Order();
    return oa != ob ? oa < ob : a->order_ < b->order_;
}

}  // namespace wp
