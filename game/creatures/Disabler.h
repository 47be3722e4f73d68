#pragma once
// Disabler: switches its object off when "DisableObject" is called by name
// (an animation event or a control in the scene); the game's code never calls it.

#include "platform/core/Component.h"

namespace game {

class Disabler : public wp::Component {
    WP_COMPONENT(Disabler)

public:
    static void Describe(wp::TypeBuilder<Disabler>& t);

    void DisableObject();
};

}  // namespace game
