#pragma once
// The per-frame call lists: which live components get OnFrame, OnLateFrame and
// OnPhysicsStep, in scene order (object creation order, then component order).
// Components that became live during a pass join from the next pass; those
// that stop being live leave at once. A component whose callback turns out to
// be the empty default is dropped for good, so only real work is dispatched.

#include <cstddef>
#include <vector>

namespace wp {

class Component;

class Dispatch {
public:
    enum Kind { kFrame = 0, kLateFrame = 1, kPhysics = 2 };

    void Add(Component* c);
    void Remove(Component* c);
    void Run(Kind kind);
    void QueueFirstFrame(Component* c);
    void RunFirstFrame();
    // The component is about to be freed.
    void Forget(Component* c);
    size_t Count(Kind kind) const;

private:
    static bool SceneOrder(const Component* a, const Component* b);
    void Merge(Kind kind);
    void Compact(Kind kind);

    std::vector<Component*> lists_[3];
    std::vector<Component*> pending_[3];
    size_t holes_[3] = {0, 0, 0};
    bool running_[3] = {false, false, false};
    std::vector<Component*> firstFrame_;
};

}  // namespace wp
