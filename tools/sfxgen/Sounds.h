#pragma once
// The catalogue of generated sound clips: every clip the game plays, by its
// path under content/ ("sounds/creature/bite1.wav"), with the recipe that
// makes it. `sfxgen DIR` (and `make sounds`) writes them all as 16-bit mono
// WAV at 22050 Hz; the committed files are exactly that output, and a test
// regenerates them to keep it so. Change a recipe, run `make sounds`, commit
// the recipe and the clips together.
//
// A clip is rendered in doubles, scaled so its loudest sample sits at the
// recipe's peak level, and rounded to 16 bits. Effects start and end at
// silence; the music loops seamlessly (its end runs into its start).

#include <cstdint>
#include <string>
#include <vector>

#include "tools/sfxgen/Synth.h"

namespace wp::sfx {

struct ClipRecipe {
    std::string path;   // under the content folder
    double peak;        // loudest sample as a fraction of full scale
    bool loop;          // a music loop: no fades at the edges
    Buffer (*render)();
};

const std::vector<ClipRecipe>& Catalogue();

// The finished 16-bit samples of one clip.
std::vector<int16_t> RenderClip(const ClipRecipe& recipe);
// A canonical 44-byte-header PCM WAV file.
std::string EncodeWav(const std::vector<int16_t>& samples, int sampleRate);

// Writes every clip under `contentDir`, creating folders; false with `error`
// naming the file on failure.
bool WriteAll(const std::string& contentDir, std::string& error);

// The recipes, one group per file.
Buffer CreatureBite1();
Buffer CreatureBite2();
Buffer CreatureGrowl1();
Buffer CreatureGrowl2();
Buffer CreatureChase1();
Buffer CreatureChase2();
Buffer CreatureDeath1();
Buffer CreatureDeath2();
Buffer CreatureHit1();
Buffer CreatureHit2();
Buffer CreatureHit3();

Buffer PlayerJump();
Buffer PlayerBite1();
Buffer PlayerBite2();
Buffer PlayerBite3();
Buffer PlayerHurt1();
Buffer PlayerHurt2();
Buffer PlayerDeath();
Buffer PlayerLoss();
Buffer PlayerCollect();
Buffer PlayerLevelUp();
Buffer PlayerUpgrade();

Buffer InterfaceTab();
Buffer InterfaceStart();
Buffer QuestNew();
Buffer QuestCompleted();

// A fight loop rendered `cycles` times in a row through the same effects;
// the clip is the last cycle, which already carries the tails of the one before.
Buffer FightMusic(int which, int cycles);
Buffer Fight1();
Buffer Fight2();

// The calm loop under roaming and the menu, built like the fight loops from
// `cycles` passes of which the clip is the last.
Buffer AmbientMusic(int cycles);
Buffer Ambient();

}  // namespace wp::sfx
