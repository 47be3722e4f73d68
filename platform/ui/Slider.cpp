/*
 * Maps a value between two ends to a position along one axis and back. Pointer events go through
 * DragTo to a share from 0 to 1, SetNormalizedValue turns that into a value, and SetValue stores
 * it, moves the anchors and notifies. UpdateVisuals and DragTo must agree on axis and direction,
 * or the handle would not follow the pointer.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/UIRect.h"

namespace wp {

std::span<const char* const> EnumNames(SliderDirection) {
    static const char* const names[] = {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
    return names;
}

void Slider::Describe(TypeBuilder<Slider>& t) {
    t.Base<Selectable>();
    // Whatever the slider stands for; the value is clamped between the ends.
    t.Field("minValue", &Slider::minValue, Between(-1e9, 1e9, ""));
    t.Field("maxValue", &Slider::maxValue, Between(-1e9, 1e9, ""));
    t.Field("wholeNumbers", &Slider::wholeNumbers);
    t.Field("value", &Slider::value, Between(-1e9, 1e9, ""));
    t.Field("direction", &Slider::direction);
    t.Field("fillRect", &Slider::fillRect);
    t.Field("handleRect", &Slider::handleRect);
    t.Field("onValueChanged", &Slider::onValueChanged);
    t.Op("SetValue", &Slider::SetValue);
    t.State("listeners", [](const Slider& s) { return int(s.listeners_.size()); });
}

float Slider::Clamp(float v) const {
    // The ends may be given in reverse order; std::clamp needs the lower one first.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::SetValueWithoutNotify(float v) {
    value = Clamp(v);
    UpdateVisuals();
}

void Slider::SetValue(float v) {
    float next = Clamp(v);
    // Stopping on an equal value also ends the loop when a listener sets the slider to the value
    // it was just given.
    if (next == value) return;
    value = next;
    UpdateVisuals();
    // Called from a copy, so listeners may add others meanwhile.
    auto listeners = listeners_;
    for (auto& [id, fn] : listeners) fn(value);
    InvokeBindings(onValueChanged, value, *this, "onValueChanged");
}

float Slider::NormalizedValue() const {
    // Equal ends would divide by zero. Reversed ends work: from 10 to 0, the value 7.5 gives 0.25.
    if (maxValue == minValue) return 0;
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f)); }

int Slider::AddListener(std::function<void(float)> listener) {
    // The stored id and the returned one are the same number; the counter moves on only
    // afterwards.
    listeners_.emplace_back(nextListener_, std::move(listener));
    return nextListener_++;
}

void Slider::UpdateVisuals() {
    float t = NormalizedValue();
    int axis = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
    bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    // At t 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed. Anchors on the other axis
    // are left as they are.
    if (fillRect) {
        fillRect->anchorMin[axis] = reverse ? 1 - t : 0;
        fillRect->anchorMax[axis] = reverse ? 1 : t;
    }
    if (handleRect) {
        float at = reverse ? 1 - t : t;
        // Equal anchors make the handle a moving point on this axis instead of stretching it.
        handleRect->anchorMin[axis] = at;
        handleRect->anchorMax[axis] = at;
    }
}

void Slider::DragTo(vec2 screen) {
    // The area the handle (or fill) moves in: its parent's rectangle, else the slider's own.
    UIRect* area = nullptr;
    UIRect* moving = handleRect ? handleRect : fillRect;
    if (moving && moving->Object()->Parent()) area = moving->Object()->Parent()->GetComponent<UIRect>();
    if (!area) area = GetComponent<UIRect>();
    // Without a layout there is no rectangle to measure against, so the value stays.
    if (!area || !area->LaidOut()) return;
    vec2 local = area->ScreenToLocal(screen);
    const Rect& r = area->LocalRect();
    int axis = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
    // With r from -100 to 100, a local 50 gives 0.75, or 0.25 after the flip below. Results
    // outside 0 to 1 are clamped by SetNormalizedValue.
    float t = r.Size()[axis] > 0 ? (local[axis] - r.min[axis]) / r.Size()[axis] : 0;
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEvent& e) {
    Selectable::OnPointerDown(e);
    if (AcceptsPointer()) DragTo(e.position);
}

void Slider::OnDrag(const PointerEvent& e) {
    // Checked on each drag, as the slider may stop being interactable while it is held.
    if (AcceptsPointer()) DragTo(e.position);
}

}  // namespace wp
