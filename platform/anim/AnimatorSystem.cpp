/*
 * Holds raw pointers to animators and effects and steps them once a frame, animators first.
 * Removal only nulls an entry, so indexes stay valid while a pass runs. OnFrame erases the nulls
 * after each pass, and the listing methods skip any that remain between passes.
 */
#include "platform/anim/AnimatorSystem.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/anim/ParticleEffect.h"

namespace wp {

template <class T>
void AnimatorSystem::Compact(std::vector<T*>& list) {
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

void AnimatorSystem::OnFrame(Scene&, float frameTime) {
    // By index and up to the size at the start: callbacks may add or remove entries.
    size_t count = animators_.size();
    for (size_t i = 0; i < count; ++i)
        if (Animator* a = animators_[i]) a->Advance(frameTime);
    Compact(animators_);
    // Read only now, so an effect added while the animators advanced is still simulated this
    // frame.
    count = effects_.size();
    for (size_t i = 0; i < count; ++i)
        if (ParticleEffect* e = effects_[i]) e->Simulate(frameTime);
    Compact(effects_);
}

void AnimatorSystem::Add(Animator* a) {
    if (std::find(animators_.begin(), animators_.end(), a) == animators_.end()) animators_.push_back(a);
}
// Erasing here would shift later entries down during a pass, and the one after the removed
// animator would miss its step.
void AnimatorSystem::Remove(Animator* a) { std::replace(animators_.begin(), animators_.end(), a, (Animator*)nullptr); }
void AnimatorSystem::Add(ParticleEffect* e) {
    if (std::find(effects_.begin(), effects_.end(), e) == effects_.end()) effects_.push_back(e);
}
void AnimatorSystem::Remove(ParticleEffect* e) {
    std::replace(effects_.begin(), effects_.end(), e, (ParticleEffect*)nullptr);
}

std::vector<Animator*> AnimatorSystem::Animators() const {
    std::vector<Animator*> out;
    for (Animator* a : animators_)
        if (a) out.push_back(a);
    return out;
}

std::vector<ParticleEffect*> AnimatorSystem::Effects() const {
    std::vector<ParticleEffect*> out;
    for (ParticleEffect* e : effects_)
        if (e) out.push_back(e);
    return out;
}

}  // namespace wp
