/*
 * Maps hook names to factories in one table for the whole process; registering a name again
 * replaces its factory.
 */
#include "platform/anim/StateHook.h"

#include <map>

namespace wp {
namespace {
// Built on first use, so registrations made during static initialisation find it ready.
std::map<std::string, StateHookFactory, std::less<>>& Factories() {
    static std::map<std::string, StateHookFactory, std::less<>> factories;
    return factories;
}
}  // namespace

void StateHooks::Register(std::string name, StateHookFactory factory) { Factories()[std::move(name)] = std::move(factory); }

bool StateHooks::Has(std::string_view name) { return Factories().count(name) > 0; }

std::unique_ptr<StateHook> StateHooks::Create(std::string_view name) {
    auto it = Factories().find(name);
    return it == Factories().end() ? nullptr : it->second();
}

}  // namespace wp
