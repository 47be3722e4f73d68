#pragma once
// SliderEnabler: the player's proximity trigger, on a child of the object
// tagged "Player", with a trigger volume and an audio source. A creature
// whose body enters is asked to show its health bar (PlayerEnter); when it
// leaves, to hide it (PlayerExit). The player's and the companions' own
// colliders are ignored. The same volume plays the fight music: a random
// clip starts and fades in ("FadeIn", 1 volume per second) when the first
// creature enters, and fades out ("FadeOut", 0.5 per second) and stops when
// the last has left or died (EnemyDead, from the death manager).

#include <vector>

#include "game/shared/EnemyDeadListener.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Sequence.h"

namespace wp {
class AudioSource;
}

namespace game {

class SliderEnabler : public EnemyDeadListener {
    WP_COMPONENT(SliderEnabler)

public:
    static void Describe(wp::TypeBuilder<SliderEnabler>& t);

    wp::AudioSource* sounder = nullptr;
    std::vector<wp::Asset<wp::AudioClip>> fightMusics = std::vector<wp::Asset<wp::AudioClip>>(3);
    std::vector<wp::SceneObject*> detecteds;  // creatures inside, in order of entry

    void EnemyDead(wp::SceneObject* t) override;

    wp::Sequence FadeIn();
    wp::Sequence FadeOut();

protected:
    void OnFirstFrame() override;
    void OnTriggerEnter(wp::Component& other) override;
    void OnTriggerExit(wp::Component& other) override;

private:
    void StartMusic();
    void Fade(const char* sequence);
};

}  // namespace game
