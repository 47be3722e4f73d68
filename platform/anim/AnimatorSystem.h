#pragma once
// Advances every live animator and particle effect once a frame, after the
// components' frame callbacks, and lists them for the renderer.

#include <vector>

#include "platform/core/SceneSystem.h"

namespace wp {

class Animator;
class ParticleEffect;

class AnimatorSystem : public SceneSystem {
public:
    explicit AnimatorSystem(Scene&) {}

    void OnFrame(Scene& scene, float frameTime) override;

    void Add(Animator* a);
    void Remove(Animator* a);
    void Add(ParticleEffect* e);
    void Remove(ParticleEffect* e);

    // Live (enabled, on active objects) animators and effects, in the order they became live.
    std::vector<Animator*> Animators() const;
    std::vector<ParticleEffect*> Effects() const;

private:
    template <class T>
    static void Compact(std::vector<T*>& list);

    std::vector<Animator*> animators_;  // removed entries are nulled during a pass
    std::vector<ParticleEffect*> effects_;
};

}  // namespace wp
