#pragma once
// The wandering creature's behaviour: idle a while, walk to a random point
// near home, idle again. Its sensing sphere (on a child object) keeps the list
// of other creatures inside it from the trigger events.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace wp {

class NavAgent;
class Terrain;

// The wander rules; every time in seconds, every length in world units.
struct WanderRules {
    float firstIdleMax = 15;  // the first idle is 0 to this, so path requests spread out
    float idleMin = 6;
    float idleMax = 15;
    float wanderRadius = 30;  // destinations are uniform in this disc around home
    float speed = 2;
    float arriveWithin = 0.1f;
    float worldHalf = 640;    // destinations are kept inside +-worldHalf (less a margin)
};

class Wanderer : public Component {
    WP_COMPONENT(Wanderer)

    vec3 home{0};
    const WanderRules* rules = nullptr;  // must outlive the component; null uses the defaults
    Terrain* ground = nullptr;           // destinations are put on its surface

    // What it did since the last ResetCounts.
    double walked = 0;    // distance covered, world units
    int trips = 0;        // destinations picked
    int reached = 0;      // arrived within arriveWithin
    int gaveUp = 0;       // not there in time: 2 x straight distance / speed + 3 s
    int cutShort = 0;     // arrived, but at the nearest reachable point, not the destination
    void ResetCounts();

    bool Walking() const { return walking_; }

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    const WanderRules& Rules() const;
    void StartTrip();
    void Idle(float seconds);

    NavAgent* agent_ = nullptr;
    vec3 last_{0};
    vec3 destination_{0};
    float timer_ = 0;  // idle: seconds left; walking: seconds on the way
    float limit_ = 0;  // walking: seconds before giving up
    bool walking_ = false;
};

// On the sensing sphere's object: who is inside, from the trigger events.
class Senses : public Component {
    WP_COMPONENT(Senses)

    std::vector<SceneObject*> inside;  // other creatures' bodies in the sphere
    long entered = 0;                  // trigger-entered events since the last ResetCounts
    long left = 0;
    void ResetCounts() { entered = left = 0; }

protected:
    void OnTriggerEnter(Component& other) override;
    void OnTriggerExit(Component& other) override;
};

}  // namespace wp
