#pragma once
// DamageFollow: on every floating number object. SetValues gives it the
// transform to float over, the text, the height and the colour; each frame
// (the ordinary pass, before the bars' later one) it stands at the followed
// position plus `offset` and turns its face to the camera. It has no motion,
// fading or lifetime of its own: the number object hides itself.

#include <string>

#include "game/hud/CameraFinder.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace wp {
class Camera;
class Text;
}  // namespace wp

namespace game {

class DamageFollow : public wp::Component {
    WP_COMPONENT(DamageFollow)

public:
    static void Describe(wp::TypeBuilder<DamageFollow>& t);

    wp::SceneObject* followObject = nullptr;
    wp::vec3 offset{0};  // added to the followed position; y is the height SetValues gives
    CameraFinder worldCamera;
    wp::Camera* cameraReference = nullptr;
    wp::Text* followText = nullptr;  // the first text of the object's hierarchy

    void SetValues(wp::SceneObject* t, const std::string& txt, float f, wp::Color color);

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    void SetUp();
    void Follow();
    bool setUp_ = false;
};

}  // namespace game
