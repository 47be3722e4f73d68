#pragma once
// Command-line options of the wildpaw executable: one struct, filled by one
// parser from one table. The table also writes the --help text, which is the
// README's option list word for word (a test compares them), so an option is
// named, explained and range-checked in one place.
//
// A bad option or value is refused with one line naming the option, what it
// takes and what it got; nothing here touches files or the display.

#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct Options {
    // What to run.
    bool help = false;
    bool checkContent = false;  // check every content file and exit
    bool log = false;           // print debug lines too (errors always print)
    uint64_t seed = 1;          // the run's one random source
    std::string content;        // the content folder; empty: found beside the executable
    std::string profile;        // the profile file; empty: the default location
    std::string scene;          // a scene under content/scenes/ instead of the first of the build list
    std::string host = "desktop";  // host back end of advertisements and services: desktop, none or script:FILE

    // The window and the frame loop.
    bool headless = false;      // no visible window, stepped clock
    int frames = 0;             // stop after this many frames; 0: no frame limit
    float seconds = 0;          // stop after this much game time; 0: when closed (windowed), 10 s (headless)
    std::string screenshot;     // write the last frame here as PNG
    float screenshotEvery = 0;  // and a picture every this many game seconds
    std::string screenshotDir;  // into this folder (frame-000060.png, ...)
    int width = 1280;           // window size in pixels
    int height = 720;
    bool sizeGiven = false;     // --size was given, even at the usual size: it wins over the stored window
    float renderScale = 0.85f;  // 3D view size relative to the window, 0.1-1
    bool shadows = true;        // the sun's shadows (each light's own mode applies too)
    bool fullscreen = false;    // borderless full screen on the desktop
    bool vsync = true;
    int frameCap = 120;         // frames per second at most (windowed); 0: no cap
    bool overlay = false;       // start with the F3 frame-time overlay shown
    bool touch = false;         // the touch kit as on a touch screen (one brings it up by itself)
    bool printStats = false;    // print frame statistics at the end (always when headless)
    bool logTime = false;       // every log line starts with the frame and the game time

    // Files a run writes or reads.
    std::string dump;           // every scene object as JSON at the end of the run
    float dumpEvery = 0;        // and every this many game seconds; 0: at the end only
    std::string record;         // the run's input, for --replay
    std::string replay;         // a recorded run's input, played back
    std::string padScript;      // a developer's timed controller presses, played into a virtual pad (windowed)

    // The game playing itself.
    bool autoplay = false;      // from the menu on, as a player would (app/Autoplay.h)
    bool soak = false;          // and check at the end that nothing leaked or went wrong
};

// The window's size in pixels, each side.
inline constexpr int kMinWindowSide = 16;
inline constexpr int kMaxWindowSide = 16384;

// Game seconds a headless run lasts when neither --seconds nor --frames says.
inline constexpr float kHeadlessSeconds = 10;

// Parses argv; nothing, with `error` set, on an unknown option or a bad value.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
// The --help text, made from the option table.
const std::string& Usage();

}  // namespace app
