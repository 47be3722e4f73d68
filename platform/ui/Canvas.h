#pragma once
// A canvas: the root of a tree of widgets.
//
// Screen space: the canvas covers the screen. Widgets are laid out in canvas
// units scaled to the reference resolution: the scale factor is a blend
// (geometric, by `matchWidthOrHeight`, 0 = width, 1 = height) of
// screen/reference in width and in height, times the players' UI-scale
// setting (UISystem::SetUIScale). Higher `sortOrder` draws on top and gets
// pointer events first.
//
// World space: the canvas is a rectangle in the 3D world (its UIRect's
// sizeDelta, in its own transform's units), placed by its transform; widgets
// under it are placed by their transforms, which the layout keeps in step
// with their anchored rectangles (health bars and floating texts).

#include <span>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace wp {

enum class RenderMode { ScreenSpace, WorldSpace };
std::span<const char* const> EnumNames(RenderMode);

class Canvas : public Component {
    WP_COMPONENT(Canvas)

    RenderMode renderMode = RenderMode::ScreenSpace;
    vec2 referenceResolution{800, 600};  // pixels the layout is made for
    float matchWidthOrHeight = 0.5f;     // scale by the width (0), the height (1) or between
    int sortOrder = 0;
    // World space: glyph pixels per canvas unit (texts look sharp close up).
    float worldPixelsPerUnit = 4;

    static void Describe(TypeBuilder<Canvas>& t);

    // Canvas units → screen pixels, from the last layout (1 for world space).
    float ScaleFactor() const { return scaleFactor_; }
    // Scale factor for a screen size, before the UI-scale setting.
    float ScaleFor(vec2 screenSize) const;

    void SetScaleFactor(float f) { scaleFactor_ = f; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float scaleFactor_ = 1;
};

}  // namespace wp
