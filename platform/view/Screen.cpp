#include "platform/view/Screen.h"

#include <algorithm>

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

}  // namespace wp
