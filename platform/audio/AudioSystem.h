#pragma once
// The scene's sound: the listener volume (the game's "Sound" setting), the
// output device and every voice that sources play. Sources report to it;
// at the end of each frame it moves world sounds with their objects, applies
// volume changes and retires voices whose clip has ended.
//
// Which voices are playing is tracked here on the scene's real-time clock,
// not read back from the device, so play works the same with a sound card,
// with the in-memory loopback device of the tests, and with no sound at all.
// Without a device the game says so in one log line and plays on in silence.

#include <functional>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/SceneSystem.h"

namespace wp {

class AudioOutput;
class AudioSource;
class AudioListener;
class Scene;

enum class AudioOutputMode {
    Device,    // the default sound device; silence (and one log line) when there is none
    Loopback,  // an in-memory device read with Render (tests)
    None,      // silence
};

class AudioSystem : public SceneSystem {
public:
    explicit AudioSystem(Scene& scene);
    ~AudioSystem() override;

    // The output that new AudioSystems open (default Device).
    static void SetDefaultOutput(AudioOutputMode mode, int loopbackSampleRate = 44100);

    void OnFrameEnd(Scene& scene) override;

    // Master volume 0-1 over every sound.
    void SetListenerVolume(float volume);
    float ListenerVolume() const { return listenerVolume_; }
    // What `ducked` sources are scaled by now: 1 less the strongest ducking
    // of the sources whose own clip is playing, each times its volume.
    float DuckFactor() const;
    // How loud `source` sounds before distance: its volume, lowered by
    // ducking when it is `ducked`, times the listener volume.
    float Loudness(const AudioSource& source) const;

    // True when sound really goes out (to a device or the loopback).
    bool HasOutput() const { return output_ != nullptr; }
    int SampleRate() const;
    // Loopback only: mixes the next `frames` stereo frames (left, right interleaved).
    // Empty without a loopback output.
    std::vector<float> Render(int frames);

    // For AudioSource and AudioListener.
    void StartVoice(AudioSource& owner, std::shared_ptr<const AudioClip> clip, float volumeScale, bool main);
    // Told of every voice started (`main` false: a one-shot); for dumps. Empty removes it.
    using StartTap = std::function<void(const AudioSource& owner, const AudioClip& clip, bool main)>;
    void SetStartTap(StartTap tap) { startTap_ = std::move(tap); }
    void StopVoices(AudioSource& owner, bool mainOnly);
    bool IsPlaying(const AudioSource& owner, bool mainOnly) const;
    // The clips a source is sounding now, oldest first (its own clip and its one-shots).
    std::vector<const AudioClip*> ClipsPlaying(const AudioSource& owner) const;
    void SetListener(AudioListener* listener);
    AudioListener* Listener() const { return listener_; }
    size_t VoiceCount() const { return voices_.size(); }

private:
    struct Voice {
        AudioSource* owner = nullptr;
        std::shared_ptr<const AudioClip> clip;
        float scale = 1;
        bool main = false;   // the source's own clip (Play), not a one-shot
        bool loop = false;
        double elapsed = 0;  // seconds played
        unsigned id = 0;     // the device's source; 0 without output
        float gain = -1;     // last gain sent to the device
    };
    float GainOf(const Voice& v) const;
    void Retire(size_t i);

    std::unique_ptr<AudioOutput> output_;
    std::vector<Voice> voices_;
    AudioListener* listener_ = nullptr;
    StartTap startTap_;
    float listenerVolume_ = 1;
    int framesSinceSweep_ = 0;
};

}  // namespace wp
