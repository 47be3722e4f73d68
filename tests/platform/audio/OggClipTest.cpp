// A real Ogg Vorbis clip, encoded here from two known tones, decoded by the
// engine: channels, rate, length, pitch and loudness come back.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/RegisterAudio.h"
#include "platform/core/Assets.h"
#include "tests/platform/audio/OggEncoder.h"

namespace {

using namespace wp;

constexpr int kRate = 44100;
constexpr int kFrames = kRate / 2;  // half a second
constexpr float kPi = 3.14159265f;

// Left 440 Hz, right 880 Hz, both at half scale.
std::vector<float> TwoTones() {
    std::vector<float> s;
    for (int i = 0; i < kFrames; ++i) {
        float t = float(i) / kRate;
        s.push_back(0.5f * std::sin(2 * kPi * 440 * t));
        s.push_back(0.5f * std::sin(2 * kPi * 880 * t));
    }
    return s;
}

// Sign changes and root mean square of one channel, away from the ends where the codec's windows start and stop.
void Measure(const AudioClip& clip, int channel, int& crossings, double& rms) {
    const size_t from = clip.Frames() / 10, to = clip.Frames() - clip.Frames() / 10;
    crossings = 0;
    double sum = 0;
    for (size_t i = from; i < to; ++i) {
        int16_t a = clip.samples[(i - 1) * 2 + size_t(channel)], b = clip.samples[i * 2 + size_t(channel)];
        crossings += (a < 0) != (b < 0);
        sum += double(b) * b;
    }
    rms = std::sqrt(sum / double(to - from)) / 32768.0;
}

TEST(OggClip, EncodedTonesDecodeToTheSameSound) {
    const std::string bytes = wptest::EncodeOggVorbis(TwoTones(), 2, kRate);
    ASSERT_GT(bytes.size(), 1000u);
    ASSERT_EQ(bytes.substr(0, 4), "OggS");

    std::string error;
    auto clip = DecodeOggVorbis(bytes, "tones.ogg", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels, 2);
    EXPECT_EQ(clip->sampleRate, kRate);
    EXPECT_EQ(clip->Frames(), size_t(kFrames)) << "the stream ends where the samples did";

    // A tone of f Hz changes sign 2 f times a second; over 0.4 s that is 352 and 704.
    const double seconds = double(clip->Frames() - 2 * (clip->Frames() / 10)) / kRate;
    const struct {
        int channel;
        double hertz;
    } tones[] = {{0, 440}, {1, 880}};
    for (auto tone : tones) {
        int crossings = 0;
        double rms = 0;
        Measure(*clip, tone.channel, crossings, rms);
        EXPECT_NEAR(crossings, 2 * tone.hertz * seconds, 3) << "channel " << tone.channel;
        EXPECT_NEAR(rms, 0.5 / std::sqrt(2.0), 0.02) << "channel " << tone.channel;
    }
}

TEST(OggClip, LoadsAsAClipAssetAndABrokenStreamIsAnError) {
    auto root = std::filesystem::temp_directory_path() / ("wp_ogg_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "sounds");
    std::string bytes = wptest::EncodeOggVorbis(TwoTones(), 2, kRate);
    std::ofstream(root / "sounds" / "tones.ogg", std::ios::binary) << bytes;
    // Cut inside the first audio pages: the headers are there, the stream is not whole.
    std::ofstream(root / "sounds" / "cut.ogg", std::ios::binary) << bytes.substr(0, 200);
    Assets::SetContentRoot(root.string());
    RegisterAudioComponents();

    Asset<AudioClip> clip;
    std::string error;
    ASSERT_TRUE(Assets::Load("clip", "sounds/tones.ogg", clip, error)) << error;
    EXPECT_NEAR(clip->Length(), 0.5f, 0.01f);
    Asset<AudioClip> cut;
    EXPECT_FALSE(Assets::Load("clip", "sounds/cut.ogg", cut, error));
    EXPECT_NE(error.find("cut.ogg: not a valid Ogg Vorbis stream"), std::string::npos) << error;

    Assets::SetContentRoot("content");
    std::filesystem::remove_all(root);
}

}  // namespace
