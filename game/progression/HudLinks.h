#pragma once
// The two HUD pieces the progression drives: floating numbers over the slain
// (the floating-number manager's SendNumber) and the sliding quest banner
// (the notification's target position). Kept in one place so the quest and
// experience code reads the same whichever HUD build sits under it.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace game {

// The floating-number manager on `o`, if any.
wp::Component* FindFloatingNumbers(const wp::SceneObject& o);
// A floating text over `at`, `offset` units up, in `color`.
void SendFloatingNumber(wp::Component* damager, wp::SceneObject* at, const std::string& text, float offset,
                        wp::Color color);
// Where the banner eases to from now on.
void SetBannerTarget(wp::Component* notification, wp::vec2 target);

}  // namespace game
