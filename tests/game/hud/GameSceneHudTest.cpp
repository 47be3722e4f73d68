// The HUD and the lions that join, on the shipped game scene: the floating
// number over a body, the map camera over the player, and the copies a
// grown player's profile brings.

#include <gtest/gtest.h>

#include "game/creatures/Creature.h"
#include "game/creatures/CreatureHealther.h"
#include "game/creatures/DeathManager.h"
#include "game/hud/DamageFollow.h"
#include "game/hud/DamageManager.h"
#include "game/shared/HealthBar.h"
#include "game/state/Profile.h"
#include "platform/ui/Text.h"
#include "platform/view/Camera.h"
#include "tests/game/support/GameWorld.h"

namespace gametest {
namespace {

TEST(GameSceneHud, AKillsNumberFloatsOverTheBodyAndGoes) {
    GameWorld w;
    ASSERT_TRUE(w.Loaded()) << w.Error();
    w.Step(2);
    auto* numbers = w.Get<game::DamageManager>("GameController");
    ASSERT_NE(numbers, nullptr);
    auto* deaths = w.Get<game::DeathManager>("GameController");
    wp::SceneObject* body = deaths->creatures.at(0)->Object();
    numbers->SendNumber(body, "+30经验", 1, {0, 1, 0, 1});
    ASSERT_EQ(numbers->numberPool.size(), 1u);
    wp::SceneObject* n = numbers->numberPool[0];
    EXPECT_EQ(n->Parent(), w.Object("World Canvas"));
    for (int i = 0; i < 3; ++i) {
        w.Step();
        // Placed before the creatures move in the frame: at most a frame's walk behind.
        EXPECT_LT(glm::distance(n->transform.Position(), body->transform.Position() + wp::vec3(0, 1, 0)), 0.2f) << i;
    }
    EXPECT_EQ(n->GetComponent<game::DamageFollow>()->followText->GetText(), "+30经验");
    w.RunFor(1.6);
    EXPECT_FALSE(n->ActiveSelf());  // hides itself, so the next text reuses it
    numbers->SendNumber(body, "+6生命", 1, {1, 0, 0, 1});
    EXPECT_EQ(numbers->numberPool.size(), 1u);
}

TEST(GameSceneHud, TheMapCameraWaitsForItsDisplayThenFollowsAtHeight100) {
    GameWorld w;
    ASSERT_TRUE(w.Loaded()) << w.Error();
    wp::SceneObject* cam = w.Object("/Minimap Camera");
    ASSERT_NE(cam, nullptr);
    w.Step(2);
    EXPECT_FALSE(cam->ActiveSelf());  // no display shown yet
    ASSERT_NE(cam->GetComponent<wp::Camera>(), nullptr);
    EXPECT_EQ(cam->GetComponent<wp::Camera>()->targetTexture, "Minimap");
    cam->SetActive(true);
    w.Step(3);
    wp::vec3 p = w.scene().FindWithTag("Player")->transform.Position();
    EXPECT_FLOAT_EQ(cam->transform.Position().y, 100);
    EXPECT_NEAR(cam->transform.Position().x, p.x, 1e-3);
    EXPECT_NEAR(cam->transform.Forward().y, -1, 1e-4);
}

TEST(GameSceneHud, AGrownPlayerBringsLionsWithBarsOfTheirOwn) {
    struct Case {
        int level;
        size_t lions;  // companions and copies
    } cases[] = {{1, 2}, {45, 4}};
    for (const Case& c : cases) {
        GameWorld w;
        ASSERT_TRUE(w.Loaded()) << w.Error();
        game::ProfileOf(w.scene()).Set(game::keys::Level, c.level);
        w.Step(5);
        std::vector<game::HealthBar*> bars;
        size_t lions = 0;
        for (game::Creature* cr : w.All<game::Creature>()) {
            if (cr->type != game::Creature::Type::Companion) continue;
            ++lions;
            auto* h = cr->GetComponent<game::CreatureHealther>();
            ASSERT_NE(h->energyBar, nullptr) << c.level;
            EXPECT_EQ(std::count(bars.begin(), bars.end(), h->energyBar), 0) << c.level;
            bars.push_back(h->energyBar);
            EXPECT_FLOAT_EQ(h->currentHealth, h->health);
        }
        EXPECT_EQ(lions, c.lions) << c.level;
    }
}

}  // namespace
}  // namespace gametest
