#include "game/creatures/LionCreate.h"

#include <algorithm>

#include "game/creatures/Creature.h"
#include "game/creatures/CreatureHealther.h"
#include "game/creatures/DeathManager.h"
#include "game/state/Profile.h"
#include "platform/core/Scene.h"

namespace game {

void LionCreate::Describe(wp::TypeBuilder<LionCreate>& t) {
    t.Field("level", &LionCreate::level, wp::Between(-2147483648.0, 2147483647.0, "levels"));
    t.Field("lion", &LionCreate::lion);
    t.Op("creatre", &LionCreate::creatre);
    t.NoState();
}

void LionCreate::OnFirstFrame() {
    level = ProfileOf(GetScene()).Get(keys::Level);
    creatre();
}

void LionCreate::creatre() {
    if (!lion) return;
    int n = std::clamp(level / kLevelsPerLion, 0, kMostLions);
    for (int i = 0; i < n; ++i) {
        float b = 5.0f + 5.0f * static_cast<float>(i);
        wp::vec3 l = lion->transform.Position();
        wp::SceneObject* copy = Copy({l.x - b, l.y, l.z - b});
        if (Creature* c = copy->GetComponent<Creature>()) c->Idle();
    }
}

wp::SceneObject* LionCreate::Copy(wp::vec3 at) {
    wp::Scene& scene = GetScene();
    // Set up before it comes alive: a plain copy would start with the
    // original's health, its bar (a reference outside the copy) and what it sensed.
    scene.BeginBatch();
    wp::SceneObject* copy = scene.Instantiate(*lion, at, lion->transform.Rotation());
    if (CreatureHealther* h = copy->GetComponent<CreatureHealther>()) {
        h->currentHealth = 0;  // a companion takes full health and a new bar when enabled
        h->energyBar = nullptr;
        h->first = true;
    }
    Creature* c = copy->GetComponent<Creature>();
    if (c) {
        c->targets.clear();
        c->target = nullptr;
        c->dead = c->attacking = c->sinkingEnabled = false;
        c->alive = true;
        c->nextAttack = 0;
    }
    scene.EndBatch();
    if (c)
        if (wp::SceneObject* gc = scene.FindWithTag("GameController"))
            if (DeathManager* deaths = gc->GetComponent<DeathManager>()) deaths->followers.push_back(c);
    return copy;
}

}  // namespace game
