/*
 * Calls TypeOf for its side effect of making each component known, then registers the controller
 * loader and the particle settings asset kind.
 */
#include "platform/anim/RegisterAnim.h"

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/ParticleEffect.h"
#include "platform/core/Assets.h"

namespace wp {
void RegisterAnimComponents() {
    TypeOf<Animator>();
    TypeOf<ParticleEffect>();
    RegisterControllerLoader();
    Assets::RegisterRecordKind<ParticleSettings>();
}
}  // namespace wp
