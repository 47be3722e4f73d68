#pragma once
// Weak references to scene objects and components. A WeakRef reads as empty
// (nullptr) from the moment its target is destroyed: destroyed on its own,
// with its object, by a scene load, or with the whole scene. Keep one wherever
// a pointer may outlive its target: a callback handed to a widget or to an
// object kept across loads, a static instance, a cache of found objects.
//
//     WeakRef<Creature> target = found;
//     if (Creature* c = target.Get()) c->GetDamage(10);
//
// A destroyed target's memory is never touched: the reference asks only a
// small shared token that the target drops when it is destroyed. Plain
// pointers stay the rule inside one scene's life, where the game never
// destroys anything (objects are switched off and reused).

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace wp {

template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T* target) : target_(target) {  // NOLINT: as easy to set as the pointer it replaces
        // Here rather than on the class, so a component can hold a WeakRef to its own type.
        static_assert(std::is_same_v<T, SceneObject> || std::is_base_of_v<Component, T>,
                      "WeakRef points to a scene object or a component");
        if (target) life_ = target->LifeToken();
    }

    // The target, or nullptr once it is destroyed (or when none was set).
    T* Get() const { return life_.expired() ? nullptr : target_; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { *this = WeakRef(); }

    // Two references to the same living target, or both empty.
    bool operator==(const WeakRef& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

private:
    T* target_ = nullptr;
    std::weak_ptr<const void> life_;
};

// A callback that calls `method` on `target` while the target lives and does
// nothing once it is destroyed: what to hand a button, a slider or anything
// that may call back after a scene load.
template <class T, class... Args>
std::function<void(Args...)> WeakCallback(T* target, void (T::*method)(Args...)) {
    return [ref = WeakRef<T>(target), method](Args... args) {
        if (T* t = ref.Get()) (t->*method)(std::forward<Args>(args)...);
    };
}

// The same for a function of the target: `fn(target, args...)`.
template <class... Args, class T, class F>
std::function<void(Args...)> WeakCallback(T* target, F fn) {
    return [ref = WeakRef<T>(target), fn = std::move(fn)](Args... args) {
        if (T* t = ref.Get()) fn(*t, std::forward<Args>(args)...);
    };
}

}  // namespace wp
