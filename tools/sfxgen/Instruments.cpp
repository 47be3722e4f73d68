/*
 * Each maker sizes its buffer with Samples(length) and fills it sample by sample from oscillators,
 * filters and noise sources local to the call, so nothing carries over between notes and noise
 * depends only on the seed. The drums are layers: a Thump body with NoiseBurst or Click mixed in,
 * with a final Tanh over the sum in Kick and Taiko. Levels are not normalised here; only their
 * balance inside a clip matters, because RenderClip scales the finished mix. Curves go through Exp
 * and Tanh from Synth.h rather than the C library, which keeps the samples reproducible.
 */
#include "tools/sfxgen/Instruments.h"

#include <algorithm>
#include <cmath>

namespace wp::sfx {

namespace {
double Seconds(size_t i) { return static_cast<double>(i) / kSampleRate; }
}  // namespace

// Source, chop, formants, saturation, offset removal and envelope run in that order. Because the
// envelope comes last, v.amp changes loudness without changing how hard the voice distorts.
Buffer AnimalVoice(const VoiceSpec& v) {
    Buffer out(static_cast<size_t>(Samples(v.length)));
    Osc voice, subVoice(0.25), rattle;
    Rng noise(v.seed);
    // Derived seeds give each wander its own stream apart from the breath noise: seed 1 yields 38
    // and 20.
    Wander pitchWander(v.seed * 31 + 7), rattleWander(v.seed * 17 + 3);
    Svf f1, f2, f3;
    OnePole body, dcBlock;
    // Dividing by Tanh(drive) maps an input of 1 back to 1, so more drive adds grit rather than
    // mere level. A drive of 0 skips the stage.
    double driveNorm = v.drive > 0 ? Tanh(v.drive) : 1;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = Seconds(i);
        double f0 = Curve(t, v.pitch) * Semitones(v.jitter * pitchWander.Step(9));
        double src = (1 - v.breath) * (voice.Saw(f0) + v.sub * subVoice.Saw(f0 * 0.5)) + v.breath * noise.Bipolar();
        // A growl is the voice chopped by the vibrating throat at a few tens of hertz.
        double rate = v.roughHz * (1 + 0.25 * rattleWander.Step(6));
        // Swings between 1 and 1 - rough: with rough at 0.4 the level moves between 1 and 0.6.
        double chop = 1 - v.rough * (0.5 + 0.5 * rattle.Sine(rate));
        src *= chop;
        // Slides linearly from 1 to formantShift at the end of the call, so 0.8 gives 0.9 halfway.
        // Zero or less counts as fixed.
        double shift = v.formantShift > 0 ? 1 + (v.formantShift - 1) * t / v.length : 1;
        if (!v.formantCurve.empty()) shift *= Curve(t, v.formantCurve);
        // The low-passed share keeps weight below the formants, which the narrow bands would
        // otherwise strip away.
        double y = f1.Band(src, v.formants[0] * shift, 5) + 0.6 * f2.Band(src, v.formants[1] * shift, 7) +
                   0.3 * f3.Band(src, v.formants[2] * shift, 9) + 0.25 * body.Low(src, 300);
        if (v.drive > 0) y = Tanh(y * v.drive) / driveNorm;
        y -= dcBlock.Low(y, 20);
        out[i] = y * Curve(t, v.amp);
    }
    return out;
}

// Only the distance to endHz decays: from 220 to 48 Hz with a sweep of 0.03, the pitch is about
// 111 Hz after 0.03 s. Osc accumulates phase, so the glide has no jumps.
Buffer Thump(double length, double startHz, double endHz, double sweep, double decay) {
    Buffer out(static_cast<size_t>(Samples(length)));
    Osc osc;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = Seconds(i);
        double hz = endHz + (startHz - endHz) * Exp(-t / sweep);
        out[i] = osc.Sine(hz) * AttackDecay(t, 0.002, decay);
    }
    return out;
}

// A single point in centreHz keeps the centre fixed, since Curve holds its end values.
Buffer NoiseBurst(double length, uint64_t seed, const Points& centreHz, double q, double attack, double decay) {
    Buffer out(static_cast<size_t>(Samples(length)));
    Rng rng(seed);
    Svf filter;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = Seconds(i);
        out[i] = filter.Band(rng.Bipolar(), Curve(t, centreHz), q) * AttackDecay(t, attack, decay);
    }
    return out;
}

Buffer Click(uint64_t seed, double brightnessHz) {
    Buffer out(static_cast<size_t>(Samples(0.02)));
    Rng rng(seed);
    Svf filter;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = Seconds(i);
        out[i] = filter.High(rng.Bipolar(), brightnessHz) * AttackDecay(t, 0.0003, 0.0025);
    }
    return out;
}

// Higher partials fade sooner, the fourth with a quarter of `decay`, so the strike is bright and
// the ring pure.
Buffer Bell(double hz, double length, double decay) {
    const double ratios[] = {1, 2.76, 5.40, 8.93};
    const double gains[] = {1, 0.5, 0.25, 0.12};
    Buffer out(static_cast<size_t>(Samples(length)));
    for (int p = 0; p < 4; ++p) {
        Osc osc(0.1 * p);
        double f = hz * ratios[p];
        // Partials near half the sample rate would fold back as false tones. The limit is 9922.5
        // Hz: NoteHz(96), about 2093 Hz, keeps its first two partials and drops the one at about
        // 11302 Hz.
        if (f > 0.45 * kSampleRate) continue;
        for (size_t i = 0; i < out.size(); ++i) {
            double t = Seconds(i);
            out[i] += gains[p] * osc.Sine(f) * AttackDecay(t, 0.001, decay / (1 + p));
        }
    }
    return out;
}

// The second saw is 0.4% sharp, which makes a slow beat, about 1.8 a second at 440 Hz.
Buffer Brass(double hz, double length, double brightness) {
    Buffer out(static_cast<size_t>(Samples(length)));
    Osc a, b(0.3);
    Svf filter;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = Seconds(i);
        // Short notes shrink the release to fit: 0.14 s gets 0.056 s instead of 0.12.
        double env = Window(t, length, 0.03, std::min(0.12, length * 0.4));
        double open = Smooth(0, 0.08, t) * (0.6 + 0.4 * Exp(-t / 0.3));
        double src = a.Saw(hz) + b.Saw(hz * 1.004);
        out[i] = 0.5 * filter.Low(src, hz * (1 + brightness * 6 * open), 1.1) * env;
    }
    return out;
}

Buffer Pluck(double hz, double length, double brightness, double decay) {
    Buffer out(static_cast<size_t>(Samples(length)));
    Osc a, b(0.5);
    Svf filter;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = Seconds(i);
        double env = AttackDecay(t, 0.003, decay) * Window(t, length, 0, 0.02);
        double src = 0.6 * a.Saw(hz) + 0.4 * b.Square(hz * 0.998, 0.3);
        // The filter closes twice as fast as the level falls, so the note dulls before it fades.
        out[i] = filter.Low(src, hz * (1.5 + brightness * 10 * Exp(-t / (decay * 0.5))), 1.4) * env;
    }
    return out;
}

Buffer Pad(double hz, double length, double attack, double release) {
    Buffer out(static_cast<size_t>(Samples(length)));
    Osc a, b(0.33), c(0.66);
    Svf filter;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = Seconds(i);
        double env = Window(t, length, attack, release);
        double src = a.Saw(hz * 0.994) + b.Saw(hz) + c.Saw(hz * 1.006);
        out[i] = 0.33 * filter.Low(src, hz * 3, 0.8) * env;
    }
    return out;
}

// The level falls only to about a third over the note, and the closing window then brings it to
// zero.
Buffer Bass(double hz, double length, double brightness) {
    Buffer out(static_cast<size_t>(Samples(length)));
    Osc a, sub;
    Svf filter;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = Seconds(i);
        double env = AttackDecay(t, 0.004, length * 0.9) * Window(t, length, 0, std::min(0.02, length * 0.3));
        double src = a.Saw(hz) + 0.7 * sub.Sine(hz * 0.5);
        double cutoff = hz * (1.2 + brightness * 8 * Exp(-t / 0.06));
        out[i] = Tanh(1.5 * filter.Low(src, cutoff, 1.6)) * env;
    }
    return out;
}

Buffer Kick(double punch) {
    Buffer body = Thump(0.45, 160 + 60 * punch, 48, 0.03, 0.16);
    Buffer click = Click(99, 3000);
    MixInto(body, click, 0, 0.25 * punch);
    for (double& s : body) s = Tanh(1.8 * s);
    return body;
}

Buffer Tom(double hz, uint64_t seed) {
    Buffer b = Thump(0.5, hz * 1.6, hz, 0.04, 0.18);
    MixInto(b, NoiseBurst(0.08, seed, {{0, hz * 6}}, 1.5, 0.001, 0.02), 0, 0.15);
    return b;
}

// `tone` scales the drum body alone, before the noise goes in. The noise outlasts the body, so
// MixInto lengthens the buffer to 0.3 s.
Buffer Snare(uint64_t seed, double tone) {
    Buffer b = Thump(0.25, 330, 190, 0.02, 0.07);
    for (double& s : b) s *= tone;
    MixInto(b, NoiseBurst(0.3, seed, {{0, 4200}, {0.2, 2500}}, 0.7, 0.001, 0.09), 0, 0.9);
    return b;
}

Buffer HiHat(uint64_t seed, double length) {
    Buffer out(static_cast<size_t>(Samples(length)));
    Rng rng(seed);
    Svf filter;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = Seconds(i);
        out[i] = filter.High(rng.Bipolar(), 7000, 0.9) * AttackDecay(t, 0.0005, length * 0.25) *
                 Window(t, length, 0, 0.005);
    }
    return out;
}

Buffer Taiko(double hz, uint64_t seed) {
    Buffer b = Thump(0.9, hz * 2.2, hz, 0.05, 0.35);
    MixInto(b, Thump(0.5, hz * 3.1, hz * 2.3, 0.03, 0.1), 0, 0.35);  // the skin's overtone
    MixInto(b, NoiseBurst(0.12, seed, {{0, 900}}, 1.0, 0.001, 0.03), 0, 0.3);
    for (double& s : b) s = Tanh(1.4 * s);
    return b;
}

Buffer WithRoom(const Buffer& dry, double wet, double tail) {
    Buffer out = dry;
    // The added silence must be there before the loop, as it gives the reverb room to ring out.
    // Whatever still sounds after `tail` is cut.
    out.resize(dry.size() + static_cast<size_t>(Samples(tail)), 0.0);
    Reverb room(0.05, 0.8);
    for (double& s : out) s += wet * room.Step(s);
    return out;
}

}  // namespace wp::sfx
