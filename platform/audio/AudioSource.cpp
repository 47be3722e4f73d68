/*
 * Turns play and stop requests on a source into voices of the scene's AudioSystem, which holds the
 * playback state. Starting needs a live source, while stopping and querying accept a scene without
 * the system. Disabling and destroying both stop the source's voices, which point back at it.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Scene.h"

namespace wp {

void AudioSource::Play() {
    if (!IsActiveAndEnabled() || !clip) return;
    GetScene().GetSystem<AudioSystem>().StartVoice(*this, Asset<AudioClip>::Share(clip), 1, true);
}

void AudioSource::Stop() {
    if (auto* audio = GetScene().FindSystem<AudioSystem>()) audio->StopVoices(*this, false);
}

void AudioSource::PlayOneShot(const Asset<AudioClip>& once, float volumeScale) {
    PlayOneShot(Asset<AudioClip>::Share(once), volumeScale);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> once, float volumeScale) {
    if (!IsActiveAndEnabled() || !once) return;
    GetScene().GetSystem<AudioSystem>().StartVoice(*this, std::move(once), volumeScale, false);
}

bool AudioSource::IsPlaying() const {
    auto* audio = GetScene().FindSystem<AudioSystem>();
    return audio && audio->IsPlaying(*this, false);
}

void AudioSource::OnEnable() {
    if (playOnEnable) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

void AudioListener::OnEnable() { GetScene().GetSystem<AudioSystem>().SetListener(this); }

void AudioListener::OnDisable() {
    auto& audio = GetScene().GetSystem<AudioSystem>();
    // A newer listener may have taken over: enable A, enable B, disable A leaves B in place.
    if (audio.Listener() == this) audio.SetListener(nullptr);
}

}  // namespace wp
