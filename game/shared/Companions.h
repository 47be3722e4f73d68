#pragma once
// The player's two companions: the first two objects tagged "Companion", in
// the order the scene's search returns them, that carry the creature
// component `Body`. Their health bars are tagged "Companion" as well (a bar
// follows its companion for good), so the tag alone is not enough. Slots
// stay empty when the scene holds fewer than two.

#include <array>

#include "platform/core/Scene.h"

namespace game {

inline constexpr const char* kCompanionTag = "Companion";

template <class Body>
std::array<Body*, 2> FindCompanions(wp::Scene& scene) {
    std::array<Body*, 2> out{};
    size_t n = 0;
    for (wp::SceneObject* o : scene.FindAllWithTag(kCompanionTag)) {
        if (n == out.size()) break;
        if (Body* b = o->GetComponent<Body>()) out[n++] = b;
    }
    return out;
}

}  // namespace game
