#pragma once
// How a world-space widget finds the camera it faces: the object tagged
// `tag` (by default "MainCamera"), else the object at `path`, taking its
// camera. Bars and floating texts use the tag.

#include <string>

#include "platform/core/Fields.h"
#include "platform/core/Math.h"

namespace wp {
class Scene;
class Camera;
}  // namespace wp

namespace game {

struct CameraFinder {
    std::string tag = "MainCamera";
    std::string path = "/Main Camera";

    static void Describe(wp::FieldBuilder<CameraFinder>& b) {
        b.Field("tag", &CameraFinder::tag).Field("path", &CameraFinder::path);
    }

    // nullptr when neither leads to a camera.
    wp::Camera* Find(const wp::Scene& scene) const;
};

// The rotation that shows a world-space widget flat on the screen of
// `camera`, upright and level wherever it stands in the view: the camera's
// own (a canvas is read from its -z side). `current` when there is no camera.
wp::quat FacingCamera(const wp::Camera* camera, wp::quat current);

}  // namespace game
