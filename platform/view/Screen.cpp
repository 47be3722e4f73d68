#include "platform/view/Screen.h"

#include <algorithm>

#include "platform/core/Fields.h"

namespace wp {

void Screen::SetResolution(int width, int height, bool fullscreen) {
    requestedWidth_ = std::clamp(width, kMinSide, kMaxSide);
    requestedHeight_ = std::clamp(height, kMinSide, kMaxSide);
    fullscreen_ = fullscreen;
    ++version_;
}

void Screen::SetFullscreen(bool fullscreen) {
    fullscreen_ = fullscreen;
    ++version_;
}

void Screen::SetRenderScale(float scale) {
    // NaN would pass a clamp unchanged; it means nothing, so it keeps the current scale.
    if (scale == scale) renderScale_ = std::clamp(scale, kMinRenderScale, kMaxRenderScale);
    ++version_;
}

void Screen::SetSize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
}

// Only what the game reads back counts: a size or request it only writes does not decide the next frame.
// The game reads a missing screen as this first state, so in that state it adds nothing.
void Screen::VisitState(FieldVisitor& v) const {
    if (focused_ && !touch_ && !quit_) return;
    bool focused = focused_, touch = touch_, quit = quit_;
    v.Value("focused", focused);
    v.Value("touchScreen", touch);
    v.Value("quitRequested", quit);
}

}  // namespace wp
