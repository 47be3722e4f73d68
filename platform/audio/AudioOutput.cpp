/*
 * Plays clips through OpenAL on a sound card or into memory. Both open functions create a device
 * and a context, then Init fills a pool of sources. StartVoice takes a source from the pool and
 * StopVoice returns it, so the pool size limits how many sounds play at once. Sample data is
 * uploaded once per clip and shared by its voices, and Sweep frees the buffers of clips that are
 * gone. World positions and directions pass through ToAL before they reach OpenAL.
 */
#include "platform/audio/AudioOutput.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

namespace wp {
namespace {

// OpenAL Soft allows 256 sources by default; keep some for other users of the device.
constexpr int kMaxSources = 128;

// Extension functions are looked up by name at run time, and the result is null where the
// extension is absent. OpenLoopback therefore tests both pointers before it uses either.
LPALCLOOPBACKOPENDEVICESOFT LoopbackOpen() {
    return reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
}
LPALCRENDERSAMPLESSOFT RenderSamples() {
    return reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
}

// OpenAL's frame is right-handed; the world's (+X right, +Y up, +Z forward) is
// left-handed. Mirroring X on every position and direction keeps left and right
// where the player expects them.
vec3 ToAL(vec3 v) { return {-v.x, v.y, v.z}; }

}  // namespace

std::unique_ptr<AudioOutput> AudioOutput::OpenDevice(std::string& why) {
    // The object owns the device and context from the start, so each early return below lets the
    // destructor release whatever was opened.
    std::unique_ptr<AudioOutput> out(new AudioOutput());
    out->device_ = alcOpenDevice(nullptr);
    if (!out->device_) {
        why = "no audio device could be opened";
        return nullptr;
    }
    out->context_ = alcCreateContext(out->device_, nullptr);
    // A failed context is not checked here, because Init tests for it first and sets the reason.
    if (!out->Init(why)) return nullptr;
    ALCint rate = 0;
    // The device picks its own mixing rate, so it is asked for once the context exists.
    alcGetIntegerv(out->device_, ALC_FREQUENCY, 1, &rate);
    out->sampleRate_ = rate;
    return out;
}

std::unique_ptr<AudioOutput> AudioOutput::OpenLoopback(int sampleRate, std::string& why) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") || !LoopbackOpen() || !RenderSamples()) {
        why = "OpenAL has no loopback device (ALC_SOFT_loopback)";
        return nullptr;
    }
    std::unique_ptr<AudioOutput> out(new AudioOutput());
    out->loopback_ = true;
    out->sampleRate_ = sampleRate;
    out->device_ = LoopbackOpen()(nullptr);
    if (!out->device_) {
        why = "the loopback device could not be opened";
        return nullptr;
    }
    // Plain stereo without head-related filtering or a limiter, so levels are exact.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                            ALC_FREQUENCY, sampleRate, ALC_HRTF_SOFT, ALC_FALSE,
                            ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, 0};
    out->context_ = alcCreateContext(out->device_, attrs);
    if (!out->Init(why)) return nullptr;
    return out;
}

bool AudioOutput::Init(std::string& why) {
    if (!context_) {
        why = "no audio context could be made on the device";
        return false;
    }
    MakeCurrent();
    // Distance falls off as 1/d beyond the near distance and stops at the far one.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    // Takes up to 128 sources but settles for fewer: the first failed request ends the loop, and
    // only an empty pool counts as failure.
    for (int i = 0; i < kMaxSources; ++i) {
        ALuint s = 0;
        alGenSources(1, &s);
        if (alGetError() != AL_NO_ERROR) break;
        freeSources_.push_back(s);
    }
    if (freeSources_.empty()) {
        why = "the audio device gave no sources";
        return false;
    }
    return true;
}

// Also runs for an output that was only partly opened, hence the null checks. Sources and buffers
// need the current context to be deleted, the context is released before it is destroyed, and the
// device closes last.
AudioOutput::~AudioOutput() {
    if (context_) {
        MakeCurrent();
        for (ALuint s : freeSources_) alDeleteSources(1, &s);
        for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b.id);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
    }
    if (device_) alcCloseDevice(device_);
}

void AudioOutput::MakeCurrent() const {
    if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
}

unsigned AudioOutput::StartVoice(const std::shared_ptr<const AudioClip>& clip, bool loop, float gain, bool spatial,
                                 vec3 position, float minDistance, float maxDistance) {
    // OpenAL never names a source 0, so 0 can stand for no voice, and the other voice methods
    // ignore it.
    if (!clip || clip->samples.empty() || freeSources_.empty()) return 0;
    MakeCurrent();
    // The lookup creates an empty entry for a clip not seen before. Its weak pointer locks to
    // null, which differs from clip, so the upload below runs; later voices of the same clip skip
    // it.
    Buffer& b = buffers_[clip.get()];
    if (b.clip.lock() != clip) {
        // A new clip, or a new one at the address of a freed one.
        if (b.id) alDeleteBuffers(1, &b.id);
        alGenBuffers(1, &b.id);
        alBufferData(b.id, clip->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip->samples.data(),
                     static_cast<ALsizei>(clip->samples.size() * sizeof(int16_t)), clip->sampleRate);
        // Held weakly, so the cache does not keep a clip alive and Sweep can tell when it is gone.
        b.clip = clip;
    }
    ALuint s = freeSources_.back();
    freeSources_.pop_back();
    // A pooled source keeps the settings of its last voice, so each one is set again before
    // playing.
    alSourcei(s, AL_BUFFER, static_cast<ALint>(b.id));
    alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(s, AL_GAIN, gain);
    // Interface sounds stay on the listener; world sounds sit where their object is.
    alSourcei(s, AL_SOURCE_RELATIVE, spatial ? AL_FALSE : AL_TRUE);
    vec3 p = spatial ? ToAL(position) : vec3(0);
    alSource3f(s, AL_POSITION, p.x, p.y, p.z);
    // With a near distance of 2 and a far one of 10, a sound 4 away plays at 2/4, or half gain,
    // and anything beyond 10 stays at 2/10. A rolloff of 0 turns this off for interface sounds.
    alSourcef(s, AL_REFERENCE_DISTANCE, minDistance);
    alSourcef(s, AL_MAX_DISTANCE, maxDistance);
    alSourcef(s, AL_ROLLOFF_FACTOR, spatial ? 1.f : 0.f);
    alSourcePlay(s);
    return s;
}

// Call it once per voice: a second call would put the same source in the pool twice, and two later
// sounds would share it.
void AudioOutput::StopVoice(unsigned voice) {
    if (!voice) return;
    MakeCurrent();
    alSourceStop(voice);
    // OpenAL refuses to delete a buffer that is still attached to a source, so it is detached here
    // for Sweep and the destructor.
    alSourcei(voice, AL_BUFFER, 0);
    freeSources_.push_back(voice);
}

void AudioOutput::SetGain(unsigned voice, float gain) {
    if (!voice) return;
    MakeCurrent();
    alSourcef(voice, AL_GAIN, gain);
}

void AudioOutput::SetPosition(unsigned voice, vec3 p) {
    if (!voice) return;
    MakeCurrent();
    p = ToAL(p);
    alSource3f(voice, AL_POSITION, p.x, p.y, p.z);
}

void AudioOutput::SetListener(float gain, vec3 position, vec3 forward, vec3 up) {
    MakeCurrent();
    alListenerf(AL_GAIN, gain);
    position = ToAL(position);
    forward = ToAL(forward);
    up = ToAL(up);
    alListener3f(AL_POSITION, position.x, position.y, position.z);
    // OpenAL expects the forward vector first and the up vector after it.
    const ALfloat orientation[] = {forward.x, forward.y, forward.z, up.x, up.y, up.z};
    alListenerfv(AL_ORIENTATION, orientation);
}

void AudioOutput::Sweep() {
    MakeCurrent();
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.id);
            // Erasing invalidates the iterator, so the loop goes on from the one that erase
            // returns.
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
}

void AudioOutput::Render(float* out, int frames) {
    // On a sound card nothing is written and out keeps its old contents. Otherwise out needs room
    // for two floats per frame, so 480 frames fill 960.
    if (!loopback_ || frames <= 0) return;
    MakeCurrent();
    RenderSamples()(device_, out, frames);
}

}  // namespace wp
