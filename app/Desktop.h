#pragma once
// The desktop front end: opens the window, feeds SDL events to the scene's
// input and interface, steps the scene, renders every frame, writes the
// screenshot and prints frame statistics.
//
// Headless runs step a fixed 1/60 s per frame and stop after 10 s of game time
// unless --frames or --seconds says otherwise; they open no window and draw
// nothing, unless a picture is asked for: then a hidden window draws the last
// frame (--screenshot) and one frame every S game seconds (--screenshot-every).
// Windowed runs follow the real clock until the window closes or a limit is
// reached. Sound goes to the default device in windowed runs only; without
// one, one line says so.
//
// What the game asks of the Screen (resolution, full screen, render scale)
// is applied before each frame, and the output's size in pixels goes back
// into it; the renderer gets the render scale from here.
//
// It reads the options and the scene; it never decides anything for the game.

#include <span>
#include <string>

namespace wp {
class Scene;
}

namespace app {

struct Options;

// The longest step a windowed frame takes: a longer stall counts as this much.
inline constexpr float kLongestFrame = 0.1f;

// Something that follows a run frame by frame: the scene dump, the input
// recorder and replayer.
class RunObserver {
public:
    virtual ~RunObserver() = default;
    // Before the frame's step (scripted input goes in here).
    virtual void BeforeFrame(wp::Scene&) {}
    // After the frame was stepped and drawn.
    virtual void AfterFrame(wp::Scene&) {}
    // At the end of the run; false with `error` when what it writes failed.
    virtual bool Finish(wp::Scene&, std::string& error) {
        (void)error;
        return true;
    }
};

// Decides whether this run can have a window. When the options ask for one
// and there is no display, or the display cannot be reached, it says so in
// one line and makes the run headless. Call before the scene is built.
void SettleHeadless(Options& options);

// The options' window size, full screen, render scale and touch kit as the scene's
// Screen (platform/view/Screen.h) starts: call before the scene is built, so
// what the game asks for while it loads wins. RunDesktop calls it when the
// scene has no Screen yet.
void StartScreen(wp::Scene& scene, const Options& options);

// Frames per second at most: the player's cap (0: none) while the window has
// the player's attention, 15 at most while it is in the background.
int FrameCapFor(int cap, bool attended);

// Runs until the window closes or the frame / time limit is reached.
// Returns the process exit code: 0 on success, 2 when no GL 3.3 context can
// be had or the --pad-script file cannot be played (one clear message on
// stderr), 3 when the screenshot or an
// observer's file cannot be written.
int RunDesktop(wp::Scene& scene, const Options& options, std::span<RunObserver* const> observers = {});

}  // namespace app
