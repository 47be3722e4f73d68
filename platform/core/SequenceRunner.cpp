/*
 * Holds suspended coroutines for components and resumes each when its frame, time and condition
 * allow. Start and RunDue both go through Resume, which sets the shared clock that the awaiters
 * read, runs the coroutine to its next wait or its end, and copies that wait from the promise into
 * the Running record. Stopping marks records; during a pass their removal waits for the end of
 * RunDue, so indices into running_ stay good.
 */
#include "platform/core/SequenceRunner.h"

#include <algorithm>

#include "platform/core/Component.h"

namespace wp {

static constexpr double kDueTolerance = 1e-4;  // as for scheduled calls

detail::SequenceClock& detail::CurrentSequenceClock() {
    static SequenceClock clock;
    return clock;
}

std::vector<SequenceRunner::Waiting> SequenceRunner::Unfinished() const {
    std::vector<Waiting> out;
    for (const auto* list : {&running_, &started_})
        for (const auto& r : *list)
            if (!r.stopped) out.push_back({r.owner, r.name, r.resumeAt, r.resumeFrame, r.hasCondition});
    return out;
}

void SequenceRunner::Resume(Running& r, double now, uint64_t frame) {
    auto& clock = detail::CurrentSequenceClock();
    clock.gameTime = now;
    clock.frame = frame;
    Sequence::Handle h = r.sequence.GetHandle();
    // Resumes can nest: a running sequence may start another, which runs at once inside it. The
    // outer handle and stop flag are kept here and put back afterwards.
    Sequence::Handle outer = current_;
    bool outerStopped = currentStopped_;
    current_ = h;
    currentStopped_ = false;
    // Wait and NextFrame leave `until` alone, so an old condition would otherwise hold up the next
    // plain wait.
    h.promise().until = nullptr;
    h.resume();
    if (currentStopped_) r.stopped = true;  // it stopped itself while running
    current_ = outer;
    currentStopped_ = outerStopped;
    if (!r.stopped && !h.done()) {
        r.resumeAt = h.promise().resumeAt;
        r.resumeFrame = h.promise().resumeFrame;
        r.hasCondition = static_cast<bool>(h.promise().until);
    }
}

void SequenceRunner::Start(Component* owner, std::string_view name, Sequence sequence, double now,
                           uint64_t frame) {
    if (!sequence.Valid()) return;
    Running r{owner, std::string(name), std::move(sequence), 0, 0, false, false};
    Resume(r, now, frame);
    // One that ended in its first run is never counted; its coroutine is destroyed with `r`.
    if (r.stopped || r.sequence.Done()) return;
    ++owner->sequenceCount_;
    (inPass_ ? started_ : running_).push_back(std::move(r));
}

void SequenceRunner::StopMatching(Component* owner, const std::string_view* name) {
    if (owner->sequenceCount_ == 0) return;
    auto stop = [&](Running& r) {
        if (r.stopped || r.owner != owner || (name && r.name != *name)) return;
        r.stopped = true;
        // Counted down here, once, since stopped records are skipped above; RunDue therefore
        // leaves the count alone for them.
        --owner->sequenceCount_;
        // A sequence cannot be destroyed while it is the one running.
        if (r.sequence.GetHandle() == current_) currentStopped_ = true;
        else r.sequence.Reset();
    };
    for (Running& r : running_) stop(r);
    for (Running& r : started_) stop(r);
    if (!inPass_) std::erase_if(running_, [](const Running& r) { return r.stopped && !r.sequence.Valid(); });
}

void SequenceRunner::Stop(Component* owner, std::string_view name) { StopMatching(owner, &name); }
void SequenceRunner::StopAll(Component* owner) { StopMatching(owner, nullptr); }

int SequenceRunner::Count(const Component* owner, std::string_view name) const {
    int n = 0;
    for (auto* list : {&running_, &started_})
        for (const Running& r : *list)
            if (!r.stopped && r.owner == owner && r.name == name) ++n;
    return n;
}

void SequenceRunner::RunDue(double now, uint64_t frame) {
    inPass_ = true;
    const size_t n = running_.size();
    for (size_t i = 0; i < n; ++i) {
        Running& r = running_[i];
        if (r.stopped) continue;
        // Wait(0.5f) at game time 2.0 in frame 100 gives resumeAt 2.5 and resumeFrame 101, so a
        // pass at 2.49995 goes ahead thanks to the tolerance, while Wait(0) still waits one frame.
        if (frame < r.resumeFrame || now + kDueTolerance < r.resumeAt) continue;
        if (r.hasCondition && !r.sequence.GetHandle().promise().until()) continue;
        Component* owner = r.owner;
        Resume(running_[i], now, frame);
        Running& after = running_[i];  // running_ never grows during the pass
        if (after.stopped) continue;   // counted down by StopMatching already
        if (after.sequence.Done()) {
            after.stopped = true;
            --owner->sequenceCount_;
        }
    }
    inPass_ = false;
    // Stopped records go first and newcomers are appended after, which keeps start order.
    std::erase_if(running_, [](const Running& r) { return r.stopped; });
    for (Running& r : started_) {
        if (!r.stopped) running_.push_back(std::move(r));
    }
    started_.clear();
}

}  // namespace wp
