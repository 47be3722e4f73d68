#pragma once
// simpleFPSCamera: a free look-around camera for trying out a scene. It sits
// on a camera whose parent is the moving body: "Mouse X" turns the body,
// "Mouse Y" pitches the camera within -minimumY..maximumY degrees, and
// "Vertical" / "Horizontal" move the body a fixed step per frame (not per
// second). Left Shift slows the whole game to a fifth, right Shift restores it.
// Nothing else calls it.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace game {

class simpleFPSCamera : public wp::Component {
    WP_COMPONENT(simpleFPSCamera)

public:
    wp::vec2 sensitivity{1, 1};  // x turning, y pitching (degrees per unit of look axis)
    wp::vec2 speed{1, 1};        // x sideways, y forward (tenths of a world unit per frame at full axis)
    float minimumY = 60;         // largest downward pitch, degrees (the lower bound is its negative)
    float maximumY = 60;         // largest upward pitch, degrees
    float rotationY = 0;         // accumulated pitch, degrees
    float rotationX = 0;         // yaw worked out this frame, degrees

    static void Describe(wp::TypeBuilder<simpleFPSCamera>& t);

protected:
    void OnFrame() override;

private:
    void Look(wp::Transform* body, float lookX, float lookY);
    void Move(wp::Transform& body, float forward, float sideways);
    void TimeScaleKeys();
};

}  // namespace game
