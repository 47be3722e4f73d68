#pragma once
// Runs timed sequences: resumes each one, in start order, in the frame's
// sequence pass once its wait is over. Sequences started during the pass wait
// for the next frame (they have already run up to their first wait).

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Sequence.h"

namespace wp {

class Component;

class SequenceRunner {
public:
    // Runs `sequence` at once up to its first wait; keeps it if it is not done.
    void Start(Component* owner, std::string_view name, Sequence sequence, double now, uint64_t frame);
    void Stop(Component* owner, std::string_view name);
    void StopAll(Component* owner);
    int Count(const Component* owner, std::string_view name) const;
    void RunDue(double now, uint64_t frame);
    size_t Live() const { return running_.size() + started_.size(); }

    struct Waiting {
        const Component* owner;
        std::string_view name;
        double resumeAt;
        uint64_t resumeFrame;
        bool waitsForCondition;
    };
    // Every sequence that has not ended, in start order.
    std::vector<Waiting> Unfinished() const;

private:
    struct Running {
        Component* owner;
        std::string name;
        Sequence sequence;
        double resumeAt;
        uint64_t resumeFrame;
        bool hasCondition;
        bool stopped;
    };
    void Resume(Running& r, double now, uint64_t frame);
    void StopMatching(Component* owner, const std::string_view* name);

    std::vector<Running> running_;
    std::vector<Running> started_;  // joined during a pass
    bool inPass_ = false;
    Sequence::Handle current_;
    bool currentStopped_ = false;
};

}  // namespace wp
