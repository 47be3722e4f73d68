#include "game/creatures/DeathManager.h"

#include <algorithm>

#include "game/creatures/Creature.h"
#include "game/shared/BonusReceiver.h"
#include "game/shared/Companions.h"
#include "game/shared/EnemyDeadListener.h"
#include "game/shared/HealthBar.h"
#include "game/shared/KillCounter.h"
#include "game/shared/NameLocalizer.h"
#include "game/shared/ObjectPool.h"
#include "game/state/Profile.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace game {

void DeathManager::Describe(wp::TypeBuilder<DeathManager>& t) {
    t.Field("creatures", &DeathManager::creatures).Field("companions", &DeathManager::companions);
    t.Field("localizer", &DeathManager::localizer).Field("player", &DeathManager::player);
    t.Field("range", &DeathManager::range, wp::Between(0, 100000, "units"));
    t.Field("pooledSlider", &DeathManager::pooledSlider);
    t.Field("pool", &DeathManager::pool).Field("canvas", &DeathManager::canvas);
    t.Field("quester", &DeathManager::quester).Field("prefser", &DeathManager::prefser);
    t.Field("splatTemplate", &DeathManager::splatTemplate).Field("splats", &DeathManager::splats);
    t.Field("sliderEnabler", &DeathManager::sliderEnabler).Field("followers", &DeathManager::followers);
    t.Op("Check", &DeathManager::Check);
    // The bar tag copies take, and whether the scene's bar has joined the pool.
    t.State("sliderTag", &DeathManager::sliderTag_).State("poolReady", &DeathManager::poolReady_);
}

void DeathManager::OnCreate() {
    wp::Scene& scene = GetScene();
    // Neither exists before the quests and the progression come to the game
    // scene; until then credited kills are reported to no one.
    quester = GetComponent<KillCounter>();
    prefser = GetComponent<BonusReceiver>();
    PreparePool();
    localizer = GetComponent<NameLocalizer>();
    player = scene.FindWithTag("Player");
    if (player) sliderEnabler = player->GetComponentInChildren<EnemyDeadListener>(true);
    Schedule("Check", 0, 1);
    companions = FindCompanions<Creature>(scene);
    if (ProfileOf(scene).Get(keys::Language) >= 1) RenameCreatures();
}

void DeathManager::RenameCreatures() {
    if (!localizer) {
        wp::Log::Error(Object()->Name() + ": DeathManager: no name localizer on this object, names stay as authored");
        return;
    }
    for (Creature* c : creatures)
        if (c) c->Object()->SetName(localizer->SetName(c->Object()->Name()));
}

void DeathManager::Check() {
    if (!player) return;
    wp::vec3 p = player->transform.Position();
    for (Creature* c : creatures) {
        if (!c || c->sinkingEnabled) continue;
        wp::SceneObject* o = c->Object();
        bool on = c->alive && glm::distance(o->transform.Position(), p) < range;
        if (o->ActiveSelf() != on) o->SetActive(on);
    }
}

void DeathManager::CreatureDead(wp::SceneObject* t, bool killedPlayer, float h) {
    for (Creature* c : creatures)
        if (c) c->TargetDead(t);
    for (Creature* c : companions)
        if (c) c->TargetDead(t);
    for (Creature* c : followers)
        if (c) c->TargetDead(t);
    if (sliderEnabler) sliderEnabler->EnemyDead(t);
    if (!killedPlayer || !t) return;
    // They may sit after this component on the object, so they may not have
    // existed yet when it was created; a scene without them reports to no one.
    if (!quester) quester = GetComponent<KillCounter>();
    if (!prefser) prefser = GetComponent<BonusReceiver>();
    if (quester) quester->KilledEnemy(t->Name());
    if (prefser) prefser->AddBonuses(h, t);
}

// ---- health bars -----------------------------------------------------------

void DeathManager::PreparePool() {
    if (poolReady_) return;
    poolReady_ = true;
    if (wp::SceneObject* c = GetScene().Find("World Canvas")) canvas = c;
    if (pooledSlider) {
        sliderTag_ = pooledSlider->Tag();
        if (std::find(pool.begin(), pool.end(), pooledSlider) == pool.end()) pool.insert(pool.begin(), pooledSlider);
    }
}

wp::SceneObject* DeathManager::GetPooledSlider() {
    PreparePool();
    if (!pooledSlider) return nullptr;
    size_t before = pool.size();
    wp::SceneObject* bar = TakeFromPool(pool, *pooledSlider, canvas,
                                        [](const wp::SceneObject& o) { return !o.CompareTag("Companion"); });
    // A copy takes the tag of what it was copied from: once a companion holds
    // the first bar, every new copy would be tagged "Companion" and never come
    // back to the pool, so the pool would grow by one bar per creature met.
    if (pool.size() > before) bar->SetTag(sliderTag_);
    return bar;
}

HealthBar* DeathManager::AddSlider() {
    wp::SceneObject* bar = GetPooledSlider();
    if (!bar) return nullptr;
    bar->SetParent(canvas, false);
    bar->SetActive(true);
    return bar->GetComponent<HealthBar>();
}

// ---- blood splats ----------------------------------------------------------

wp::vec3 DeathManager::GetBloodPosition() {
    wp::Random& r = GetScene().random;
    float x = r.Range(-0.5f, 0.5f);
    float y = r.Range(-0.5f, 0.5f);
    float z = r.Range(-0.5f, 0.5f);
    return {x, y, z};
}

wp::SceneObject* DeathManager::GetPooledSplat() {
    if (!splatTemplate) return nullptr;
    return TakeFromPool(splats, *splatTemplate, nullptr);
}

void DeathManager::SendBloodSplat(wp::vec3 pos) {
    wp::SceneObject* splat = GetPooledSplat();
    if (!splat) return;
    splat->transform.SetPosition(pos + GetBloodPosition());
    splat->SetActive(true);
}

}  // namespace game
