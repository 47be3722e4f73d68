/*
 * Writes the stored rotation over its object's own each frame, so a turn inherited from a parent
 * does not last.
 */
#include "game/hud/MinimapRotater.h"

#include "platform/core/Transform.h"

namespace game {

void MinimapRotater::Describe(wp::TypeBuilder<MinimapRotater>& t) {
    t.Field("rot", &MinimapRotater::rot, wp::Between(-1, 1, "quaternion component"));
    t.NoState();
}

void MinimapRotater::OnFrame() { GetTransform().SetRotation(rot); }

}  // namespace game
