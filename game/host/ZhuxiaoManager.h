#pragma once
// ZhuxiaoManager: the account-cancellation button of the publisher's services. It registers with the
// host when enabled ("SetZhuxiao", answered by "setZhuxiao"), hides on the answer "-1",
// and forwards each click to the host's "Zhuxiao". See ServiceButton.h.

#include <string>
#include <string_view>

#include "game/host/ServiceButton.h"

namespace game {

class ZhuxiaoManager : public ServiceButton {
    WP_COMPONENT(ZhuxiaoManager)

public:
    ZhuxiaoManager();
    static void Describe(wp::TypeBuilder<ZhuxiaoManager>& t);

    void SetZhuxiao(std::string_view objectName, std::string_view answerMethod, std::string_view testValue) {
        Register(objectName, answerMethod, testValue);
    }
    void setZhuxiao(std::string value) { Answer(value); }
    void Zhuxiao() { Click(); }
};

}  // namespace game
