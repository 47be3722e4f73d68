#pragma once
// PolicyManager: the privacy-policy button of the publisher's services. It registers with the
// host when enabled ("SetPolicy", answered by "setPolicy"), hides on the answer "-1",
// and forwards each click to the host's "Policy". See ServiceButton.h.

#include <string>
#include <string_view>

#include "game/host/ServiceButton.h"

namespace game {

class PolicyManager : public ServiceButton {
    WP_COMPONENT(PolicyManager)

public:
    PolicyManager();
    static void Describe(wp::TypeBuilder<PolicyManager>& t);

    void SetPolicy(std::string_view objectName, std::string_view answerMethod, std::string_view testValue) {
        Register(objectName, answerMethod, testValue);
    }
    void setPolicy(std::string value) { Answer(value); }
    void Policy() { Click(); }
};

}  // namespace game
