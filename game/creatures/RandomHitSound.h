#pragma once
// RandomHitSound: plays one random clip of `hitSounds` on the audio source of
// its object each time the object is shown (a blood splat's thud).

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace wp {
class AudioSource;
}

namespace game {

class RandomHitSound : public wp::Component {
    WP_COMPONENT(RandomHitSound)

public:
    static void Describe(wp::TypeBuilder<RandomHitSound>& t);

    wp::AudioSource* sounder = nullptr;
    std::vector<wp::Asset<wp::AudioClip>> hitSounds;

protected:
    void OnCreate() override;
    void OnEnable() override;
};

}  // namespace game
