/*
 * Eases a banner from its starting position towards a target set from outside, and puts it back at
 * the start on each enable.
 */
#include "game/hud/Notification.h"

#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/ui/UIRect.h"

namespace game {

void Notification::Describe(wp::TypeBuilder<Notification>& t) {
    t.Field("rect", &Notification::rect).Field("firstPos", &Notification::firstPos, wp::AnyValue("canvas units"));
    t.Field("speed", &Notification::speed, wp::Between(0, 1000, "per second"));
    t.Field("newPos", &Notification::newPos, wp::AnyValue("canvas units"));
    t.NoState();
}

void Notification::OnCreate() {
    rect = GetComponent<wp::UIRect>();
    if (rect) firstPos = rect->anchoredPosition;
}

void Notification::OnEnable() {
    if (rect) rect->anchoredPosition = firstPos;
}

void Notification::OnFrame() {
    if (!rect) return;
    // At speed 4 a frame of 0.05 s covers 0.2 of the rest; the cap keeps a frame longer than 0.25
    // s from overshooting.
    float share = std::min(speed * GetScene().time.frameTime, 1.0f);
    rect->anchoredPosition = wp::Lerp(rect->anchoredPosition, newPos, share);
}

}  // namespace game
