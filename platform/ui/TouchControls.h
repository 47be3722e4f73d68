#pragma once
// The on-screen touch-control kit, feeding the input registry (Input's
// virtual axes and buttons) so game code reads it like any other input:
//
// - Joystick: dragging from its centre deflects "Horizontal" and "Vertical"
//   (-1..1 each, the pair kept inside the unit circle, so a full diagonal
//   reads about 0.707 on each). Releasing returns both to 0.
// - TouchPad: finger motion over it becomes "Mouse X" / "Mouse Y", the
//   pixels moved since the last frame times `sensitivity` (0 when still);
//   with `mouse` off it leaves the mouse pointer to the desktop bindings.
// - TouchButton: holds a named button ("Jump") while pressed and may also
//   call named operations when pressed (Attack, ChangeWalk).
//
// They work with the mouse as well as with fingers, since both arrive as
// pointer events.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/Binding.h"
#include "platform/ui/PointerEvents.h"

namespace wp {

class UIRect;
class Input;

class Joystick : public Component, public PointerHandler {
    WP_COMPONENT(Joystick)

    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    float handleRange = 50;  // canvas units from the centre to full deflection
    float deadZone = 0;      // deflections shorter than this read 0
    WeakRef<UIRect> handle;  // moved with the finger, back to the centre on release

    static void Describe(TypeBuilder<Joystick>& t);

    vec2 Value() const { return value_; }

    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;

protected:
    void OnDisable() override;

private:
    void Deflect(vec2 screen);
    void Set(vec2 v);
    vec2 value_{0};
};

class TouchPad : public Component, public PointerHandler {
    WP_COMPONENT(TouchPad)

    std::string horizontalAxis = "Mouse X";
    std::string verticalAxis = "Mouse Y";
    float sensitivity = 1;  // axis units per pixel dragged
    bool mouse = true;  // false: only fingers drag it (the mouse turns the camera through its own binding)

    static void Describe(TypeBuilder<TouchPad>& t);

    void OnDrag(const PointerEvent& e) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Publish();
    vec2 motion_{0};
    int hook_ = 0;
};

class TouchButton : public Component, public PointerHandler {
    WP_COMPONENT(TouchButton)

    std::string buttonName = "Jump";  // "" for a button that only calls operations
    std::vector<UIBinding> onPress;

    static void Describe(TypeBuilder<TouchButton>& t);

    bool Held() const { return pointers_ > 0; }

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;

protected:
    void OnDisable() override;

private:
    int pointers_ = 0;
};

}  // namespace wp
