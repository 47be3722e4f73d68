#pragma once
// A slider: a value between minValue and maxValue shown by a fill rectangle
// (its anchors stretch to the value) and a handle (anchored at the value),
// dragged with the pointer. Each change runs the listeners and the scene's
// `onValueChanged` bindings with the new value (the volume slider calls
// SetSound). A slider that is not interactable only shows its value (the
// loading bar, the stat bars).

#include <functional>
#include <span>
#include <vector>

#include "platform/ui/Binding.h"
#include "platform/ui/Selectable.h"

namespace wp {

class UIRect;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
std::span<const char* const> EnumNames(SliderDirection);

class Slider : public Selectable {
    WP_COMPONENT(Slider)

    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    float value = 0;
    SliderDirection direction = SliderDirection::LeftToRight;
    WeakRef<UIRect> fillRect;
    WeakRef<UIRect> handleRect;
    std::vector<UIBinding> onValueChanged;

    static void Describe(TypeBuilder<Slider>& t);

    // Clamped (and rounded with wholeNumbers); notifies when it changed.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float GetValue() const { return value; }
    float NormalizedValue() const;
    void SetNormalizedValue(float t);

    int AddListener(std::function<void(float)> listener);
    void RemoveAllListeners() { listeners_.clear(); }

    // Moves the fill and handle anchors to the value (the layout calls it).
    void UpdateVisuals();

    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;

private:
    float Clamp(float v) const;
    void DragTo(vec2 screen);

    std::vector<std::pair<int, std::function<void(float)>>> listeners_;
    int nextListener_ = 1;
};

}  // namespace wp
