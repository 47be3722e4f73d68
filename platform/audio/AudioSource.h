#pragma once
// A sound player on a scene object. Interface sounds are 2D (the same
// everywhere); creature sounds are spatial and fade with distance from the
// listener (full up to minDistance, then 1/distance, no further change past
// maxDistance). Switching the object off stops its sounds.

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace wp {

class AudioSource : public Component {
    WP_COMPONENT(AudioSource)

    Asset<AudioClip> clip;
    float volume = 1;            // 0-1; changes apply to what is already playing
    bool loop = false;           // the clip played with Play repeats until stopped
    bool playOnEnable = false;   // Play each time the source becomes live
    bool spatial = false;        // false: 2D interface sound; true: 3D at the object
    float minDistance = 1;       // metres
    float maxDistance = 500;     // metres
    // Music that others give way to: while this source's clip sounds at
    // volume v, every `ducked` source plays at (1 - ducking x v) of its own
    // volume, so it follows this one's fades smoothly. 0 lowers nothing.
    float ducking = 0;
    bool ducked = false;         // gives way to sources with `ducking` (a calm loop under fight music)

    static void Describe(TypeBuilder<AudioSource>& t) {
        t.Field("clip", &AudioSource::clip);
        t.Field("volume", &AudioSource::volume, Between(0, 1, "share of full volume"));
        t.Field("loop", &AudioSource::loop);
        t.Field("playOnEnable", &AudioSource::playOnEnable);
        t.Field("spatial", &AudioSource::spatial);
        t.Field("minDistance", &AudioSource::minDistance, Between(0, 1e6, "metres"));
        t.Field("maxDistance", &AudioSource::maxDistance, Between(0, 1e6, "metres"));
        t.Field("ducking", &AudioSource::ducking, Between(0, 1, "share taken off ducked sources"));
        t.Field("ducked", &AudioSource::ducked);
        t.Op("Play", &AudioSource::Play);
        t.Op("Stop", &AudioSource::Stop);
        t.State("playing", &AudioSource::IsPlaying);
    }

    // Starts `clip` from its beginning (restarting it if it plays). Nothing
    // happens without a clip or while the source is not live.
    void Play();
    // Stops the clip and every one-shot of this source.
    void Stop();
    // Plays `once` a single time on top of whatever plays, at volume x volumeScale.
    void PlayOneShot(const Asset<AudioClip>& once, float volumeScale = 1);
    void PlayOneShot(std::shared_ptr<const AudioClip> once, float volumeScale = 1);
    // The clip started with Play, or a one-shot, is still sounding.
    bool IsPlaying() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

// Marks the object whose position and facing the player hears from (the main camera).
class AudioListener : public Component {
    WP_COMPONENT(AudioListener)
    static void Describe(TypeBuilder<AudioListener>& t) { t.NoState(); }

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace wp
