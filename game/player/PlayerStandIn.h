#pragma once
// PlayerStandIn: walks the game scene's "Player" object until the player's
// own controller takes its place. It moves over the terrain with the
// "Horizontal"/"Vertical" axes relative to the camera (Shift runs), and with
// no input it roams between random points around its start, so creatures
// near it wake, show bars and react. After each frame's updates it places
// `followCamera` behind and above itself, looking at it.
//
// It has no health, no bite and no death: creatures that strike it hit no
// one. It is scene furniture for trying the creatures out, nothing more.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace wp {
class Terrain;
}

namespace game {

class PlayerStandIn : public wp::Component {
    WP_COMPONENT(PlayerStandIn)

public:
    static void Describe(wp::TypeBuilder<PlayerStandIn>& t);

    float walkSpeed = 4;      // units per second
    float runSpeed = 10;      // units per second, with Shift
    float turnSpeed = 360;    // degrees per second
    bool roam = true;         // walk on its own while no key is pressed
    float roamRadius = 120;   // units around the start
    wp::SceneObject* followCamera = nullptr;
    float cameraDistance = 9;  // units behind
    float cameraHeight = 4;    // units above
    wp::vec3 waypoint{0};      // where the roaming walk heads

protected:
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnLateFrame() override;

private:
    void NextWaypoint();
    float Ground(float x, float z) const;

    wp::Terrain* terrain_ = nullptr;
    wp::vec3 home_{0};
    bool touched_ = false;  // a key was pressed: no more roaming this run
};

}  // namespace game
