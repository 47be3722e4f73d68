#include "game/effects/effectPlayVolume.h"

#include "platform/anim/ParticleEffect.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"

namespace game {

void effectPlayVolume::Describe(wp::TypeBuilder<effectPlayVolume>& t) {
    t.Field("effectToPlay", &effectPlayVolume::effectToPlay);
    t.Field("armed", &effectPlayVolume::armed);
    t.NoState();
}

void effectPlayVolume::OnTriggerEnter(wp::Component&) { armed = true; }
void effectPlayVolume::OnTriggerExit(wp::Component&) { armed = false; }

void effectPlayVolume::OnFrame() {
    if (!armed || !GetScene().GetSystem<wp::Input>().GetKeyDown(wp::Key::Space)) return;
    if (!effectToPlay) return;
    // Cleared first, so a second press while it runs starts it over from nothing.
    if (effectToPlay->IsPlaying()) effectToPlay->Clear();
    effectToPlay->Play();
}

}  // namespace game
