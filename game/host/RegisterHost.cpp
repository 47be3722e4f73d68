/*
 * Registers the advertisement gateway, the mail line and the service buttons, including the base
 * ServiceButton, whose fields the three derived buttons take over through Base.
 */
#include "game/host/RegisterHost.h"

#include "game/host/AD.h"
#include "game/host/EmailManager.h"
#include "game/host/MoreGameManager.h"
#include "game/host/PolicyManager.h"
#include "game/host/ZhuxiaoManager.h"

namespace game {

void RegisterHostComponents() {
    wp::TypeOf<AD>();
    wp::TypeOf<EmailManager>();
    wp::TypeOf<ServiceButton>();
    wp::TypeOf<MoreGameManager>();
    wp::TypeOf<PolicyManager>();
    wp::TypeOf<ZhuxiaoManager>();
}

}  // namespace game
