/*
 * Works out a canvas's scale for a screen size and keeps the canvas registered with the scene's
 * UISystem while it is enabled.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/Scene.h"
#include "platform/ui/UISystem.h"

namespace wp {

std::span<const char* const> EnumNames(RenderMode) {
    static const char* const names[] = {"ScreenSpace", "WorldSpace"};
    return names;
}

void Canvas::Describe(TypeBuilder<Canvas>& t) {
    t.Field("renderMode", &Canvas::renderMode);
    t.Field("referenceResolution", &Canvas::referenceResolution, Between(1, 100000, "pixels"));
    t.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight, Between(0, 1, "0 width, 1 height"));
    t.Field("sortOrder", &Canvas::sortOrder, AnyValue("drawing order"));
    t.Field("worldPixelsPerUnit", &Canvas::worldPixelsPerUnit, Between(0.01, 10000, "pixels per unit"));
    t.State("scaleFactor", &Canvas::scaleFactor_);
}

float Canvas::ScaleFor(vec2 screen) const {
    // A zero or negative size has no usable ratio or logarithm, so the scale stays 1.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    float m = glm::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blending logarithms lets doubling and halving cancel out: 1600x300 against 800x600 gives 1
    // and -1, which at 0.5 blend to 0, a scale of 1; averaging the ratios would give 1.25.
    float logW = std::log2(screen.x / referenceResolution.x);
    float logH = std::log2(screen.y / referenceResolution.y);
    return std::exp2(logW + (logH - logW) * m);
}

void Canvas::OnEnable() { GetScene().GetSystem<UISystem>().AddCanvas(this); }
void Canvas::OnDisable() {
    if (UISystem* ui = GetScene().FindSystem<UISystem>()) ui->RemoveCanvas(this);
}

}  // namespace wp
