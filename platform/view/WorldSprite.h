#pragma once
// A picture on a flat quad in the world: a map icon, a quest marker. Every
// camera whose culling mask has the object's layer draws it (icons on the
// Minimap layer for the map camera only), unlit, blended over the world and
// depth-tested against it without writing depth, in the order sprites were
// enabled. Cheaper than a world canvas, and it needs no interface layout.
//
// Upright, the quad stands in its object's x-y plane, centred on it, and
// turns and scales with it; like a world canvas it is read from the object's
// -z side (add FaceCamera to turn it to the camera). Face-up, it lies flat
// facing the sky whatever the object's tilt, its top towards where the
// object heads (or north, +z, without followYaw), for a camera looking
// straight down; the object's x and y scale still size it.

#include <array>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/ui/Picture.h"

namespace wp {

class WorldSprite : public Component {
    WP_COMPONENT(WorldSprite)

    static void Describe(TypeBuilder<WorldSprite>& t);

    Asset<Picture> picture;   // empty: the colour alone
    Color color{1, 1, 1, 1};  // multiplies the picture: a tint, and alpha to fade it
    vec2 size{1, 1};          // width and height in metres, before the object's scale
    bool faceUp = false;      // lie flat, facing the sky
    bool followYaw = true;    // face-up: the top turns with the object's heading; off: always north

    // The quad's world corners as the picture shows them: bottom-left,
    // bottom-right, top-right, top-left.
    std::array<vec3, 4> Corners() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace wp
