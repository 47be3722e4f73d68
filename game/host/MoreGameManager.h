#pragma once
// MoreGameManager: the more-games button of the publisher's services. It registers with the
// host when enabled ("SetMoreGame", answered by "setMoreGame"), hides on the answer "-1",
// and forwards each click to the host's "MoreGame". See ServiceButton.h.

#include <string>
#include <string_view>

#include "game/host/ServiceButton.h"

namespace game {

class MoreGameManager : public ServiceButton {
    WP_COMPONENT(MoreGameManager)

public:
    MoreGameManager();
    static void Describe(wp::TypeBuilder<MoreGameManager>& t);

    void SetMoreGame(std::string_view objectName, std::string_view answerMethod, std::string_view testValue) {
        Register(objectName, answerMethod, testValue);
    }
    void setMoreGame(std::string value) { Answer(value); }
    void MoreGame() { Click(); }
};

}  // namespace game
