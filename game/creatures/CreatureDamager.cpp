/*
 * Holds one armed target and, at each NewEvent, turns it into a single GetDamage call, with
 * targetPlayer choosing which of the two weak references is read.
 */
#include "game/creatures/CreatureDamager.h"

#include "game/creatures/CreatureHealther.h"
#include "game/creatures/Level.h"
#include "game/shared/DamageRoll.h"
#include "game/shared/PlayerHealth.h"
#include "platform/core/Scene.h"

namespace game {

void CreatureDamager::Describe(wp::TypeBuilder<CreatureDamager>& t) {
    t.Field("damage", &CreatureDamager::damage, profile::kDamage);
    t.Field("pTarget", &CreatureDamager::pTarget);
    t.Field("cTarget", &CreatureDamager::cTarget).Field("attacker", &CreatureDamager::attacker);
    t.Field("targetPlayer", &CreatureDamager::targetPlayer);
    t.Op("NewEvent", &CreatureDamager::NewEvent);
    t.NoState();
}

void CreatureDamager::OnFirstFrame() { attacker = Object()->Parent(); }

// cTarget keeps its old value here, which does no harm because NewEvent reads only the side
// targetPlayer names.
void CreatureDamager::SetTarget(PlayerHealth* t) {
    pTarget = t;
    targetPlayer = true;
}

void CreatureDamager::SetTarget(CreatureHealther* t) {
    cTarget = t;
    targetPlayer = false;
}

int CreatureDamager::RandomDamage() { return RollDamage(GetScene().random, damage); }

void CreatureDamager::NewEvent() {
    if (!attacker) attacker = Object()->Parent();
    // An armed target may have been destroyed since, or null may have been armed for an object
    // with neither kind of health; both end here, before a roll is drawn.
    if (targetPlayer ? !pTarget : !cTarget) return;
    float amount = static_cast<float>(RandomDamage());
    if (targetPlayer) pTarget->GetDamage(amount);
    else cTarget->GetDamage(attacker, amount);
}

}  // namespace game
