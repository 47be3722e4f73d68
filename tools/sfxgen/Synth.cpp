/*
 * Supplies the arithmetic for synthesising sound one sample at a time. SinCycles and Exp are short
 * series that the oscillators, filters and envelopes build on. Oscillators, filters, Wander and
 * Reverb carry state from call to call, so each signal needs its own object, stepped once per
 * sample in order; the envelopes depend only on their arguments. The mixing and fading functions
 * work on whole buffers.
 */
#include "tools/sfxgen/Synth.h"

#include <algorithm>
#include <cmath>

namespace wp::sfx {

int Samples(double seconds) { return static_cast<int>(std::floor(seconds * kSampleRate + 0.5)); }

double SinCycles(double x) {
    // Down to a quarter wave around 0, where a short series is exact to about 1e-11.
    double r = x - std::floor(x + 0.5);  // -0.5 .. 0.5
    // A sine is symmetric about its quarter-cycle peaks, so 0.4 folds to 0.1 and -0.4 to -0.1 with
    // the same result.
    if (r > 0.25) r = 0.5 - r;
    else if (r < -0.25) r = -0.5 - r;
    double a = 2 * kPi * r;
    double a2 = a * a;
    double term = a, sum = a;
    for (int n = 1; n <= 8; ++n) {
        term = -term * a2 / ((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

double Sin(double radians) { return SinCycles(radians / (2 * kPi)); }
double Cos(double radians) { return SinCycles(radians / (2 * kPi) + 0.25); }

double Exp(double x) {
    // The clamp keeps the result finite and above zero.
    x = std::clamp(x, -700.0, 700.0);
    constexpr double kLn2 = 0.69314718055994530942;
    // Splits x into k * ln 2 + r, so the series sees only a small r and ldexp multiplies by 2^k.
    // For x = 1, k is 1, r about 0.307 and the sum about 1.359, which doubles to 2.718.
    double k = std::floor(x / kLn2 + 0.5);
    double r = x - k * kLn2;  // |r| <= ln 2 / 2
    double term = 1, sum = 1;
    for (int n = 1; n <= 14; ++n) {
        term = term * r / n;
        sum += term;
    }
    return std::ldexp(sum, static_cast<int>(k));
}

double Tanh(double x) {
    // Past 20 the true value is closer to 1 than a double can show.
    if (x > 20) return 1;
    if (x < -20) return -1;
    double e = Exp(2 * x);
    return (e - 1) / (e + 1);
}

double Semitones(double semitones) { return Exp(semitones * 0.69314718055994530942 / 12); }
double NoteHz(double midiNote) { return 440 * Semitones(midiNote - 69); }

uint64_t Rng::Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The top 53 bits fit a double exactly, and dividing by 2^53 keeps the result below 1.
double Rng::Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
double Rng::Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }

namespace {
// Correction that rounds off a step of a naive waveform; t is the phase, dt the step per sample.
double PolyBlep(double t, double dt) {
    if (dt <= 0) return 0;
    // Only the samples within one step of the wrap are corrected. Just after it the value climbs
    // from -1 to 0, just before it from 0 to 1. A saw at t = 0 thus gives -1 + 1 = 0, the middle
    // of its jump.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}
}  // namespace

double Osc::Advance(double hz) {
    double p = phase_;
    phase_ += hz / kSampleRate;
    // Taking off the floor also wraps negative frequencies: -0.1 becomes 0.9.
    phase_ -= std::floor(phase_);
    return p;
}

double Osc::Sine(double hz) { return SinCycles(Advance(hz)); }

double Osc::Saw(double hz) {
    double dt = hz / kSampleRate;
    double t = Advance(hz);
    return 2 * t - 1 - PolyBlep(t, dt);
}

double Osc::Square(double hz, double width) {
    double dt = hz / kSampleRate;
    double t = Advance(hz);
    double v = t < width ? 1.0 : -1.0;
    // Moves the falling edge to phase 0, where PolyBlep expects a step: with width 0.5, t = 0.5
    // maps to 0. That edge is subtracted, the rising one at t = 0 added.
    double shifted = t + 1 - width;
    shifted -= std::floor(shifted);
    return v + PolyBlep(t, dt) - PolyBlep(shifted, dt);
}

double Osc::Triangle(double hz) {
    double t = Advance(hz);
    return t < 0.5 ? 4 * t - 1 : 3 - 4 * t;
}

Svf::Out Svf::Step(double in, double cutoffHz, double q) {
    // The upper limit, 9922.5 Hz, keeps the tangent below away from its pole at half the sample
    // rate.
    double fc = std::clamp(cutoffHz, 10.0, 0.45 * kSampleRate);
    double w = kPi * fc / kSampleRate;
    double g = Sin(w) / Cos(w);
    double k = 1 / std::max(q, 0.05);
    double a1 = 1 / (1 + g * (g + k));
    double a2 = g * a1;
    double a3 = g * a2;
    double v3 = in - ic2_;
    double v1 = a1 * ic1_ + a2 * v3;
    double v2 = ic2_ + a2 * ic1_ + a3 * v3;
    // v1 and v2 both need the old state, so it is updated only after them.
    ic1_ = 2 * v1 - ic1_;
    ic2_ = 2 * v2 - ic2_;
    return {v2, v1, in - k * v1 - v2};
}

double OnePole::Low(double in, double cutoffHz) {
    double a = 1 - Exp(-2 * kPi * cutoffHz / kSampleRate);
    z_ += a * (in - z_);
    return z_;
}

double Wander::Step(double hz) {
    t_ += hz / kSampleRate;
    // t_ starts at 1, so the first step with a positive rate draws a target at once. Starting from
    // the old target keeps the output free of jumps.
    if (t_ >= 1) {
        t_ -= std::floor(t_);
        from_ = to_;
        to_ = rng_.Bipolar();
    }
    return from_ + (to_ - from_) * Smooth(0, 1, t_);
}

double AttackDecay(double t, double attack, double decay) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return Exp(-(t - attack) / decay);
}

double Window(double t, double length, double fadeIn, double fadeOut) {
    if (t < 0 || t > length) return 0;
    double g = 1;
    if (fadeIn > 0 && t < fadeIn) g = t / fadeIn;
    // Where the ramps overlap the lower one wins: length 1 with both fades 0.8 gives 0.5 at t =
    // 0.6.
    if (fadeOut > 0 && t > length - fadeOut) g = std::min(g, (length - t) / fadeOut);
    return g;
}

double Smooth(double e0, double e1, double x) {
    double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

double Curve(double t, const std::vector<std::pair<double, double>>& points) {
    if (points.empty()) return 0;
    if (t <= points.front().first) return points.front().second;
    for (size_t i = 1; i < points.size(); ++i) {
        // Points must be in ascending time order, as the first one at or after t ends the segment
        // used.
        if (t <= points[i].first) {
            auto [t0, v0] = points[i - 1];
            auto [t1, v1] = points[i];
            return t1 > t0 ? v0 + (v1 - v0) * (t - t0) / (t1 - t0) : v1;
        }
    }
    return points.back().second;
}

void MixInto(Buffer& dst, const Buffer& src, int at, double gain) {
    if (at < 0) at = 0;
    size_t end = static_cast<size_t>(at) + src.size();
    if (dst.size() < end) dst.resize(end, 0.0);
    for (size_t i = 0; i < src.size(); ++i) dst[at + i] += src[i] * gain;
}

void MixWrapped(Buffer& dst, const Buffer& src, int at, double gain) {
    if (dst.empty()) return;
    size_t n = dst.size();
    // The remainder keeps the sign of `at`, hence the added n: for n = 100, -30 starts at 70 and
    // 250 at 50.
    size_t start = static_cast<size_t>(((at % static_cast<long>(n)) + static_cast<long>(n)) % static_cast<long>(n));
    for (size_t i = 0; i < src.size(); ++i) dst[(start + i) % n] += src[i] * gain;
}

void FadeEdges(Buffer& b, double fadeInSeconds, double fadeOutSeconds) {
    size_t in = static_cast<size_t>(std::max(1, Samples(fadeInSeconds)));
    size_t out = static_cast<size_t>(std::max(1, Samples(fadeOutSeconds)));
    for (size_t i = 0; i < b.size() && i < in; ++i) b[i] *= static_cast<double>(i) / in;
    for (size_t i = 0; i < b.size() && i < out; ++i) b[b.size() - 1 - i] *= static_cast<double>(i) / out;
}

Reverb::Reverb(double roomSeconds, double feedback) : feedback_(feedback) {
    const double combScale[4] = {1.0, 1.137, 1.271, 1.389};
    // Unequal lengths keep the echoes from falling together; 0.045 s gives 992, 1128, 1261 and
    // 1378 samples. At least one sample is needed, since Step takes a remainder by the size.
    for (int i = 0; i < 4; ++i) combs_[i].data.assign(static_cast<size_t>(std::max(1, Samples(roomSeconds * combScale[i]))), 0.0);
    allpasses_[0].data.assign(static_cast<size_t>(Samples(0.0051)), 0.0);
    allpasses_[1].data.assign(static_cast<size_t>(Samples(0.0126)), 0.0);
}

double Reverb::Step(double in) {
    double sum = 0;
    for (int i = 0; i < 4; ++i) {
        Line& c = combs_[i];
        // Read before the slot is overwritten, so y went in one full line length ago and the input
        // is not heard directly.
        double y = c.data[c.pos];
        damp_[i] = y * 0.7 + damp_[i] * 0.3;  // darker with every pass round the comb
        c.data[c.pos] = in + damp_[i] * feedback_;
        c.pos = (c.pos + 1) % c.data.size();
        sum += y;
    }
    double x = sum * 0.25;
    for (Line& a : allpasses_) {
        double b = a.data[a.pos];
        a.data[a.pos] = x + b * 0.5;
        a.pos = (a.pos + 1) % a.data.size();
        x = b - x;
    }
    return x;
}

}  // namespace wp::sfx
