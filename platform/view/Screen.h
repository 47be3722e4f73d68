#pragma once
// The screen as the game sees it: the resolution and render scale it asks
// for, and the size the output really has. Game code (the graphics settings)
// writes requests; the front end reads them each frame, applies them to the
// window and the renderer, and writes back the output's size in pixels. So
// data goes game -> scene state -> front end -> renderer; the renderer never
// writes here and the game never reaches the window.
//
// A request stands until the next one; Version() changes with every request,
// so the front end applies each one once. Reached with scene.GetSystem<Screen>().

#include <cstdint>

#include "platform/core/SceneSystem.h"

namespace wp {

class Scene;

class Screen : public SceneSystem {
public:
    static constexpr int kMinSide = 16, kMaxSide = 16384;  // pixels
    static constexpr float kMinRenderScale = 0.1f, kMaxRenderScale = 1;

    explicit Screen(Scene&) {}

    // Requests, from game code. A window of width x height pixels (each side
    // clamped to 16-16384); full screen covers the whole display, and the size
    // is what the window returns to when it leaves full screen.
    void SetResolution(int width, int height, bool fullscreen);
    void SetFullscreen(bool fullscreen);
    // The 3D view's size relative to the output, clamped to 0.1-1; the
    // interface is always drawn at the output's full size.
    void SetRenderScale(float scale);

    int RequestedWidth() const { return requestedWidth_; }
    int RequestedHeight() const { return requestedHeight_; }
    bool Fullscreen() const { return fullscreen_; }
    float RenderScale() const { return renderScale_; }
    uint64_t Version() const { return version_; }

    // The output's size in pixels, written by the front end before each frame
    // (in full screen, the display's). Until then, the requested size.
    void SetSize(int width, int height);
    int Width() const { return width_ > 0 ? width_ : requestedWidth_; }
    int Height() const { return height_ > 0 ? height_ : requestedHeight_; }

    // Whether the window has the player's attention (focused and not
    // minimised), written by the front end: the game pauses itself without it.
    void SetFocused(bool focused) { focused_ = focused; }
    bool Focused() const { return focused_; }
    // Whether the player plays by touch (a touch screen, or asked for): the
    // game then shows its on-screen controls and leaves the camera and the
    // aim to the fingers. Written by the front end before the first frame.
    void SetTouchScreen(bool touch) { touch_ = touch; }
    bool TouchScreen() const { return touch_; }
    // The game asks the front end to close the window (the pause's Quit).
    void RequestQuit() { quit_ = true; }
    bool QuitRequested() const { return quit_; }

    void VisitState(FieldVisitor& v) const override;

private:
    int requestedWidth_ = 1280, requestedHeight_ = 720;
    bool fullscreen_ = false;
    float renderScale_ = 1;
    int width_ = 0, height_ = 0;
    uint64_t version_ = 0;
    bool focused_ = true, touch_ = false, quit_ = false;
};

}  // namespace wp
