#pragma once
// What keeps the animal in sight when the camera cannot move out of the way:
// props standing between the camera and the animal's body, or right in front
// of the lens, are drawn see-through while they are in the way and fade back
// when they are clear.
//
// PropsInTheWay answers the question for one view: a prop is in the way when
// one of its solid colliders (a prop without any counts as a ball of its own
// size resting on its origin) crosses a line from the eye to one of the sight
// points, or comes nearer the eye than `near`. SightPoints picks those points
// on the followed animal's body: its middle, head, hindquarters and back, and
// the focal point. CameraFade steps each prop's drawn share toward its goal
// and hands it to the prop's renderer; RpgCamera owns one and declares its
// list as state, so the fade is the same in every run of the same input.

#include <cstdint>
#include <vector>

#include "platform/core/Fields.h"
#include "platform/core/Layers.h"
#include "platform/core/Math.h"
#include "platform/core/WeakRef.h"
#include "platform/view/PropRenderer.h"

namespace wp {
class RenderWorld;
class SceneObject;
}  // namespace wp

namespace game {

struct ViewLines {
    wp::vec3 eye{0};
    std::vector<wp::vec3> sights;  // each line runs from the eye to one of these
    float near = 0;                // a prop nearer the eye than this is in the way too
    wp::LayerMask layers = 0;      // only props on these layers count
};

// Points on the body of `target` the camera should see, plus `focal`.
std::vector<wp::vec3> SightPoints(const wp::SceneObject& target, wp::vec3 focal);

// The props of `world` in the way of `view`, in the world's order. Each
// prop's reach is kept between calls and worked out again when its transform
// changes or the prop list does.
class PropsInTheWay {
public:
    std::vector<wp::PropRenderer*> Find(const wp::RenderWorld& world, const ViewLines& view);

private:
    struct Reach {
        uint64_t stamp = 0;
        wp::vec3 centre{0};
        float radius = 0;
    };
    uint64_t worldId_ = 0, version_ = 0;
    std::vector<Reach> reach_;  // parallel to the world's prop list
};

// One prop on its way to see-through or back, and its share drawn now.
struct FadingProp {
    wp::WeakRef<wp::PropRenderer> prop;
    float shown = 1;
    static void Describe(wp::FieldBuilder<FadingProp>& b);
};

class CameraFade {
public:
    // Moves every listed prop's share toward `level` if it is in `blocking`,
    // toward 1 otherwise, by (1 - level) / `seconds` a second, and drops the
    // props that are whole again.
    void Step(const std::vector<wp::PropRenderer*>& blocking, float level, float seconds, float dt);
    // Every prop drawn whole at once (the camera goes away).
    void Clear();
    const std::vector<FadingProp>& Fading() const { return fading_; }

private:
    std::vector<FadingProp> fading_;
};

}  // namespace game
