/*
 * Hands ServiceButton the account-cancellation strings in the order ready text, registration,
 * answer, click, and exposes the last two by name.
 */
#include "game/host/ZhuxiaoManager.h"

namespace game {

ZhuxiaoManager::ZhuxiaoManager() : ServiceButton({"注销账号检测器已就绪", "SetZhuxiao", "setZhuxiao", "Zhuxiao"}) {}

void ZhuxiaoManager::Describe(wp::TypeBuilder<ZhuxiaoManager>& t) {
    t.Base<ServiceButton>();
    t.Op("setZhuxiao", &ZhuxiaoManager::setZhuxiao);
    t.Op("Zhuxiao", &ZhuxiaoManager::Zhuxiao);
    t.NoState();
}

}  // namespace game
