#pragma once
// A sound clip: decoded 16-bit PCM samples, mono or stereo. Loaded from WAV
// (8/16/24/32-bit integer or 32-bit float PCM) or Ogg Vorbis files; asset
// kind "clip", so scene files name clips by path.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Fields.h"

namespace wp {

struct AudioClip {
    static constexpr const char* kAssetKind = "clip";

    std::string name;
    int sampleRate = 44100;        // frames per second
    int channels = 1;              // 1 or 2
    std::vector<int16_t> samples;  // interleaved

    size_t Frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    // Seconds at normal pitch.
    float Length() const { return sampleRate > 0 ? static_cast<float>(Frames()) / static_cast<float>(sampleRate) : 0; }
};

// Decoders; each returns nullptr and fills `error` ("<name>: <problem>") on bad data.
std::shared_ptr<AudioClip> DecodeWav(std::string_view bytes, const std::string& name, std::string& error);
std::shared_ptr<AudioClip> DecodeOggVorbis(std::string_view bytes, const std::string& name, std::string& error);
// Picks the decoder from the file's first bytes ("RIFF" or "OggS").
std::shared_ptr<AudioClip> LoadAudioClip(const std::string& path, std::string& error);

// A clip asset made in code (tests, generated tones).
Asset<AudioClip> MakeClipAsset(std::shared_ptr<const AudioClip> clip);

// Registers the "clip" asset loader (called by RegisterAudioComponents).
void RegisterClipLoader();

}  // namespace wp
