/*
 * Turns WAV or Ogg Vorbis bytes into clips of interleaved 16-bit samples. LoadAudioClip reads the
 * file and picks a decoder by its first four bytes: WAV chunks are parsed here, while Ogg goes to
 * stb_vorbis. The decoders check the format before they build a clip, so a caller gets either a
 * filled clip or nullptr with the error set. RegisterClipLoader offers the same path to the asset
 * system.
 */
#include "platform/audio/AudioClip.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/core/Assets.h"
#include "platform/core/Files.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace wp {
namespace {

// Goes through unsigned char because plain char may be signed and would smear its sign over the
// higher bits. The top byte is widened first, since 0x80 shifted by 24 does not fit an int. The
// caller must have checked that four bytes are there.
uint32_t U32(const char* p) {
    auto b = reinterpret_cast<const unsigned char*>(p);
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
}
uint16_t U16(const char* p) {
    auto b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

// Returns nullptr so that a decoder can set the error and leave in one statement.
std::shared_ptr<AudioClip> Fail(std::string& error, const std::string& name, const std::string& problem) {
    error = name + ": " + problem;
    return nullptr;
}

int16_t FromFloat(float f) {
    // Clamping comes first because a value beyond 1 would not fit 16 bits after scaling: 1.5
    // becomes 1 and then 32767. For a NaN, fmin returns its other operand, so that too ends as 1.
    f = std::fmax(-1.f, std::fmin(1.f, f));
    return static_cast<int16_t>(std::lrint(f * 32767.f));
}

}  // namespace

std::shared_ptr<AudioClip> DecodeWav(std::string_view bytes, const std::string& name, std::string& error) {
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
        return Fail(error, name, "not a WAV file (no RIFF/WAVE header)");
    const char* fmt = nullptr;
    uint32_t fmtSize = 0;
    std::string_view data;
    bool haveData = false;
    size_t pos = 12;
    // A chunk header takes 8 bytes, a four-letter id and a size; fewer bytes left over at the end
    // are ignored. Unknown chunks are skipped by their size.
    while (pos + 8 <= bytes.size()) {
        std::string_view id = bytes.substr(pos, 4);
        uint32_t size = U32(bytes.data() + pos + 4);
        size_t body = pos + 8;
        if (id == "fmt ") {
            // The fields read below reach up to byte 16 of the chunk, so a shorter one cannot be
            // used.
            if (size < 16 || body + size > bytes.size()) return Fail(error, name, "fmt chunk is cut short");
            fmt = bytes.data() + body;
            fmtSize = size;
        } else if (id == "data") {
            // Some writers leave the size unset for streams; take what is there.
            size_t avail = bytes.size() - body;
            data = bytes.substr(body, std::min<size_t>(size, avail));
            haveData = true;
        }
        // A 5-byte chunk whose body starts at 20 ends at 25, and the pad byte puts the next header
        // at 26.
        pos = body + size + (size & 1);  // chunks are padded to even sizes
    }
    // The samples are interpreted only after the loop, so fmt and data may come in either order.
    if (!fmt) return Fail(error, name, "no fmt chunk");
    if (!haveData) return Fail(error, name, "no data chunk");
    int format = U16(fmt);
    int channels = U16(fmt + 2);
    int rate = static_cast<int>(U32(fmt + 4));
    int bits = U16(fmt + 14);
    // The extensible layout keeps the real format code at the start of its sub-format GUID.
    if (format == 0xFFFE && fmtSize >= 40) format = U16(fmt + 24);
    if (channels < 1 || channels > 2) return Fail(error, name, "has " + std::to_string(channels) +
                                                                   " channels; only mono and stereo are played");
    if (rate < 1000 || rate > 384000) return Fail(error, name, "unusable sample rate " + std::to_string(rate));
    bool isFloat = format == 3;
    if (!(format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) && !(isFloat && bits == 32))
        return Fail(error, name, "unsupported sample format " + std::to_string(format) + " with " +
                                     std::to_string(bits) + " bits (PCM 8/16/24/32 or float 32)");
    size_t bytesPerSample = static_cast<size_t>(bits / 8);
    size_t count = data.size() / bytesPerSample;
    // Drops a last frame that lacks a channel. For 16-bit stereo, 11 bytes hold 5 whole samples,
    // of which 4 are kept as 2 frames.
    count -= count % static_cast<size_t>(channels);
    if (count == 0) return Fail(error, name, "has no samples");

    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = rate;
    clip->channels = channels;
    clip->samples.resize(count);
    const char* p = data.data();
    for (size_t i = 0; i < count; ++i, p += bytesPerSample) {
        int16_t s = 0;
        if (isFloat) {
            float f;
            // The samples may start at any address, so the float is copied out instead of read
            // through a cast pointer.
            std::memcpy(&f, p, 4);
            s = FromFloat(f);
        } else if (bits == 8) {
            // 8-bit WAV samples are unsigned with silence at 128, so 128 becomes 0, 0 becomes
            // -32768 and 255 becomes 32512.
            s = static_cast<int16_t>((static_cast<unsigned char>(*p) - 128) << 8);
        } else {
            // Little-endian signed; keep the top 16 bits.
            s = static_cast<int16_t>(U16(p + bytesPerSample - 2));
        }
        clip->samples[i] = s;
    }
    return clip;
}

std::shared_ptr<AudioClip> DecodeOggVorbis(std::string_view bytes, const std::string& name, std::string& error) {
    if (bytes.size() < 4 || bytes.substr(0, 4) != "OggS") return Fail(error, name, "not an Ogg file");
    int channels = 0, rate = 0;
    short* out = nullptr;
    int frames = stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                          static_cast<int>(bytes.size()), &channels, &rate, &out);
    if (frames < 0 || !out) {
        std::free(out);
        return Fail(error, name, "not a valid Ogg Vorbis stream");
    }
    std::shared_ptr<AudioClip> clip;
    // From here on the decoder's buffer exists, so failures set the error and fall through to the
    // free at the end instead of returning.
    if (channels < 1 || channels > 2) {
        Fail(error, name, "has " + std::to_string(channels) + " channels; only mono and stereo are played");
    } else if (frames == 0) {
        Fail(error, name, "has no samples");
    } else {
        clip = std::make_shared<AudioClip>();
        clip->name = name;
        clip->sampleRate = rate;
        clip->channels = channels;
        // The frame count is per channel, so stereo holds twice as many samples.
        clip->samples.assign(out, out + static_cast<size_t>(frames) * static_cast<size_t>(channels));
    }
    std::free(out);
    return clip;
}

std::shared_ptr<AudioClip> LoadAudioClip(const std::string& path, std::string& error) {
    std::string bytes, problem;
    if (!ReadWholeFile(path, kMaxContentFileBytes, bytes, problem)) {
        error = ShownPath(path) + ": " + problem;
        return nullptr;
    }
    // A file shorter than four bytes just compares unequal and ends in the error below.
    if (bytes.compare(0, 4, "OggS") == 0) return DecodeOggVorbis(bytes, path, error);
    if (bytes.compare(0, 4, "RIFF") == 0) return DecodeWav(bytes, path, error);
    error = path + ": neither a WAV nor an Ogg Vorbis file";
    return nullptr;
}

Asset<AudioClip> MakeClipAsset(std::shared_ptr<const AudioClip> clip) {
    Asset<AudioClip> a;
    // The name must be taken before clip is moved from on the next line. A null clip gives an
    // asset with an empty path and no data.
    a.path = clip ? clip->name : std::string();
    a.data = std::move(clip);
    return a;
}

void RegisterClipLoader() {
    Assets::RegisterLoader(AudioClip::kAssetKind,
                           [](const std::string& fullPath, std::string& error) -> std::shared_ptr<const void> {
                               return LoadAudioClip(fullPath, error);
                           });
}

}  // namespace wp
