/*
 * Keeps the live progression, the saved profile and the HUD in step. OnCreate finds the other
 * components, loads the stored values and pushes the derived stats out. Later gains enter through
 * GetExp, which repeats LevelUpOnce until the remainder fits the level, and points leave through
 * UpgradeStat. Both store their changes and call the small Set methods, which rebuild texts,
 * buttons and combat figures from the current fields, so a field must be updated before its Set
 * method runs. A video reward may outlive the component, in which case PayStoredExperience works
 * on the profile alone.
 */
#include "game/progression/PrefsManager.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "game/creatures/Creature.h"
#include "game/creatures/CreatureDamager.h"
#include "game/creatures/CreatureHealther.h"
#include "game/host/AD.h"
#include "game/hud/DamageManager.h"
#include "game/player/CustomCharacterController.h"
#include "game/player/PlayerHealther.h"
#include "game/progression/LevelCurve.h"
#include "game/shared/Companions.h"
#include "game/shared/NumberText.h"
#include "game/state/Profile.h"
#include "platform/anim/ParticleEffect.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Scene.h"
#include "platform/core/WeakRef.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace game {

void PrefsManager::Describe(wp::TypeBuilder<PrefsManager>& t) {
    using wp::Between;
    t.Field("playerHealther", &PrefsManager::playerHealther).Field("upPrefs", &PrefsManager::upPrefs);
    t.Field("upPrefValues", &PrefsManager::upPrefValues, Between(0, kStatCap, "points"));
    t.Field("level", &PrefsManager::level, Between(0, INT_MAX, "level"));
    t.Field("upgradePoint", &PrefsManager::upgradePoint, Between(INT_MIN, INT_MAX, "points"));
    t.Field("language", &PrefsManager::language, Between(INT_MIN, INT_MAX, "language index"));
    t.Field("levelText", &PrefsManager::levelText).Field("expSlider", &PrefsManager::expSlider);
    // The range starts at 1 because a curve of 0 makes every threshold 0, and GetExp's loop does
    // not run on such a threshold.
    t.Field("expForLevel", &PrefsManager::expForLevel, Between(1, 1e7, "experience"));
    t.Field("experience", &PrefsManager::experience, Between(0, 1e30, "experience"));
    t.Field("currentExperience", &PrefsManager::currentExperience, Between(-1e30, 1e30, "experience"));
    t.Field("experienceValue", &PrefsManager::experienceValue, Between(-1e6, 1e6, "of the bar"));
    t.Field("burnSpeed", &PrefsManager::burnSpeed, Between(0, 1e9, "fill per second"));
    t.Field("levelTextPanel", &PrefsManager::levelTextPanel).Field("experienceText", &PrefsManager::experienceText);
    t.Field("statTexts", &PrefsManager::statTexts).Field("upSliders", &PrefsManager::upSliders);
    t.Field("upButtons", &PrefsManager::upButtons).Field("pointText", &PrefsManager::pointText);
    t.Field("skillLocks", &PrefsManager::skillLocks).Field("soundSlider", &PrefsManager::soundSlider);
    t.Field("healthMultipler", &PrefsManager::healthMultipler, Between(0, 1000, "health per vitality point"));
    t.Field("attackMultipler", &PrefsManager::attackMultipler, Between(0, 1000, "damage per strength point"));
    t.Field("damager", &PrefsManager::damager);
    t.Field("xpColor", &PrefsManager::xpColor).Field("healthColor", &PrefsManager::healthColor);
    t.Field("sounder", &PrefsManager::sounder).Field("levelUpSound", &PrefsManager::levelUpSound);
    t.Field("upgradeSound", &PrefsManager::upgradeSound).Field("levelUp", &PrefsManager::levelUp);
    t.Field("upArrow", &PrefsManager::upArrow).Field("player", &PrefsManager::player);
    t.Field("compDamagers", &PrefsManager::compDamagers).Field("compHealthers", &PrefsManager::compHealthers);
    t.Op("GetExp", &PrefsManager::GetExp);
    t.Op("UpgradeStat", &PrefsManager::UpgradeStat);
    t.Op("SetSound", &PrefsManager::SetSound);
    t.Op("GoScene", &PrefsManager::GoScene);
    t.Op("ADReward", &PrefsManager::ADReward);
    t.NoState();  // everything it holds is in its fields
}

// A missing companion or player leaves its pointers as they were, so the code using them checks
// for null. The true argument differs from the plain GetComponent calls: the damager is looked for
// among the companion's children as well.
void PrefsManager::FindOthers() {
    wp::Scene& scene = GetScene();
    std::array<Creature*, 2> companions = FindCompanions<Creature>(scene);
    for (size_t k = 0; k < companions.size(); ++k) {
        if (!companions[k]) continue;
        compDamagers[k] = companions[k]->GetComponentInChildren<CreatureDamager>(true);
        compHealthers[k] = companions[k]->GetComponent<CreatureHealther>();
    }
    sounder = GetComponent<wp::AudioSource>();
    damager = GetComponent<DamageManager>();
    if (wp::SceneObject* p = scene.FindWithTag("Player")) {
        player = p->GetComponent<CustomCharacterController>();
        playerHealther = p->GetComponent<PlayerHealther>();
    }
}

void PrefsManager::OnCreate() {
    // Must come first: the stat and level setters below write straight into the player and
    // companions found here.
    FindOthers();
    SavedProfile profile = ProfileOf(GetScene());
    // Levels start at 1; a missing or damaged level of 0 or less would make
    // the threshold 0 and no gain could ever level up.
    level = std::max(1, profile.Get(keys::Level));
    upPrefValues.resize(2);
    for (int i = 0; i < 2; ++i) {
        // SetStatText derives its multiplier from `level` and reads this entry, so both have to be
        // loaded before the call.
        upPrefValues[size_t(i)] = profile.Store().GetInt(upPrefs[size_t(i)]);
        SetStatText(i);
        SetSliderDetails(i);
    }
    SetLevelTexts();
    float volume = profile.Get(keys::Sound);
    GetScene().GetSystem<wp::AudioSystem>().SetListenerVolume(volume);
    if (soundSlider) soundSlider->SetValueWithoutNotify(volume);
    // The threshold is not stored but worked out again from the level, and it must be set before
    // SetExperienceText divides by it.
    experience = float(ExpForLevel());
    currentExperience = float(profile.Get(keys::CurrentExp));
    SetExperienceText();
    upgradePoint = profile.Get(keys::Upgrade);
    language = profile.Get(keys::Language);
    // Needs the points and both stat values loaded; SetPointText below also needs the language.
    SetUpButtons();
    SetPointText();
}

void PrefsManager::OnFrame() {
    if (!expSlider) return;
    // The step is in fill units, with the whole bar being 1. At the default 2500, a frame of 0.016
    // s allows a step of 40, so the bar reaches its target within one frame; a speed near 1 takes
    // about a second for a full bar.
    float step = burnSpeed * GetScene().time.frameTime;
    expSlider->fillAmount = wp::MoveTowards(expSlider->fillAmount, experienceValue, step);
}

int64_t PrefsManager::ExpForLevel() const { return ExperienceToLeave(level, expForLevel); }

void PrefsManager::GetExp(float amount) {
    if (!std::isfinite(amount)) return;  // a broken figure must not poison the stored experience
    // With a curve of 255, a gain of 1500 at level 1 with nothing gathered pays 255 and then 1020,
    // ending at level 3 with 225 of the 2295 needed next.
    currentExperience += amount;
    // experience <= 0 only with a broken curve; it must not loop for ever.
    while (currentExperience >= experience && experience > 0 && level < INT_MAX) LevelUpOnce();
    // Stored once after the loop, when only the remainder for the new level is left. Level and
    // points were already stored by each LevelUpOnce.
    StoreExperience();
    SetExperienceText();
}

// Moves up exactly one level. GetExp calls it only when the gathered experience covers the
// threshold, so the subtraction below cannot go negative.
void PrefsManager::LevelUpOnce() {
    SavedProfile profile = ProfileOf(GetScene());
    // `level` is still the one being left: going from 99 to 100 grants the last point, and going
    // from 100 to 101 grants none.
    if (level <= kLastLevelWithPoint) {
        ++upgradePoint;
        profile.Set(keys::Upgrade, upgradePoint);
    }
    SetUpButtons();
    SetPointText();
    ++level;
    profile.Set(keys::Level, level);
    // Subtracts the old threshold, so this has to stay ahead of the line that recalculates
    // `experience` for the new level.
    currentExperience -= experience;
    SetLevelTexts();
    if (sounder && levelUpSound) sounder->PlayOneShot(levelUpSound);
    if (levelUp) levelUp->Play();
    experience = float(ExpForLevel());
    // Runs after the level has risen because the multipliers step on it; reaching level 10, for
    // instance, changes maximum health without any point being spent.
    SetStatText(0);
    SetStatText(1);
}

void PrefsManager::StoreExperience() {
    ProfileOf(GetScene()).Set(keys::CurrentExp, StoredExperience(currentExperience));
}

// The one figure `health` serves twice: in full as the experience gained, and divided by 5 as the
// heal.
void PrefsManager::AddBonuses(float health, wp::SceneObject* dead) {
    StartSequence("SendBonuses", SendBonuses(dead, health));
}

wp::Sequence PrefsManager::SendBonuses(wp::SceneObject* t, float h) {
    // Paid ahead of the first wait, so the experience is stored before the delayed numbers and
    // heal.
    GetExp(h);
    co_await wp::Wait(2.5f);
    if (damager) damager->SendNumber(t, "+" + FormatNumber(h) + "经验", 1.0f, xpColor);
    co_await wp::Wait(0.5f);
    // The fraction is dropped so the heal matches the whole number shown: 12 heals 2, and anything
    // below 5 heals nothing.
    int b = int(std::trunc(h / 5));
    // Checked after the waits, so a player who died in the meantime is not brought back by the
    // heal. The result is capped at the maximum health of this moment.
    if (playerHealther && playerHealther->currentHealth > 0) {
        playerHealther->currentHealth = std::min(playerHealther->health, playerHealther->currentHealth + float(b));
        playerHealther->SetHealthDetails();
    }
    for (CreatureHealther* c : compHealthers)
        if (c) c->AddHealth(float(b));
    if (damager) damager->SendNumber(t, "+" + FormatNumber(b) + "生命", 1.0f, healthColor);
}

// Spends one point on stat 0 or 1; any other index is ignored. The new value and the reduced
// points are both stored before the widgets are rebuilt from them.
void PrefsManager::UpgradeStat(int i) {
    if (i != 0 && i != 1) return;
    size_t s = size_t(i);
    // The buttons are greyed out in these cases; a call from anywhere else is refused the same way.
    if (upgradePoint <= 0 || upPrefValues[s] >= kStatCap) return;
    SavedProfile profile = ProfileOf(GetScene());
    ++upPrefValues[s];
    profile.Store().SetInt(upPrefs[s], upPrefValues[s]);
    --upgradePoint;
    profile.Set(keys::Upgrade, upgradePoint);
    SetSliderDetails(i);
    SetStatText(i);
    SetUpButtons();
    SetPointText();
    if (sounder && upgradeSound) sounder->PlayOneShot(upgradeSound);
}

// Recalculates one stat from the level and its trained value, then hands it to the fighters as
// well as the text. Index 0 is maximum health, 1 is damage.
void PrefsManager::SetStatText(int i) {
    if (i == 0) {
        int m = HealthMultiplierFor(level);
        // At the base multiplier of 5 the field keeps the value it was set up with. The locks are
        // touched only when the multiplier really changes, not on every refresh.
        if (m != 5 && healthMultipler != m) {
            healthMultipler = m;
            for (int lock : HealthLocksHidden(m))
                if (skillLocks[size_t(lock)]) skillLocks[size_t(lock)]->SetActive(false);
        }
        // At level 30 with vitality 10 this is 7 x (10 + 20) = 210, given alike to the player and
        // both companions.
        int value = MaximumHealth(healthMultipler, upPrefValues[0]);
        if (playerHealther) playerHealther->SetHealth(value, healthMultipler);
        for (CreatureHealther* c : compHealthers)
            if (c) c->SetCompanionHealth(value, healthMultipler);
        if (statTexts[0]) statTexts[0]->SetText(FormatNumber(value));
    } else if (i == 1) {
        float m = AttackMultiplierFor(level);
        if (m != 1.0f && attackMultipler != m) {
            attackMultipler = m;
            for (int lock : AttackLocksHidden(m))
                if (skillLocks[size_t(lock)]) skillLocks[size_t(lock)]->SetActive(false);
        }
        // At level 20 with strength 5 this is 1.1 x (5 + 10) = 16.5, which the text shows as
        // 14-18. The fighters get the unrounded figure.
        float x = attackMultipler * float(upPrefValues[1] + 10);
        if (statTexts[1]) statTexts[1]->SetText(DamageRangeText(x));
        if (player) player->damage = x;
        for (CreatureDamager* d : compDamagers)
            if (d) d->damage = x;
    }
}

void PrefsManager::SetSliderDetails(int i) {
    if (i != 0 && i != 1) return;
    if (wp::Slider* s = upSliders[size_t(i)]) s->SetValueWithoutNotify(float(upPrefValues[size_t(i)]));
}

void PrefsManager::SetLevelTexts() {
    std::string s = FormatNumber(level);
    if (levelText) levelText->SetText(s);
    if (levelTextPanel) levelTextPanel->SetText(s);
    for (CreatureHealther* c : compHealthers)
        if (c) c->SetCompanionLevel(s);
}

void PrefsManager::SetExperienceText() {
    if (experienceText) experienceText->SetText(FormatNumber(currentExperience) + "/" + FormatNumber(experience));
    // Sets only the target; OnFrame moves the bar towards it. The zero check avoids a division by
    // zero before a threshold exists.
    experienceValue = experience != 0 ? currentExperience / experience : 0;
}

void PrefsManager::SetUpButtons() {
    // Depends on the points and on both stats, so it has to run after either changes: spending the
    // last point greys out both buttons, while a stat at the cap greys out only its own.
    for (size_t i = 0; i < 2; ++i)
        if (upButtons[i]) upButtons[i]->SetInteractable(upPrefValues[i] != kStatCap && upgradePoint > 0);
}

void PrefsManager::SetPointText() {
    if (upArrow) upArrow->SetActive(upgradePoint > 0);
    if (pointText) pointText->SetText(SetPointLocalize() + FormatNumber(upgradePoint));
}

std::string PrefsManager::SetPointLocalize() const { return PointsLabel(language); }

// Writes the key that OnCreate reads and applies the volume at once, so the next load starts from
// the same setting.
void PrefsManager::SetSound(float f) {
    ProfileOf(GetScene()).Set(keys::Sound, f);
    GetScene().GetSystem<wp::AudioSystem>().SetListenerVolume(f);
}

void PrefsManager::GoScene(int i) {
    AD::ins().isPlaying = false;
    if (sounder && upgradeSound) sounder->PlayOneShot(upgradeSound);
    GetScene().LoadScene(i);
}

void PrefsManager::ADReward() {
    wp::WeakRef<PrefsManager> self = this;
    // Copied now because the component may be gone when the video ends, and the profile does not
    // hold the curve.
    int curve = expForLevel;
    // Held by the one AD across scene loads: a video that ends after this
    // scene has gone still pays its experience, into the scene's progression
    // if the game scene is back, else into the saved profile. Only the heal,
    // which belongs to this scene's player, is dropped.
    AD::ins().VideoAD([self, curve] {
        // The component that asked is still alive, so it pays the full reward, heal included.
        if (PrefsManager* p = self.Get()) {
            p->PayVideoReward();
            return;
        }
        // With no scene running there is no profile to reach, so nothing is paid.
        wp::Scene* current = wp::Scene::Current();
        if (!current) return;
        wp::Scene& scene = *current;
        wp::SceneObject* gc = scene.FindWithTag("GameController");
        // A live progression must take the gain itself: writing only to the profile would leave
        // its fields behind, and its next store would overwrite the payment.
        if (PrefsManager* now = gc ? gc->GetComponent<PrefsManager>() : nullptr) now->GetExp(kVideoExperience);
        else PayStoredExperience(scene, kVideoExperience, curve);
    });
}

void PrefsManager::PayVideoReward() {
    // Experience comes first because a level-up passes a new maximum health to the player before
    // the heal below is capped.
    GetExp(kVideoExperience);
    wp::SceneObject* p = GetScene().FindWithTag("Player");
    PlayerHealther* h = p ? p->GetComponent<PlayerHealther>() : nullptr;
    if (h && h->currentHealth > 0) {
        h->currentHealth = std::min(h->health, h->currentHealth + kVideoHealth);
        h->SetHealthDetails();
    }
}

// Follows the same steps as GetExp and LevelUpOnce without widgets or sounds. With a curve of 255,
// 10000 paid to a fresh level 1 leaves levels 1 to 4 for 255, 1020, 2295 and 4080, ending at level
// 5 with 2350 and four more points.
void PayStoredExperience(wp::Scene& scene, float amount, int expForLevel) {
    SavedProfile profile = ProfileOf(scene);
    int level = std::max(1, profile.Get(keys::Level));
    int points = profile.Get(keys::Upgrade);
    // Summed in double, which holds any stored 32-bit value exactly where a float would round
    // large ones.
    double current = double(profile.Get(keys::CurrentExp)) + amount;
    for (int64_t need = ExperienceToLeave(level, expForLevel); need > 0 && current >= double(need) && level < INT_MAX;
         need = ExperienceToLeave(level, expForLevel)) {
        // Tested before the level rises, as in LevelUpOnce, so both routes grant the same points.
        if (level <= PrefsManager::kLastLevelWithPoint) profile.Set(keys::Upgrade, ++points);
        profile.Set(keys::Level, ++level);
        current -= double(need);
    }
    // Only the remainder is written, after the loop has stored the levels and points it paid for.
    profile.Set(keys::CurrentExp, StoredExperience(float(current)));
}

}  // namespace game
