// The calm loop under roaming and the menu: warm pad chords that change
// every four seconds, a breeze that swells and settles, a few far-off bird
// calls and now and then a soft bell. Nothing in it beats or drives, so the
// fight music that fades in over it is heard as a change of mood.
//
// Every voice is laid into one loop-long buffer, wrapping what rings past the
// end to its start, so the dry mix is already periodic. The filters and the
// room then run over two passes and the clip is the second, whose start
// already holds the state the end leaves behind: the loop has no seam.

#include <cmath>

#include "tools/sfxgen/Instruments.h"
#include "tools/sfxgen/Sounds.h"

namespace wp::sfx {

namespace {

constexpr double kLoopSeconds = 16;
constexpr double kChordSeconds = 4;

// Fmaj7, Dm9, Bbmaj7, Csus: a slow, open turn that never resolves hard.
const int kChords[4][4] = {{53, 57, 60, 64}, {50, 57, 60, 64}, {46, 53, 57, 62}, {48, 55, 60, 65}};

// A short call that rises then falls, a few times in a row.
Buffer BirdCall(double hz, int chirps, uint64_t seed) {
    Rng rng(seed);
    Buffer out;
    int at = 0;
    for (int c = 0; c < chirps; ++c) {
        const double length = rng.Range(0.07, 0.13);
        Buffer chirp(static_cast<size_t>(Samples(length)));
        Osc osc;
        const double lift = rng.Range(1.15, 1.4);
        for (size_t i = 0; i < chirp.size(); ++i) {
            double t = double(i) / kSampleRate, x = t / length;
            double pitch = hz * (1 + (lift - 1) * 4 * x * (1 - x));
            chirp[i] = osc.Sine(pitch) * Window(t, length, 0.01, 0.03);
        }
        MixInto(out, chirp, at);
        at += Samples(length + rng.Range(0.04, 0.09));
    }
    return out;
}

// Noise that repeats after one loop, so the breeze made from it can loop too.
Buffer LoopNoise(size_t samples, uint64_t seed) {
    Rng rng(seed);
    Buffer out(samples);
    for (double& s : out) s = rng.Bipolar();
    return out;
}

Buffer DryAmbient(size_t loop) {
    Buffer mix(loop, 0.0);
    for (int c = 0; c < 4; ++c)
        for (int note : kChords[c])
            MixWrapped(mix, Pad(NoteHz(note), kChordSeconds + 2.5, 1.6, 2.2), Samples(c * kChordSeconds - 0.8), 0.3);
    // The root an octave down, softer, to hold the chords together.
    for (int c = 0; c < 4; ++c)
        MixWrapped(mix, Pad(NoteHz(kChords[c][0] - 12), kChordSeconds + 2, 1.2, 2), Samples(c * kChordSeconds - 0.5),
                   0.22);
    // Bells on the pentatonic over the chords, sparse.
    const struct {
        double at;
        int note;
    } bells[] = {{1.0, 72}, {5.5, 69}, {7.0, 74}, {9.2, 67}, {13.1, 72}, {14.6, 76}};
    for (const auto& b : bells) MixWrapped(mix, Bell(NoteHz(b.note), 3, 0.9), Samples(b.at), 0.07);
    const struct {
        double at, hz;
        int chirps;
    } birds[] = {{2.3, 3100, 3}, {6.4, 3600, 2}, {10.8, 2800, 4}, {12.2, 3900, 2}};
    for (size_t i = 0; i < std::size(birds); ++i)
        MixWrapped(mix, BirdCall(birds[i].hz, birds[i].chirps, 90 + i), Samples(birds[i].at), 0.05);
    return mix;
}

}  // namespace

Buffer AmbientMusic(int cycles) {
    const size_t loop = static_cast<size_t>(Samples(kLoopSeconds));
    const Buffer dry = DryAmbient(loop), noise = LoopNoise(loop, 77);
    Buffer out(loop * static_cast<size_t>(cycles), 0.0);
    Svf breeze;
    OnePole warmth;
    Reverb room(0.08, 0.8);
    for (size_t i = 0; i < out.size(); ++i) {
        const size_t k = i % loop;
        const double x = double(k) / double(loop);  // where in the loop, 0..1
        // Gusts: whole numbers of swells per loop, so they line up at the seam.
        const double gust = 0.6 + 0.25 * SinCycles(2 * x) + 0.15 * SinCycles(5 * x + 0.3);
        const double wind = breeze.Band(noise[k], 380 + 260 * gust, 0.9) * gust;
        const double music = warmth.Low(dry[k], 2400);
        out[i] = music + 0.35 * wind;
        out[i] += 0.25 * room.Step(out[i]);
    }
    for (double& s : out) s = Tanh(1.4 * s);
    return Buffer(out.end() - static_cast<long>(loop), out.end());
}

Buffer Ambient() { return AmbientMusic(2); }

}  // namespace wp::sfx
