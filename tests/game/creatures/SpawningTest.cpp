// The spawner (counts, names, the square, ground snapping, the holder) and
// the lions that join the player by saved level.

#include <gtest/gtest.h>

#include <algorithm>

#include "game/creatures/Creature.h"
#include "game/creatures/CreatureHealther.h"
#include "game/creatures/DeathManager.h"
#include "game/creatures/EnemySpawner.h"
#include "game/creatures/LionCreate.h"
#include "game/shared/HealthBar.h"
#include "game/state/Profile.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavSurface.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainCollider.h"
#include "tests/game/support/CreatureKit.h"

namespace gametest {
namespace {

using game::EnemySpawner;
using wp::SceneObject;

// Two fixtures build a small scene in their constructors, and each test then adjusts settings,
// triggers the spawn and inspects the resulting objects. SpawnScene calls the spawner directly and
// reads what hangs under the "Enemies" root, without running a frame. LionScene only prepares its
// scene, so its tests must call the kit's Start before copies can be looked up. Expected results
// sit in small case tables, and every case builds a new scene so that nothing carries over.
constexpr float kGroundHeight = 7;  // the spawner's ground lies above 0, so snapping shows

// Flat ground at height 7 over -50 .. 50 with its navigation mesh, and a
// spawner whose entries are stored templates (plain objects are enough: the
// spawner only copies, places and names them).
struct SpawnScene {
    wp::Scene scene{3};
    EnemySpawner* spawner = nullptr;

    SpawnScene() {
        // Everything is added and configured inside one batch, so the terrain's size and heights,
        // the mesh's cell size and the spawner's settings are all in place when the batch closes.
        scene.BeginBatch();
        SceneObject* ground = scene.CreateObject("Ground");
        ground->SetLayer(wp::Layers::kGround);
        // The terrain extends from its corner, so a corner at -50 with a size of 100 covers -50 to
        // 50 on x and z.
        ground->transform.SetPosition({-50, 0, -50});
        auto* terrain = ground->AddComponent<wp::Terrain>();
        terrain->sizeX = terrain->sizeZ = 100;
        terrain->Generate(17, [](float, float) { return kGroundHeight; });
        ground->AddComponent<wp::TerrainCollider>();
        ground->AddComponent<wp::NavSurface>()->settings.cellSize = 0.5f;
        spawner = scene.CreateObject("Spawner")->AddComponent<EnemySpawner>();
        // Offsets of up to 40 on each axis stay within the 50 units the ground reaches from its
        // middle.
        spawner->poss = 40;
        scene.EndBatch();
    }
    void Entry(const std::string& templateName, int count) {
        SceneObject* t = scene.CreateTemplate(templateName);
        spawner->animals.push_back({t, count});
    }
    // Returns the direct children of the holder, or an empty list when there is no holder, so a
    // case that spawns nothing needs no special check. For a spawner with a region, these children
    // are the region objects and not the creatures.
    std::vector<SceneObject*> Placed() const {
        SceneObject* holder = scene.Find("Enemies");
        return holder ? holder->Children() : std::vector<SceneObject*>{};
    }
    int Holders() const {
        int n = 0;
        // Counts by adding the comparison as 0 or 1. Find would return a single object and could
        // not reveal a second holder.
        for (SceneObject* r : scene.Roots()) n += r->Name() == "Enemies";
        return n;
    }
};

TEST(EnemySpawner, CountsAreScaledAndTruncated) {
    struct Case {
        int count;
        float multipler;
        int placed;
    } cases[] = {{3, 0.5f, 1}, {3, 0.3f, 0}, {10, 1, 10}, {0, 1, 0}, {3, 2.5f, 7}, {4, 0.25f, 1}, {-5, 1, 0}};
    for (const Case& c : cases) {
        SpawnScene s;
        s.spawner->multipler = c.multipler;
        s.Entry("Deer", c.count);
        s.spawner->SpawnAnimals();
        EXPECT_EQ(s.Placed().size(), static_cast<size_t>(c.placed)) << c.count << " x " << c.multipler;
    }
}

TEST(EnemySpawner, NamesAreTheTemplatesWithoutZeros) {
    struct Case {
        const char* templ;
        const char* name;
    } cases[] = {{"Deer01", "Deer1"}, {"Rabbit", "Rabbit"}, {"W0lf00", "Wlf"}, {"10", "1"}};
    for (const Case& c : cases) {
        SpawnScene s;
        // Two of each show that creatures from one entry share the same name, with no number added
        // to tell them apart.
        s.Entry(c.templ, 2);
        s.spawner->SpawnAnimals();
        ASSERT_EQ(s.Placed().size(), 2u) << c.templ;
        for (SceneObject* o : s.Placed()) EXPECT_EQ(o->Name(), c.name) << c.templ;
    }
}

TEST(EnemySpawner, PlacesInsideItsSquareOnTheGround) {
    struct Case {
        const char* name;
        wp::vec2 centre;
        float height;  // where every creature ends up
    } cases[] = {
        {"on the ground, set down on it", {0, 0}, kGroundHeight},
        {"no ground 50 below to 100 above: stays at 0", {500, -500}, 0},
    };
    for (const Case& c : cases) {
        SpawnScene s;
        s.spawner->centre = c.centre;
        s.spawner->poss = 10;
        s.Entry("Deer", 20);
        s.spawner->SpawnAnimals();
        ASSERT_EQ(s.Placed().size(), 20u);
        for (SceneObject* o : s.Placed()) {
            wp::vec3 p = o->transform.Position();
            EXPECT_NEAR(p.y, c.height, 0.3f) << c.name;
            EXPECT_LE(std::abs(p.x - c.centre.x), 10.5f) << c.name;
            // The centre is a 2D point, so its y is compared with the world's z. The limit is
            // poss, 10, plus half a unit of slack.
            EXPECT_LE(std::abs(p.z - c.centre.y), 10.5f) << c.name;
        }
    }
}

TEST(EnemySpawner, TwoRunsLeaveOneHolderWithTheSecondRunsCreatures) {
    SpawnScene s;
    s.Entry("Deer", 4);
    s.spawner->SpawnAnimals();
    std::vector<SceneObject*> first = s.Placed();
    s.spawner->animals[0].count = 3;
    s.spawner->SpawnAnimals();
    EXPECT_EQ(s.Holders(), 1);
    // The second run replaces the first: 3 creatures remain, not 4 + 3 = 7. No frame runs in
    // between, so the old ones must already be gone from the lookup.
    EXPECT_EQ(s.Placed().size(), 3u);
    EXPECT_EQ(s.spawner->holder, s.scene.Find("Enemies"));
}

TEST(EnemySpawner, RegionsShareOneHolderAndReplaceOnlyTheirOwn) {
    SpawnScene s;
    s.spawner->region = "Meadow";
    s.Entry("Rabbit", 3);
    EnemySpawner* far = s.scene.CreateObject("Far Spawner")->AddComponent<EnemySpawner>();
    far->region = "Hills";
    far->poss = 5;
    far->animals.push_back({s.scene.CreateTemplate("Lion"), 2});
    for (int run = 0; run < 2; ++run) {
        s.spawner->SpawnAnimals();
        far->SpawnAnimals();
    }
    // Meadow runs once more than Hills. Its region object is rebuilt and goes to the end of the
    // holder's children, which is why Hills is expected first below, still with its 2 creatures.
    s.spawner->SpawnAnimals();
    EXPECT_EQ(s.Holders(), 1);
    std::vector<SceneObject*> regions = s.Placed();
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(regions[0]->Name(), "Hills");
    EXPECT_EQ(regions[0]->Children().size(), 2u);
    EXPECT_EQ(regions[1]->Name(), "Meadow");
    EXPECT_EQ(regions[1]->Children().size(), 3u);
}

TEST(EnemySpawner, TheSameSeedPlacesTheSame) {
    auto positions = [](uint64_t seed) {
        SpawnScene s;
        // The generator is replaced after the scene is built and just before spawning, so random
        // draws made during setup cannot affect the positions.
        s.scene.random = wp::Random(seed);
        s.Entry("Deer", 5);
        s.spawner->SpawnAnimals();
        std::vector<wp::vec3> out;
        // Positions are copied out as values because the scene ends with this call.
        for (SceneObject* o : s.Placed()) out.push_back(o->transform.Position());
        return out;
    };
    EXPECT_EQ(positions(7), positions(7));
    EXPECT_NE(positions(7), positions(8));
}

// ---- the lions that join -----------------------------------------------------

struct LionScene {
    CreatureKit kit;
    game::Creature* lion = nullptr;
    game::LionCreate* create = nullptr;

    explicit LionScene(int savedLevel) {
        // The level is saved before LionCreate is added, so it is already in the profile when
        // Start runs.
        game::ProfileOf(kit.scene).Set(game::keys::Level, savedLevel);
        lion = kit.Add({.name = "Companion",
                        .tag = "Companion",
                        .type = game::Creature::Type::Companion,
                        .position = {20, 0, 20},
                        .health = 100,
                        .targets = {"Predator"},
                        .registered = false,
                        .minimapIcon = false});
        create = kit.deaths->Object()->AddComponent<game::LionCreate>();
        create->lion = lion->Object();
    }
    // Copies keep the original's name, so the name finds both. The tests rely on the order: the
    // original at index 0, then the copies in the order they were made.
    std::vector<SceneObject*> Lions() const {
        std::vector<SceneObject*> out;
        for (SceneObject* o : kit.scene.AllObjects())
            if (o->Name() == "Companion" && o->GetComponent<game::Creature>()) out.push_back(o);
        return out;
    }
};

TEST(LionCreate, OneCopyForEveryTwentyLevelsUpToFive) {
    struct Case {
        int level;
        int copies;
    } cases[] = {{0, 0}, {19, 0}, {20, 1}, {39, 1}, {40, 2}, {99, 4}, {100, 5}, {250, 5}, {-40, 0}};
    for (const Case& c : cases) {
        LionScene s(c.level);
        s.kit.Start();
        EXPECT_EQ(s.create->level, c.level);
        std::vector<SceneObject*> lions = s.Lions();
        ASSERT_EQ(lions.size(), static_cast<size_t>(c.copies + 1)) << c.level;
        for (int i = 0; i < c.copies; ++i) {
            // Each copy stands 5 units further back on both x and z. With the original at (20,
            // 20), copy 0 is at (15, 15) and copy 4 at (-5, -5).
            float b = 5.0f + 5.0f * i;
            wp::vec3 p = lions[i + 1]->transform.Position();
            wp::vec3 l = s.lion->GetTransform().Position();
            EXPECT_NEAR(p.x, l.x - b, 0.5f) << c.level << " copy " << i;  // the first frame may move it a little
            EXPECT_NEAR(p.z, l.z - b, 0.5f) << c.level << " copy " << i;
        }
    }
}

TEST(LionCreate, ACopyHasFreshHealthAndABarOfItsOwn) {
    LionScene s(40);
    s.kit.Start();
    std::vector<SceneObject*> lions = s.Lions();
    ASSERT_EQ(lions.size(), 3u);
    // Damage the original, then make more copies the way the first frame does.
    game::CreatureHealther* original = CreatureKit::Health(s.lion);
    original->GetDamage(nullptr, 60);
    ASSERT_FLOAT_EQ(original->currentHealth, 40);
    // Level 20 yields one more copy on top of the three lions present, hence four below. It is
    // made from an original that has only 40 health left.
    s.create->level = 20;
    s.create->creatre();
    lions = s.Lions();
    ASSERT_EQ(lions.size(), 4u);
    EXPECT_GE(lions[3]->GetComponent<game::Creature>()->idleTimer, 6.0f);  // starts idle
    // Starts with the original's bar and grows with each copy's, so every bar is compared with all
    // earlier ones and no two lions may share one.
    std::vector<game::HealthBar*> bars = {original->energyBar};
    for (size_t i = 1; i < lions.size(); ++i) {
        game::CreatureHealther* h = lions[i]->GetComponent<game::CreatureHealther>();
        EXPECT_FLOAT_EQ(h->currentHealth, 100) << i;
        ASSERT_NE(h->energyBar, nullptr) << i;
        EXPECT_TRUE(h->energyBar->Object()->CompareTag("Companion"));
        EXPECT_EQ(std::count(bars.begin(), bars.end(), h->energyBar), 0) << i;
        bars.push_back(h->energyBar);
    }
    // Making a copy with full health must not heal the lion it was copied from.
    EXPECT_FLOAT_EQ(original->currentHealth, 40);
}

TEST(LionCreate, ACopyStopsAttackingATargetThatDied) {
    LionScene s(20);
    // The wolf stands about 14 units from the copy at (15, 15), far beyond its own detection of
    // 0.5.
    game::Creature* wolf = s.kit.Add({.name = "Wolf", .position = {5, 0, 5}, .health = 1000, .detection = 0.5f});
    s.kit.Start();
    std::vector<SceneObject*> lions = s.Lions();
    ASSERT_EQ(lions.size(), 2u);
    game::Creature* copy = lions[1]->GetComponent<game::Creature>();
    // The copy must be among the death manager's followers after Start, although the original was
    // added with registered set to false.
    EXPECT_NE(std::find(s.kit.deaths->followers.begin(), s.kit.deaths->followers.end(), copy),
              s.kit.deaths->followers.end());
    copy->SetNewTarget(wolf->Object());
    // The current target and the target list are separate, so the test fills both by hand and then
    // checks that the death clears the list.
    copy->targets.push_back(wolf->Object());
    ASSERT_EQ(copy->target, wolf->Object());
    // 2000 damage against 1000 health kills in one hit. The next two checks run before any further
    // frame, so the clean-up has to happen within this call.
    CreatureKit::Health(wolf)->GetDamage(nullptr, 2000);
    EXPECT_TRUE(std::find(copy->targets.begin(), copy->targets.end(), wolf->Object()) == copy->targets.end());
    EXPECT_FALSE(copy->attacking);
    // Later frames must not send the copy back to chasing or attacking the dead wolf.
    s.kit.RunFor(2);
    EXPECT_NE(copy->state, game::Creature::State::Attack);
    EXPECT_NE(copy->state, game::Creature::State::Chase);
}

}  // namespace
}  // namespace gametest
