#pragma once
// Turns its object to face the main camera after the frame's updates, so a
// world-space canvas on it (a health bar, a floating name) is always read
// square-on. It takes the camera's own rotation rather than looking at the
// camera's position: every bar on screen then lies in the view plane and none
// is drawn skewed near the screen's edges.

#include <string>

#include "platform/core/Component.h"

namespace wp {

class FaceCamera : public Component {
    WP_COMPONENT(FaceCamera)

    static void Describe(TypeBuilder<FaceCamera>& t);

    // The camera to face, found by tag ("MainCamera") when not set.
    SceneObject* camera = nullptr;
    std::string cameraTag = "MainCamera";
    bool uprightOnly = false;  // turn about the vertical only (signs standing on the ground)

    // Applies the rotation now (OnLateFrame does it every frame).
    void Face();

protected:
    void OnLateFrame() override;
};

}  // namespace wp
