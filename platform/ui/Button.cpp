/*
 * Turns an accepted pointer click, or a direct call of Click, into calls of the run-time listeners
 * in the order they were added, then of the `onClick` bindings, which get no event value.
 */
#include "platform/ui/Button.h"

namespace wp {

void Button::Describe(TypeBuilder<Button>& t) {
    t.Base<Selectable>();
    t.Field("onClick", &Button::onClick);
    t.Op("Click", &Button::Click);
    t.State("listeners", [](const Button& b) { return int(b.listeners_.size()); });
}

int Button::AddListener(std::function<void()> listener) {
    listeners_.emplace_back(nextListener_, std::move(listener));
    return nextListener_++;
}

void Button::RemoveListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void Button::Click() {
    // Copy: a listener may add or remove listeners.
    auto listeners = listeners_;
    // From the copy, so a listener removed during this click still runs.
    for (auto& [id, fn] : listeners) fn();
    InvokeBindings(onClick, {}, *this, "onClick");
}

void Button::OnPointerClick(const PointerEvent&) {
    if (AcceptsPointer()) Click();
}

}  // namespace wp
