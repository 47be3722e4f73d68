#pragma once
// PrefsManager: the game scene's progression, on the object tagged
// "GameController". When created it loads level, experience, upgrade points
// and the two trained stats from the saved profile and writes maximum health
// and bite damage into the player and both companions. It adds experience
// (kills, quests, the rewarded video), levels up as often as a gain allows,
// grants a point per level-up up to level 100, spends points on vitality and
// strength, pays the kill reward with floating numbers, keeps the HUD's
// level, experience bar, upgrade panel and volume slider in step, and leaves
// the game scene.
//
// Every change is stored the moment it happens, so nothing is written on
// exit. The level curve is reckoned in 64 bits (level x level x expForLevel
// passes 32 bits from level 2902); the stored keys stay 32-bit, experience
// clamped into their range. Points are spent only when one is free and the
// stat is below 50, whoever asks.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/shared/BonusReceiver.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Math.h"

namespace wp {
class AudioSource;
class Button;
class Image;
class ParticleEffect;
class Slider;
class Text;
}  // namespace wp

namespace game {

class CreatureDamager;
class CreatureHealther;
class CustomCharacterController;
class DamageManager;
class PlayerHealther;

class PrefsManager : public BonusReceiver {
    WP_COMPONENT(PrefsManager)

public:
    static void Describe(wp::TypeBuilder<PrefsManager>& t);

    static constexpr int kStatCap = 50;
    static constexpr int kLastLevelWithPoint = 99;  // a level-up from here on grants none

    PlayerHealther* playerHealther = nullptr;  // on "Player", found when created
    std::array<std::string, 2> upPrefs{"Vitality", "Strenght"};
    std::vector<int> upPrefValues{0, 0};  // kept at two entries
    int level = 0;
    int upgradePoint = 0;
    int language = 0;
    wp::Text* levelText = nullptr;
    wp::Image* expSlider = nullptr;  // filled 0-1
    int expForLevel = 255;
    float experience = 0;         // needed to leave the current level
    float currentExperience = 0;  // gathered in the current level
    float experienceValue = 0;    // the bar's target fill
    float burnSpeed = 2500;       // fill units per second
    wp::Text* levelTextPanel = nullptr;
    wp::Text* experienceText = nullptr;
    std::array<wp::Text*, 2> statTexts{};  // maximum health, damage range
    std::array<wp::Slider*, 2> upSliders{};
    std::array<wp::Button*, 2> upButtons{};
    wp::Text* pointText = nullptr;
    std::array<wp::SceneObject*, 5> skillLocks{};
    wp::Slider* soundSlider = nullptr;
    int healthMultipler = 5;
    float attackMultipler = 1.0f;
    DamageManager* damager = nullptr;  // on this object, found when created
    wp::Color xpColor{0, 1, 0, 1};
    wp::Color healthColor{1, 0, 0, 1};
    wp::AudioSource* sounder = nullptr;
    wp::Asset<wp::AudioClip> levelUpSound;
    wp::Asset<wp::AudioClip> upgradeSound;
    wp::ParticleEffect* levelUp = nullptr;
    wp::SceneObject* upArrow = nullptr;
    CustomCharacterController* player = nullptr;  // on "Player", found when created
    std::array<CreatureDamager*, 2> compDamagers{};
    std::array<CreatureHealther*, 2> compHealthers{};

    void GetExp(float amount);
    void AddBonuses(float health, wp::SceneObject* dead) override;
    void UpgradeStat(int i);
    void SetSound(float f);
    void GoScene(int i);
    void ADReward();
    int64_t ExpForLevel() const;

    void SetStatText(int i);
    void SetSliderDetails(int i);
    void SetLevelTexts();
    void SetExperienceText();
    void SetUpButtons();
    void SetPointText();
    std::string SetPointLocalize() const;

    // What the rewarded video pays once watched: 10000 experience, then 100
    // health to a living player of this scene.
    void PayVideoReward();

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    wp::Sequence SendBonuses(wp::SceneObject* t, float h);
    void FindOthers();
    void LevelUpOnce();
    void StoreExperience();
};

// The rewarded video's experience paid straight into the saved profile, for a
// video that ends after the scene that asked for it has gone: the stored
// level, points and experience move on as a gain in play would move them.
void PayStoredExperience(wp::Scene& scene, float amount, int expForLevel);

}  // namespace game
