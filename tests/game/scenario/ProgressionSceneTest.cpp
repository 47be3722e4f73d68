// The game loop on the real game scene for a new player: credited kills and a
// pick-up complete the first two quests and bring the lion to level 3; after
// a reload the level, experience, points and quest are as stored, and the
// interface shows them.

#include <gtest/gtest.h>

#include "game/creatures/Creature.h"
#include "game/creatures/CreatureDetection.h"
#include "game/creatures/CreatureHealther.h"
#include "game/creatures/DeathManager.h"
#include "game/host/AD.h"
#include "game/player/PlayerHealther.h"
#include "game/progression/PrefsManager.h"
#include "game/progression/QuestManager.h"
#include "game/state/Profile.h"
#include "platform/core/Log.h"
#include "platform/nav/NavWorld.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterMovement.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Terrain.h"
#include "platform/ui/Text.h"
#include "platform/view/PropRenderer.h"
#include "tests/game/support/GameWorld.h"
#include "tests/game/support/PlayerDriver.h"

using gametest::GameWorld;
using gametest::PlayerDriver;
namespace keys = game::keys;

namespace {

std::string TextAt(GameWorld& w, const char* path) {
    wp::SceneObject* o = w.Object(path);
    wp::Text* t = o ? o->GetComponent<wp::Text>() : nullptr;
    return t ? t->text : "(no text at " + std::string(path) + ")";
}

// The nearest living, shown creature of the quest's (translated) name.
game::Creature* NearestPrey(GameWorld& w, const std::string& name) {
    auto* deaths = w.Get<game::DeathManager>("GameController");
    wp::vec3 p = w.scene().FindWithTag("Player")->transform.Position();
    game::Creature* best = nullptr;
    float bestDistance = 1e9f;
    for (game::Creature* c : deaths->creatures) {
        if (!c->Object()->ActiveInHierarchy() || c->Object()->Name() != name) continue;
        if (c->GetComponent<game::CreatureHealther>()->currentHealth <= 0) continue;
        float d = glm::distance(c->Object()->transform.Position(), p);
        if (d < bestDistance) best = c, bestDistance = d;
    }
    return best;
}

}  // namespace

TEST(ProgressionScene, ANewPlayerCompletesTheFirstTwoQuestsReachesLevel3AndFindsItAllAfterAReload) {
    wp::LogCapture log;
    GameWorld world("scenes/game.json", 3, [](wp::Scene& s) { game::ProfileOf(s).SeedFirstRun(); });
    ASSERT_TRUE(world.Loaded()) << world.Error();
    world.Step();
    auto* quests = world.Get<game::QuestManager>("GameController");
    auto* prefs = world.Get<game::PrefsManager>("GameController");
    ASSERT_NE(quests, nullptr);
    ASSERT_NE(prefs, nullptr);
    ASSERT_EQ(quests->quests.size(), 60u);
    // The companions sense nothing here: a rabbit they catch on the walk would
    // be a credited kill of its own and move the experience summed below.
    for (game::Creature* c : world.Get<game::DeathManager>("GameController")->companions)
        if (auto* senses = c->Object()->GetComponentInChildren<game::CreatureDetection>()) senses->targets.clear();
    EXPECT_EQ(quests->activeQuest, 0);
    EXPECT_EQ(TextAt(world, "/HUD/Level Badge/Level"), "1");
    EXPECT_EQ(TextAt(world, "/HUD/Quest Panel/Progress"), "(0/3)");
    EXPECT_EQ(TextAt(world, "/HUD/Sliding Panel/Page 0/Experience"), "0/255");

    // Quest 0: three rabbits (the name in the seeded language), each killed by the player's bite.
    const std::string rabbit = quests->quests[0].progressName;
    wp::SceneObject* player = world.scene().FindWithTag("Player");
    for (int kill = 0; kill < 3; ++kill) {
        game::Creature* prey = NearestPrey(world, rabbit);
        ASSERT_NE(prey, nullptr) << "a rabbit near the start for kill " << kill;
        prey->GetComponent<game::CreatureHealther>()->GetDamage(player, 1000);
        world.RunFor(0.5);

    }
    EXPECT_EQ(quests->activeQuest, 1);
    EXPECT_EQ(TextAt(world, "/HUD/Quest Panel/Prize"), "950 经验");

    // Quest 1: the heart it shows on the map, walked to.
    wp::SceneObject* heart = world.Object("/Quest Items/Quest 1");
    ASSERT_NE(heart, nullptr);
    ASSERT_TRUE(heart->ActiveSelf()) << "the quest's item is shown while it is active";
    ASSERT_FALSE(quests->quests[1].questPosition.empty());
    PlayerDriver& driver = PlayerDriver::Attach(world.scene());
    driver.GoTo(quests->quests[1].questPosition[0], 0.3f);
    for (int i = 0; i < 60 * 50 && quests->activeQuest < 2; ++i) world.Step();
    ASSERT_EQ(quests->activeQuest, 2) << "the heart was collected";
    driver.Stop();
    EXPECT_FALSE(heart->ActiveSelf()) << "hidden once its quest is done";
    ASSERT_GT(player->GetComponent<game::PlayerHealther>()->currentHealth, 0) << "alive at the end of the walk";

    // 3 x 30 + 475 + 950 = 1515: level 3 with 240 of 2295, a point for each level-up.
    world.RunFor(4);
    game::SavedProfile profile = game::ProfileOf(world.scene());
    EXPECT_EQ(prefs->level, 3);
    EXPECT_EQ(profile.Get(keys::Level), 3);
    EXPECT_EQ(profile.Get(keys::CurrentExp), 240);
    EXPECT_EQ(profile.Get(keys::Upgrade), 3);
    EXPECT_EQ(profile.Get(keys::QuestActive), 2);

    // The scene again, as the death panel's "Play again" loads it.
    world.scene().CreateObject("Before The Reload");
    prefs->GoScene(1);
    ASSERT_EQ(world.Object("Before The Reload"), nullptr) << "the scene was loaded afresh";
    world.Step();
    auto* quests2 = world.Get<game::QuestManager>("GameController");
    auto* prefs2 = world.Get<game::PrefsManager>("GameController");
    ASSERT_NE(prefs2, nullptr);
    EXPECT_EQ(prefs2->level, 3);
    EXPECT_EQ(prefs2->upgradePoint, 3);
    EXPECT_EQ(quests2->activeQuest, 2);
    EXPECT_EQ(quests2->activeProgress, 0);
    EXPECT_EQ(TextAt(world, "/HUD/Level Badge/Level"), "3");
    EXPECT_EQ(TextAt(world, "/HUD/Sliding Panel/Page 0/Experience"), "240/2295");
    EXPECT_EQ(TextAt(world, "/HUD/Sliding Panel/Page 0/Points"), "升级点: 3");
    EXPECT_EQ(TextAt(world, "/HUD/Quest Panel/Progress"), "(0/5)");
    EXPECT_FALSE(world.Object("/Quest Items/Quest 1")->ActiveSelf()) << "a done quest's item stays hidden";
    // Leaving makes the one advertisement component, which the menu would have made.
    for (const std::string& e : log.Errors())
        if (e.find("'AD'") == std::string::npos) ADD_FAILURE() << e;
}

TEST(ProgressionScene, EveryCollectQuestHasItsItemsInTheWorld) {
    GameWorld world("scenes/game.json", 1, [](wp::Scene& s) { game::ProfileOf(s).SeedFirstRun(); });
    ASSERT_TRUE(world.Loaded()) << world.Error();
    auto* quests = world.Get<game::QuestManager>("GameController");
    const char* items[] = {"Diamond", "Heart", "Skull", "Star", "Treasure Chest"};
    int collect = 0;
    for (size_t q = 0; q < quests->quests.size(); ++q) {
        const game::Quests& quest = quests->quests[q];
        EXPECT_GE(quest.count, 1) << q;
        EXPECT_FALSE(quest.image.path.empty()) << q;
        if (std::find(std::begin(items), std::end(items), quest.progressName) == std::end(items)) continue;
        ++collect;
        ASSERT_NE(quest.questObject, nullptr) << q;
        EXPECT_FALSE(quest.questObject->ActiveSelf()) << q << ": hidden until its quest";
        int found = 0;
        for (wp::SceneObject* o : world.scene().AllObjects())
            if (o->CompareTag("Collect") && o->transform.Parent() &&
                o->transform.Parent()->Parent() == &quest.questObject->transform)
                ++found;
        EXPECT_EQ(found, quest.count) << q << " " << quest.progressName;
        EXPECT_EQ(quest.questPosition.size(), size_t(quest.count)) << q;
    }
    EXPECT_GE(collect, 10);
}

// An item the lion cannot walk to is a quest that never ends: each one must
// lie on dry ground the lion can climb, in land joined to the start, with a
// side open to the lion's body (not inside a trunk, rock or the fence).
TEST(ProgressionScene, EveryQuestItemCanBeWalkedToFromTheStart) {
    GameWorld world("scenes/game.json", 1, [](wp::Scene& s) { game::ProfileOf(s).SeedFirstRun(); });
    ASSERT_TRUE(world.Loaded()) << world.Error();
    wp::NavWorld& nav = world.scene().GetSystem<wp::NavWorld>();
    ASSERT_TRUE(nav.EnsureMesh());
    auto* terrain = world.scene().FindComponent<wp::Terrain>();
    auto* water = world.scene().FindComponent<wp::WaterPlane>();
    wp::SceneObject* player = world.scene().FindWithTag("Player");
    auto* walker = player->GetComponent<wp::CharacterMovement>();
    auto* body = player->GetComponent<wp::CapsuleCollider>();
    ASSERT_TRUE(terrain && water && walker && body);
    wp::PhysicsWorld& physics = world.scene().GetSystem<wp::PhysicsWorld>();
    physics.SyncTransforms();
    const wp::LayerMask solid = wp::Layers::Mask({"Obstacle", "Fence"});
    ASSERT_TRUE(wp::Layers::Mask({"Obstacle"}) && wp::Layers::Mask({"Fence"}))
        << "the trunks' and the fence's layers";
    wp::NavPoint from = nav.NearestPoint(player->transform.Position(), 3);
    ASSERT_TRUE(from.found);
    auto* quests = world.Get<game::QuestManager>("GameController");
    int checked = 0;
    for (size_t q = 0; q < quests->quests.size(); ++q) {
        const game::Quests& quest = quests->quests[q];
        if (!quest.questObject) continue;
        for (wp::SceneObject* o : world.scene().AllObjects()) {
            if (!o->CompareTag("Collect") || !o->transform.Parent() ||
                o->transform.Parent()->Parent() != &quest.questObject->transform)
                continue;
            ++checked;
            wp::vec3 at = o->transform.Position();
            std::string where = "quest " + std::to_string(q) + " " + quest.progressName + " at " +
                                std::to_string(at.x) + ", " + std::to_string(at.z);
            EXPECT_GT(terrain->HeightAt(at.x, at.z), water->GetTransform().Position().y) << where << ": under water";
            EXPECT_GT(terrain->NormalAt(at.x, at.z).y, std::cos(glm::radians(walker->slopeLimit)))
                << where << ": too steep to stand on";
            // The lion's body, brought in level from four units off, reaches it from some side.
            bool open = false;
            wp::vec3 middle = at + wp::vec3(0, body->center.y, 0);
            for (int side = 0; side < 8 && !open; ++side) {
                float a = glm::radians(45.0f * float(side));
                wp::vec3 off = middle + 4.0f * wp::vec3(std::cos(a), 0, std::sin(a));
                open = !physics.SphereCast(off, middle, body->radius, solid);
            }
            EXPECT_TRUE(open) << where << ": shut in by solid things";
            // The land it lies on is joined to the start's.
            wp::NavPoint to = nav.NearestPoint(at, 3);
            bool complete = false;
            float length = to.found ? nav.PathLength(from.point, to.point, &complete) : -1;
            EXPECT_TRUE(complete && length >= 0) << where << ": no way there from the start";
        }
    }
    EXPECT_GT(checked, 20);
}
