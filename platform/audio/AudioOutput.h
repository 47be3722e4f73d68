#pragma once
// The OpenAL Soft back end of the AudioSystem: one device and context, sound
// buffers made from clips, and a pool of sources ("voices"). A loopback
// device renders into memory instead of a sound card, for tests.
//
// Every call makes this output's context current first, so several scenes
// (each with its own AudioSystem) can share the process.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Math.h"

struct ALCdevice_struct;
struct ALCcontext_struct;

namespace wp {

class AudioOutput {
public:
    // The default sound device; nullptr with `why` set when there is none.
    static std::unique_ptr<AudioOutput> OpenDevice(std::string& why);
    // A loopback device mixing float stereo at `sampleRate` into memory.
    static std::unique_ptr<AudioOutput> OpenLoopback(int sampleRate, std::string& why);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    bool IsLoopback() const { return loopback_; }
    int SampleRate() const { return sampleRate_; }

    // A source ready to play `clip`; 0 when none is left.
    unsigned StartVoice(const std::shared_ptr<const AudioClip>& clip, bool loop, float gain, bool spatial, vec3 position,
                        float minDistance, float maxDistance);
    void StopVoice(unsigned voice);  // also hands the source back to the pool
    void SetGain(unsigned voice, float gain);
    void SetPosition(unsigned voice, vec3 position);
    void SetListener(float gain, vec3 position, vec3 forward, vec3 up);
    // Drops buffers of clips nothing holds any more.
    void Sweep();
    // Loopback only: mixes `frames` stereo frames (left, right interleaved).
    void Render(float* out, int frames);

private:
    AudioOutput() = default;
    void MakeCurrent() const;
    bool Init(std::string& why);

    ALCdevice_struct* device_ = nullptr;
    ALCcontext_struct* context_ = nullptr;
    bool loopback_ = false;
    int sampleRate_ = 0;
    std::vector<unsigned> freeSources_;
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        unsigned id = 0;
    };
    std::map<const AudioClip*, Buffer> buffers_;
};

}  // namespace wp
