// The wild animals' clips: bites, growls (attack sounds), chase calls, deaths
// and the wet hits of the blood splat. Two or three of each, different enough
// that a fight of several animals does not repeat one sound.

#include "tools/sfxgen/Instruments.h"
#include "tools/sfxgen/Sounds.h"

namespace wp::sfx {

namespace {

// A short snarl under a bite: the animal's voice behind its teeth.
Buffer Snarl(double length, double hz, uint64_t seed) {
    VoiceSpec v;
    v.length = length;
    v.pitch = {{0, hz}, {length * 0.4, hz * 1.15}, {length, hz * 0.9}};
    v.amp = {{0, 0}, {0.02, 1}, {length * 0.5, 0.6}, {length, 0}};
    v.formants[0] = 450;
    v.formants[1] = 1000;
    v.formants[2] = 2400;
    v.breath = 0.35;
    v.rough = 0.6;
    v.roughHz = 32;
    v.drive = 2.5;
    v.seed = seed;
    return AnimalVoice(v);
}

}  // namespace

Buffer CreatureBite1() {
    // Snap: jaws clack twice with a dull thump of the head behind them.
    Buffer b = Thump(0.4, 150, 80, 0.02, 0.06);
    MixInto(b, Click(11, 2500), 0, 1.2);
    MixInto(b, NoiseBurst(0.2, 12, {{0, 1900}}, 1.2, 0.001, 0.035), 0, 1.4);
    MixInto(b, Click(13, 3200), Samples(0.055), 0.8);
    MixInto(b, Snarl(0.3, 120, 14), Samples(0.01), 0.45);
    return b;
}

Buffer CreatureBite2() {
    // Crunch: teeth through hide in a run of short cracks.
    Buffer b = Thump(0.45, 110, 70, 0.03, 0.08);
    const double at[] = {0, 0.04, 0.09, 0.135};
    const double centre[] = {2600, 1700, 2300, 1500};
    for (int i = 0; i < 4; ++i)
        MixInto(b, NoiseBurst(0.08, 20 + i, {{0, centre[i]}}, 1.6, 0.0008, 0.018), Samples(at[i]), 1.3 - 0.2 * i);
    MixInto(b, Snarl(0.4, 140, 25), Samples(0.02), 0.4);
    return b;
}

Buffer CreatureGrowl1() {
    VoiceSpec v;
    v.length = 1.4;
    v.pitch = {{0, 75}, {0.5, 92}, {1.4, 68}};
    v.amp = {{0, 0}, {0.15, 0.8}, {0.6, 1}, {1.1, 0.8}, {1.4, 0}};
    v.formants[0] = 380;
    v.formants[1] = 900;
    v.formants[2] = 2300;
    v.breath = 0.3;
    v.rough = 0.85;
    v.roughHz = 26;
    v.sub = 0.5;
    v.jitter = 0.5;
    v.drive = 2.5;
    v.seed = 31;
    return AnimalVoice(v);
}

Buffer CreatureGrowl2() {
    // Two rising snarls in one breath.
    VoiceSpec v;
    v.length = 1.2;
    v.pitch = {{0, 100}, {0.3, 128}, {0.5, 105}, {0.75, 130}, {1.2, 92}};
    v.amp = {{0, 0}, {0.1, 0.9}, {0.42, 0.45}, {0.6, 1}, {1.0, 0.7}, {1.2, 0}};
    v.formants[0] = 480;
    v.formants[1] = 1100;
    v.formants[2] = 2500;
    v.breath = 0.25;
    v.rough = 0.7;
    v.roughHz = 34;
    v.sub = 0.3;
    v.drive = 2;
    v.seed = 32;
    return AnimalVoice(v);
}

Buffer CreatureChase1() {
    // A roar that swells, opens its mouth and falls away.
    VoiceSpec v;
    v.length = 1.1;
    v.pitch = {{0, 130}, {0.25, 210}, {0.7, 180}, {1.1, 110}};
    v.amp = {{0, 0}, {0.08, 0.7}, {0.3, 1}, {0.8, 0.8}, {1.1, 0}};
    v.formants[0] = 650;
    v.formants[1] = 1150;
    v.formants[2] = 2700;
    v.formantCurve = {{0, 0.8}, {0.3, 1.1}, {1.1, 0.85}};
    v.breath = 0.35;
    v.rough = 0.35;
    v.roughHz = 40;
    v.sub = 0.25;
    v.drive = 3;
    v.seed = 41;
    return AnimalVoice(v);
}

Buffer CreatureChase2() {
    // Three sharp barks, each a little lower.
    Buffer b;
    for (int i = 0; i < 3; ++i) {
        VoiceSpec v;
        v.length = 0.17;
        double k = 1 - 0.06 * i;
        v.pitch = {{0, 380 * k}, {0.05, 520 * k}, {0.17, 330 * k}};
        v.amp = {{0, 0}, {0.01, 1}, {0.08, 0.8}, {0.17, 0}};
        v.formants[0] = 800;
        v.formants[1] = 1500;
        v.formants[2] = 3000;
        v.breath = 0.25;
        v.rough = 0.15;
        v.drive = 2;
        v.seed = 42 + static_cast<uint64_t>(i);
        MixInto(b, AnimalVoice(v), Samples(0.22 * i));
    }
    return b;
}

Buffer CreatureDeath1() {
    // A shaking whimper that sinks and fades.
    VoiceSpec v;
    v.length = 1.5;
    v.pitch = {{0, 520}, {0.2, 600}, {1.5, 230}};
    v.amp = {{0, 0}, {0.05, 1}, {0.5, 0.7}, {1.2, 0.3}, {1.5, 0}};
    v.formants[0] = 900;
    v.formants[1] = 1700;
    v.formants[2] = 3200;
    v.formantCurve = {{0, 1}, {1.5, 0.75}};
    v.breath = 0.35;
    v.rough = 0.1;
    v.jitter = 0.8;
    v.drive = 1.2;
    v.seed = 51;
    return AnimalVoice(v);
}

Buffer CreatureDeath2() {
    // A low groan that runs out into a last breath.
    VoiceSpec v;
    v.length = 1.7;
    v.pitch = {{0, 170}, {0.3, 150}, {1.7, 55}};
    v.amp = {{0, 0}, {0.1, 1}, {1.0, 0.6}, {1.7, 0}};
    v.formants[0] = 450;
    v.formants[1] = 950;
    v.formants[2] = 2400;
    v.formantCurve = {{0, 1}, {1.7, 0.8}};
    v.breath = 0.4;
    v.rough = 0.6;
    v.roughHz = 22;
    v.sub = 0.5;
    v.drive = 2;
    v.seed = 52;
    Buffer b = AnimalVoice(v);
    MixInto(b, NoiseBurst(0.7, 53, {{0, 900}, {0.7, 500}}, 0.8, 0.15, 0.2), Samples(1.1), 0.5);
    return b;
}

Buffer CreatureHit1() {
    // Thud of a blow on a body.
    Buffer b = Thump(0.3, 120, 50, 0.03, 0.08);
    MixInto(b, NoiseBurst(0.15, 61, {{0, 800}}, 0.7, 0.001, 0.03), 0, 0.6);
    return b;
}

Buffer CreatureHit2() {
    // Slap: a bright crack over a short knock.
    Buffer b = NoiseBurst(0.25, 62, {{0, 2500}, {0.1, 1200}}, 1.0, 0.0005, 0.025);
    MixInto(b, Thump(0.2, 220, 140, 0.02, 0.04), 0, 0.6);
    MixInto(b, Click(63, 4000), 0, 0.7);
    return b;
}

Buffer CreatureHit3() {
    // Squelch: a wet tear that slides down.
    Buffer b = NoiseBurst(0.35, 64, {{0, 2200}, {0.25, 400}}, 3, 0.003, 0.09);
    Osc wobble;
    for (double& s : b) s *= 0.7 + 0.3 * wobble.Sine(30);
    MixInto(b, Thump(0.3, 90, 60, 0.05, 0.1), 0, 0.7);
    return b;
}

}  // namespace wp::sfx
