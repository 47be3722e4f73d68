/*
 * Keeps the list of sounding voices and mirrors it to an output when there is one. A voice's end
 * is decided by its own elapsed time, not by the device, so playback state works the same with
 * output_ empty. StartVoice adds voices, and OnFrameEnd ages them, retires finished ones and sends
 * gain, position and listener changes. Voices hold a bare pointer to their source, so they must be
 * stopped before that source is destroyed.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>

#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace wp {
namespace {
AudioOutputMode gDefaultMode = AudioOutputMode::Device;
int gLoopbackRate = 44100;
bool gToldSoundOff = false;  // the "sound is off" line is said once per run
constexpr int kSweepEveryFrames = 300;
}  // namespace

// Read only by the constructor, so systems that already exist keep the output they opened.
void AudioSystem::SetDefaultOutput(AudioOutputMode mode, int loopbackSampleRate) {
    gDefaultMode = mode;
    gLoopbackRate = loopbackSampleRate;
}

AudioSystem::AudioSystem(Scene&) {
    std::string why;
    if (gDefaultMode == AudioOutputMode::Device) {
        output_ = AudioOutput::OpenDevice(why);
        if (!output_ && !gToldSoundOff) {
            gToldSoundOff = true;
            Log::Debug("sound is off: " + why);
        }
    } else if (gDefaultMode == AudioOutputMode::Loopback) {
        output_ = AudioOutput::OpenLoopback(gLoopbackRate, why);
        if (!output_) Log::Error("sound is off: " + why);
    }
}

AudioSystem::~AudioSystem() {
    if (output_)
        for (Voice& v : voices_) output_->StopVoice(v.id);
}

int AudioSystem::SampleRate() const { return output_ ? output_->SampleRate() : 0; }

void AudioSystem::SetListenerVolume(float volume) { listenerVolume_ = std::clamp(volume, 0.f, 1.f); }

void AudioSystem::SetListener(AudioListener* listener) { listener_ = listener; }

// The strongest ducking wins and several do not multiply: ducking 0.6 at volume 0.5 gives 0.7,
// another of 0.2 at full volume gives 0.8, and the result is 0.7. One-shots lower nothing.
float AudioSystem::DuckFactor() const {
    float factor = 1;
    for (const Voice& v : voices_)
        if (v.main && v.owner->ducking > 0)
            factor = std::min(factor, 1 - std::clamp(v.owner->ducking, 0.f, 1.f) * std::clamp(v.owner->volume, 0.f, 1.f));
    return factor;
}

float AudioSystem::Loudness(const AudioSource& source) const {
    float own = std::clamp(source.volume, 0.f, 1.f) * (source.ducked ? DuckFactor() : 1);
    return own * listenerVolume_;
}

// The listener's volume is left out because OnFrameEnd sets it on the listener, and it would
// otherwise count twice. Only the product is clamped, so a scale of 2 lifts volume 0.4 to 0.8.
float AudioSystem::GainOf(const Voice& v) const {
    float gain = v.owner->volume * v.scale;
    if (v.owner->ducked) gain *= DuckFactor();
    return std::clamp(gain, 0.f, 1.f);
}

void AudioSystem::StartVoice(AudioSource& owner, std::shared_ptr<const AudioClip> clip, float volumeScale, bool main) {
    // Returning here, before StopVoices, leaves the source's current clip playing when the new one
    // is empty.
    if (!clip || clip->samples.empty()) return;
    if (startTap_) startTap_(owner, *clip, main);
    if (main) StopVoices(owner, true);
    Voice v;
    v.owner = &owner;
    v.clip = std::move(clip);
    v.scale = volumeScale;
    v.main = main;
    // Taken once at the start: changing the source's loop later does not affect this voice, and
    // one-shots never repeat.
    v.loop = main && owner.loop;
    v.gain = GainOf(v);
    if (output_)
        v.id = output_->StartVoice(v.clip, v.loop, v.gain, owner.spatial, owner.GetTransform().Position(),
                                   owner.minDistance, owner.maxDistance);
    voices_.push_back(std::move(v));
}

// Erasing shifts the later indices down, so callers that retire inside a loop walk from the back.
void AudioSystem::Retire(size_t i) {
    if (output_) output_->StopVoice(voices_[i].id);
    voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(i));
}

void AudioSystem::StopVoices(AudioSource& owner, bool mainOnly) {
    for (size_t i = voices_.size(); i-- > 0;)
        if (voices_[i].owner == &owner && (!mainOnly || voices_[i].main)) Retire(i);
}

bool AudioSystem::IsPlaying(const AudioSource& owner, bool mainOnly) const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return v.owner == &owner && (!mainOnly || v.main); });
}

std::vector<const AudioClip*> AudioSystem::ClipsPlaying(const AudioSource& owner) const {
    std::vector<const AudioClip*> out;
    for (const Voice& v : voices_)
        if (v.owner == &owner) out.push_back(v.clip.get());
    return out;
}

void AudioSystem::OnFrameEnd(Scene& scene) {
    // Unscaled time keeps a voice's age in step with real playback when game time is slowed or
    // paused.
    const double dt = scene.time.unscaledFrameTime;
    for (size_t i = voices_.size(); i-- > 0;) {
        Voice& v = voices_[i];
        v.elapsed += dt;
        if (!v.loop && v.elapsed >= v.clip->Length()) {
            Retire(i);
            continue;
        }
        // Ageing comes before this test so that voices also finish without an output.
        if (!output_) continue;
        float gain = GainOf(v);
        if (gain != v.gain) {
            v.gain = gain;
            output_->SetGain(v.id, gain);
        }
        if (v.owner->spatial) output_->SetPosition(v.id, v.owner->GetTransform().Position());
    }
    if (!output_) return;
    if (listener_) {
        const Transform& t = listener_->GetTransform();
        output_->SetListener(listenerVolume_, t.Position(), t.Forward(), t.Up());
    } else {
        output_->SetListener(listenerVolume_, vec3(0), kForward, kUp);
    }
    if (++framesSinceSweep_ >= kSweepEveryFrames) {
        framesSinceSweep_ = 0;
        output_->Sweep();
    }
}

// Rendering does not age the voices; only OnFrameEnd does. The result holds two floats per frame,
// so 100 frames give 200, and it is empty unless a loopback output is open.
std::vector<float> AudioSystem::Render(int frames) {
    std::vector<float> out;
    if (!output_ || !output_->IsLoopback() || frames <= 0) return out;
    out.resize(static_cast<size_t>(frames) * 2);
    output_->Render(out.data(), frames);
    return out;
}

}  // namespace wp
