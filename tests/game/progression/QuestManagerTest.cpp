// The quest chain: counting, rewards, what is stored, the banners, markers and the companions' name.

#include <gtest/gtest.h>

#include "game/creatures/CreatureHealther.h"
#include "game/creatures/DeathManager.h"
#include "game/frontend/EnemyLocalize.h"
#include "game/hud/EnergyBarFollowObject.h"
#include "game/hud/Notification.h"
#include "game/progression/CustomizeManager.h"
#include "game/progression/PrefsManager.h"
#include "game/progression/QuestManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "tests/game/progression/ProgressionKit.h"

using game::SavedProfile;
namespace keys = game::keys;
using progressiontest::Chain;
using progressiontest::ProgressionKit;

namespace {

// Call before Start(), which reads the profile. The quest and language are set after the first-run
// values so that those cannot replace them. A quest of 60 means the whole chain is done.
void Seed(ProgressionKit& k, int quest = 0, int language = 0) {
    SavedProfile p = k.profile();
    p.SeedFirstRun();
    p.Set(keys::QuestActive, quest);
    p.Set(keys::Language, language);
}

}  // namespace

// The checks fall at 0.9, 1.1, 4.1 and 5.1 seconds after the start, each a little past or short of
// a change, so the exact frame does not matter.
TEST(QuestManager, AFreshProfileStartsQuestZeroAndShowsItsBannerAfterOneSecond) {
    ProgressionKit k(Chain({{"Rabbit", 3}}));
    k.profile().SeedFirstRun();
    k.profile().Set(keys::Language, 0);
    k.Start();
    EXPECT_EQ(k.quests->activeQuest, 0);
    EXPECT_EQ(k.questName->text, "Rabbit");
    EXPECT_EQ(k.questProgress->text, "(0/3)");
    EXPECT_EQ(k.questPrize->text, "475 经验");
    k.RunFor(0.9);
    EXPECT_FALSE(k.BannerShown());
    k.RunFor(0.2);
    ASSERT_TRUE(k.BannerShown());
    EXPECT_EQ(k.notiState->text, "New quest\n<color=#00ffffff>Rabbit</color>");
    EXPECT_EQ(k.notiPrize->text, "475 经验");
    EXPECT_EQ(k.banner->newPos, wp::vec2(0, -85));
    k.RunFor(3.0);
    // newPos is where the banner is heading: at 4.1 s it already points back to 75 while the
    // object is still active, and only the later check finds it gone.
    EXPECT_EQ(k.banner->newPos, wp::vec2(0, 75)) << "slides out after 3 s";
    EXPECT_TRUE(k.BannerShown());
    k.RunFor(1.0);
    EXPECT_FALSE(k.BannerShown());
}

TEST(QuestManager, ReportsCountByExactNameAndCompleteOnReachingTheCount) {
    ProgressionKit k(Chain({{"Rabbit", 3}, {"Deer", 2}}));
    Seed(k);
    k.Start();
    // Differences in case, a trailing space, the next quest's target and an empty name must all
    // leave the count at zero.
    for (const char* other : {"rabbit", "RABBIT", "Rabbit ", "Deer", ""}) k.quests->KilledEnemy(other);
    EXPECT_EQ(k.quests->activeProgress, 0) << "only the exact name counts";
    k.quests->KilledEnemy("Rabbit");
    k.quests->KilledEnemy("Rabbit");
    EXPECT_EQ(k.questProgress->text, "(2/3)");
    EXPECT_EQ(k.profile().Get(keys::QuestActive), 0);
    // The third report completes the quest within the call: the stored index, the count and the
    // panel have all moved on before any frame runs.
    k.quests->KilledEnemy("Rabbit");
    EXPECT_EQ(k.quests->activeQuest, 1);
    EXPECT_EQ(k.profile().Get(keys::QuestActive), 1);
    EXPECT_EQ(k.quests->activeProgress, 0);
    EXPECT_EQ(k.questName->text, "Deer");
    EXPECT_EQ(k.questProgress->text, "(0/2)");
    EXPECT_EQ(k.questPrize->text, "950 经验");
    // Level 1 takes 255 experience, so of the 475 earned 220 carries over into level 2.
    EXPECT_EQ(k.prefs->currentExperience, 475 - 255) << "quest 0's 475 passed level 1";
    EXPECT_EQ(k.prefs->level, 2);
    k.quests->KilledEnemy("Rabbit");
    EXPECT_EQ(k.quests->activeProgress, 0) << "the last quest's target no longer counts";
}

// The default chain asks for one Rabbit everywhere, so a single report completes any quest. Index
// 0 pays 475, index 9 pays 4750 and index 59, the last, pays 28500. Each index gets a fresh kit,
// so no reward carries over to the next.
TEST(QuestManager, TheRewardIs475TimesTheQuestNumber) {
    for (int q : {0, 1, 9, 58, 59}) {
        ProgressionKit k;
        Seed(k, q);
        k.Start();
        EXPECT_EQ(k.quests->prizeExp, 475 * (q + 1)) << q;
        EXPECT_EQ(k.questPrize->text, std::to_string(475 * (q + 1)) + " 经验") << q;
        float before = k.prefs->currentExperience;
        int level = k.prefs->level;
        k.quests->KilledEnemy("Rabbit");
        EXPECT_EQ(k.profile().Get(keys::QuestActive), q + 1) << q;
        // Gaining a level spends experience, so the exact sum holds only when the level stays the
        // same; otherwise the test asks just for a higher level. Index 0 takes the second path, as
        // 475 is more than the 255 of level 1.
        if (k.prefs->level == level) EXPECT_EQ(k.prefs->currentExperience, before + float(475 * (q + 1))) << q;
        else EXPECT_GT(k.prefs->level, level) << q;
    }
}

TEST(QuestManager, OnlyTheQuestIndexSurvivesAReload) {
    std::unique_ptr<wp::PrefsStore> kept;
    ProgressionKit first(Chain({{"Rabbit", 1}, {"Deer", 5}}));
    Seed(first);
    first.Start();
    first.quests->KilledEnemy("Rabbit");
    first.quests->KilledEnemy("Deer");
    first.quests->KilledEnemy("Deer");
    ASSERT_EQ(first.quests->activeProgress, 2);

    ProgressionKit second(Chain({{"Rabbit", 1}, {"Deer", 5}}));
    // Each kit has its own in-memory profile, so the reload is played by carrying the index over
    // by hand. The two Deer already counted are not in it, and the second kit starts at 0 of 5.
    Seed(second, first.profile().Get(keys::QuestActive));
    second.Start();
    EXPECT_EQ(second.quests->activeQuest, 1);
    EXPECT_EQ(second.quests->activeProgress, 0);
    EXPECT_EQ(second.questProgress->text, "(0/5)");
}

TEST(QuestManager, ACompletionShowsItsBannerAtOnceAndTheNextQuest4Point5SecondsLater) {
    ProgressionKit k(Chain({{"Rabbit", 1}, {"Deer", 2}}));
    Seed(k);
    k.Start();
    k.RunFor(6);  // the first quest's banner has come and gone
    ASSERT_FALSE(k.BannerShown());
    k.quests->KilledEnemy("Rabbit");
    // One frame brings the completion banner up. It also puts the checks below one frame past 3, 4
    // and 4.5 seconds after the kill, so each change has already happened when it is looked for.
    k.kit.Step();
    EXPECT_TRUE(k.BannerShown());
    EXPECT_EQ(k.notiState->text, "Quest\ncompleted!");
    EXPECT_EQ(k.notiPrize->text, "475 经验") << "the completed quest's prize stays";
    k.RunFor(3.0);
    EXPECT_EQ(k.banner->newPos, wp::vec2(0, 75));
    k.RunFor(1.0);
    EXPECT_FALSE(k.BannerShown());
    k.RunFor(0.5);
    EXPECT_TRUE(k.BannerShown());
    EXPECT_EQ(k.notiState->text, "New quest\n<color=#00ffffff>Deer</color>");
    EXPECT_EQ(k.notiPrize->text, "950 经验");
}

// Index 60 is one past the last quest, so there is no target to count and no reward to give. The
// banner comes up after the usual second and holds for ten, which puts its way out at about 11 s:
// the checks at 10.9 s and 12.1 s lie on either side.
TEST(QuestManager, SixtyMeansAllDoneWithItsOwnBannerForTenSeconds) {
    ProgressionKit k;
    Seed(k, 60);
    k.Start();
    EXPECT_TRUE(k.noMore->ActiveSelf());
    EXPECT_FALSE(k.quests->questImage->Object()->ActiveSelf());
    k.quests->KilledEnemy("Rabbit");
    EXPECT_EQ(k.profile().Get(keys::QuestActive), 60) << "reports change nothing";
    EXPECT_EQ(k.prefs->currentExperience, 0);
    k.RunFor(1.1);
    ASSERT_TRUE(k.BannerShown());
    EXPECT_EQ(k.notiState->text, "No more\nquest");
    EXPECT_TRUE(k.notiNext->ActiveSelf());
    EXPECT_FALSE(k.notiPrize->Object()->ActiveSelf());
    k.RunFor(9.8);
    EXPECT_EQ(k.banner->newPos, wp::vec2(0, -85)) << "still shown at 10.9 s";
    k.RunFor(1.2);
    EXPECT_FALSE(k.BannerShown());
}

// Finishing the last quest in play leaves only the all-done line in the panel.
TEST(QuestManager, TheLastQuestDoneClearsItsNameCountAndPrizeFromThePanel) {
    ProgressionKit k;
    Seed(k, 59);
    k.Start();
    // Shows that the panel was filled before the kill; without this the checks for hidden texts
    // could pass on a panel that never appeared.
    ASSERT_TRUE(k.questProgress->Object()->ActiveSelf());
    k.quests->KilledEnemy("Rabbit");
    // Five seconds outlast the 4.5 between a completion and the next announcement, so the panel is
    // checked in its final state.
    k.RunFor(5);
    EXPECT_EQ(k.profile().Get(keys::QuestActive), 60);
    EXPECT_TRUE(k.noMore->ActiveSelf());
    for (wp::Text* t : {k.questName, k.questProgress, k.questPrize})
        EXPECT_FALSE(t->Object()->ActiveSelf()) << t->Object()->Name() << " shows \"" << t->text << "\"";
}

// 12 and -1 lie just outside the translated range and 0 is English itself; 5 and 9 stand for the
// languages inside it.
TEST(QuestManager, HeadlinesFollowTheLanguageWithEnglishOutsideOneToEleven) {
    struct Case {
        int language;
        const char *completed, *newQuest, *noMore;
    } cases[] = {{0, "Quest\ncompleted!", "New quest", "No more\nquest"},
                 {12, "Quest\ncompleted!", "New quest", "No more\nquest"},
                 {-1, "Quest\ncompleted!", "New quest", "No more\nquest"},
                 {5, "任务\n完成", "新任务", "不再\n寻求"},
                 {9, "Görev\ntamamlandı!", "Yeni görev", "Başka\ngörev kalmadı"}};
    ProgressionKit k;
    Seed(k);
    k.Start();
    for (const Case& c : cases) {
        // Changed after Start() on purpose: the headlines are chosen from this field at each call,
        // so one kit serves every case.
        k.quests->language = c.language;
        EXPECT_EQ(k.quests->Completed(), c.completed) << c.language;
        EXPECT_EQ(k.quests->NewQuest(), c.newQuest) << c.language;
        EXPECT_EQ(k.quests->NoMore(), c.noMore) << c.language;
    }
}

// The three quests have two, zero and one positions, so the test sees markers placed, all cleared,
// and then one placed again from those already made.
TEST(QuestManager, MarkersLieFlatAtTheQuestPositionsAndGoWithTheirQuest) {
    std::vector<game::Quests> chain = Chain({{"Heart", 1}, {"Rabbit", 1}, {"Star", 1}});
    chain[0].questPosition = {{5, 1, 6}, {-3, 2, 8}};
    chain[2].questPosition = {{1, 1, 1}};
    ProgressionKit k(chain);
    Seed(k);
    k.Start();
    ASSERT_EQ(k.ShownMarkers(), 2);
    // Pool order follows the order of the quest's positions, so index 1 holds the second one.
    EXPECT_EQ(k.quests->posPool[1]->transform.Position(), wp::vec3(-3, 2, 8));
    EXPECT_EQ(k.quests->posPool[0]->transform.LocalScale(), wp::vec3(100, 100, 1));
    k.quests->KilledEnemy("Heart");
    EXPECT_EQ(k.ShownMarkers(), 0) << "a quest without positions places none";
    k.quests->KilledEnemy("Rabbit");
    EXPECT_EQ(k.ShownMarkers(), 1);
    // Two markers were made for the first quest and the third needs one, so the pool must not grow
    // to three.
    EXPECT_EQ(k.quests->posPool.size(), 2u) << "a free marker is reused";
}

TEST(QuestManager, TargetsAreTranslatedSoRenamedCreaturesAndItemsMatch) {
    ProgressionKit k(Chain({{"Rabbit", 1}, {"Heart", 1}}));
    Seed(k, 0, 5);
    k.Start();
    // The expected names come from the same localizer the game uses, with creatures and collected
    // items looked up by separate calls, so the test does not depend on the wording of the table.
    std::string rabbit = k.kit.names->SetName("Rabbit");
    std::string heart = k.kit.names->SetCollect("Heart");
    // If the translation equalled the base name, the refusal checked below could not be told from
    // a match.
    ASSERT_NE(rabbit, "Rabbit");
    EXPECT_EQ(k.questName->text, rabbit);
    k.quests->KilledEnemy("Rabbit");
    EXPECT_EQ(k.quests->activeQuest, 0) << "the base name no longer matches";
    k.quests->KilledEnemy(rabbit);
    EXPECT_EQ(k.quests->activeQuest, 1);
    EXPECT_EQ(k.questName->text, heart);
}

TEST(QuestManager, CreditedKillsReachTheQuestsAndTheProgressionThroughTheDeathManager) {
    // Two kills are asked for so that the credited one does not finish the quest; its 475 would
    // otherwise mix with the 30 checked at the end.
    ProgressionKit k(Chain({{"Rabbit", 2}}));
    Seed(k);
    k.Start();
    wp::SceneObject* rabbit = k.kit.scene.CreateObject("Rabbit");
    // The second argument says whether the kill is credited, and the third is the experience it
    // brings. 30 is below the 255 of level 1, so it shows up whole.
    k.kit.deaths->CreatureDead(rabbit, false, 30);
    EXPECT_EQ(k.quests->activeProgress, 0) << "a kill by another creature is not credited";
    k.kit.deaths->CreatureDead(rabbit, true, 30);
    EXPECT_EQ(k.quests->activeProgress, 1);
    EXPECT_EQ(k.prefs->currentExperience, 30);
}

TEST(CustomizeManager, TheNameIsStoredOnlyWhenItChanges) {
    ProgressionKit k;
    Seed(k);
    k.Start();
    EXPECT_FALSE(k.profile().Has(keys::Name)) << "no name typed, none stored";
    EXPECT_EQ(k.nameText->text, "");
    k.naming->SetName("");
    EXPECT_FALSE(k.profile().Has(keys::Name)) << "the same (empty) name is not written";
    k.nameField->SetText("Simba");
    k.naming->SetName("Simba");
    EXPECT_EQ(k.profile().Get(keys::Name), "Simba");
    EXPECT_EQ(k.nameText->text, "Simba");
    // Plants a different value in the profile, so that a repeated write of "Simba" would show by
    // replacing it.
    k.profile().Set(keys::Name, "changed behind its back");
    k.naming->SetName("Simba");
    EXPECT_EQ(k.profile().Get(keys::Name), "changed behind its back") << "unchanged: nothing written";
}

TEST(CustomizeManager, TheStoredNameFillsTheFieldTheLabelAndBothBars) {
    ProgressionKit k;
    Seed(k);
    // Stored before Start(), because the field, the label and the bars are filled from the profile
    // as the scene comes up.
    k.profile().Set(keys::Name, "Nala");
    k.Start();
    EXPECT_EQ(k.nameField->text, "Nala");
    EXPECT_EQ(k.nameText->text, "Nala");
    for (game::Creature* c : k.companions) {
        // The health component holds its bar under a more general type. The cast gives null for
        // any other kind of bar, and the check after it stops the test before the name text is
        // read.
        auto* bar = dynamic_cast<game::EnergyBarFollowObject*>(c->GetComponent<game::CreatureHealther>()->energyBar);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->nameText->text, "Nala");
    }
}
