#pragma once
// effectPlayVolume: a trigger volume that restarts a particle effect when
// Space is pressed while something stands inside it. Any collider entering
// arms it and any collider leaving disarms it (no tag test; with several
// colliders the last event wins). A demo helper for trying effects in a scene;
// nothing else calls it. Needs a trigger collider on the same object.

#include "platform/core/Component.h"

namespace wp {
class ParticleEffect;
}

namespace game {

class effectPlayVolume : public wp::Component {
    WP_COMPONENT(effectPlayVolume)

public:
    wp::ParticleEffect* effectToPlay = nullptr;
    bool armed = false;  // a collider is inside the volume

    static void Describe(wp::TypeBuilder<effectPlayVolume>& t);

protected:
    void OnTriggerEnter(wp::Component& other) override;
    void OnTriggerExit(wp::Component& other) override;
    void OnFrame() override;
};

}  // namespace game
