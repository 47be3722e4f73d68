#pragma once
// The desktop front end: opens the window (or a hidden one for headless runs),
// steps the scene, renders every frame, writes screenshots and prints frame
// statistics. The app's main() parses its arguments into DesktopOptions and
// calls RunDesktop.

#include <string>

namespace wp {

class Scene;

struct DesktopOptions {
    bool headless = false;     // no visible window, stepped clock (1 / stepRate per frame)
    int frames = 0;            // stop after this many frames; 0: until closed (windowed) or `seconds` (headless)
    float seconds = 10;        // headless runs stop after this much game time when frames is 0
    float stepRate = 60;       // headless frames per game second
    std::string screenshot;    // write the last frame here as PNG
    int width = 1280;          // window (output) size in pixels
    int height = 720;
    float renderScale = 0.85f; // 3D view size relative to the window, 0.1-1
    bool shadows = true;
    bool fullscreen = false;   // borderless full screen on the desktop
    bool vsync = true;
    int frameCap = 120;        // frames per second at most (windowed), 0: no cap
    int unfocusedCap = 15;     // frames per second while the window is not focused
    bool overlay = false;      // start with the F3 frame-time overlay shown
    bool printStats = false;   // print frame statistics at the end (always in headless runs)
};

// Reads --headless, --frames N, --seconds S, --screenshot PATH, --size WxH,
// --render-scale F, --shadows on|off, --fullscreen, --no-vsync, --fps N,
// --overlay, --stats. Unknown arguments are left to the caller; a bad value
// fills `error` and returns false.
bool ParseDesktopArgs(int argc, char** argv, DesktopOptions& options, std::string& error);

// Runs until the window closes or the frame / time limit is reached.
// Returns the process exit code: 0 on success, 2 when no GL 3.3 context can
// be had (one clear message on stderr), 3 when the screenshot cannot be written.
int RunDesktop(Scene& scene, const DesktopOptions& options);

}  // namespace wp
