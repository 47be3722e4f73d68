/*
 * Fills in the shared ServiceButton with the privacy-policy strings; the answer string must equal
 * the operation Describe lists.
 */
#include "game/host/PolicyManager.h"

namespace game {

PolicyManager::PolicyManager() : ServiceButton({"隐私政策检测器已就绪", "SetPolicy", "setPolicy", "Policy"}) {}

void PolicyManager::Describe(wp::TypeBuilder<PolicyManager>& t) {
    t.Base<ServiceButton>();
    t.Op("setPolicy", &PolicyManager::setPolicy);
    t.Op("Policy", &PolicyManager::Policy);
    t.NoState();
}

}  // namespace game
