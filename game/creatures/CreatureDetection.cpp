/*
 * Turns trigger overlaps into TargetEnter and TargetExit calls on the owning Creature, filtering
 * entries but not exits.
 */
#include "game/creatures/CreatureDetection.h"

#include <algorithm>

#include "game/creatures/Creature.h"
#include "platform/core/SceneObject.h"

namespace game {

void CreatureDetection::Describe(wp::TypeBuilder<CreatureDetection>& t) {
    t.Field("creature", &CreatureDetection::creature).Field("targets", &CreatureDetection::targets);
    t.NoState();
}

void CreatureDetection::OnFirstFrame() { creature = GetComponentInParent<Creature>(); }

// Trigger events may come in the physics step before the first frame's call.
Creature* CreatureDetection::Owner() {
    if (!creature) creature = GetComponentInParent<Creature>();
    return creature;
}

void CreatureDetection::OnTriggerEnter(wp::Component& other) {
    Creature* c = Owner();
    if (!c) return;
    wp::SceneObject* o = other.Object();
    // Tested before the tag list and the name check, so neither can hide the player.
    if (o->CompareTag("Player")) {
        c->TargetEnter(o);
        return;
    }
    if (o == Object()->Parent()) return;
    if (std::find(targets.begin(), targets.end(), o->Tag()) == targets.end()) return;
    if (o->Name() == c->Object()->Name()) return;
    c->TargetEnter(o);
}

void CreatureDetection::OnTriggerExit(wp::Component& other) {
    // An object with several colliders can enter several times; the creature lists it once per
    // entry and drops one entry per exit, so the calls must stay paired.
    if (Creature* c = Owner()) c->TargetExit(other.Object());
}

}  // namespace game
