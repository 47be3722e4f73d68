/*
 * Copies the player's x and z to its own object each frame with a fixed y; if no player was found
 * on the first frame, it stays put.
 */
#include "game/hud/MinimapMover.h"

#include "platform/core/Scene.h"

namespace game {

void MinimapMover::Describe(wp::TypeBuilder<MinimapMover>& t) {
    t.Field("player", &MinimapMover::player);
    t.NoState();
}

void MinimapMover::OnFirstFrame() { player = GetScene().FindWithTag("Player"); }

void MinimapMover::OnFrame() {
    if (!player) return;
    wp::vec3 p = player->transform.Position();
    GetTransform().SetPosition({p.x, kHeight, p.z});
}

}  // namespace game
