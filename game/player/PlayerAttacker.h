#pragma once
// PlayerAttacker: opens the player's attack volume for a tenth of a second
// when a bite lands. It sits on the player's animated model, so the attack
// clips' "NewEvent" events reach it at the moment of impact; `sphere` is the
// trigger on the attack child, closed the rest of the time. Each NewEvent
// starts its own "Attack" sequence; when they overlap, the first to end
// closes the volume. It deals no damage itself (PlayerDamager does).

#include "platform/core/Component.h"
#include "platform/core/Sequence.h"

namespace wp {
class Collider;
}

namespace game {

class PlayerAttacker : public wp::Component {
    WP_COMPONENT(PlayerAttacker)

public:
    static void Describe(wp::TypeBuilder<PlayerAttacker>& t);

    wp::Collider* sphere = nullptr;  // the attack volume

    void NewEvent();
    wp::Sequence Attack();
    void EnableDisable(bool b);
};

}  // namespace game
