#pragma once
// An anchored rectangle: where a widget sits inside its parent's rectangle.
//
// Anchors are fractions of the parent rectangle (0,0 bottom-left, 1,1
// top-right). With both anchors equal the widget keeps `sizeDelta` as its
// size and sits at `anchoredPosition` from the anchor point; with anchors
// apart the widget stretches, and `sizeDelta` is how much larger than the
// anchor area it is. The pivot (fractions of the widget's own size) is the
// point that `anchoredPosition` places and that scaling and rotation turn
// around. The object's transform local scale (x, y) and rotation about z
// apply, so a tab scaled to (0.9, 1, 1) draws narrower around its pivot.
//
// The interface system lays rectangles out after each frame's updates and
// writes the widget's local position into its transform; a position set on
// the transform by game code (a world-space bar that follows a creature)
// moves the anchored position by the same amount, so the two never disagree.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace wp {

class Canvas;

struct Rect {
    vec2 min{0};
    vec2 max{0};
    vec2 Size() const { return max - min; }
    vec2 Center() const { return (min + max) * 0.5f; }
    bool Contains(vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    bool operator==(const Rect&) const = default;
};

class UIRect : public Component {
    WP_COMPONENT(UIRect)

    vec2 anchorMin{0.5f, 0.5f};     // shares of the parent's size, 0-1
    vec2 anchorMax{0.5f, 0.5f};
    vec2 pivot{0.5f, 0.5f};         // shares of its own size
    vec2 anchoredPosition{0, 0};    // canvas units
    vec2 sizeDelta{100, 100};       // canvas units

    static void Describe(TypeBuilder<UIRect>& t);

    // Results of the last layout.
    // The rectangle in its own units, the origin at its pivot.
    const Rect& LocalRect() const { return localRect_; }
    vec2 Size() const { return localRect_.Size(); }
    // Screen pixels (origin bottom-left, y up), the bounds of the turned and
    // scaled rectangle; empty for world-space canvases.
    const Rect& ScreenRect() const { return screenRect_; }
    // Own units → screen pixels (screen-space canvases).
    const mat3& ToScreen() const { return toScreen_; }
    vec2 ScreenToLocal(vec2 screen) const;
    bool ContainsScreenPoint(vec2 screen) const { return localRect_.Contains(ScreenToLocal(screen)); }
    Canvas* GetCanvas() const { return canvas_; }
    bool LaidOut() const { return laidOut_; }

    // Internal, called by the layout: places this rectangle in `parent`
    // (the parent's own rectangle) and returns its pivot in parent units.
    vec2 Place(const Rect& parent);
    void SetLayoutResult(const mat3& toScreen, const Rect& screenRect, Canvas* canvas);

private:
    Rect localRect_;
    Rect screenRect_;
    mat3 toScreen_{1};
    Canvas* canvas_ = nullptr;
    vec2 writtenLocal_{0};
    bool hasWritten_ = false;
    bool laidOut_ = false;
};

// A 2D affine transform as a 3 × 3 matrix: translate, turn (degrees), scale.
mat3 Affine(vec2 translate, float degrees, vec2 scale);
inline vec2 Apply(const mat3& m, vec2 p) { return vec2(m * vec3(p, 1)); }

}  // namespace wp
