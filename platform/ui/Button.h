#pragma once
// A button: a click runs the listeners added at run time, then the scene's
// bindings (`onClick`). A button that is not interactable ignores clicks.

#include <functional>
#include <vector>

#include "platform/ui/Binding.h"
#include "platform/ui/Selectable.h"

namespace wp {

class Button : public Selectable {
    WP_COMPONENT(Button)

    std::vector<UIBinding> onClick;

    static void Describe(TypeBuilder<Button>& t);

    // Returns an id for RemoveListener.
    int AddListener(std::function<void()> listener);
    void RemoveListener(int id);
    void RemoveAllListeners() { listeners_.clear(); }
    size_t ListenerCount() const { return listeners_.size(); }

    // What a click does, whether or not interactable (for code and tests).
    void Click();

    void OnPointerClick(const PointerEvent& e) override;

private:
    std::vector<std::pair<int, std::function<void()>>> listeners_;
    int nextListener_ = 1;
};

}  // namespace wp
