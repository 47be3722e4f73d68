// A scripted game controller: the script's lines, and the virtual controller
// it plays into, read back through SDL's game-controller events by the SDL
// source and the default bindings, as a real pad's would be.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/PadScript.h"
#include "platform/input/SdlInputSource.h"

namespace {

using namespace wp;

std::vector<std::string> Listed(const std::vector<PadStep>& steps) {
    std::vector<std::string> out;
    for (const PadStep& s : steps) {
        char t[32];
        std::snprintf(t, sizeof t, "%.2f ", s.time);
        out.push_back(t + s.What());
    }
    return out;
}

TEST(PadScript, StepsComeInTheOrderTheyFallDue) {
    std::string error;
    auto steps = ParsePadScript(
        "# a comment line\n"
        "1 tap a          # let go 0.1 s later\n"
        "+0.05 stick left 0 1 0.5\n"
        "\n"
        "+1 hold start 0.25\n"
        "3 press dpdown\n"
        "+0 release dpdown\n"
        "+0.5 stick right -0.5 0.25\n",
        "s.pad", error);
    ASSERT_TRUE(steps) << error;
    const std::vector<std::string> want = {
        "1.00 press a",        "1.05 stick left 0 1", "1.10 release a",     "1.55 stick left 0 0",
        "2.05 press start",    "2.30 release start",  "3.00 press dpdown",  "3.00 release dpdown",
        "3.50 stick right -0.5 0.25"};
    EXPECT_EQ(Listed(*steps), want);
    EXPECT_EQ((*steps)[0].line, 2);
}

TEST(PadScript, ABadLineNamesTheFileTheLineAndWhatIsWrong) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"1 tap a\nsoon tap b", "s.pad:2: expected a time in seconds (S or +S), got \"soon\""},
        {"2 tap a\n1 tap b", "s.pad:2: the time 1 is before the line above's"},
        {"1 tap q", "s.pad:1: unknown button \"q\" (expected a, b, x, y, back, start, leftstick, rightstick, "
                    "leftshoulder, rightshoulder, dpup, dpdown, dpleft, dpright)"},
        {"1 hold a", "s.pad:1: \"hold a\" needs the seconds it is held"},
        {"1 hold a -1", "s.pad:1: expected the seconds held, 0.001 to 10000000, got \"-1\""},
        {"1 tap a 2", "s.pad:1: \"tap a\" takes nothing more"},
        {"1 stick middle 0 0", "s.pad:1: unknown stick \"middle\" (expected left or right)"},
        {"1 stick left 2 0", "s.pad:1: expected x and y from -1 to 1, got \"2 0\""},
        {"1 stick left nan 0", "s.pad:1: expected x and y from -1 to 1, got \"nan 0\""},
        {"1 stick left 0", "s.pad:1: \"stick left\" needs x and y, and may take seconds"},
        {"1 jump", "s.pad:1: unknown step \"jump\" (expected tap, hold, press, release or stick)"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParsePadScript(c.text, "s.pad", error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

// SDL with no window: the joystick and controller subsystems and their events.
struct SdlPad : ::testing::Test {
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS), 0) << SDL_GetError();
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS); }

    Scene scene;
    Input& input = scene.GetSystem<Input>();
    SdlInputSource& sdl = input.AddSource<SdlInputSource>();
    double clock = 0;
    // One frame as the desktop front end runs it: the script, SDL's events, the step.
    void Frame(PadScript& pad) {
        clock += 0.02;
        pad.PlayUntil(clock);
        SDL_Event e;
        while (SDL_PollEvent(&e)) sdl.HandleEvent(e);
        scene.Step(0.02f);
    }
};

TEST_F(SdlPad, TheScriptedControllerPlaysThroughSdlIntoTheNamedInputs) {
    std::string error;
    auto steps = ParsePadScript("0.1 stick left 0 1 0.2\n"
                                "+0 press x\n"
                                "0.5 tap start\n"
                                "0.7 stick right 1 0\n",
                                "s.pad", error);
    ASSERT_TRUE(steps) << error;
    PadScript pad(*steps);
    ASSERT_TRUE(pad.Attach(error)) << error;
    Frame(pad);  // SDL announces the controller; the source opens it
    EXPECT_EQ(input.GetAxis("Vertical"), 0);

    while (clock < 0.1) Frame(pad);
    EXPECT_NEAR(input.GetAxis("Vertical"), 1, 1e-4) << "the stick pushed up walks forward";
    EXPECT_TRUE(input.GetButtonDown("Attack")) << "X bites";
    Frame(pad);
    EXPECT_TRUE(input.GetButton("Attack"));
    EXPECT_FALSE(input.GetButtonDown("Attack"));
    while (clock < 0.31) Frame(pad);
    EXPECT_EQ(input.GetAxis("Vertical"), 0) << "back in the middle";

    bool paused = false;
    while (clock < 0.65) {
        Frame(pad);
        paused = paused || input.GetButtonDown("Pause");
    }
    EXPECT_TRUE(paused) << "Start pauses";
    EXPECT_FALSE(input.GetButton("Pause"));
    while (clock < 0.75) Frame(pad);
    EXPECT_GT(input.GetAxis("Mouse X"), 0) << "the right stick turns the camera";
    EXPECT_TRUE(pad.Finished());
}

// A frame longer than a tap: the press is seen on one frame and the release
// on the next, not lost between two polls.
TEST_F(SdlPad, ATapShorterThanAFrameIsStillPressed) {
    std::string error;
    auto steps = ParsePadScript("0.1 tap a\n", "s.pad", error);
    ASSERT_TRUE(steps) << error;
    PadScript pad(*steps);
    ASSERT_TRUE(pad.Attach(error)) << error;
    Frame(pad);
    clock = 0.5;  // one long stall past the press and the release
    Frame(pad);
    EXPECT_TRUE(input.GetButtonDown("Jump"));
    Frame(pad);
    EXPECT_FALSE(input.GetButton("Jump"));
    EXPECT_TRUE(pad.Finished());
}

}  // namespace
