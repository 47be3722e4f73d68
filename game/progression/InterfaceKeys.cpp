#include "game/progression/InterfaceKeys.h"

#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"

namespace game {

namespace {

bool Usable(const wp::Selectable* s) { return s && s->IsActiveAndEnabled() && s->IsInteractable(); }

}  // namespace

void InterfaceKey::Describe(wp::FieldBuilder<InterfaceKey>& b) {
    b.Field("button", &InterfaceKey::button).Field("click", &InterfaceKey::click);
    b.Field("slider", &InterfaceKey::slider).Field("step", &InterfaceKey::step, wp::Between(-1e6, 1e6, "slider units"));
    b.Field("focus", &InterfaceKey::focus).Field("tabs", &InterfaceKey::tabs).Field("pages", &InterfaceKey::pages);
}

void InterfaceKeys::Describe(wp::TypeBuilder<InterfaceKeys>& t) {
    t.Field("keys", &InterfaceKeys::keys);
    t.NoState();
}

void InterfaceKeys::OnFrame() {
    // While a text field has the focus the input's keyboard is captured, so
    // only the controller's buttons get here then.
    // One press does one thing: the first entry of its button that can act now. "Back" closes the
    // panel drawn over the death panel without also leaving for the menu behind it.
    const wp::Input& input = GetScene().GetSystem<wp::Input>();
    std::vector<const std::string*> done;
    for (const InterfaceKey& k : keys) {
        if (k.button.empty() || !input.GetButtonDown(k.button)) continue;
        if (std::any_of(done.begin(), done.end(), [&](const std::string* b) { return *b == k.button; })) continue;
        if (!CanAct(k)) continue;
        Press(k);
        done.push_back(&k.button);
    }
}

bool InterfaceKeys::CanAct(const InterfaceKey& k) const {
    return Usable(k.click) || Usable(k.slider) || Usable(k.focus) ||
           std::any_of(k.tabs.begin(), k.tabs.end(), [](const wp::Button* b) { return Usable(b); });
}

void InterfaceKeys::Press(const InterfaceKey& k) {
    if (Usable(k.click)) k.click->Click();
    if (Usable(k.slider)) k.slider->SetValue(std::clamp(k.slider->value + k.step, k.slider->minValue, k.slider->maxValue));
    if (Usable(k.focus)) k.focus->Focus();
    if (k.tabs.empty()) return;
    size_t current = 0;
    for (size_t i = 0; i < k.pages.size() && i < k.tabs.size(); ++i)
        if (k.pages[i] && k.pages[i]->ActiveSelf()) current = i;
    for (size_t n = 1; n <= k.tabs.size(); ++n) {
        wp::Button* next = k.tabs[(current + n) % k.tabs.size()];
        if (Usable(next)) {
            next->Click();
            return;
        }
    }
}

}  // namespace game
