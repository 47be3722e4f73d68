// Experience, levels, upgrades, the kill reward and the rewarded video.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>

#include "game/creatures/CreatureDamager.h"
#include "game/creatures/CreatureHealther.h"
#include "game/host/AD.h"
#include "game/player/PlayerHealther.h"
#include "game/progression/LevelCurve.h"
#include "game/progression/PrefsManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoad.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "tests/game/progression/ProgressionKit.h"

using game::SavedProfile;
namespace keys = game::keys;
using progressiontest::ProgressionKit;

namespace {

// A seeded profile (as the menu leaves it) with these changes.
struct Start {
    // Tests name just the fields they change and the rest keep these defaults. Designated
    // initializers must follow the order of declaration, so moving a field here can break the
    // calls.
    int level = 1;
    int exp = 0;
    int points = 1;
    int vitality = 0;
    int strength = 0;
    int language = 0;
};

// Works through the store behind the profile object, so it has to run before Start(), where the
// tests expect the saved values to be picked up.
void Write(ProgressionKit& k, const Start& s) {
    SavedProfile p = k.profile();
    // Seeding comes first so that the values below have the last word. Language is one of them:
    // the seed leaves Chinese, and the default here puts 0 in its place.
    p.SeedFirstRun();
    p.Set(keys::Level, s.level);
    p.Set(keys::CurrentExp, s.exp);
    p.Set(keys::Upgrade, s.points);
    p.Set(keys::Vitality, s.vitality);
    p.Set(keys::Strenght, s.strength);
    p.Set(keys::Language, s.language);
}

// Gives the indices of the locks switched off by their own flag. Lock i belongs to level 10 * (i +
// 1), so {0, 1} is what level 20 should show.
std::set<int> HiddenLocks(const ProgressionKit& k) {
    std::set<int> out;
    for (int i = 0; i < 5; ++i)
        if (!k.locks[size_t(i)]->ActiveSelf()) out.insert(i);
    return out;
}

game::CreatureHealther* Healther(game::Creature* c) { return c->GetComponent<game::CreatureHealther>(); }

}  // namespace

TEST(LevelCurve, ExperienceToLeaveALevelIsLevelSquaredTimesTheFactorIn64Bits) {
    // 2901 and 2902 lie on either side of INT_MAX: 2901 * 2901 * 255 = 2146029255 still fits in 32
    // bits, 2147509020 does not. At 46341 the square alone is already too large, so widening to 64
    // bits must happen before the first multiplication, as the cast in the expected value does.
    struct Case {
        int level;
        int64_t need;
    } cases[] = {{1, 255}, {2, 1020}, {3, 2295}, {10, 25500}, {2901, 2146029255}, {2902, 2147509020},
                 {3000, 2295000000}, {46341, int64_t(46341) * 46341 * 255}};
    for (const Case& c : cases) EXPECT_EQ(game::ExperienceToLeave(c.level, 255), c.need) << "level " << c.level;
    EXPECT_GT(game::ExperienceToLeave(2902, 255), int64_t(INT_MAX)) << "past 32 bits from level 2902";
}

TEST(LevelCurve, StoredExperienceIsTruncatedAndClampedNotWrapped) {
    // Fractions are cut toward zero, so -0.5 becomes 0. Converting a float outside the int range,
    // or NaN, is undefined behaviour in C++, so such values need their own answer: the nearest int
    // limit, and 0 for NaN.
    struct Case {
        float exp;
        int stored;
    } cases[] = {{12.7f, 12}, {-0.5f, 0}, {3e9f, INT_MAX}, {-3e9f, INT_MIN}, {NAN, 0}, {INFINITY, INT_MAX}};
    for (const Case& c : cases) EXPECT_EQ(game::StoredExperience(c.exp), c.stored) << c.exp;
}

TEST(LevelCurve, PointsLabelByLanguageWithEnglishOutsideOneToEleven) {
    // 12 and -1 sit just outside the translated range and 0 is English itself, so a stored
    // language that is out of range still gives a readable label.
    struct Case {
        int language;
        const char* label;
    } cases[] = {{0, "Upgrade points: "}, {12, "Upgrade points: "}, {-1, "Upgrade points: "},
                 {1, "Puntos de actualización: "}, {5, "升级点: "}, {6, "अपग्रेड अंक: "},
                 {11, "Punti di aggiornamento: "}};
    for (const Case& c : cases) EXPECT_EQ(game::PointsLabel(c.language), c.label) << c.language;
}

TEST(PrefsManager, AFreshProfileShowsLevelOneAndArmsPlayerAndCompanions) {
    ProgressionKit k;
    // Seeded directly instead of through Write(), which would replace the seeded language with 0.
    k.profile().SeedFirstRun();
    k.Start();
    EXPECT_EQ(k.levelText->text, "1");
    EXPECT_EQ(k.levelTextPanel->text, "1");
    EXPECT_EQ(k.experienceText->text, "0/255");
    EXPECT_EQ(k.pointText->text, "升级点: 1") << "the seeded language is Chinese";
    EXPECT_TRUE(k.upArrow->ActiveSelf());
    EXPECT_TRUE(k.upButtons[0]->IsInteractable());
    EXPECT_TRUE(k.upButtons[1]->IsInteractable());
    EXPECT_EQ(k.statTexts[0]->text, "100");
    // The range shown lies around the damage of 10 that the companions get below.
    EXPECT_EQ(k.statTexts[1]->text, "9-11");
    EXPECT_EQ(k.health->health, 100);
    EXPECT_EQ(k.health->currentHealth, 100);
    for (game::Creature* c : k.companions) {
        EXPECT_EQ(Healther(c)->health, 100);
        EXPECT_EQ(gametest::CreatureKit::Damager(c)->damage, 10);
    }
    EXPECT_EQ(HiddenLocks(k), std::set<int>{});
    EXPECT_EQ(k.kit.scene.GetSystem<wp::AudioSystem>().ListenerVolume(), 1.0f);
    EXPECT_EQ(k.soundSlider->value, 1.0f);
}

TEST(PrefsManager, AGainLevelsUpAsOftenAsItSufficesWithAPointOnlyUpToLevel100) {
    // Each level's cost is taken off before the next is tried: 1300 - 255 = 1045, then 1045 - 1020
    // = 25 of the 2295 that level 3 asks for. The row from 98 climbs three levels but earns points
    // only for reaching 99 and 100. Its sum, 7498275, is below 2^24, so the float holds it exactly
    // and the remainder comes out as 0.
    struct Case {
        const char* what;
        int level;
        float gain;
        int levelAfter;
        const char* text;  // experience text after
        int pointsGained;
    } cases[] = {
        {"exactly one level", 1, 255, 2, "0/1020", 1},
        {"two levels in one gain", 1, 1300, 3, "25/2295", 2},
        {"short of a level", 3, 2294.5f, 3, "2294.5/2295", 0},
        {"99 to 100 grants a point", 99, 99 * 99 * 255, 100, "0/2550000", 1},
        {"100 to 101 grants none", 100, 100 * 100 * 255, 101, "0/2601255", 0},
        {"98 to 101 grants two", 98, 98 * 98 * 255 + 99 * 99 * 255 + 100 * 100 * 255, 101, "0/2601255", 2},
    };
    for (const Case& c : cases) {
        ProgressionKit k;
        // Starting with 3 points shows that gained points are added to the stored ones and don't
        // replace them.
        Write(k, {.level = c.level, .points = 3});
        k.Start();
        k.prefs->GetExp(c.gain);
        SavedProfile p = k.profile();
        EXPECT_EQ(k.prefs->level, c.levelAfter) << c.what;
        EXPECT_EQ(p.Get(keys::Level), c.levelAfter) << c.what;
        EXPECT_EQ(k.experienceText->text, c.text) << c.what;
        // The running value keeps its fraction while the profile holds whole numbers: 2294.5 on
        // the label is stored as 2294.
        EXPECT_EQ(p.Get(keys::CurrentExp), int(std::trunc(k.prefs->currentExperience))) << c.what;
        EXPECT_EQ(p.Get(keys::Upgrade), 3 + c.pointsGained) << c.what;
        EXPECT_EQ(k.levelText->text, std::to_string(c.levelAfter)) << c.what;
        // The rule after every gain: what is left is less than the next level needs, or another
        // level-up would still be due.
        EXPECT_LT(k.prefs->currentExperience, k.prefs->experience) << c.what;
    }
}

TEST(PrefsManager, MultipliersStepUpAndHideTheirLocksAtTheirLevels) {
    // The expected maxima fit (20 + vitality) * multiplier: at vitality 0, 20 * 6 = 120, 20 * 7 =
    // 140 and 20 * 8 = 160. The damage texts fit 0.9 and 1.1 times the damage, cut to whole
    // numbers: 10 * 1.1 = 11 gives 9.9 to 12.1, shown as "9-12", and 12 gives "10-13".
    struct Case {
        int reached;
        int health;       // multiplier
        float attack;     // multiplier
        std::set<int> hidden;
        const char* maximum;
        const char* damage;
    } cases[] = {
        {10, 6, 1.0f, {0}, "120", "9-11"},
        {20, 6, 1.1f, {0, 1}, "120", "9-12"},
        {30, 7, 1.1f, {0, 1, 2}, "140", "9-12"},
        {40, 7, 1.2f, {0, 1, 2, 3}, "140", "10-13"},
        {50, 8, 1.2f, {0, 1, 2, 3, 4}, "160", "10-13"},
    };
    for (const Case& c : cases) {
        ProgressionKit k;
        // One level short, so the gain below crosses exactly the level under test, while
        // multipliers of earlier levels must come from the stored level at start.
        Write(k, {.level = c.reached - 1});
        k.Start();
        // Taken before the gain, when the player is full, so it is also the current health to
        // start from. Reaching 10 gives min(120, 100 + 6) = 106, reaching 20 gives min(120, 120 +
        // 6) = 120 and reaching 30 gives min(140, 120 + 7) = 127.
        float maxBefore = k.health->health;
        k.prefs->GetExp(float(game::ExperienceToLeave(c.reached - 1, 255)));
        EXPECT_EQ(k.prefs->level, c.reached);
        EXPECT_EQ(k.prefs->healthMultipler, c.health) << c.reached;
        EXPECT_FLOAT_EQ(k.prefs->attackMultipler, c.attack) << c.reached;
        EXPECT_EQ(HiddenLocks(k), c.hidden) << c.reached;
        EXPECT_EQ(k.statTexts[0]->text, c.maximum) << c.reached;
        EXPECT_EQ(k.statTexts[1]->text, c.damage) << c.reached;
        // A full player rises by the multiplier only, not to the new maximum.
        EXPECT_EQ(k.health->currentHealth, std::min(k.health->health, maxBefore + float(c.health))) << c.reached;
    }
}

TEST(PrefsManager, ReachingLevel10RaisesCurrentHealthBySixOnly) {
    ProgressionKit k;
    Write(k, {.level = 9});
    k.Start();
    ASSERT_EQ(k.health->currentHealth, 100);
    // 9 * 9 * 255, exactly what level 9 needs, so a single level-up happens and its health is
    // added once.
    k.prefs->GetExp(81 * 255);
    EXPECT_EQ(k.health->health, 120);
    EXPECT_EQ(k.health->currentHealth, 106);
    for (game::Creature* c : k.companions) EXPECT_EQ(Healther(c)->currentHealth, 106);
}

TEST(PrefsManager, UpgradingSpendsAPointStoresBothAndRefreshesTheStat) {
    ProgressionKit k;
    Write(k, {.points = 2});
    k.Start();
    // Index 1 is strength and index 0 is vitality, in the same order as the sliders, stat texts
    // and buttons.
    k.prefs->UpgradeStat(1);
    // Fetched once, yet the checks after the second upgrade see the new values through it, so Get
    // must read the store each time and not a copy made here.
    SavedProfile p = k.profile();
    EXPECT_EQ(p.Get(keys::Strenght), 1);
    EXPECT_EQ(p.Get(keys::Upgrade), 1);
    EXPECT_EQ(k.upSliders[1]->value, 1);
    EXPECT_EQ(k.statTexts[1]->text, "9-12");
    EXPECT_FLOAT_EQ(gametest::CreatureKit::Damager(k.companions[0])->damage, 11);
    k.prefs->UpgradeStat(0);
    EXPECT_EQ(p.Get(keys::Vitality), 1);
    // One point of vitality is worth 5 health at this level: 100 becomes 105.
    EXPECT_EQ(k.statTexts[0]->text, "105");
    EXPECT_EQ(k.health->health, 105);
    EXPECT_EQ(p.Get(keys::Upgrade), 0);
    // Both buttons go, not just the one last used, because the points are shared between the
    // stats.
    EXPECT_FALSE(k.upButtons[0]->IsInteractable()) << "no point left";
    EXPECT_FALSE(k.upButtons[1]->IsInteractable());
    EXPECT_FALSE(k.upArrow->ActiveSelf());
}

TEST(PrefsManager, AStatReachingFiftyGreysOutItsButtonThoughPointsRemain) {
    ProgressionKit k;
    // 49 is one below the cap and 4 points are left after the upgrade, so the button can only go
    // grey because of the cap. The other button staying usable shows that the cap holds for each
    // stat separately.
    Write(k, {.points = 5, .vitality = 49});
    k.Start();
    ASSERT_TRUE(k.upButtons[0]->IsInteractable());
    k.prefs->UpgradeStat(0);
    EXPECT_EQ(k.profile().Get(keys::Vitality), 50);
    EXPECT_FALSE(k.upButtons[0]->IsInteractable());
    EXPECT_TRUE(k.upButtons[1]->IsInteractable());
    EXPECT_EQ(k.statTexts[0]->text, "350");
}

TEST(PrefsManager, UpgradeStatRefusesWithoutAPointAtFiftyAndForOtherIndices) {
    // Each row has a single reason to refuse. The rows with a bad index have points and room to
    // spare, so only the index can stop them, and -1 must be caught before it is used on an array.
    // The row with -2 points shows that the check is for more than zero, not for different from
    // zero.
    struct Case {
        const char* what;
        int points, vitality, strength;
        int index;
    } cases[] = {
        {"no point free", 0, 3, 3, 0},
        {"negative points", -2, 3, 3, 1},
        {"vitality at 50", 4, 50, 3, 0},
        {"strength at 50", 4, 3, 50, 1},
        {"index 2", 4, 3, 3, 2},
        {"index -1", 4, 3, 3, -1},
    };
    for (const Case& c : cases) {
        ProgressionKit k;
        Write(k, {.points = c.points, .vitality = c.vitality, .strength = c.strength});
        k.Start();
        // Joined into one string before the call, so a refused upgrade that still rewrites any of
        // the three labels is noticed.
        std::string texts = k.statTexts[0]->text + k.statTexts[1]->text + k.pointText->text;
        k.prefs->UpgradeStat(c.index);
        SavedProfile p = k.profile();
        EXPECT_EQ(p.Get(keys::Upgrade), c.points) << c.what;
        EXPECT_EQ(p.Get(keys::Vitality), c.vitality) << c.what;
        EXPECT_EQ(p.Get(keys::Strenght), c.strength) << c.what;
        EXPECT_EQ(k.prefs->upgradePoint, c.points) << c.what;
        EXPECT_EQ(k.statTexts[0]->text + k.statTexts[1]->text + k.pointText->text, texts) << c.what;
    }
}

TEST(PrefsManager, AKillPaysExperienceAtOnceAndHealsHalfASecondAfterItsNumber) {
    ProgressionKit k;
    Write(k, {});
    k.Start();
    // With regeneration running, the exact health values below would depend on its timing.
    k.health->CancelScheduled("Regen");  // only the reward heals here
    k.health->currentHealth = 50;
    Healther(k.companions[0])->currentHealth = 60;
    wp::SceneObject* body = k.kit.scene.CreateObject("Body");
    k.prefs->AddBonuses(47, body);
    EXPECT_EQ(k.experienceText->text, "47/255") << "the experience comes at once";
    EXPECT_EQ(k.profile().Get(keys::CurrentExp), 47);
    // The waits bracket both delays: at 2.4 s nothing is shown, at 2.6 s the number is there but
    // health is unchanged, and at 3.1 s the heal has come. That puts the number at about 2.5 s and
    // the heal at about 3 s.
    k.RunFor(2.4);
    EXPECT_TRUE(k.ShownNumbers().empty());
    k.RunFor(0.2);
    EXPECT_EQ(k.ShownNumbers(), std::vector<std::string>{"+47经验"});
    EXPECT_EQ(k.health->currentHealth, 50) << "no heal before 3 s";
    k.RunFor(0.5);
    EXPECT_EQ(k.health->currentHealth, 59) << "trunc(47 / 5) = 9";
    EXPECT_EQ(Healther(k.companions[0])->currentHealth, 69);
    std::vector<std::string> shown = k.ShownNumbers();
    // Searched for instead of compared with the whole list, since the experience number may still
    // be on screen.
    EXPECT_NE(std::find(shown.begin(), shown.end(), "+9生命"), shown.end());
}

TEST(PrefsManager, TheDeadAreNeitherHealedByKillsNorRaisedByLevelUps) {
    ProgressionKit k;
    Write(k, {});
    k.Start();
    // Far more than the maximum health, so one hit kills, and health is expected to stop at 0
    // rather than go negative.
    k.health->GetDamage(1000);
    Healther(k.companions[1])->GetDamage(k.kit.player, 1000);
    ASSERT_EQ(k.health->currentHealth, 0);
    ASSERT_EQ(Healther(k.companions[1])->currentHealth, 0);
    k.prefs->AddBonuses(300, k.companions[1]->Object());  // two levels and a heal of 60
    k.RunFor(3.5);
    // 300 - 255 leaves 45, short of the 1020 for the next level, so there is one level-up. Both it
    // and the later heal of 300 / 5 = 60 must pass over the dead.
    EXPECT_EQ(k.prefs->level, 2) << "a dead player still gains experience";
    EXPECT_EQ(k.health->currentHealth, 0);
    EXPECT_EQ(Healther(k.companions[1])->currentHealth, 0);
    // The living companion is the counterpart: the same reward fills it to its maximum and no
    // further.
    EXPECT_EQ(Healther(k.companions[0])->currentHealth, Healther(k.companions[0])->health);
}

TEST(PrefsManager, AProfileWithoutALevelStartsAtLevelOneAndCanLevelUp) {
    ProgressionKit k;  // not seeded: every key reads 0
    // A level of 0 taken as it stands would need 0 * 0 * 255 = 0 experience to leave, so it has to
    // be treated as 1 before the curve is used.
    k.Start();
    EXPECT_EQ(k.levelText->text, "1");
    EXPECT_EQ(k.experienceText->text, "0/255");
    k.prefs->GetExp(255);
    EXPECT_EQ(k.prefs->level, 2);
    EXPECT_EQ(k.profile().Get(keys::Level), 2);
}

TEST(PrefsManager, AStoredLevelOf3000LevelsOnWithoutWrapping) {
    ProgressionKit k;
    // The need of 2295000000 is beyond INT_MAX, while the stored experience still fits in an int.
    Write(k, {.level = 3000, .exp = 2000000000});
    k.Start();
    EXPECT_EQ(k.experienceText->text, "2000000000/2295000000");
    k.prefs->GetExp(1);
    EXPECT_EQ(k.prefs->level, 3000);
    // 2000000000 + 300000000 passes the need of 2295000000, and the sum is itself beyond INT_MAX.
    // Held in an int on the way it would turn negative and no level would be gained.
    k.prefs->GetExp(3e8f);
    EXPECT_EQ(k.prefs->level, 3001);
    EXPECT_GE(k.profile().Get(keys::CurrentExp), 0);
    // NaN must be turned away before it is added: any sum with it is NaN, and every later
    // comparison with the need would be false.
    k.prefs->GetExp(NAN);
    EXPECT_EQ(k.prefs->level, 3001) << "a broken gain changes nothing";
}

TEST(PrefsManager, TheVolumeSliderStoresAndSetsTheListener) {
    ProgressionKit k;
    Write(k, {});
    // Set after Write(), whose seeding could otherwise replace it.
    k.profile().Set(keys::Sound, 0.4f);
    k.Start();
    EXPECT_FLOAT_EQ(k.soundSlider->value, 0.4f);
    EXPECT_FLOAT_EQ(k.kit.scene.GetSystem<wp::AudioSystem>().ListenerVolume(), 0.4f);
    // One call has to do both jobs, storing the volume for the next start and changing what is
    // heard now.
    k.prefs->SetSound(0.25f);
    EXPECT_FLOAT_EQ(k.profile().Get(keys::Sound), 0.25f);
    EXPECT_FLOAT_EQ(k.kit.scene.GetSystem<wp::AudioSystem>().ListenerVolume(), 0.25f);
}

TEST(PrefsManager, TheVideoRewardPaysExperienceAndHealsOnlyTheLiving) {
    for (bool dead : {false, true}) {
        ProgressionKit k;
        Write(k, {});
        k.Start();
        // The two runs share the same reward, so the only difference is whether there is a living
        // player to heal.
        if (dead) k.health->GetDamage(1000);
        else k.health->currentHealth = 20;
        k.prefs->ADReward();
        EXPECT_EQ(k.prefs->level, 1) << "nothing before the video is watched";
        // Called by hand in place of a finished video. The advert object is reached through a
        // global accessor and not through the kit, so it isn't tied to this scene.
        game::AD::ins().CallBack();
        EXPECT_EQ(k.prefs->level, 5) << "10000 experience passes 255 + 1020 + 2295 + 4080";
        // Alive: 20, four level-ups of 5 each, then 100 more, capped at 100.
        EXPECT_EQ(k.health->currentHealth, dead ? 0 : 100) << (dead ? "dead" : "alive");
    }
}

TEST(PrefsManager, AVideoWatchedAfterTheSceneIsGoneStillPaysIntoTheProfile) {
    ProgressionKit k;
    Write(k, {.points = 1});
    // An empty scene 0, so that GoScene(0) has somewhere to go and nothing in the new scene can
    // write to the profile.
    k.kit.scene.RegisterScene(0, [] { return std::make_unique<wp::FunctionSceneJob>([](wp::Scene&) {}); });
    k.Start();
    k.prefs->ADReward();
    k.prefs->GoScene(0);
    // The change of scene is carried out in the step, not inside GoScene. After it the test looks
    // at the profile only, since `prefs` belonged to the scene that went.
    k.kit.scene.Step(0.02f);
    EXPECT_FALSE(game::AD::ins().isPlaying);
    game::AD::ins().CallBack();
    SavedProfile p = k.profile();
    EXPECT_EQ(p.Get(keys::Level), 5) << "255 + 1020 + 2295 + 4080 = 7650 of 10000";
    EXPECT_EQ(p.Get(keys::CurrentExp), 10000 - 7650);
    // The one point from the start plus one for each of the four level-ups.
    EXPECT_EQ(p.Get(keys::Upgrade), 5);
}

TEST(PrefsManager, GoingToAMissingSceneSaysSoInOneLineAndStays) {
    ProgressionKit k;
    Write(k, {});
    k.Start();
    // Created after Start(), so messages from setting up don't count toward the single line
    // expected.
    wp::LogCapture log;
    // No scene is registered under 7 in this test, so the request has to fail.
    k.prefs->GoScene(7);
    k.kit.scene.Step(0.02f);
    std::vector<std::string> errors;
    for (const std::string& e : log.Errors())
        if (e.find("'AD'") == std::string::npos) errors.push_back(e);  // the advert component made on demand
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("7"), std::string::npos) << errors[0];
    // Compared by pointer: it must be the very same object, not one rebuilt by loading the scene
    // again.
    EXPECT_EQ(k.kit.scene.FindWithTag("GameController"), k.prefs->Object()) << "the scene stays";
    EXPECT_FALSE(game::AD::ins().isPlaying);
}
