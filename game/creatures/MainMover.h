#pragma once
// MainMover: a background animal that only roams (the menu's wanderers). Every
// 10 to 15 seconds it walks to a random point on the ground within `range` of
// the fixed centre `firstPoss`, and its animator's "Speed" follows the agent's
// real speed every frame. No sensing, health or fighting.
//
// A point is found by a vertical cast down through a drawn spot onto the
// "Ground" layers; a spot with no ground under it is drawn again, at most
// kMaxDraws times a step, so a circle with no ground below never stalls a
// frame (the animal then keeps its last destination until the next step).

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace wp {
class Animator;
class NavAgent;
}  // namespace wp

namespace game {

class MainMover : public wp::Component {
    WP_COMPONENT(MainMover)

public:
    static constexpr int kMaxDraws = 32;
    static constexpr float kMinWait = 10, kMaxWait = 15;  // seconds between destinations

    static void Describe(wp::TypeBuilder<MainMover>& t);

    float range = 20;
    wp::NavAgent* agent = nullptr;
    wp::vec3 firstPoss{644, 44, 618};
    int ground = 0;  // layer mask of "Ground"
    wp::Animator* anim = nullptr;

    wp::Sequence Wander();
    // Sets a destination on the ground; false when no draw met ground.
    bool SetRandomPath();

protected:
    void OnFirstFrame() override;
    void OnFrame() override;
};

}  // namespace game
