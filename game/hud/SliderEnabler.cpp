/*
 * Tracks the creatures inside the player's trigger volume and drives their health bars and the
 * fight music from that list. Entering adds an object; leaving or dying removes it. The change
 * from none to one starts the music, and an empty list fades it out. Both fades work on the volume
 * of the same audio source.
 */
#include "game/hud/SliderEnabler.h"

#include <algorithm>

#include "game/creatures/CreatureHealther.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"

namespace game {

namespace {

// The creature health on the collider's object or its nearest parent; none
// for anything that is not a creature.
CreatureHealther* HealthOf(wp::Component& collider) {
    wp::SceneObject* o = collider.Object();
    if (o->CompareTag("Player") || o->CompareTag("Companion")) return nullptr;
    return o->GetComponentInParent<CreatureHealther>();
}

}  // namespace

void SliderEnabler::Describe(wp::TypeBuilder<SliderEnabler>& t) {
    t.Field("sounder", &SliderEnabler::sounder).Field("fightMusics", &SliderEnabler::fightMusics);
    t.Field("detecteds", &SliderEnabler::detecteds);
    t.Sequence("FadeIn", &SliderEnabler::FadeIn);
    t.Sequence("FadeOut", &SliderEnabler::FadeOut);
    t.NoState();
}

void SliderEnabler::OnFirstFrame() { sounder = GetComponent<wp::AudioSource>(); }

void SliderEnabler::OnTriggerEnter(wp::Component& other) {
    CreatureHealther* h = HealthOf(other);
    if (!h) return;
    h->PlayerEnter();
    detecteds.push_back(other.Object());
    // A second creature joining leaves the clip that is playing alone.
    if (detecteds.size() == 1) StartMusic();
}

void SliderEnabler::OnTriggerExit(wp::Component& other) {
    CreatureHealther* h = HealthOf(other);
    if (!h) return;
    h->PlayerExit();
    // The entry may already be gone, because EnemyDead removes it when a creature dies inside the
    // volume.
    auto it = std::find(detecteds.begin(), detecteds.end(), other.Object());
    if (it != detecteds.end()) detecteds.erase(it);
    if (detecteds.empty()) Fade("FadeOut");
}

void SliderEnabler::EnemyDead(wp::SceneObject* t) {
    auto it = std::find(detecteds.begin(), detecteds.end(), t);
    // A death outside the volume ends here, so it does not start a fade.
    if (it == detecteds.end()) return;
    detecteds.erase(it);
    if (detecteds.empty()) Fade("FadeOut");
}

void SliderEnabler::StartMusic() {
    // The source is looked up here too, in case a creature enters before the first frame has set
    // it.
    if (!sounder) sounder = GetComponent<wp::AudioSource>();
    if (sounder && !fightMusics.empty()) {
        sounder->clip = fightMusics[GetScene().random.Index(fightMusics.size())];
        sounder->Play();
    }
    Fade("FadeIn");
}

void SliderEnabler::Fade(const char* sequence) {
    // A running fade is stopped first, or the two would pull the volume in opposite directions.
    StopAllSequences();
    // The fades use sounder unchecked, so they start only when there is one.
    if (sounder) StartSequence(sequence);
}

wp::Sequence SliderEnabler::FadeIn() {
    // Goes on from the volume it finds: a fade-out cut short picks up there.
    while (sounder->volume < 1) {
        sounder->volume += GetScene().time.frameTime;
        co_await wp::NextFrame{};
    }
}

wp::Sequence SliderEnabler::FadeOut() {
    while (sounder->volume > 0) {
        // From full volume this takes two seconds.
        sounder->volume -= 0.5f * GetScene().time.frameTime;
        co_await wp::NextFrame{};
    }
    sounder->Stop();
}

}  // namespace game
