/*
 * A named event starts a timed sequence that switches one collider on, waits, and switches it off
 * through the same null-checked setter.
 */
#include "game/player/PlayerAttacker.h"

#include "platform/physics/Collider.h"

namespace game {

namespace {
constexpr float kOpenSeconds = 0.1f;
}

void PlayerAttacker::Describe(wp::TypeBuilder<PlayerAttacker>& t) {
    t.Field("sphere", &PlayerAttacker::sphere);
    t.Op("NewEvent", &PlayerAttacker::NewEvent);
    t.Op("EnableDisable", &PlayerAttacker::EnableDisable);
    t.Sequence("Attack", &PlayerAttacker::Attack);
    t.NoState();
}

void PlayerAttacker::NewEvent() { StartSequence("Attack"); }

wp::Sequence PlayerAttacker::Attack() {
    EnableDisable(true);
    co_await wp::Wait{kOpenSeconds};
    // Runs share the collider: starts at 0 and 0.06 s both close it around 0.1 s.
    EnableDisable(false);
}

void PlayerAttacker::EnableDisable(bool b) {
    if (sphere) sphere->SetEnabled(b);
}

}  // namespace game
