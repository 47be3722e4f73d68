#pragma once
// effectSpawnVolume: a trigger volume that copies an effect template into the
// scene when Space is pressed while something stands inside it, at the
// volume's position plus an offset and with the given Euler angles. Armed and
// disarmed like effectPlayVolume. The copies belong to the scene; this
// component never removes them. A demo helper; nothing else calls it.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace game {

class effectSpawnVolume : public wp::Component {
    WP_COMPONENT(effectSpawnVolume)

public:
    wp::SceneObject* effectToSpawn = nullptr;  // a template
    wp::vec3 spawnPosition{0, 0, 0};           // offset from the volume's position, world units
    wp::vec3 spawnRotation{0, 0, 0};           // Euler degrees of the copy
    bool armed = false;

    static void Describe(wp::TypeBuilder<effectSpawnVolume>& t);

protected:
    void OnTriggerEnter(wp::Component& other) override;
    void OnTriggerExit(wp::Component& other) override;
    void OnFrame() override;
};

}  // namespace game
