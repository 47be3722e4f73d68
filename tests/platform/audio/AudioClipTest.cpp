/*
 * Builds small WAV files in memory and checks what the decoders and the asset loader make of them.
 * Wav writes the header byte by byte with Put16 and Put32, so a test can vary format, channels and
 * sample width, or cut the result to damage it. The decoders are called directly for sample values
 * and error messages, and the last test goes through files on disk and the asset registry.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/RegisterAudio.h"
#include "platform/core/Assets.h"

namespace {

using namespace wp;

// WAV numbers are little-endian: 0x1234 goes out as 34 12, whatever the byte order of the machine.
void Put16(std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}
// Low half first, which together with Put16 gives four little-endian bytes.
void Put32(std::string& s, uint32_t v) {
    Put16(s, static_cast<uint16_t>(v & 0xFFFF));
    Put16(s, static_cast<uint16_t>(v >> 16));
}

// A WAV file holding `data` as given (already in the sample format).
std::string Wav(int format, int channels, int rate, int bits, const std::string& data) {
    std::string s = "RIFF";
    Put32(s, static_cast<uint32_t>(36 + data.size()));
    s += "WAVEfmt ";
    Put32(s, 16);
    Put16(s, static_cast<uint16_t>(format));
    Put16(s, static_cast<uint16_t>(channels));
    Put32(s, static_cast<uint32_t>(rate));
    // Bytes per second, then bytes per frame: 8000 Hz stereo at 16 bits gives 32000 and 4.
    Put32(s, static_cast<uint32_t>(rate * channels * bits / 8));
    Put16(s, static_cast<uint16_t>(channels * bits / 8));
    Put16(s, static_cast<uint16_t>(bits));
    s += "LIST";  // an unrelated chunk of odd size, padded, before the samples
    Put32(s, 3);
    s += "abc";
    // The pad byte is not counted in the size of 3 above. A decoder that forgets to skip it looks
    // for the next chunk one byte early and misses "data".
    s += '\0';
    s += "data";
    Put32(s, static_cast<uint32_t>(data.size()));
    return s + data;
}

TEST(AudioClip, DecodesEveryWavSampleFormat) {
    struct Case {
        const char* what;
        int format, bits;
        std::string data;  // two samples: half scale positive, then full negative
        int16_t first, second;
    };
    // Room for two 4-byte floats, which memcpy fills in the machine's own byte order; the file
    // needs them little-endian.
    std::string f32(8, '\0');
    float fs[2] = {0.5f, -1.f};
    std::memcpy(f32.data(), fs, 8);
    // The strings are given a length because the zero bytes in them would otherwise end them
    // early. 8-bit samples are unsigned around 128, so 0xC0 is (192 - 128) * 256 = 0x4000 and 0 is
    // -32768. Wider samples keep their top 16 bits. Floats scale by 32767, so -1 becomes -32767.
    const Case cases[] = {
        {"8-bit", 1, 8, std::string("\xC0\x00", 2), 0x4000, -32768},
        {"16-bit", 1, 16, std::string("\x00\x40\x00\x80", 4), 0x4000, -32768},
        {"24-bit", 1, 24, std::string("\x00\x00\x40\x00\x00\x80", 6), 0x4000, -32768},
        {"32-bit", 1, 32, std::string("\x00\x00\x00\x40\x00\x00\x00\x80", 8), 0x4000, -32768},
        {"float", 3, 32, f32, 16384, -32767},
    };
    for (const Case& c : cases) {
        std::string error;
        auto clip = DecodeWav(Wav(c.format, 1, 22050, c.bits, c.data), "t.wav", error);
        ASSERT_TRUE(clip) << c.what << ": " << error;
        EXPECT_EQ(clip->sampleRate, 22050) << c.what;
        ASSERT_EQ(clip->samples.size(), 2u) << c.what;
        // The tolerance of 1 is for the float case, where 0.5 * 32767 = 16383.5 may round either
        // way.
        EXPECT_NEAR(clip->samples[0], c.first, 1) << c.what;
        EXPECT_EQ(clip->samples[1], c.second) << c.what;
    }
}

TEST(AudioClip, StereoLengthAndBadFiles) {
    std::string error;
    // 8000 frames of two 16-bit channels take 4 bytes each, which is one second.
    auto stereo = DecodeWav(Wav(1, 2, 8000, 16, std::string(8000 * 4, '\0')), "s.wav", error);
    ASSERT_TRUE(stereo) << error;
    EXPECT_EQ(stereo->channels, 2);
    EXPECT_FLOAT_EQ(stereo->Length(), 1.f);

    struct Case {
        std::string bytes;
        const char* error;
    };
    // Each input gets past the checks before the one it is meant for. The last is cut to 48 bytes:
    // 12 of RIFF header, 24 of fmt chunk and 12 of padded LIST chunk, so it ends right where
    // "data" would begin.
    const Case cases[] = {
        {"RIFX....WAVE", "b.wav: not a WAV file (no RIFF/WAVE header)"},
        {Wav(1, 6, 8000, 16, std::string(12, '\0')), "b.wav: has 6 channels; only mono and stereo are played"},
        {Wav(2, 1, 8000, 4, std::string(12, '\0')),
         "b.wav: unsupported sample format 2 with 4 bits (PCM 8/16/24/32 or float 32)"},
        {Wav(1, 1, 8000, 16, ""), "b.wav: has no samples"},
        {std::string("RIFF\0\0\0\0WAVEdata\0\0\0\0", 20), "b.wav: no fmt chunk"},
        {Wav(1, 1, 8000, 16, "ab").substr(0, 44 - 8 + 12), "b.wav: no data chunk"},
    };
    for (const Case& c : cases) {
        error.clear();
        EXPECT_FALSE(DecodeWav(c.bytes, "b.wav", error));
        EXPECT_EQ(error, c.error);
    }
    error.clear();
    // The right first four bytes are not enough; the stream behind them has to decode too.
    EXPECT_FALSE(DecodeOggVorbis("OggS and then nothing useful", "b.ogg", error));
    EXPECT_EQ(error, "b.ogg: not a valid Ogg Vorbis stream");
}

TEST(AudioClip, LoadsThroughTheAssetRegistry) {
    auto root = std::filesystem::temp_directory_path() / ("wp_audio_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "sounds");
    // 1600 bytes are 800 mono 16-bit samples, 0.1 s at 8000 Hz.
    std::ofstream(root / "sounds" / "bite.wav", std::ios::binary) << Wav(1, 1, 8000, 16, std::string(1600, '\0'));
    std::ofstream(root / "sounds" / "note.txt") << "hello";
    Assets::SetContentRoot(root.string());
    RegisterAudioComponents();

    Asset<AudioClip> clip;
    std::string error;
    ASSERT_TRUE(Assets::Load("clip", "sounds/bite.wav", clip, error)) << error;
    EXPECT_FLOAT_EQ(clip->Length(), 0.1f);
    EXPECT_FALSE(Assets::Load("clip", "sounds/note.txt", clip, error));
    // Searched for rather than compared whole, as the message also carries the temporary
    // directory.
    EXPECT_NE(error.find("note.txt: neither a WAV nor an Ogg Vorbis file"), std::string::npos) << error;

    Assets::SetContentRoot("content");
    std::filesystem::remove_all(root);
}

}  // namespace
