#pragma once
// The desktop window as the player left it: its size, whether it was full
// screen, vsync and the frame cap, remembered between runs in a small file of its own
// beside the profile (window.json; the profile keeps only the game's keys).
//
//   {"width": 1600, "height": 900, "fullscreen": false, "vsync": true, "frameCap": 120}
//
// Windowed runs read it when the window opens and write it when the run
// ends; headless runs never touch it. What the command line says for this run
// (--size, --fullscreen, --no-vsync, --fps) wins over the file and is what is kept.
// A missing file gives the options' values; an unreadable or malformed one
// gives them too, with one line naming the file and the field, and is
// replaced at the end of the run.

#include <filesystem>
#include <string>

namespace app {

struct Options;

struct WindowSettings {
    int width = 1280, height = 720;  // pixels of the window (not full screen), 16-16384 each
    bool fullscreen = false;
    bool vsync = true;
    int frameCap = 120;  // frames per second at most, 0-1000; 0: no cap
};

inline constexpr int kMaxFrameCap = 1000;

// window.json beside the profile the options name (or the default profile).
std::filesystem::path WindowSettingsPath(const Options& options);

// Reads `path` over `out`; false with `error` (file and field named) when the
// file exists but cannot be used, and `out` is then left as it was.
bool ReadWindowSettings(const std::filesystem::path& path, WindowSettings& out, std::string& error);
bool WriteWindowSettings(const std::filesystem::path& path, const WindowSettings& settings, std::string& error);

// This run's window: the stored one, with whatever the command line set.
WindowSettings WindowForRun(const WindowSettings& stored, const Options& options);

}  // namespace app
