#pragma once
// State hooks: small objects attached to an animator state that run each time
// the animator enters that state (also when a state is played again).
//
// A hook type is registered under a name so controller files can attach it:
//
//     class RandomNumber : public wp::StateHook {
//         void OnStateEnter(wp::Animator& a) override { ... }
//     };
//     wp::RegisterStateHook<RandomNumber>("RandomNumber");
//
// Every animator makes its own hook objects, so a hook may keep state
// (for example a component it found on first use).

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace wp {

class Animator;

class StateHook {
public:
    virtual ~StateHook() = default;
    // The animator has just entered the state (its normalised time is 0).
    virtual void OnStateEnter(Animator& animator) = 0;
};

using StateHookFactory = std::function<std::unique_ptr<StateHook>()>;

namespace StateHooks {
void Register(std::string name, StateHookFactory factory);
bool Has(std::string_view name);
// nullptr for an unknown name.
std::unique_ptr<StateHook> Create(std::string_view name);
}  // namespace StateHooks

template <class T>
void RegisterStateHook(std::string name) {
    StateHooks::Register(std::move(name), [] { return std::unique_ptr<StateHook>(new T()); });
}

}  // namespace wp
