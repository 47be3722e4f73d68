#include "game/player/RegisterPlayer.h"

#include "game/player/PlayerStandIn.h"

namespace game {

void RegisterPlayerComponents() { wp::TypeOf<PlayerStandIn>(); }

}  // namespace game
