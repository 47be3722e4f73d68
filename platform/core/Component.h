#pragma once
// A component: a piece of behaviour or data attached to one scene object.
// The scene calls its lifecycle callbacks; none is required. See
// docs/architecture.md for when each runs.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/ComponentType.h"
#include "platform/core/Sequence.h"

namespace wp {

class Scene;
class SceneObject;
class Transform;

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    virtual const ComponentType& Type() const = 0;

    SceneObject* Object() const { return object_; }
    Transform& GetTransform() const;
    Scene& GetScene() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    // Finding on the same object, below it (object first, depth first) or on its parent chain.
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Calls one of this component's operations by name. An unknown name is an
    // error (see SetAssertOnUnknownOperation); returns whether it was found.
    bool Call(std::string_view op, const OpArg& arg = {});

    // Scheduled calls of this component's own operations, in game seconds.
    // They go on while the object is inactive or the component disabled;
    // destroying the component ends them. A period > 0 repeats the call.
    void Schedule(std::string_view op, float delay, float period = 0);
    void CancelScheduled(std::string_view op);
    void CancelAllScheduled();
    bool IsScheduled(std::string_view op) const;

    // Timed sequences. Started by the name of a registered sequence operation
    // (with its argument) or from a coroutine object under a name of your own.
    // They end when the object is made inactive, or when stopped.
    // Returns false (and logs) when the object is inactive or the name unknown.
    bool StartSequence(std::string_view op, const OpArg& arg = {});
    bool StartSequence(std::string_view name, Sequence sequence);
    void StopSequence(std::string_view name);
    void StopAllSequences();
    int RunningSequences(std::string_view name) const;

    // Set when the component has been destroyed (its OnDestroy ran); it is
    // freed soon after. WeakRef reads as empty from then on.
    bool IsDestroyed() const { return destroying_; }
    // What a WeakRef watches: it expires when the component is destroyed.
    std::weak_ptr<const void> LifeToken() const;

protected:
    // Lifecycle callbacks (see docs/architecture.md for the exact rules).
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnFirstFrame() {}
    virtual void OnFrame() { unusedCallbacks_ |= kFrameBit; }
    virtual void OnLateFrame() { unusedCallbacks_ |= kLateFrameBit; }
    virtual void OnPhysicsStep() { unusedCallbacks_ |= kPhysicsBit; }
    // `other` is the other collider of the overlap. Only the physics world calls these.
    virtual void OnTriggerEnter(Component& other) { (void)other; }
    virtual void OnTriggerExit(Component& other) { (void)other; }
    virtual void OnDestroy() {}

private:
    friend class Scene;
    friend class SceneObject;
    friend class Dispatch;
    friend class Scheduler;
    friend class SequenceRunner;
    friend class PhysicsWorld;  // the one sender of trigger events

    static constexpr uint8_t kFrameBit = 1, kLateFrameBit = 2, kPhysicsBit = 4;

    SceneObject* object_ = nullptr;
    uint64_t order_ = 0;  // creation order, the tie-break of scene order
    bool enabled_ = true;
    bool created_ = false;
    bool live_ = false;            // OnEnable ran and OnDisable has not since
    bool firstFrameDone_ = false;
    bool firstFrameQueued_ = false;
    bool destroying_ = false;
    bool destroyQueued_ = false;   // Scene::Destroy(component) was asked, the end of the frame does it
    mutable std::shared_ptr<const char> life_;  // made on the first LifeToken, dropped at destruction
    uint8_t unusedCallbacks_ = 0;  // callbacks found to be the empty defaults
    int32_t dispatchSlot_[3] = {-1, -1, -1};
    int32_t pendingSlot_[3] = {-1, -1, -1};
    int32_t firstFrameSlot_ = -1;
    int32_t scheduledHead_ = -1;  // first of its scheduled calls (Scheduler owns the list)
    uint32_t scheduledCount_ = 0;
    uint32_t sequenceCount_ = 0;
};

}  // namespace wp

#include "platform/core/SceneObject.h"

namespace wp {

template <class T>
T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return object_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return object_->GetComponentInParent<T>();
}

}  // namespace wp
