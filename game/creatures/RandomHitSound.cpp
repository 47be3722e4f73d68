/*
 * Plays one randomly picked clip each time the object is enabled, through the audio source looked
 * up at creation.
 */
#include "game/creatures/RandomHitSound.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"

namespace game {

void RandomHitSound::Describe(wp::TypeBuilder<RandomHitSound>& t) {
    t.Field("sounder", &RandomHitSound::sounder).Field("hitSounds", &RandomHitSound::hitSounds);
    t.NoState();
}

void RandomHitSound::OnCreate() { sounder = GetComponent<wp::AudioSource>(); }

void RandomHitSound::OnEnable() {
    // An empty list must stop here, before an index is drawn from it.
    if (!sounder || hitSounds.empty()) return;
    const auto& clip = hitSounds[GetScene().random.Index(hitSounds.size())];
    if (clip) sounder->PlayOneShot(clip);
}

}  // namespace game
