// wildpaw-author spawn: what the command line accepts, the errors a designer
// reads, and what a run does to the game scene (counts by factor, the same
// file for a seed, another for another).

#include <gtest/gtest.h>

#include <sstream>

#include "app/Author.h"
#include "platform/core/Files.h"

namespace {

// The path is relative, so the tests must run from the folder that holds content/. A failed read
// is recorded as a failure, but the caller still gets whatever text there is.
std::string GameSceneText() {
    std::string text, problem;
    EXPECT_TRUE(wp::ReadWholeFile("content/scenes/game.json", wp::kMaxContentFileBytes, text, problem)) << problem;
    return text;
}

TEST(Author, CommandLineErrors) {
    // Code 2 marks a command line that cannot be understood, code 1 a well-formed one whose scene
    // cannot be read. `says` is only a part of the expected message, so the wording around it may
    // change. The "nan" row matters because NaN compares false with both ends of a range and slips
    // through a test for "below 0 or above 1000".
    struct Case {
        std::vector<const char*> args;
        int code;
        const char* says;
    } cases[] = {
        {{}, 2, "usage: wildpaw-author spawn"},
        {{"place"}, 2, "usage: wildpaw-author spawn"},
        {{"spawn", "--scene", "game"}, 2, "spawn needs --seed"},
        {{"spawn", "--seed"}, 2, "--seed needs a value"},
        {{"spawn", "--seed", "x1"}, 2, "--seed: expected a whole number, got \"x1\""},
        {{"spawn", "--seed", "-3"}, 2, "--seed: expected a whole number"},
        {{"spawn", "--seed", "1", "--multiplier", "-1"}, 2, "--multiplier: expected a number from 0 to 1000"},
        {{"spawn", "--seed", "1", "--multiplier", "nan"}, 2, "--multiplier: expected a number from 0 to 1000"},
        {{"spawn", "--seed", "1", "--fast", "yes"}, 2, "unknown option --fast"},
        {{"spawn", "--seed", "1", "--scene", "nosuch"}, 1, "content/scenes/nosuch.json"},
    };
    for (const Case& c : cases) {
        std::stringstream out, err;
        // The arguments start at the command word, without a program name. In the first row the
        // count is 0 and data() may be null, so RunAuthor must look at the count first.
        EXPECT_EQ(app::RunAuthor(int(c.args.size()), c.args.data(), out, err), c.code) << err.str();
        EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
    }
}

TEST(Author, ASceneWithoutSpawnersIsRefusedByName) {
    std::string error;
    ASSERT_TRUE(app::SetUpAuthoring("content", error)) << error;
    std::string out;
    std::stringstream progress;
    app::SpawnRequest request;
    // The scene's text is passed in directly; the name is set so that the error can be checked for
    // scenes/bare.json.
    request.scene = "bare";
    EXPECT_FALSE(app::SpawnIntoSceneText(request, R"({"buildIndex": 7, "objects": [{"name": "Ground"}]})", out, error,
                                         progress));
    EXPECT_NE(error.find("scenes/bare.json: no EnemySpawner to run"), std::string::npos) << error;
    EXPECT_TRUE(out.empty());
}

TEST(Author, SpawnsTheGameSceneByFactorAndSeed) {
    std::string error;
    ASSERT_TRUE(app::SetUpAuthoring("content", error)) << error;
    const std::string scene = GameSceneText();
    // Runs the same unchanged scene text each time, so two results can differ only through the
    // seed and the factor.
    auto spawn = [&](uint64_t seed, std::optional<float> factor, std::string& progress) {
        app::SpawnRequest request;
        request.seed = seed;
        request.multiplier = factor;
        std::string out;
        std::stringstream lines;
        EXPECT_TRUE(app::SpawnIntoSceneText(request, scene, out, error, lines)) << error;
        progress = lines.str();
        return out;
    };
    std::string p1, p2, p3;
    std::string half = spawn(5, 0.5f, p1);
    // The meadow's 24 rabbits and 6 deer, halved.
    EXPECT_NE(p1.find("spawn: Meadow: 15 creatures\n"), std::string::npos) << p1;
    // The whole output is compared, so one seed must repeat every creature and its formatting, and
    // the progress lines too.
    EXPECT_EQ(spawn(5, 0.5f, p2), half);
    EXPECT_EQ(p2, p1);
    EXPECT_NE(spawn(6, 0.5f, p3), half);
    // Run again on its own output, it replaces the creatures rather than adding more.
    app::SpawnRequest again;
    again.seed = 5;
    again.multiplier = 0.5f;
    std::string twice;
    std::stringstream lines;
    // The input already holds the 15 creatures of the first run. Equal text shows that they were
    // replaced and that the factor still applies to the spawner's 30: keeping them would leave 30
    // creatures, and halving them would leave about 7.
    ASSERT_TRUE(app::SpawnIntoSceneText(again, half, twice, error, lines)) << error;
    EXPECT_EQ(twice, half);
}

}  // namespace
