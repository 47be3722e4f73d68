#pragma once
// CreatureDetection: a creature's senses, on a direct child of the creature
// with a trigger volume (its size is the sensing radius). Reports to the
// creature what comes into range and what leaves: the player always, others
// only when their tag is one of `targets` and their name differs from the
// creature's own (two of one kind never hunt each other). The creature's
// own colliders are never reported. Leaving is reported for every collider,
// without those tests; the creature sorts it out.

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace game {

class Creature;

class CreatureDetection : public wp::Component {
    WP_COMPONENT(CreatureDetection)

public:
    static void Describe(wp::TypeBuilder<CreatureDetection>& t);

    Creature* creature = nullptr;
    std::vector<std::string> targets;  // tags it reacts to

protected:
    void OnFirstFrame() override;
    void OnTriggerEnter(wp::Component& other) override;
    void OnTriggerExit(wp::Component& other) override;

private:
    Creature* Owner();
};

}  // namespace game
