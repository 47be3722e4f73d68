/*
 * Picks the creature a bite should turn to and works out the heading towards it. Both functions
 * drop the y part of their directions, so height differences affect neither distance nor angle.
 */
#include "game/player/AimHelp.h"

#include <cmath>

#include "game/creatures/Creature.h"
#include "platform/core/Scene.h"

namespace game {

namespace {
wp::vec3 Flat(wp::vec3 v) { return {v.x, 0, v.z}; }

bool CanBeBitten(const wp::SceneObject& o) {
    const Creature* c = o.GetComponent<Creature>();
    return o.ActiveInHierarchy() && c && !c->dead && c->alive && c->type != Creature::Type::Companion;
}
}  // namespace

wp::SceneObject* AimTarget(const wp::Scene& scene, wp::vec3 from, wp::vec3 facing, const AimCone& cone,
                           const std::vector<std::string>& tags) {
    wp::vec3 ahead = Flat(facing);
    // A facing straight up or down has no flat direction to normalise.
    if (glm::length(ahead) < 1e-6f) return nullptr;
    ahead = glm::normalize(ahead);
    // Comparing cosines avoids an angle per creature: a half cone of 60 degrees gives 0.5, and a
    // smaller dot product lies outside.
    const float minCos = std::cos(glm::radians(cone.halfCone));
    wp::SceneObject* best = nullptr;
    float bestDistance = cone.reach;
    for (const std::string& tag : tags)
        for (wp::SceneObject* o : scene.FindAllWithTag(tag)) {
            wp::vec3 to = Flat(o->transform.Position() - from);
            float d = glm::length(to);
            // bestDistance starts at the reach and shrinks with each find, so one test covers both
            // range and nearest.
            if (d > bestDistance || !CanBeBitten(*o)) continue;
            // One standing on the animal's own spot is in every direction.
            if (d > 1e-4f && glm::dot(to / d, ahead) < minCos) continue;
            best = o, bestDistance = d;
        }
    return best;
}

wp::quat HeadingToward(wp::vec3 from, wp::vec3 to, wp::quat fallback) {
    wp::vec3 d = Flat(to - from);
    if (glm::length(d) < 1e-4f) return fallback;
    return wp::LookRotation(glm::normalize(d), wp::kUp);
}

}  // namespace game
