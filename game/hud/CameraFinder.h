#pragma once
// How a world-space widget finds the camera it faces: the object tagged
// `tag` (by default "MainCamera"), else the object at `path`, taking its
// camera. Bars and floating texts use the tag.

#include <string>

#include "platform/core/Fields.h"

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

}  // namespace game
