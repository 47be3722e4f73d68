#pragma once
// The sound makers the clips are built from: an animal voice (a buzzing
// source through three formant filters, with roughness for growls), the
// percussive pieces of bites and hits, a few tuned instruments and the drums
// of the fight music. Each returns a fresh buffer at kSampleRate; the same
// arguments always give the same samples.

#include <cstdint>
#include <utility>
#include <vector>

#include "tools/sfxgen/Synth.h"

namespace wp::sfx {

using Points = std::vector<std::pair<double, double>>;  // (seconds, value)

struct VoiceSpec {
    double length = 1;          // seconds
    Points pitch{{0, 120}};     // fundamental in Hz over time
    Points amp{{0, 0}, {0.05, 1}, {0.8, 1}, {1, 0}};  // envelope over time
    double formants[3] = {500, 1200, 2600};  // Hz; the mouth's resonances
    double formantShift = 1;    // scales all formants over the call (1 = fixed)
    Points formantCurve;        // optional (seconds, factor) on top of formantShift
    double breath = 0.2;        // 0..1 share of noise in the source
    double rough = 0;           // 0..1 depth of the rattle of a growl
    double roughHz = 30;        // rattle rate
    double sub = 0;             // 0..1 level of a subharmonic an octave down
    double jitter = 0.3;        // pitch wander in semitones
    double drive = 1.5;         // saturation of the throat; 0 leaves it clean
    uint64_t seed = 1;
};
Buffer AnimalVoice(const VoiceSpec& v);

// Sine that drops from `startHz` to `endHz` (time constant `sweep`), decaying with `decay`.
Buffer Thump(double length, double startHz, double endHz, double sweep, double decay);
// Band-passed noise whose centre follows `centreHz`; envelope attack/decay in seconds.
Buffer NoiseBurst(double length, uint64_t seed, const Points& centreHz, double q, double attack, double decay);
// A hard, very short tick: teeth meeting.
Buffer Click(uint64_t seed, double brightnessHz);

// Struck metal or glass: inharmonic partials, each fading at its own rate.
Buffer Bell(double hz, double length, double decay);
// A brass-like note: saws through a low-pass that opens with the attack.
Buffer Brass(double hz, double length, double brightness);
// A short plucked or bowed staccato note.
Buffer Pluck(double hz, double length, double brightness, double decay);
// A slow swelling chord tone of detuned saws.
Buffer Pad(double hz, double length, double attack, double release);
// A buzzing low note for bass lines: saw plus sub-octave through a closing filter.
Buffer Bass(double hz, double length, double brightness);

Buffer Kick(double punch);
Buffer Tom(double hz, uint64_t seed);
Buffer Snare(uint64_t seed, double tone);
Buffer HiHat(uint64_t seed, double length);
Buffer Taiko(double hz, uint64_t seed);

// Notes placed in a buffer, then through a room: `wet` of the reverb added,
// `tail` seconds of it kept past the end.
Buffer WithRoom(const Buffer& dry, double wet, double tail);

}  // namespace wp::sfx
