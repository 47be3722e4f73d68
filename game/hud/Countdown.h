#pragma once
// Countdown: a text that counts whole seconds down from `start` (each number
// followed by `plus`) and then hides its parent. Showing it starts the count
// afresh; hiding it stops it. The first number is shown even for a start of
// 0 or less, and the parent then goes 1 s later.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Sequence.h"

namespace wp {
class Text;
}

namespace game {

class Countdown : public wp::Component {
    WP_COMPONENT(Countdown)

public:
    static void Describe(wp::TypeBuilder<Countdown>& t);

    wp::Text* txt = nullptr;  // its own text
    int start = 0;            // first number shown
    std::string plus;         // appended to every number

    wp::Sequence Count();

protected:
    void OnCreate() override;
    void OnEnable() override;
};

}  // namespace game
