#pragma once
// Notification: a banner that eases towards `newPos`, covering the fraction
// speed × frame time (at most all) of what is left each frame, so it slows
// as it arrives. Each time it is shown it starts again from where it stood
// when created. Its owner (the quest manager) writes `newPos` and shows and
// hides it; it has no operations.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace wp {
class UIRect;
}

namespace game {

class Notification : public wp::Component {
    WP_COMPONENT(Notification)

public:
    static void Describe(wp::TypeBuilder<Notification>& t);

    wp::UIRect* rect = nullptr;
    wp::vec2 firstPos{0, 0};  // the anchored position at creation
    float speed = 4;          // share of the remaining distance per second
    wp::vec2 newPos{0, 0};

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnFrame() override;
};

}  // namespace game
