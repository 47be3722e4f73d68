#pragma once
// The service components' host calls: fetch the bridge, call the method. Every
// failure is the bridge's to drop (no log line), so these never fail.

#include <string_view>
#include <utility>

#include "platform/core/Component.h"
#include "platform/core/Scene.h"
#include "platform/host/HostBridge.h"

namespace game::hostcalls {

inline void Call(wp::Component& from, std::string_view method) {
    from.GetScene().GetSystem<wp::HostBridge>().Call(method);
}

inline void Call(wp::Component& from, std::string_view method, std::string_view a, std::string_view b,
                 std::string_view c) {
    from.GetScene().GetSystem<wp::HostBridge>().Call(method, a, b, c);
}

// The words of the host's own panels, handed in by the front end in the player's language.
using Texts = wp::HostTexts;
inline void SetTexts(wp::Component& from, Texts texts) { from.GetScene().GetSystem<wp::HostBridge>().SetTexts(std::move(texts)); }

}  // namespace game::hostcalls
