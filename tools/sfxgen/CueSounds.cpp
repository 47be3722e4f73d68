// The short cues of the interface and the quests: a page tab, the start of
// the game, a stat upgrade, a new quest and a quest done. Each has its own
// shape, so the player tells them apart without looking: a tick, a call to
// set off, a step up, a horn that asks, a cadence that answers.

#include "tools/sfxgen/Instruments.h"
#include "tools/sfxgen/Sounds.h"

namespace wp::sfx {

Buffer InterfaceTab() {
    // A light wooden tick with a soft pitched knock under it: a page turning, not a reward.
    Buffer b = Pluck(NoteHz(76), 0.18, 0.5, 0.05);
    MixInto(b, Click(301, 3200), 0, 0.5);
    MixInto(b, Pluck(NoteHz(83), 0.12, 0.4, 0.035), Samples(0.03), 0.45);
    return b;
}

Buffer InterfaceStart() {
    // Setting off: a drum, then a rising call of two horns that lands on a held fifth.
    Buffer b = Taiko(60, 302);
    const double call[] = {55, 60, 62, 67};
    for (int i = 0; i < 4; ++i) MixInto(b, Brass(NoteHz(call[i]), i == 3 ? 0.8 : 0.14, 0.8), Samples(0.12 + 0.13 * i), 0.7);
    MixInto(b, Brass(NoteHz(74), 0.8, 0.6), Samples(0.51), 0.4);
    MixInto(b, Taiko(48, 303), Samples(0.51), 0.7);
    return WithRoom(b, 0.3, 0.35);
}

Buffer PlayerUpgrade() {
    // A step up: three quick plucks climbing a fourth each, a glint on the last.
    Buffer b;
    const double notes[] = {67, 72, 77};
    for (int i = 0; i < 3; ++i) MixInto(b, Pluck(NoteHz(notes[i]), 0.22, 0.7, 0.09), Samples(0.08 * i), 0.8);
    MixInto(b, Bell(NoteHz(89), 0.4, 0.2), Samples(0.16), 0.45);
    return WithRoom(b, 0.2, 0.2);
}

Buffer QuestNew() {
    // A horn that asks: up a fifth and held open, with a soft drum under it.
    Buffer b = Brass(NoteHz(58), 0.3, 0.55);
    MixInto(b, Brass(NoteHz(65), 0.75, 0.65), Samples(0.28), 1.0);
    MixInto(b, Pad(NoteHz(46), 1.0, 0.1, 0.4), 0, 0.35);
    MixInto(b, Taiko(52, 304), 0, 0.5);
    return WithRoom(b, 0.35, 0.4);
}

Buffer QuestCompleted() {
    // The answer: a cadence that comes home, rung out with bells.
    Buffer b;
    MixInto(b, Brass(NoteHz(67), 0.18, 0.85), 0, 0.8);
    MixInto(b, Brass(NoteHz(69), 0.18, 0.85), Samples(0.17), 0.8);
    MixInto(b, Brass(NoteHz(71), 0.18, 0.85), Samples(0.34), 0.8);
    for (double note : {55.0, 67.0, 72.0, 76.0}) MixInto(b, Brass(NoteHz(note), 0.9, 0.6), Samples(0.51), 0.4);
    for (int i = 0; i < 3; ++i) MixInto(b, Bell(NoteHz(79 + 5 * i), 0.8, 0.45), Samples(0.51 + 0.1 * i), 0.4);
    return WithRoom(b, 0.3, 0.4);
}

}  // namespace wp::sfx
