#pragma once
// An SDL2 window with an OpenGL 3.3 core context (through libepoxy).
// Hidden windows serve headless runs: SDL_VIDEODRIVER=offscreen renders
// without any display server.

#include <string>

struct SDL_Window;

namespace wp {

struct WindowOptions {
    std::string title = "Wildpaw";
    int width = 1280;
    int height = 720;
    bool hidden = false;      // headless: no visible window
    bool fullscreen = false;  // borderless full screen on the desktop
    bool resizable = true;
    bool vsync = true;
};

class GlWindow {
public:
    GlWindow() = default;
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;
    ~GlWindow();

    // Opens the window and a GL 3.3 core context and checks what the renderer
    // needs. False with one clear sentence in `error` when this machine cannot.
    bool Open(const WindowOptions& options, std::string& error);
    void Close();
    bool IsOpen() const { return window_ != nullptr; }

    void Swap();
    void DrawableSize(int& width, int& height) const;
    // The window's size in screen units while it is not full screen.
    void SetSize(int width, int height);
    // Borderless full screen on the display the window is on, or back to a window.
    void SetFullscreen(bool fullscreen);
    SDL_Window* Handle() const { return window_; }
    // "llvmpipe (LLVM 15.0.6, 256 bits), OpenGL 4.5 (Core Profile) Mesa 22.3.6"
    const std::string& Description() const { return description_; }

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool ownsVideo_ = false;
    std::string description_;
};

}  // namespace wp
