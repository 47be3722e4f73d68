// The player's lion and its game events: jump, bites, hurt, death, and the
// short musical cues of a loss, a pick-up and a level-up.

#include "tools/sfxgen/Instruments.h"
#include "tools/sfxgen/Sounds.h"

namespace wp::sfx {

namespace {

VoiceSpec LionVoice(double length, Points pitch, Points amp, uint64_t seed) {
    VoiceSpec v;
    v.length = length;
    v.pitch = std::move(pitch);
    v.amp = std::move(amp);
    v.formants[0] = 600;
    v.formants[1] = 1100;
    v.formants[2] = 2500;
    v.breath = 0.3;
    v.rough = 0.4;
    v.roughHz = 30;
    v.sub = 0.3;
    v.drive = 2.5;
    v.seed = seed;
    return v;
}

}  // namespace

Buffer PlayerJump() {
    // The air rushing past, with a short push from the chest.
    Buffer b = NoiseBurst(0.4, 101, {{0, 350}, {0.3, 1800}}, 1.5, 0.06, 0.12);
    MixInto(b, AnimalVoice(LionVoice(0.15, {{0, 160}, {0.15, 135}}, {{0, 0}, {0.02, 1}, {0.15, 0}}, 102)), 0, 0.5);
    return b;
}

Buffer PlayerBite1() {
    Buffer b = Thump(0.35, 130, 70, 0.025, 0.07);
    MixInto(b, Click(111, 2200), 0, 1.3);
    MixInto(b, NoiseBurst(0.2, 112, {{0, 1500}}, 1.0, 0.001, 0.04), 0, 1.2);
    MixInto(b, AnimalVoice(LionVoice(0.3, {{0, 110}, {0.1, 130}, {0.3, 100}}, {{0, 0}, {0.02, 1}, {0.3, 0}}, 113)),
            0, 0.55);
    return b;
}

Buffer PlayerBite2() {
    // Chomp: two bites in quick succession.
    Buffer b = Thump(0.4, 115, 65, 0.03, 0.07);
    MixInto(b, Click(121, 2800), 0, 1.2);
    MixInto(b, NoiseBurst(0.1, 122, {{0, 1600}}, 1.3, 0.001, 0.025), 0, 1.1);
    MixInto(b, Click(123, 2400), Samples(0.075), 1.0);
    MixInto(b, NoiseBurst(0.1, 124, {{0, 2100}}, 1.3, 0.001, 0.02), Samples(0.075), 0.9);
    MixInto(b, AnimalVoice(LionVoice(0.35, {{0, 140}, {0.35, 170}}, {{0, 0}, {0.03, 0.8}, {0.35, 0}}, 125)), 0, 0.4);
    return b;
}

Buffer PlayerBite3() {
    // A roaring lunge that ends in a crack of the jaws.
    Buffer b = AnimalVoice(
        LionVoice(0.45, {{0, 150}, {0.15, 205}, {0.45, 130}}, {{0, 0}, {0.05, 0.9}, {0.2, 1}, {0.45, 0}}, 131));
    MixInto(b, Click(132, 2600), Samples(0.12), 1.4);
    MixInto(b, NoiseBurst(0.15, 133, {{0, 1800}}, 1.2, 0.001, 0.03), Samples(0.12), 1.0);
    MixInto(b, Thump(0.25, 120, 70, 0.02, 0.06), Samples(0.12), 0.8);
    return b;
}

Buffer PlayerHurt1() {
    // A sharp yelp.
    VoiceSpec v = LionVoice(0.35, {{0, 450}, {0.07, 750}, {0.35, 420}}, {{0, 0}, {0.015, 1}, {0.12, 0.7}, {0.35, 0}}, 141);
    v.formants[0] = 850;
    v.formants[1] = 1600;
    v.formants[2] = 3100;
    v.rough = 0.05;
    v.sub = 0;
    v.drive = 2;
    return AnimalVoice(v);
}

Buffer PlayerHurt2() {
    // A pained grunt.
    VoiceSpec v = LionVoice(0.45, {{0, 220}, {0.45, 175}}, {{0, 0}, {0.02, 1}, {0.25, 0.6}, {0.45, 0}}, 142);
    v.formants[0] = 550;
    v.formants[1] = 1000;
    v.rough = 0.5;
    return AnimalVoice(v);
}

Buffer PlayerDeath() {
    // A last roar that breaks and sinks.
    VoiceSpec v = LionVoice(2.0, {{0, 180}, {0.3, 220}, {1.0, 140}, {2.0, 60}},
                            {{0, 0}, {0.08, 0.9}, {0.35, 1}, {1.2, 0.5}, {2.0, 0}}, 151);
    v.formantCurve = {{0, 0.9}, {0.35, 1.1}, {2.0, 0.75}};
    v.rough = 0.55;
    v.roughHz = 24;
    v.sub = 0.45;
    v.jitter = 0.6;
    return AnimalVoice(v);
}

Buffer PlayerLoss() {
    // A falling minor line over a low, dark chord.
    Buffer b;
    const double line[] = {67, 63, 60};
    for (int i = 0; i < 3; ++i) MixInto(b, Brass(NoteHz(line[i]), 0.45, 0.6), Samples(0.3 * i), 0.8);
    for (double note : {48.0, 51.0, 55.0, 36.0}) MixInto(b, Pad(NoteHz(note), 2.1, 0.25, 1.2), Samples(0.9), 0.5);
    MixInto(b, Taiko(55, 152), Samples(0.9), 0.6);
    return WithRoom(b, 0.35, 0.3);
}

Buffer PlayerCollect() {
    // A bright rising chime.
    Buffer b;
    const double notes[] = {84, 88, 91, 96};
    for (int i = 0; i < 4; ++i) MixInto(b, Bell(NoteHz(notes[i]), 0.7 - 0.07 * i, 0.35), Samples(0.07 * i), 1 - 0.1 * i);
    return WithRoom(b, 0.25, 0.15);
}

Buffer PlayerLevelUp() {
    // A short fanfare: up the major chord, hold it, and a sparkle on top.
    Buffer b;
    MixInto(b, Brass(NoteHz(60), 0.16, 0.9), 0, 0.8);
    MixInto(b, Brass(NoteHz(64), 0.16, 0.9), Samples(0.15), 0.8);
    MixInto(b, Brass(NoteHz(67), 0.16, 0.9), Samples(0.3), 0.8);
    for (double note : {60.0, 64.0, 67.0, 72.0}) MixInto(b, Brass(NoteHz(note), 1.0, 0.7), Samples(0.45), 0.45);
    const double sparkle[] = {84, 88, 91, 96, 100};
    for (int i = 0; i < 5; ++i) MixInto(b, Bell(NoteHz(sparkle[i]), 0.6, 0.3), Samples(0.5 + 0.06 * i), 0.35);
    return WithRoom(b, 0.3, 0.3);
}

}  // namespace wp::sfx
