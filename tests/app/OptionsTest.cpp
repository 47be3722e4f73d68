// The executable's options: one table read into one struct, each value
// range-checked, and the --help text that the README repeats word for word.

#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "app/Options.h"

namespace {

// Command lines are given as lists of words to one helper, which puts a program name in front, as
// main receives it, and hands app::ParseOptions pointers into its own copy of the strings. The
// tests look at the struct that comes back, or at the error text when none does. The last two
// tests start from app::Usage() instead: each option line of the help is turned into arguments
// that must parse, and a block of README.md must equal the whole text.
std::optional<app::Options> Parse(std::vector<std::string> args, std::string& error) {
    args.insert(args.begin(), "wildpaw");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return app::ParseOptions(int(argv.size()), argv.data(), error);
}

TEST(Options, DefaultsWithoutArguments) {
    std::string error;
    auto o = Parse({}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_FALSE(o->headless);
    EXPECT_EQ(o->seed, 1u);
    EXPECT_EQ(o->width, 1280);
    EXPECT_EQ(o->height, 720);
    EXPECT_FLOAT_EQ(o->renderScale, 0.85f);
    EXPECT_EQ(o->frameCap, 120);
    // Zero frames or seconds can be told from a value the user gave, because the parser refuses 0
    // for both options.
    EXPECT_EQ(o->frames, 0);
    EXPECT_EQ(o->seconds, 0);
    EXPECT_TRUE(o->content.empty());  // found beside the executable
    EXPECT_TRUE(o->shadows);
    EXPECT_TRUE(o->vsync);
}

TEST(Options, EveryOptionReachesTheStruct) {
    struct Case {
        std::vector<std::string> args;
        // Each row's lambda has its own type; std::function gives them a common one so that they
        // fit in one array.
        std::function<bool(const app::Options&)> check;
    };
    // Several rows sit on the edge of a range: 16 and 16384 for a side, 0.1 and 1 for the scale,
    // and the largest unsigned 64-bit number for the seed. Options that are refused alone, such as
    // --dump-every and --soak, come with the one they need.
    const Case cases[] = {
        {{"--headless"}, [](auto& o) { return o.headless; }},
        {{"--frames", "30"}, [](auto& o) { return o.frames == 30; }},
        {{"--seconds", "2.5"}, [](auto& o) { return o.seconds == 2.5f; }},
        {{"--screenshot", "shot.png"}, [](auto& o) { return o.screenshot == "shot.png"; }},
        {{"--size", "320x200"}, [](auto& o) { return o.width == 320 && o.height == 200; }},
        {{"--size", "16x16384"}, [](auto& o) { return o.width == 16 && o.height == 16384; }},
        {{"--render-scale", "0.1"}, [](auto& o) { return o.renderScale == 0.1f; }},
        {{"--render-scale", "1"}, [](auto& o) { return o.renderScale == 1.0f; }},
        {{"--shadows", "off"}, [](auto& o) { return !o.shadows; }},
        {{"--fullscreen"}, [](auto& o) { return o.fullscreen; }},
        {{"--no-vsync"}, [](auto& o) { return !o.vsync; }},
        {{"--fps", "0"}, [](auto& o) { return o.frameCap == 0; }},
        {{"--overlay"}, [](auto& o) { return o.overlay; }},
        {{"--touch"}, [](auto& o) { return o.touch; }},
        {{"--stats"}, [](auto& o) { return o.printStats; }},
        {{"--seed", "18446744073709551615"}, [](auto& o) { return o.seed == 18446744073709551615ull; }},
        {{"--scene", "game"}, [](auto& o) { return o.scene == "game"; }},
        {{"--profile", "/tmp/p.db"}, [](auto& o) { return o.profile == "/tmp/p.db"; }},
        {{"--content", "../content"}, [](auto& o) { return o.content == "../content"; }},
        {{"--check-content"}, [](auto& o) { return o.checkContent; }},
        {{"--dump", "d.jsonl", "--dump-every", "0.5"}, [](auto& o) { return o.dump == "d.jsonl" && o.dumpEvery == 0.5f; }},
        {{"--record", "run.rec"}, [](auto& o) { return o.record == "run.rec"; }},
        {{"--replay", "run.rec"}, [](auto& o) { return o.replay == "run.rec"; }},
        {{"--host", "none"}, [](auto& o) { return o.host == "none"; }},
        {{"--host", "script:answers.json"}, [](auto& o) { return o.host == "script:answers.json"; }},
        {{"--screenshot-every", "2.5", "shots"},
         [](auto& o) { return o.screenshotEvery == 2.5f && o.screenshotDir == "shots"; }},
        {{"--log"}, [](auto& o) { return o.log; }},
        {{"--log-time"}, [](auto& o) { return o.logTime; }},
        {{"--autoplay", "--soak"}, [](auto& o) { return o.autoplay && o.soak; }},
        {{"-h"}, [](auto& o) { return o.help; }},
        {{"--help"}, [](auto& o) { return o.help; }},
        {{"--frames", "5", "--frames", "7"}, [](auto& o) { return o.frames == 7; }},  // the last one counts
    };
    for (const Case& c : cases) {
        std::string error;
        auto o = Parse(c.args, error);
        // ASSERT ends the test here on a failed parse, because the next line reads the optional,
        // which must not be empty.
        ASSERT_TRUE(o) << c.args[0] << ": " << error;
        EXPECT_TRUE(c.check(*o)) << c.args[0];
    }
}

TEST(Options, BadInputIsRefusedWithAReason) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const std::string size = "--size: expected WIDTHxHEIGHT, each 16 to 16384, such as 1280x720, got ";
    const std::string seconds = "--seconds: expected seconds from 0.001 to 10000000, got ";
    // Rows just outside a range, such as 15x200, pair with accepted ones above.
    // 18446744073709551616 is one more than 64 bits hold and must not wrap round to 0. "nan"
    // compares false with both limits, so a test for "too small or too large" alone would let it
    // through. Values such as "2s" show that the whole word has to be a number. The last rows use
    // options that are valid alone but clash or lack a partner.
    const Case cases[] = {
        {{"--fly"}, "unknown option --fly"},
        {{"--profile"}, "--profile needs a value"},
        {{"--frames"}, "--frames needs a value"},
        {{"--seed", "many"}, "--seed: expected a whole number from 0 to 18446744073709551615, got \"many\""},
        {{"--seed", "-3"}, "--seed: expected a whole number from 0 to 18446744073709551615, got \"-3\""},
        {{"--seed", "18446744073709551616"},
         "--seed: expected a whole number from 0 to 18446744073709551615, got \"18446744073709551616\""},
        {{"--size", "320x200junk"}, size + "\"320x200junk\""},
        {{"--size", "320"}, size + "\"320\""},
        {{"--size", "15x200"}, size + "\"15x200\""},
        {{"--size", "320x16385"}, size + "\"320x16385\""},
        {{"--size", " 320x200"}, size + "\" 320x200\""},
        {{"--size", "x"}, size + "\"x\""},
        {{"--frames", "0"}, "--frames: expected a whole number from 1 to 100000000, got \"0\""},
        {{"--frames", "3.5"}, "--frames: expected a whole number from 1 to 100000000, got \"3.5\""},
        {{"--fps", "1001"}, "--fps: expected a whole number from 0 to 1000, got \"1001\""},
        {{"--seconds", "0"}, seconds + "\"0\""},
        {{"--seconds", "nan"}, seconds + "\"nan\""},
        {{"--seconds", "inf"}, seconds + "\"inf\""},
        {{"--seconds", "2s"}, seconds + "\"2s\""},
        {{"--dump-every", "-1"}, "--dump-every: expected seconds from 0.001 to 10000000, got \"-1\""},
        {{"--render-scale", "1.5"}, "--render-scale: expected a scale from 0.1 to 1, got \"1.5\""},
        {{"--render-scale", "0.05"}, "--render-scale: expected a scale from 0.1 to 1, got \"0.05\""},
        {{"--shadows", "soft"}, "--shadows: expected on or off, got \"soft\""},
        {{"--host", "android"}, "--host: expected desktop, none or script:FILE, got \"android\""},
        {{"--host", "script:"}, "--host: expected desktop, none or script:FILE, got \"script:\""},
        {{"--screenshot-every", "1"}, "--screenshot-every needs a second value"},
        {{"--screenshot-every", "0", "shots"},
         "--screenshot-every: expected seconds from 0.001 to 10000000, got \"0\""},
        {{"--replay", "r", "--screenshot-every", "1", "shots"}, "--screenshot-every draws, and a replay never does"},
        {{"--content", ""}, "--content: expected a folder name, got \"\""},
        {{"--profile", ""}, "--profile: expected a file name, got \"\""},
        {{"--screenshot", "a\nb.png"}, "--screenshot: expected a file name, got \"a\nb.png\""},
        {{"--profile", "--log"}, "--profile: expected a file name, got \"--log\""},  // a forgotten value
        {{"--scene", ""}, "--scene: expected a scene name such as game, got \"\""},
        {{"--scene", "../secret"}, "--scene: expected a scene name such as game, got \"../secret\""},
        {{"--dump-every", "1"}, "--dump-every needs --dump FILE"},
        {{"--soak"}, "--soak checks an --autoplay run"},
        {{"--autoplay", "--scene", "game"}, "--autoplay starts at the menu and plays by itself, without --replay or --scene"},
        {{"--autoplay", "--replay", "r"}, "--autoplay starts at the menu and plays by itself, without --replay or --scene"},
        {{"--pad-script", "s.pad", "--headless"}, "--pad-script drives a window's game, not with --headless, --autoplay or --replay"},
        {{"--pad-script", "s.pad", "--autoplay"}, "--pad-script drives a window's game, not with --headless, --autoplay or --replay"},
        {{"--pad-script", "s.pad", "--replay", "r"}, "--pad-script drives a window's game, not with --headless, --autoplay or --replay"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Parse(c.args, error)) << c.args[0];
        // The whole text is compared, so a change to a message or a range in the parser needs the
        // same change in the table.
        EXPECT_EQ(error, c.error);
    }
}

// Every option with a value says in --help what it takes: a range, a choice or a kind of name.
TEST(Options, UsageListsEveryOptionWithItsRange) {
    const std::string& usage = app::Usage();
    std::istringstream lines(usage);
    std::string line;
    // The heading is taken off first, so the loop below sees only option lines.
    std::getline(lines, line);
    EXPECT_EQ(line, "usage: wildpaw [options]");
    int options = 0;
    while (std::getline(lines, line)) {
        ++options;
        // The help text starts at column 28, so 29 characters mean it is not empty. ASSERT is
        // needed because substr throws when it starts past the end of a line.
        ASSERT_GE(line.size(), 29u) << line;
        EXPECT_EQ(line.substr(0, 4), "  --") << line;
        std::string name = line.substr(2, line.find(' ', 2) - 2);
        // The value fills the columns from one space after the name up to column 28. For --size
        // the name has 6 characters, so this takes 19 from column 9. A name longer than 25
        // characters would make the unsigned length wrap round.
        std::string value = line.substr(3 + name.size(), 25 - name.size());
        // For an option without a value the field is all spaces: the search gives npos, adding 1
        // makes it 0, and the erase leaves an empty string.
        value.erase(value.find_last_not_of(' ') + 1);
        const std::string help = line.substr(28);
        // These kinds must show a digit in their help, as a range does. The sample value 1 used
        // for them below lies inside the ranges for frames, fps, seconds, seed and scale alike.
        const bool numeric = value == "N" || value == "S" || value == "F" || value == "WxH" || value == "S DIR";
        if (numeric) {
            EXPECT_NE(help.find_first_of("0123456789"), std::string::npos) << line;
        }
        // The option parses, with a value in its range when it takes one.
        std::vector<std::string> args{name};
        // A choice "a|b" takes its first word.
        if (value == "S DIR") args.insert(args.end(), {"1", "shots"});
        else if (value == "HOST") args.push_back("none");
        else if (!value.empty()) args.push_back(value == "WxH" ? "64x64" : value.find('|') != std::string::npos ? value.substr(0, value.find('|')) : numeric ? "1" : "x");
        // The parser refuses these two options without their partner. The partner goes in front so
        // that the option and its own value stay next to each other.
        if (name == "--dump-every") args.insert(args.begin(), {"--dump", "d"});
        if (name == "--soak") args.insert(args.begin(), "--autoplay");
        std::string error;
        EXPECT_TRUE(Parse(args, error)) << line << ": " << error;
    }
    // Without this count, a help text with no option lines would pass, as the loop would have
    // checked nothing.
    EXPECT_GE(options, 20);
}

// The README's option list is the --help text, so neither can leave an option out.
TEST(Options, ReadmeListsTheOptionsAsHelpPrintsThem) {
    std::ifstream in("README.md");
    ASSERT_TRUE(in) << "run from the repository root";
    std::string line, block;
    bool inSection = false, inBlock = false, found = false;
    while (std::getline(in, line)) {
        // Each second-level heading turns the section on or off. A "### " heading does not match,
        // since its third character is not a space, so it leaves the section as it is.
        if (line.rfind("## ", 0) == 0) inSection = line == "## Command-line options";
        if (!inSection) continue;
        // This matches the start of the line only, so an opening fence with a language name counts
        // too. The first fence starts the block and the second ends the search.
        if (line.rfind("```", 0) == 0) {
            if (inBlock) {
                found = true;
                break;
            }
            inBlock = true;
            continue;
        }
        // getline removes the line end, so it is put back to match the help text exactly.
        if (inBlock) block += line + "\n";
    }
    // A missing section and a block that is not closed both end up here, with found still false.
    ASSERT_TRUE(found) << "README.md needs a ``` block under \"## Command-line options\"";
    EXPECT_EQ(block, app::Usage()) << "paste the output of wildpaw --help into README.md";
}

}  // namespace
