#pragma once
// A static prop drawn from the shared prop meshes (trees, rocks, grass clumps,
// simple solids). Props with the same mesh are drawn together with instancing;
// the object's transform places and scales the mesh.

#include <string>

#include "platform/core/Component.h"

namespace wp {

class PropRenderer : public Component {
    WP_COMPONENT(PropRenderer)

    static void Describe(TypeBuilder<PropRenderer>& t);

    // One of PropMeshNames(): "tree", "pine", "rock", "bush", "grass", "box",
    // "sphere", "cylinder", "cone", "capsule", "quad".
    std::string mesh = "box";
    Color color{1, 1, 1, 1};  // multiplies the mesh's own colours
    bool castShadows = true;

    // The share of the prop drawn, 0-1. Below 1 the renderer leaves out that
    // much of its surface in a fine even pattern, so whatever stands behind
    // it shows through; the shadow stays whole. Drawing only: whoever keeps
    // the view clear (the game's camera) sets it each frame from its own
    // state, and nothing reads it back, so it is no state of the prop's.
    float shown = 1;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// A water surface: a flat, slightly transparent rectangle at the object's height,
// centred on the object.
class WaterPlane : public Component {
    WP_COMPONENT(WaterPlane)

    static void Describe(TypeBuilder<WaterPlane>& t);

    float sizeX = 100;  // metres
    float sizeZ = 100;  // metres
    Color color{0.18f, 0.42f, 0.58f, 0.75f};

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace wp
