/*
 * Turns recipes into files: WriteAll walks the Catalogue in order, RenderClip renders and scales
 * each clip, and EncodeWav wraps the samples in a header as one string of bytes. The table is the
 * only lasting state and is constant, so a clip's bytes depend on its recipe and the sample rate
 * alone.
 */
#include "tools/sfxgen/Sounds.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace wp::sfx {

// Built on the first call and shared by reference afterwards. Each peak applies to the clip's own
// loudest sample, so a recipe's internal gains do not set its final loudness.
const std::vector<ClipRecipe>& Catalogue() {
    static const std::vector<ClipRecipe> clips = {
        {"sounds/creature/bite1.wav", 0.89, false, CreatureBite1},
        {"sounds/creature/bite2.wav", 0.89, false, CreatureBite2},
        {"sounds/creature/growl1.wav", 0.89, false, CreatureGrowl1},
        {"sounds/creature/growl2.wav", 0.89, false, CreatureGrowl2},
        {"sounds/creature/chase1.wav", 0.89, false, CreatureChase1},
        {"sounds/creature/chase2.wav", 0.89, false, CreatureChase2},
        {"sounds/creature/death1.wav", 0.89, false, CreatureDeath1},
        {"sounds/creature/death2.wav", 0.89, false, CreatureDeath2},
        {"sounds/creature/hit1.wav", 0.89, false, CreatureHit1},
        {"sounds/creature/hit2.wav", 0.89, false, CreatureHit2},
        {"sounds/creature/hit3.wav", 0.89, false, CreatureHit3},
        // The music sits under the effects; the fade-ins raise the source to full volume.
        {"sounds/music/fight1.wav", 0.7, true, Fight1},
        {"sounds/music/fight2.wav", 0.7, true, Fight2},
        // Under everything while roaming and in the menu; its source plays it softer still.
        {"sounds/music/ambient.wav", 0.6, true, Ambient},
        {"sounds/player/jump.wav", 0.89, false, PlayerJump},
        {"sounds/player/bite1.wav", 0.89, false, PlayerBite1},
        {"sounds/player/bite2.wav", 0.89, false, PlayerBite2},
        {"sounds/player/bite3.wav", 0.89, false, PlayerBite3},
        {"sounds/player/hurt1.wav", 0.89, false, PlayerHurt1},
        {"sounds/player/hurt2.wav", 0.89, false, PlayerHurt2},
        {"sounds/player/death.wav", 0.89, false, PlayerDeath},
        {"sounds/player/loss.wav", 0.8, false, PlayerLoss},
        {"sounds/player/collect.wav", 0.8, false, PlayerCollect},
        {"sounds/player/levelup.wav", 0.8, false, PlayerLevelUp},
        {"sounds/player/upgrade.wav", 0.8, false, PlayerUpgrade},
        {"sounds/interface/tab.wav", 0.7, false, InterfaceTab},
        {"sounds/interface/start.wav", 0.8, false, InterfaceStart},
        {"sounds/quest/new.wav", 0.8, false, QuestNew},
        {"sounds/quest/completed.wav", 0.8, false, QuestCompleted},
    };
    return clips;
}

std::vector<int16_t> RenderClip(const ClipRecipe& recipe) {
    Buffer b = recipe.render();
    // Fades come before the peak is measured, as they may lower the loudest sample. A loop skips
    // them because they would leave a dip at its seam.
    if (!recipe.loop) FadeEdges(b, 0.002, 0.01);
    double loudest = 0;
    for (double s : b) loudest = std::max(loudest, std::abs(s));
    // A silent clip gets gain 0 instead of a division by zero.
    double gain = loudest > 0 ? recipe.peak / loudest : 0;
    std::vector<int16_t> out(b.size());
    for (size_t i = 0; i < b.size(); ++i) {
        // With a peak of 0.89, the loudest positive sample becomes 29162.63 and is stored as
        // 29163. Scaling by 32767 keeps both signs within int16_t.
        double v = std::clamp(b[i] * gain, -1.0, 1.0) * 32767;
        out[i] = static_cast<int16_t>(std::floor(v + 0.5));
    }
    return out;
}

namespace {
// Shifting out the low byte first gives the little-endian order WAV needs, whatever the host's own
// order.
void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}
}  // namespace

std::string EncodeWav(const std::vector<int16_t>& samples, int sampleRate) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::string s;
    s.reserve(44 + dataBytes);
    s += "RIFF";
    // Counts what follows this field: the 44-byte header less its first 8 bytes, plus the data.
    // The sum must fit in 32 bits.
    Put32(s, 36 + dataBytes);
    s += "WAVEfmt ";
    Put32(s, 16);
    Put16(s, 1);  // PCM
    Put16(s, 1);  // mono
    Put32(s, static_cast<uint32_t>(sampleRate));
    // Bytes per second: 22050 frames of 2 bytes make 44100.
    Put32(s, static_cast<uint32_t>(sampleRate) * 2);
    Put16(s, 2);   // bytes per frame
    Put16(s, 16);  // bits
    s += "data";
    Put32(s, dataBytes);
    for (int16_t v : samples) Put16(s, static_cast<uint16_t>(v));
    return s;
}

// Stops at the first failure, leaving clips already written in place; `error` is set only then.
bool WriteAll(const std::string& contentDir, std::string& error) {
    namespace fs = std::filesystem;
    for (const ClipRecipe& r : Catalogue()) {
        fs::path file = fs::path(contentDir) / r.path;
        std::error_code ec;
        // The error_code form reports failure without throwing, and a folder that already exists
        // is no error.
        fs::create_directories(file.parent_path(), ec);
        if (ec) {
            error = file.parent_path().string() + ": cannot create the folder: " + ec.message();
            return false;
        }
        // Rendered before the file is opened, since opening truncates the old clip.
        std::string bytes = EncodeWav(RenderClip(r), kSampleRate);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // A failed open leaves the stream in a failed state, so this test catches that too.
        if (!out) {
            error = file.string() + ": cannot write the file";
            return false;
        }
    }
    return true;
}

}  // namespace wp::sfx
