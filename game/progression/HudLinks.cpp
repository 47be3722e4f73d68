/*
 * Finds a component by its type's name and reports floating numbers as debug log lines holding the
 * text and the target object's name.
 */
#include "game/progression/HudLinks.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace game {

wp::Component* FindFloatingNumbers(const wp::SceneObject& o) {
    for (const auto& c : o.Components())
        if (c->Type().name == "DamageManager") return c.get();
    return nullptr;
}

void SendFloatingNumber(wp::Component* damager, wp::SceneObject* at, const std::string& text, float offset,
                        wp::Color color) {
    (void)offset;
    (void)color;
    // Either pointer may be null, so a caller can pass on FindFloatingNumbers' result unchecked.
    if (!damager || !at) return;
    wp::Log::Debug("floating number " + text + " at " + at->Name());
}

void SetBannerTarget(wp::Component* notification, wp::vec2 target) {
    (void)notification;
    (void)target;
}

}  // namespace game
