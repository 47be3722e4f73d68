#include "platform/view/FaceUp.h"

#include <cmath>

#include "platform/core/SceneObject.h"

namespace wp {

void FaceUp::Describe(TypeBuilder<FaceUp>& t) {
    t.Field("followYaw", &FaceUp::followYaw).Field("yaw", &FaceUp::yaw, Between(-3600, 3600, "degrees"));
    t.NoState();
}

void FaceUp::Face() {
    float heading = yaw;
    if (followYaw)
        if (SceneObject* parent = Object()->Parent()) {
            vec3 f = parent->transform.Forward();
            // Straight up or down the heading is undefined: keep the fixed yaw.
            if (f.x * f.x + f.z * f.z > 1e-8f) heading += glm::degrees(std::atan2(f.x, f.z));
        }
    // A canvas is read from its -z side: a quarter turn about x points that
    // side up and the canvas' top (+y) north, then the heading turns it.
    GetTransform().SetRotation(Euler(90, heading, 0));
}

void FaceUp::OnLateFrame() { Face(); }

}  // namespace wp
