#pragma once
// LionCreate: more lions join the player as it grows. On its first frame it
// reads the saved level and makes one copy of `lion` for every full 20
// levels, up to five, on a diagonal 5, 10, ... 25 units towards -x and -z
// from the lion, each starting idle.
//
// A copy is a lion of its own: it starts at full health with a bar of its
// own (not the original's health or bar, which a plain copy would carry),
// senses nothing yet, and is told of deaths by the death manager like the
// two companions, so it stops attacking a target that has died.

#include "platform/core/Component.h"

namespace game {

class LionCreate : public wp::Component {
    WP_COMPONENT(LionCreate)

public:
    static void Describe(wp::TypeBuilder<LionCreate>& t);

    static constexpr int kLevelsPerLion = 20;
    static constexpr int kMostLions = 5;

    int level = 0;                    // the player's saved level, as read
    wp::SceneObject* lion = nullptr;  // the creature copied

    // Makes the copies for the current `level`.
    void creatre();

protected:
    void OnFirstFrame() override;

private:
    wp::SceneObject* Copy(wp::vec3 at);
};

}  // namespace game
