/*
 * Counts the pointers held down on a widget and turns that count, with the interactable flag, into
 * a tint for its graphic.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/Scene.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UISystem.h"

namespace wp {

void Selectable::Describe(TypeBuilder<Selectable>& t) {
    t.Field("interactable", &Selectable::interactable);
    t.Field("targetGraphic", &Selectable::targetGraphic);
    t.Field("normalColor", &Selectable::normalColor);
    t.Field("pressedColor", &Selectable::pressedColor);
    t.Field("disabledColor", &Selectable::disabledColor);
    t.State("pressedPointers", &Selectable::pressedPointers_);
}

void Selectable::OnPointerDown(const PointerEvent&) { ++pressedPointers_; }
// A count lets the widget stay pressed until the last of several fingers lifts. It stops at zero,
// since a release may arrive after OnDisable has reset it.
void Selectable::OnPointerUp(const PointerEvent&) {
    if (pressedPointers_ > 0) --pressedPointers_;
}

void Selectable::OnDisable() {
    pressedPointers_ = 0;
    if (UISystem* ui = GetScene().FindSystem<UISystem>()) ui->Forget(this);
}

void Selectable::ApplyTint() {
    Graphic* g = targetGraphic ? targetGraphic : GetComponent<Graphic>();
    if (!g) return;
    // Being disabled comes before being pressed, so switching a widget off under a finger shows at
    // once.
    if (!interactable) g->tint = disabledColor;
    else if (Pressed()) g->tint = pressedColor;
    else g->tint = normalColor;
}

}  // namespace wp
