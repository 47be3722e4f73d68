/*
 * Computes where a rectangle sits in its parent and keeps the result for drawing and hit tests.
 * Place derives the local rectangle and pivot position, the layout walk combines these with turn
 * and scale through Affine, and SetLayoutResult stores the outcome. ScreenToLocal inverts the
 * stored matrix, so it needs a finished screen-space layout.
 */
#include "platform/ui/UIRect.h"

#include <cmath>

#include "platform/core/SceneObject.h"

namespace wp {

void UIRect::Describe(TypeBuilder<UIRect>& t) {
    t.Field("anchorMin", &UIRect::anchorMin, Between(0, 1, "share of the parent"));
    t.Field("anchorMax", &UIRect::anchorMax, Between(0, 1, "share of the parent"));
    t.Field("pivot", &UIRect::pivot, Between(-100, 100, "share of its own size"));
    t.Field("anchoredPosition", &UIRect::anchoredPosition, Between(-1e6, 1e6, "canvas units"));
    t.Field("sizeDelta", &UIRect::sizeDelta, Between(-1e6, 1e6, "canvas units"));
    // Pointers of the next frame meet the rectangle of the last layout.
    t.State("screenRect", [](const UIRect& r) { return vec4(r.screenRect_.min, r.screenRect_.max); });
    t.State("laidOut", &UIRect::laidOut_);
}

mat3 Affine(vec2 translate, float degrees, vec2 scale) {
    float r = glm::radians(degrees);
    float c = std::cos(r), s = std::sin(r);
    // Columns: x axis, y axis, translation.
    return mat3(vec3(c * scale.x, s * scale.x, 0), vec3(-s * scale.y, c * scale.y, 0), vec3(translate, 1));
}

vec2 UIRect::ScreenToLocal(vec2 screen) const { return Apply(glm::inverse(toScreen_), screen); }

vec2 UIRect::Place(const Rect& parent) {
    Transform& t = GetTransform();
    vec3 local = t.LocalPosition();
    // Game code moved the transform since the last layout: follow it.
    if (hasWritten_ && vec2(local) != writtenLocal_) anchoredPosition += vec2(local) - writtenLocal_;

    vec2 parentSize = parent.Size();
    vec2 anchorLow = parent.min + anchorMin * parentSize;
    vec2 anchorHigh = parent.min + anchorMax * parentSize;
    // In a parent 200 wide, anchors 0 and 1 with a sizeDelta of -20 give a width of 180.
    vec2 size = (anchorHigh - anchorLow) + sizeDelta;
    vec2 pivotPos = anchorLow + (anchorHigh - anchorLow) * pivot + anchoredPosition;
    localRect_ = {-pivot * size, (vec2(1) - pivot) * size};

    // The z position is not part of the layout and is kept.
    if (vec2(local) != pivotPos) t.SetLocalPosition(vec3(pivotPos, local.z));
    // Remembering the written position lets the next call tell an outside move from its own;
    // hasWritten_ stops the first call from counting the initial position as one.
    writtenLocal_ = pivotPos;
    hasWritten_ = true;
    return pivotPos;
}

void UIRect::SetLayoutResult(const mat3& toScreen, const Rect& screenRect, Canvas* canvas) {
    toScreen_ = toScreen;
    screenRect_ = screenRect;
    canvas_ = canvas;
    laidOut_ = true;
}

}  // namespace wp
