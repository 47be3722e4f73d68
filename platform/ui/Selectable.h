#pragma once
// Selectables: widgets that react to the pointer (buttons, sliders, input
// fields). `interactable` off makes them ignore presses, clicks and drags,
// and tints their target graphic with `disabledColor`; pressed ones get
// `pressedColor`. Events that reach a non-interactable widget stop there:
// they do not fall through to what lies beneath.

#include "platform/core/Component.h"
#include "platform/core/WeakRef.h"
#include "platform/ui/PointerEvents.h"

namespace wp {

class Graphic;

class Selectable : public Component, public PointerHandler {
    WP_COMPONENT(Selectable)

    bool interactable = true;
    WeakRef<Graphic> targetGraphic;  // empty: the graphic on the same object
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    static void Describe(TypeBuilder<Selectable>& t);

    bool IsInteractable() const { return interactable; }
    void SetInteractable(bool on) { interactable = on; }
    bool Pressed() const { return pressedPointers_ > 0; }

    // PointerHandler
    bool AcceptsPointer() const override { return interactable && IsActiveAndEnabled(); }
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;

    // The layout asks for the current look every frame.
    void ApplyTint();

protected:
    void OnDisable() override;

private:
    int pressedPointers_ = 0;
};

}  // namespace wp
