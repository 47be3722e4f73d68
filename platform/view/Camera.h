#pragma once
// A camera: renders the scene from its object's placement while the object is
// active and the component enabled. It looks along its object's forward (+z).
//
// The main camera (no render target) draws into the window; a camera with a
// `targetTexture` name draws into a texture of that name that interface images
// show by naming it (Image::cameraTexture: the minimap display). Texture
// cameras draw before the screen's, so an image shows this frame's view.
// Lower `depth` renders first.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Layers.h"

namespace wp {

class Camera : public Component {
    WP_COMPONENT(Camera)

    static void Describe(TypeBuilder<Camera>& t);

    float fieldOfView = 60;   // vertical, degrees (perspective cameras)
    float nearClip = 0.3f;    // world units
    float farClip = 600;      // world units
    bool orthographic = false;
    float orthographicSize = 50;  // half the view height in world units (orthographic cameras)
    Color clearColor{0.55f, 0.72f, 0.92f, 1};  // the sky
    bool fog = true;
    float fogStart = 150;     // world units from the camera where fog begins
    float fogEnd = 550;       // fully fogged (towards clearColor)
    int cullingMask = -1;     // layers this camera draws (bit per layer)
    int depth = 0;
    std::string targetTexture;  // "" draws to the screen
    int targetWidth = 256;    // pixels of the target texture
    int targetHeight = 256;

    // Camera-to-clip matrix for a view of the given aspect (width / height).
    mat4 Projection(float aspect) const;
    // World-to-camera matrix (left-handed: x right, y up, z forward).
    mat4 View() const;
    bool DrawsLayer(int layer) const { return (uint32_t(cullingMask) & Layers::Bit(layer)) != 0; }

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace wp
