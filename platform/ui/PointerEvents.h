#pragma once
// Pointer events (mouse and touch) as widgets see them. Positions are screen
// pixels with the origin at the bottom-left and y up; the mouse is pointer
// kMousePointer, touches use their finger ids.

#include "platform/core/Math.h"

namespace wp {

constexpr int kMousePointer = -1;

struct PointerEvent {
    int pointerId = kMousePointer;
    vec2 position{0};       // now
    vec2 pressPosition{0};  // where it went down
    vec2 delta{0};          // since the last event of this pointer
};

// Implemented by components that take pointer events. The system finds the
// topmost graphic under the pointer and gives the event to the nearest
// handler on its object or above it. A pointer stays with the handler it
// went down on until it is released (drags leave the widget freely); a click
// is a release over the same handler.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    // False: the event is swallowed here without effect (not interactable).
    virtual bool AcceptsPointer() const { return true; }
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
};

}  // namespace wp
