// The two fight loops that fade in while creatures are near the player.
// Both are eight bars of a driving minor-key pattern: drums and a galloping
// bass throughout, a tense upper figure (with a clashing half step) that
// joins later, and stabs and swells that mark the phrase.
//
// A loop must run into its own start without a seam: notes that ring past
// the end belong at the beginning. So the arrangement is rendered twice in a
// row through the same room, and the clip is the second pass, whose start
// already holds the tails of the first.

#include <algorithm>
#include <cmath>

#include "tools/sfxgen/Instruments.h"
#include "tools/sfxgen/Sounds.h"

namespace wp::sfx {

namespace {

constexpr int kStepsPerBar = 16;  // sixteenth notes
constexpr int kBars = 8;

struct Event {
    int step;  // sixteenth within the loop
    Buffer sound;
    double gain;
};

struct Arrangement {
    int bpm;  // chosen so a sixteenth is a whole number of samples
    std::vector<Event> events;
    int StepSamples() const { return kSampleRate * 60 / bpm / 4; }
    void Add(int bar, int step, Buffer sound, double gain) {
        events.push_back({bar * kStepsPerBar + step, std::move(sound), gain});
    }
};

uint64_t Seed(int bar, int step, int voice) { return static_cast<uint64_t>(1000 * voice + 16 * bar + step + 1); }

Arrangement FirstFight() {
    Arrangement a{126, {}};
    const double step = 60.0 / 126 / 4;
    const int roots[kBars] = {38, 38, 34, 33, 38, 39, 34, 33};  // D D Bb A D Eb Bb A
    const int figure[8] = {0, 3, 7, 3, 1, 3, 7, 10};             // over the root, with the tense flat second
    for (int bar = 0; bar < kBars; ++bar) {
        int root = roots[bar];
        for (int s : {0, 3, 8, 10}) a.Add(bar, s, Kick(1), 0.9);
        if (bar % 2 == 1) a.Add(bar, 14, Kick(0.7), 0.6);
        for (int s : {4, 12}) a.Add(bar, s, Taiko(70, Seed(bar, s, 1)), 0.6);
        if (bar >= 4)
            for (int s : {4, 12}) a.Add(bar, s, Snare(Seed(bar, s, 2), 0.5), 0.35);
        if (bar == 7)
            for (int s = 12; s < 16; ++s) a.Add(bar, s, Tom(110 - 8 * (s - 12), Seed(bar, s, 3)), 0.5);
        for (int s = 0; s < kStepsPerBar; s += (bar >= 2 ? 1 : 2))
            a.Add(bar, s, HiHat(Seed(bar, s, 4), s % 4 == 2 ? 0.12 : 0.05), s % 2 ? 0.1 : 0.16);
        for (int s = 0; s < kStepsPerBar; ++s) {
            if (s == 2 || s == 5 || s == 10 || s == 13) continue;  // the gallop's gaps
            int note = root + (s == 14 ? 12 : 0);
            a.Add(bar, s, Bass(NoteHz(note), step * 0.9, s % 4 == 0 ? 1 : 0.5), s % 4 == 0 ? 0.5 : 0.38);
        }
        if (bar >= 2)
            for (int i = 0; i < 8; ++i)
                a.Add(bar, 2 * i, Pluck(NoteHz(root + 24 + figure[i]), step * 1.6, 0.6, 0.09), 0.22);
        if (bar == 0 || bar == 4)
            for (int interval : {12, 15, 19}) a.Add(bar, 0, Brass(NoteHz(root + interval), 0.45, 0.8), 0.2);
        if (bar == 6)
            for (int interval : {12, 15, 18}) a.Add(bar, 0, Pad(NoteHz(root + interval), step * 32, 1.2, 0.4), 0.22);
    }
    return a;
}

Arrangement SecondFight() {
    Arrangement a{150, {}};
    const double step = 60.0 / 150 / 4;
    const int roots[kBars] = {40, 40, 36, 38, 40, 40, 36, 35};  // E E C D E E C B
    const int arpeggio[16] = {0, 7, 12, 15, 0, 7, 12, 14, 0, 7, 12, 15, 17, 15, 14, 12};
    for (int bar = 0; bar < kBars; ++bar) {
        int root = roots[bar];
        for (int s : {0, 6, 8, 11}) a.Add(bar, s, Kick(1), 0.85);
        for (int s : {4, 12}) a.Add(bar, s, Snare(Seed(bar, s, 2), 0.8), 0.5);
        for (int s : {0, 2, 3, 8, 10, 11}) a.Add(bar, s, Tom(s < 8 ? 120 : 95, Seed(bar, s, 3)), 0.3);
        if (bar == 0 || bar == 4) a.Add(bar, 0, Taiko(55, Seed(bar, 0, 1)), 0.8);
        for (int s = 0; s < kStepsPerBar; ++s)
            a.Add(bar, s, HiHat(Seed(bar, s, 4), 0.05), s % 4 == 2 ? 0.18 : 0.09);
        for (int s = 0; s < kStepsPerBar; s += 2)
            a.Add(bar, s, Bass(NoteHz(root + (s % 4 == 2 ? 12 : 0)), step * 1.8, 0.8), 0.45);
        if (bar >= 1)
            for (int s = 0; s < kStepsPerBar; ++s)
                a.Add(bar, s, Pluck(NoteHz(root + 24 + arpeggio[s]), step * 1.2, 0.8, 0.06), 0.16);
        if (bar == 3 || bar == 7)
            for (int interval : {12, 15, 18}) a.Add(bar, 0, Brass(NoteHz(root + interval), step * 15, 0.5), 0.18);
    }
    return a;
}

}  // namespace

Buffer FightMusic(int which, int cycles) {
    Arrangement a = which == 1 ? FirstFight() : SecondFight();
    const int stepSamples = a.StepSamples();
    const size_t cycle = static_cast<size_t>(kBars * kStepsPerBar * stepSamples);
    Buffer mix(cycle * static_cast<size_t>(cycles), 0.0);
    for (int c = 0; c < cycles; ++c)
        for (const Event& e : a.events) MixInto(mix, e.sound, static_cast<int>(c * cycle) + e.step * stepSamples, e.gain);
    mix.resize(cycle * static_cast<size_t>(cycles));  // tails past the last pass are heard at its start instead
    Reverb room(0.06, 0.72);
    double loudest = 0;
    for (double& s : mix) {
        s += 0.18 * room.Step(s);
        loudest = std::max(loudest, std::abs(s));
    }
    // A gentle limiter: only the loudest hits are rounded off.
    double gain = loudest > 0 ? 1.1 / loudest : 0;
    for (double& s : mix) s = Tanh(gain * s);
    return Buffer(mix.end() - static_cast<long>(cycle), mix.end());
}

Buffer Fight1() { return FightMusic(1, 2); }
Buffer Fight2() { return FightMusic(2, 2); }

}  // namespace wp::sfx
