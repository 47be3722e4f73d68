#pragma once
// StrtGameBtn: a plain start button. Its click asks for the start
// advertisement and loads the game scene in the background; unlike the
// menu's start it sets no playing flag, stores no name, plays no sound and
// shows no loading screen.

#include "platform/core/Component.h"

namespace wp {
class Button;
}

namespace game {

class StrtGameBtn : public wp::Component {
    WP_COMPONENT(StrtGameBtn)

public:
    static void Describe(wp::TypeBuilder<StrtGameBtn>& t);

    wp::Button* btn = nullptr;

protected:
    void OnFirstFrame() override;
};

}  // namespace game
