#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace {

using namespace wp;

constexpr int kRate = 44100;

// A mono sine of `seconds` at `amplitude` (0-1 of full scale).
std::shared_ptr<AudioClip> Tone(float seconds, float amplitude = 0.5f, float hz = 441) {
    // At 441 Hz and 44100 samples a second one period is exactly 100 samples. Full scale is 32767,
    // so an amplitude of 1 still fits an int16_t on both sides.
    auto clip = std::make_shared<AudioClip>();
    clip->name = "tone";
    clip->sampleRate = kRate;
    clip->channels = 1;
    size_t n = static_cast<size_t>(seconds * kRate);
    for (size_t i = 0; i < n; ++i)
        clip->samples.push_back(static_cast<int16_t>(
            std::lrint(amplitude * 32767 * std::sin(2 * 3.14159265358979 * hz * static_cast<double>(i) / kRate))));
    return clip;
}

// Root mean square of one channel over the given frames.
float Rms(const std::vector<float>& stereo, int channel, size_t firstFrame = 0) {
    // Samples are interleaved left, right. The loop needs both samples of a frame to be present,
    // and a buffer with no frames from firstFrame on gives 0 instead of a division by zero.
    double sum = 0;
    size_t n = 0;
    for (size_t f = firstFrame; f * 2 + 1 < stereo.size(); ++f, ++n) sum += stereo[f * 2 + channel] * stereo[f * 2 + channel];
    return n ? static_cast<float>(std::sqrt(sum / static_cast<double>(n))) : 0.f;
}

struct LoopbackFixture : ::testing::Test {
    Scene scene;
    AudioSystem* audio = nullptr;
    AudioSource* source = nullptr;

    // The mode is set before the scene is first asked for its audio system, so that the system
    // comes up with loopback output and Render has samples to return.
    void SetUp() override {
        AudioSystem::SetDefaultOutput(AudioOutputMode::Loopback, kRate);
        audio = &scene.GetSystem<AudioSystem>();
        ASSERT_TRUE(audio->HasOutput());
        source = scene.CreateObject("Speaker")->AddComponent<AudioSource>();
        source->clip = MakeClipAsset(Tone(2));
    }
    void TearDown() override { AudioSystem::SetDefaultOutput(AudioOutputMode::Device); }

    // One frame, then the level of the next 0.1 s (skipping the first 10 ms,
    // where the mixer ramps a new gain in).
    float Level(int channel = 0) {
        // The step comes first so that changes made by the test reach the mixer before it renders.
        // Each call also moves the sound on by 0.1 s, so two calls measure neighbouring stretches
        // and not the same one.
        scene.Step(0.02f);
        return Rms(audio->Render(kRate / 10), channel, kRate / 100);
    }
};

// OpenAL Soft puts a centred mono sound on each of two speakers at about
// -4.5 dB (gain 0.595), so a 0.5 sine (RMS 0.354) measures about 0.21 per channel.
constexpr float kCentredSine = 0.5f * 0.70710678f * 0.595f;

TEST_F(LoopbackFixture, SilenceUntilPlayed) { EXPECT_LT(Level(), 1e-6f); }

TEST_F(LoopbackFixture, PlayedClipSoundsAtItsLevel) {
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    // The initialisers run from left to right, so Level takes the step and the right channel is
    // read from the 0.1 s after it. The tone is steady, so the two stretches compare.
    float left = Level(0), right = Rms(audio->Render(kRate / 10), 1);
    EXPECT_NEAR(left, kCentredSine, 0.01f);
    EXPECT_NEAR(right, kCentredSine, 0.01f) << "a 2D sound is centred";
}

TEST_F(LoopbackFixture, StopSilences) {
    source->Play();
    // Makes sure sound was really coming out before Stop, so that the silence below means
    // something.
    Level();
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_LT(Level(), 1e-4f);
}

TEST_F(LoopbackFixture, VolumesScaleTheOutput) {
    struct Case {
        float volume, listener, expected;
    };
    const Case cases[] = {{1, 1, 1}, {0.5f, 1, 0.5f}, {1, 0.25f, 0.25f}, {0.5f, 0.5f, 0.25f}, {0, 1, 0}};
    source->Play();
    // Levels are divided by this one, which leaves only the effect of the two volumes. With two
    // calls for each of the five cases, 11 calls use 1.1 s of the 2 s tone, so it does not run
    // out.
    float full = Level();
    ASSERT_GT(full, 0.1f);
    for (const Case& c : cases) {
        // Changes apply to the sound already playing, as a fade does.
        source->volume = c.volume;
        audio->SetListenerVolume(c.listener);
        Level();  // let the mixer's gain ramp settle
        EXPECT_NEAR(Level() / full, c.expected, 0.02f) << c.volume << " x " << c.listener;
    }
}

// A calm loop marked `ducked` under music with `ducking` 0.8: it follows the
// music's volume down to a fifth of itself, and back when the music stops.
// Sources not marked keep their level.
TEST_F(LoopbackFixture, ADuckedSourceGivesWayToTheMusicAsItFadesIn) {
    source->ducked = true;
    source->loop = true;
    auto* music = scene.CreateObject("Music")->AddComponent<AudioSource>();
    music->clip = MakeClipAsset(Tone(2, 0));  // silent, so only the ducked loop is measured
    music->ducking = 0.8f;
    music->loop = true;
    source->Play();
    float full = Level();
    ASSERT_GT(full, 0.1f);
    music->volume = 0;
    music->Play();
    const struct {
        float musicVolume, expected;
    } steps[] = {{0, 1}, {0.5f, 0.6f}, {1, 0.2f}, {0.25f, 0.8f}};
    for (const auto& c : steps) {
        music->volume = c.musicVolume;
        Level();
        EXPECT_NEAR(Level() / full, c.expected, 0.02f) << "music at " << c.musicVolume;
        EXPECT_NEAR(audio->Loudness(*source), c.expected, 1e-5f);
    }
    source->ducked = false;
    Level();
    EXPECT_NEAR(Level() / full, 1, 0.02f) << "a source not marked ducked ignores the music";
    source->ducked = true;
    music->volume = 1;
    audio->SetListenerVolume(0.5f);
    EXPECT_NEAR(audio->Loudness(*source), 0.2f * 0.5f, 1e-5f) << "the listener volume comes on top";
    audio->SetListenerVolume(1);
    music->Stop();
    Level();
    EXPECT_NEAR(Level() / full, 1, 0.02f) << "back once the music has stopped";
    EXPECT_FLOAT_EQ(audio->DuckFactor(), 1);
}

TEST_F(LoopbackFixture, OneShotLayersOverThePlayingClip) {
    source->Play();
    float single = Level();
    // Restarts the clip, so that it and the one-shot below both begin at their first sample. Out
    // of step, the two sines would add up to less than twice the amplitude.
    source->Play();
    source->PlayOneShot(source->clip);  // the same tone, started in step: twice the amplitude
    EXPECT_NEAR(Level() / single, 2, 0.05f);
    auto other = Tone(1);
    source->PlayOneShot(other);
    // The list holds the tone twice, not three times: the second Play replaced the first, while
    // one-shots add to it in the order they were started.
    EXPECT_EQ(audio->ClipsPlaying(*source),
              (std::vector<const AudioClip*>{source->clip.Get(), source->clip.Get(), other.get()}));
    source->Stop();
    EXPECT_LT(Level(), 1e-4f) << "Stop ends one-shots too";
}

TEST_F(LoopbackFixture, ClipsEndUnlessLooping) {
    source->clip = MakeClipAsset(Tone(0.1f));
    source->Play();
    // 6 steps are 0.12 s, just past the 0.1 s clip. Nothing is rendered here, so the end of a clip
    // has to be noticed from scene steps alone.
    for (int i = 0; i < 6; ++i) scene.Step(0.02f);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(audio->VoiceCount(), 0u);
    source->loop = true;
    source->Play();
    // 0.4 s, four times the length of the clip, so only looping can keep it going.
    for (int i = 0; i < 20; ++i) scene.Step(0.02f);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(Level(), kCentredSine, 0.01f);
}

TEST_F(LoopbackFixture, SpatialSoundFallsOffWithDistance) {
    source->spatial = true;
    source->GetTransform().SetPosition({0, 0, 1});  // straight ahead, at the near distance
    source->Play();
    // The scene has no listener object, so the distance counts from the origin. This level at
    // distance 1 is the reference, and distance 4 should give a quarter of it.
    float near = Level(0);
    source->GetTransform().SetPosition({0, 0, 4});
    // Measured and thrown away, so that the change of gain after the move has settled.
    Level();
    EXPECT_NEAR(Level(0) / near, 0.25f, 0.02f) << "1/distance beyond the near distance of 1";
}

TEST_F(LoopbackFixture, SpatialSoundOnTheRightIsLouderOnTheRight) {
    auto* listener = scene.CreateObject("Camera")->AddComponent<AudioListener>();
    listener->GetTransform().SetPosition({10, 0, 0});
    source->spatial = true;
    source->GetTransform().SetPosition({12, 0, 0});  // to the listener's right (+X)
    source->Play();
    Level();
    // The two calls measure different stretches, and C++ leaves open which runs first. With a
    // steady tone and nothing moving, the order makes no difference.
    EXPECT_GT(Level(1), 2 * Level(0));
}

TEST_F(LoopbackFixture, SwitchingTheObjectOffStopsAndPlayOnEnableRestarts) {
    source->playOnEnable = true;
    source->Play();
    source->Object()->SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    EXPECT_FALSE(source->IsPlaying()) << "an inactive source does not play";
    source->Object()->SetActive(true);
    EXPECT_TRUE(source->IsPlaying());
}

// Without output there is nothing to render, yet a clip still ends on time, so game code that
// waits for a sound behaves the same on a silent machine.
TEST(AudioWithoutOutput, KeepsTimeSilently) {
    AudioSystem::SetDefaultOutput(AudioOutputMode::None);
    Scene scene;
    auto* source = scene.CreateObject("Quiet")->AddComponent<AudioSource>();
    source->clip = MakeClipAsset(Tone(0.1f));
    source->Play();
    EXPECT_FALSE(scene.GetSystem<AudioSystem>().HasOutput());
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_TRUE(scene.GetSystem<AudioSystem>().Render(100).empty());
    for (int i = 0; i < 6; ++i) scene.Step(0.02f);
    EXPECT_FALSE(source->IsPlaying());
    AudioSystem::SetDefaultOutput(AudioOutputMode::Device);
}

TEST(AudioWithoutOutput, MissingDeviceIsSaidOnce) {
    // Capturing starts before either scene asks for its audio system, since that is when the
    // message may be logged.
    LogCapture log;
    Scene first, second;
    first.GetSystem<AudioSystem>();
    if (first.GetSystem<AudioSystem>().HasOutput()) GTEST_SKIP() << "this machine has a sound device";
    // A second system in the same run is what would repeat the message.
    second.GetSystem<AudioSystem>();
    int lines = 0;
    for (const LogLine& l : log.Lines())
        if (l.text.rfind("sound is off", 0) == 0) ++lines;
    // Once per run: another test in this run may already have said it.
    EXPECT_LE(lines, 1);
    // Having no sound device is a normal condition and must not be logged as an error.
    EXPECT_EQ(log.Errors().size(), 0u);
}

}  // namespace
