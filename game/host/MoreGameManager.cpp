/*
 * Configures the shared ServiceButton with its own log text and host names, and publishes the
 * answer and click as operations.
 */
#include "game/host/MoreGameManager.h"

namespace game {

MoreGameManager::MoreGameManager() : ServiceButton({"更多精彩检测器已就绪", "SetMoreGame", "setMoreGame", "MoreGame"}) {}

void MoreGameManager::Describe(wp::TypeBuilder<MoreGameManager>& t) {
    t.Base<ServiceButton>();
    t.Op("setMoreGame", &MoreGameManager::setMoreGame);
    t.Op("MoreGame", &MoreGameManager::MoreGame);
    t.NoState();
}

}  // namespace game
