#pragma once
// Deterministic building blocks for the game's generated sounds: a seeded
// random source, sine and exponential functions, oscillators, filters and
// envelopes. The committed WAV files must come out byte for byte the same
// from every compiler and build type, so nothing here calls the C library's
// transcendental functions (their last bits differ between libraries) and
// the sources are built without fused multiply-adds; only + - * / and sqrt,
// which IEEE arithmetic rounds the same way everywhere, are used.
//
// Everything works on double samples at kSampleRate; a clip is finished
// (normalised and rounded to 16 bits) by the catalogue in Sounds.h.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace wp::sfx {

inline constexpr int kSampleRate = 22050;
inline constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<double>;

// Samples in `seconds` at kSampleRate, rounded to the nearest whole sample.
int Samples(double seconds);

// sin(2 pi x) for any x (in cycles).
double SinCycles(double x);
double Sin(double radians);
double Cos(double radians);
double Exp(double x);
double Tanh(double x);
// Frequency ratio of `semitones` (12 per octave).
double Semitones(double semitones);
// Frequency in Hz of a MIDI note number (69 = A4 = 440 Hz).
double NoteHz(double midiNote);

// splitmix64: one seed, one stream; the same on every machine.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t Next();
    double Uniform();                     // [0, 1)
    double Range(double lo, double hi);   // [lo, hi)
    double Bipolar() { return Range(-1, 1); }

private:
    uint64_t state_;
};

// Phase-accumulating oscillator; the phase is kept in cycles within [0, 1).
class Osc {
public:
    explicit Osc(double phase = 0) : phase_(phase) {}
    // Each returns the sample at the current phase, then advances by `hz`.
    double Sine(double hz);
    double Saw(double hz);       // band-limited edges (polyBLEP), -1..1
    double Square(double hz, double width = 0.5);
    double Triangle(double hz);

private:
    double Advance(double hz);
    double phase_;
};

// Two-pole state-variable filter (trapezoidal), stable at any cutoff below Nyquist.
class Svf {
public:
    struct Out {
        double low, band, high;
    };
    Out Step(double in, double cutoffHz, double q);
    double Low(double in, double hz, double q = 0.707) { return Step(in, hz, q).low; }
    double Band(double in, double hz, double q = 2) { return Step(in, hz, q).band; }
    double High(double in, double hz, double q = 0.707) { return Step(in, hz, q).high; }

private:
    double ic1_ = 0, ic2_ = 0;
};

// One-pole smoother / low-pass.
class OnePole {
public:
    double Low(double in, double cutoffHz);
    double High(double in, double cutoffHz) { return in - Low(in, cutoffHz); }

private:
    double z_ = 0;
};

// Smoothly wandering random value in -1..1, changing about `hz` times a second.
class Wander {
public:
    explicit Wander(uint64_t seed) : rng_(seed) {}
    double Step(double hz);

private:
    Rng rng_;
    double from_ = 0, to_ = 0, t_ = 1;
};

// Envelope shapes over a time t in seconds.
// Rises linearly over `attack`, then decays exponentially with time constant `decay`.
double AttackDecay(double t, double attack, double decay);
// 0 outside [0, length]; linear ramps of `fadeIn` and `fadeOut` inside.
double Window(double t, double length, double fadeIn, double fadeOut);
// Smoothstep from 0 at e0 to 1 at e1.
double Smooth(double e0, double e1, double x);
// Linear interpolation through (time, value) points, held flat outside them.
double Curve(double t, const std::vector<std::pair<double, double>>& points);

// Adds `src` into `dst` starting at sample `at`, scaled by `gain`; grows `dst` as needed.
void MixInto(Buffer& dst, const Buffer& src, int at, double gain = 1);
// Adds `src` at `at` into a loop of dst.size() samples, wrapping what runs past the end.
void MixWrapped(Buffer& dst, const Buffer& src, int at, double gain = 1);
// Fades the first and last samples to silence, so a clip starts and ends without a click.
void FadeEdges(Buffer& b, double fadeInSeconds, double fadeOutSeconds);

// A small Schroeder reverb (four combs, two all-passes) for a sense of space.
class Reverb {
public:
    explicit Reverb(double roomSeconds = 0.045, double feedback = 0.78);
    double Step(double in);

private:
    struct Line {
        std::vector<double> data;
        size_t pos = 0;
    };
    Line combs_[4];
    Line allpasses_[2];
    double feedback_;
    double damp_[4] = {0, 0, 0, 0};
};

}  // namespace wp::sfx
