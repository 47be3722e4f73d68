/*
 * Turns pointer events into virtual axes and buttons of Input. Joystick writes its axes when its
 * deflection changes, TouchPad gathers drag distance and publishes it from a frame-start hook, and
 * TouchButton counts the pointers holding it. When disabled, each puts its input back to rest and
 * has UISystem drop its pointers to the component.
 */
#include "platform/ui/TouchControls.h"

#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"

namespace wp {

// ---- Joystick ----

void Joystick::Describe(TypeBuilder<Joystick>& t) {
    t.Field("horizontalAxis", &Joystick::horizontalAxis);
    t.Field("verticalAxis", &Joystick::verticalAxis);
    t.Field("handleRange", &Joystick::handleRange, Between(0.01, 100000, "canvas units"));
    t.Field("deadZone", &Joystick::deadZone, Between(0, 100000, "canvas units"));
    t.Field("handle", &Joystick::handle);
    t.State("value", &Joystick::value_);
}

void Joystick::Set(vec2 v) {
    // An unchanged deflection writes nothing, so a joystick at rest does not keep setting its axes
    // to 0.
    if (v == value_) return;
    value_ = v;
    Input& input = GetScene().GetSystem<Input>();
    input.SetVirtualAxis(horizontalAxis, v.x);
    input.SetVirtualAxis(verticalAxis, v.y);
    // The handle shows the clamped value: (0.6, 0.8) with a range of 50 puts it at (30, 40),
    // however far the finger has gone.
    if (handle) handle->anchoredPosition = v * handleRange;
}

void Joystick::Deflect(vec2 screen) {
    UIRect* rect = GetComponent<UIRect>();
    // Before the first layout the screen matrix is still the identity, and a range of 0 would
    // divide by zero.
    if (!rect || !rect->LaidOut() || handleRange <= 0) return;
    // In the joystick's own units, so the feel does not change with the screen size.
    vec2 v = ClampLength(rect->ScreenToLocal(screen) / handleRange, 1.0f);
    if (glm::length(v) < deadZone) v = vec2(0);
    Set(v);
}

// A press deflects at once, by its distance from the rectangle's pivot, without waiting for a
// drag.
void Joystick::OnPointerDown(const PointerEvent& e) { Deflect(e.position); }
void Joystick::OnDrag(const PointerEvent& e) { Deflect(e.position); }
void Joystick::OnPointerUp(const PointerEvent&) { Set(vec2(0)); }

void Joystick::OnDisable() {
    // The release event will not come once the system has forgotten this component, so the axes
    // are zeroed here.
    Set(vec2(0));
    if (UISystem* ui = GetScene().FindSystem<UISystem>()) ui->Forget(this);
}

// ---- TouchPad ----

void TouchPad::Describe(TypeBuilder<TouchPad>& t) {
    t.Field("horizontalAxis", &TouchPad::horizontalAxis);
    t.Field("verticalAxis", &TouchPad::verticalAxis);
    t.Field("sensitivity", &TouchPad::sensitivity, Between(-1000, 1000, "axis units per pixel"));
    t.Field("mouse", &TouchPad::mouse);
    t.State("motion", &TouchPad::motion_).State("hook", &TouchPad::hook_);
}

void TouchPad::OnEnable() {
    // The hook captures `this`, so OnDisable must remove it by this id.
    hook_ = GetScene().GetSystem<UISystem>().AddFrameStartHook([this] { Publish(); });
}

void TouchPad::OnDisable() {
    // Clearing the motion before publishing leaves both axes at 0, since the hook no longer runs
    // to do it.
    motion_ = vec2(0);
    Publish();
    if (UISystem* ui = GetScene().FindSystem<UISystem>()) {
        ui->RemoveFrameStartHook(hook_);
        ui->Forget(this);
    }
}

void TouchPad::OnDrag(const PointerEvent& e) {
    if (!mouse && e.pointerId == kMousePointer) return;
    // Several drags in one frame add up: moves of 3 and 5 pixels at sensitivity 0.1 publish 0.8.
    motion_ += e.delta;
}

void TouchPad::Publish() {
    // Every frame, 0 when the finger rests, so the camera stops at once.
    Input& input = GetScene().GetSystem<Input>();
    input.SetVirtualAxis(horizontalAxis, motion_.x * sensitivity);
    input.SetVirtualAxis(verticalAxis, motion_.y * sensitivity);
    // Motion is used once; keeping it would turn the camera again next frame.
    motion_ = vec2(0);
}

// ---- TouchButton ----

void TouchButton::Describe(TypeBuilder<TouchButton>& t) {
    t.Field("buttonName", &TouchButton::buttonName);
    t.Field("onPress", &TouchButton::onPress);
    t.State("pointers", &TouchButton::pointers_);
}

void TouchButton::OnPointerDown(const PointerEvent&) {
    // The first pointer presses the named button and further ones just raise the count, but the
    // onPress bindings run for every press.
    if (pointers_++ == 0 && !buttonName.empty()) GetScene().GetSystem<Input>().SetVirtualButton(buttonName, true);
    InvokeBindings(onPress, {}, *this, "onPress");
}

void TouchButton::OnPointerUp(const PointerEvent&) {
    // With two fingers down, lifting one leaves the button held and lifting the second releases
    // it. The first test keeps the count from going below 0.
    if (pointers_ > 0 && --pointers_ == 0 && !buttonName.empty())
        GetScene().GetSystem<Input>().SetVirtualButton(buttonName, false);
}

void TouchButton::OnDisable() {
    if (pointers_ > 0 && !buttonName.empty()) GetScene().GetSystem<Input>().SetVirtualButton(buttonName, false);
    pointers_ = 0;
    if (UISystem* ui = GetScene().FindSystem<UISystem>()) ui->Forget(this);
}

}  // namespace wp
