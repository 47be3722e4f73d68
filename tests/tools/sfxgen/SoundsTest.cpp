// The generated clips: the committed files are exactly what the generator
// writes, every clip loads in the engine at a sensible length and level,
// clips of one list sound different, the music loops have no seam, and the
// scenes use every clip, each moment with a clip of its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <set>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/audio/AudioClip.h"
#include "tools/sfxgen/Sounds.h"
#include "tools/sfxgen/Synth.h"

namespace {

namespace fs = std::filesystem;
using namespace wp;

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::shared_ptr<AudioClip> LoadCommitted(const std::string& path) {
    std::string error;
    auto clip = LoadAudioClip("content/" + path, error);
    EXPECT_TRUE(clip) << error;
    return clip;
}

double Rms(const std::vector<int16_t>& s, size_t from, size_t count) {
    double sum = 0;
    for (size_t i = from; i < from + count; ++i) sum += double(s[i]) * s[i];
    return count ? std::sqrt(sum / count) / 32767 : 0;
}

// RMS of the loudest tenth of a second: how loud the clip is where it is heard.
double LoudestWindowRms(const AudioClip& c) {
    size_t window = std::min<size_t>(c.samples.size(), size_t(c.sampleRate / 10));
    double best = 0;
    for (size_t at = 0; at + window <= c.samples.size(); at += window / 4) best = std::max(best, Rms(c.samples, at, window));
    return best;
}

TEST(GeneratedSounds, CommittedClipsAreTheGeneratorsOutput) {
    fs::path dir = fs::temp_directory_path() / ("wildpaw_sfxgen_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::string error;
    ASSERT_TRUE(sfx::WriteAll(dir.string(), error)) << error;
    std::vector<std::string> listed;
    for (const sfx::ClipRecipe& r : sfx::Catalogue()) {
        listed.push_back(r.path);
        std::string fresh = ReadFile(dir / r.path);
        ASSERT_FALSE(fresh.empty()) << r.path;
        EXPECT_TRUE(fresh == ReadFile(fs::path("content") / r.path))
            << "content/" << r.path << " differs from the generator's output; run `make sounds` and commit";
    }
    fs::remove_all(dir);
    // Nothing stale: every clip in the folder is one the generator makes.
    for (const auto& entry : fs::recursive_directory_iterator("content/sounds")) {
        if (!entry.is_regular_file()) continue;
        std::string rel = fs::relative(entry.path(), "content").generic_string();
        EXPECT_NE(std::find(listed.begin(), listed.end(), rel), listed.end()) << rel << " is not generated";
    }
}

TEST(GeneratedSounds, EveryClipLoadsAtASensibleLengthAndLevel) {
    size_t totalBytes = 0;
    for (const sfx::ClipRecipe& r : sfx::Catalogue()) {
        SCOPED_TRACE(r.path);
        auto clip = LoadCommitted(r.path);
        ASSERT_TRUE(clip);
        totalBytes += fs::file_size(fs::path("content") / r.path);
        EXPECT_EQ(clip->sampleRate, sfx::kSampleRate);
        EXPECT_EQ(clip->channels, 1);
        if (r.loop) {
            EXPECT_GE(clip->Length(), 8.f);
            EXPECT_LE(clip->Length(), 16.f);
        } else {
            EXPECT_GE(clip->Length(), 0.15f);
            EXPECT_LE(clip->Length(), 3.5f);
        }
        int peak = 0;
        for (int16_t s : clip->samples) peak = std::max(peak, std::abs(int(s)));
        // Loud enough to hear, never touching full scale.
        EXPECT_GE(peak, 0.5 * 32767);
        EXPECT_LE(peak, 0.95 * 32767);
        double rms = Rms(clip->samples, 0, clip->samples.size());
        EXPECT_GE(rms, 0.05);
        EXPECT_LE(rms, 0.45) << "as loud as a square wave";
        EXPECT_GE(LoudestWindowRms(*clip), 0.15);
        if (!r.loop) {
            // Effects start and end at silence, so they never click.
            EXPECT_LE(std::abs(int(clip->samples.front())), 300);
            EXPECT_LE(std::abs(int(clip->samples.back())), 300);
        }
    }
    EXPECT_LE(totalBytes, 4u << 20) << "the committed clips should stay small";
}

TEST(GeneratedSounds, ClipsOfOneListDiffer) {
    // A list is the clips of one folder whose names differ only in their number (bite1, bite2, ...).
    std::map<std::string, std::vector<std::string>> lists;
    for (const sfx::ClipRecipe& r : sfx::Catalogue()) {
        fs::path p(r.path);
        std::string stem = p.stem().string();
        while (!stem.empty() && std::isdigit(static_cast<unsigned char>(stem.back()))) stem.pop_back();
        lists[(p.parent_path() / stem).string()].push_back(r.path);
    }
    const std::pair<const char*, size_t> expected[] = {
        {"sounds/creature/bite", 2}, {"sounds/creature/growl", 2}, {"sounds/creature/chase", 2},
        {"sounds/creature/death", 2}, {"sounds/creature/hit", 3},  {"sounds/music/fight", 2},
        {"sounds/player/bite", 3},    {"sounds/player/hurt", 2},
    };
    for (auto [name, count] : expected) EXPECT_EQ(lists[name].size(), count) << name;
    for (const auto& [name, paths] : lists) {
        for (size_t i = 0; i < paths.size(); ++i) {
            for (size_t j = i + 1; j < paths.size(); ++j) {
                auto a = LoadCommitted(paths[i]), b = LoadCommitted(paths[j]);
                ASSERT_TRUE(a && b);
                size_t n = std::min(a->samples.size(), b->samples.size());
                std::vector<int16_t> diff(n);
                for (size_t k = 0; k < n; ++k) diff[k] = int16_t((int(a->samples[k]) - int(b->samples[k])) / 2);
                double level = std::max(Rms(a->samples, 0, n), Rms(b->samples, 0, n));
                // Half the difference, so 0.5 means the two are as unlike as two unrelated sounds.
                EXPECT_GE(Rms(diff, 0, n) / level, 0.35) << paths[i] << " sounds too much like " << paths[j];
            }
        }
    }
}

TEST(GeneratedSounds, MusicLoopsJoinWithoutASeam) {
    const struct {
        const char* path;
        sfx::Buffer (*passes)(int cycles);
    } loops[] = {
        {"sounds/music/fight1.wav", [](int cycles) { return sfx::FightMusic(1, cycles); }},
        {"sounds/music/fight2.wav", [](int cycles) { return sfx::FightMusic(2, cycles); }},
        {"sounds/music/ambient.wav", sfx::AmbientMusic},
    };
    for (const auto& loop : loops) {
        SCOPED_TRACE(loop.path);
        // The loop is taken from a second pass; a third pass must repeat it exactly,
        // so the clip's end runs into its start as the music itself would.
        sfx::Buffer two = loop.passes(2), three = loop.passes(3);
        ASSERT_EQ(two.size(), three.size());
        double worst = 0;
        for (size_t i = 0; i < two.size(); ++i) worst = std::max(worst, std::abs(two[i] - three[i]));
        EXPECT_LT(worst, 1e-6);

        auto clip = LoadCommitted(loop.path);
        ASSERT_TRUE(clip);
        const auto& s = clip->samples;
        std::vector<int> steps;
        for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(int(s[i]) - int(s[i - 1])));
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
        int typical = steps[steps.size() * 99 / 100];
        EXPECT_LE(std::abs(int(s.front()) - int(s.back())), typical) << "a jump where the loop wraps";
    }
}

// Sharp rises in loudness a second: 20 ms windows louder than 1.8 times the one before.
double OnsetsPerSecond(const AudioClip& c) {
    const size_t window = size_t(c.sampleRate / 50);
    int onsets = 0;
    double before = 0;
    for (size_t at = 0; at + window <= c.samples.size(); at += window) {
        double now = Rms(c.samples, at, window);
        if (before > 0.01 && now > 1.8 * before) ++onsets;
        before = now;
    }
    return onsets / c.Length();
}

// The roaming loop must not sound like a fight: it swells, it never strikes.
TEST(GeneratedSounds, TheAmbientLoopIsCalmBesideTheFightMusic) {
    auto ambient = LoadCommitted("sounds/music/ambient.wav");
    ASSERT_TRUE(ambient);
    EXPECT_LT(OnsetsPerSecond(*ambient), 0.5);
    for (const char* fight : {"sounds/music/fight1.wav", "sounds/music/fight2.wav"}) {
        auto clip = LoadCommitted(fight);
        ASSERT_TRUE(clip);
        EXPECT_GT(OnsetsPerSecond(*clip), 2.0) << fight;
    }
}

// Every sound a scene or template names, with the field that names it.
void CollectSounds(const nlohmann::json& j, const std::string& field, std::multimap<std::string, std::string>& out) {
    if (j.is_string()) {
        const std::string& v = j.get_ref<const std::string&>();
        if (v.rfind("sounds/", 0) == 0) out.emplace(field, v);
    } else if (j.is_array()) {
        for (const auto& e : j) CollectSounds(e, field, out);
    } else if (j.is_object()) {
        for (const auto& [k, v] : j.items()) CollectSounds(v, k, out);
    }
}

TEST(GeneratedSounds, TheScenesUseEveryClipAndEachMomentHasItsOwn) {
    std::multimap<std::string, std::string> used;  // field -> clip
    for (const auto& entry : fs::recursive_directory_iterator("content")) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        CollectSounds(nlohmann::json::parse(ReadFile(entry.path())), "", used);
    }
    std::set<std::string> generated, named;
    for (const sfx::ClipRecipe& r : sfx::Catalogue()) generated.insert(r.path);
    for (const auto& [field, clip] : used) {
        named.insert(clip);
        EXPECT_TRUE(generated.count(clip)) << field << " names " << clip << ", which the generator does not make";
    }
    for (const std::string& clip : generated) EXPECT_TRUE(named.count(clip)) << clip << " is made but never played";

    // The moments that play one clip each: a player must tell a page tab from a
    // pick-up, a new quest from a finished one, the start from a level-up.
    const char* const moments[] = {"jumpSound",      "looseSound",     "collectSound", "levelUpSound", "upgradeSound",
                                   "completedSound", "newSound",       "tabSound",     "startSound"};
    std::map<std::string, std::string> clipOf;
    for (const char* moment : moments) {
        auto [from, to] = used.equal_range(moment);
        ASSERT_NE(from, to) << moment << " has no clip";
        for (auto it = from; it != to; ++it) {
            auto [known, fresh] = clipOf.emplace(it->second, moment);
            EXPECT_TRUE(fresh || known->second == moment)
                << moment << " plays " << it->second << ", the clip of " << known->second;
        }
    }
    // The fight music and the calm loop are never swapped or shared.
    auto [from, to] = used.equal_range("fightMusics");
    ASSERT_NE(from, to);
    for (auto it = from; it != to; ++it) EXPECT_EQ(it->second.rfind("sounds/music/fight", 0), 0u) << it->second;
    for (const auto& [field, clip] : used)
        if (clip == "sounds/music/ambient.wav") {
            EXPECT_EQ(field, "clip") << "the calm loop plays from its own source";
        }
}

TEST(GeneratedSounds, MathMatchesTheLibraryWithinRounding) {
    for (double x = -7; x <= 7; x += 0.0137) {
        EXPECT_NEAR(sfx::SinCycles(x), std::sin(2 * sfx::kPi * x), 1e-10) << x;
        EXPECT_NEAR(sfx::Cos(x), std::cos(x), 1e-10) << x;
        EXPECT_NEAR(sfx::Exp(x * 5) / std::exp(x * 5), 1, 1e-12) << x;
        EXPECT_NEAR(sfx::Tanh(x), std::tanh(x), 1e-12) << x;
    }
    EXPECT_NEAR(sfx::NoteHz(69), 440, 1e-9);
    EXPECT_NEAR(sfx::NoteHz(57), 220, 1e-9);
    // The same seed gives the same stream; another seed another one.
    sfx::Rng a(5), b(5), c(6);
    for (int i = 0; i < 100; ++i) {
        uint64_t va = a.Next();
        EXPECT_EQ(va, b.Next());
        EXPECT_NE(va, c.Next());
    }
}

}  // namespace
