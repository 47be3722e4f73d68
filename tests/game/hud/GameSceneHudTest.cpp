// The HUD and the lions that join, on the shipped game scene: the floating
// number over a body, the map camera over the player, the copies a grown
// player's profile brings, and the calm loop giving way to the fight music.

#include <gtest/gtest.h>

#include "game/creatures/Creature.h"
#include "game/creatures/CreatureHealther.h"
#include "game/creatures/DeathManager.h"
#include "game/hud/DamageFollow.h"
#include "game/hud/DamageManager.h"
#include "game/hud/EnergyBarFollowObject.h"
#include "game/hud/SliderEnabler.h"
#include "game/progression/PrefsManager.h"
#include "game/player/PlayerHealther.h"
#include "game/shared/NumberText.h"
#include "game/shared/HealthBar.h"
#include "game/state/Profile.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/physics/Terrain.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "platform/view/Camera.h"
#include "platform/view/WorldSprite.h"
#include "tests/game/support/GameWorld.h"
#include "tests/game/support/PlayerDriver.h"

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

// A kill's two texts, the experience and half a second later the heal, over
// one body: the heal stands a line above while the first is still shown, so
// neither covers the other; another body's text keeps its own height.
TEST(GameSceneHud, AKillsTwoNumbersStandOneAboveTheOther) {
    GameWorld w;
    ASSERT_TRUE(w.Loaded()) << w.Error();
    w.Step(2);
    auto* numbers = w.Get<game::DamageManager>("GameController");
    auto* prefs = w.Get<game::PrefsManager>("GameController");
    auto* deaths = w.Get<game::DeathManager>("GameController");
    ASSERT_TRUE(numbers && prefs && deaths && deaths->creatures.size() >= 2);
    wp::SceneObject* body = deaths->creatures[0]->Object();
    wp::SceneObject* other = deaths->creatures[1]->Object();
    prefs->AddBonuses(120, body);
    w.RunFor(3.1);
    // The texts shown over a body (the companions may be killing elsewhere meanwhile).
    auto over = [&](const wp::SceneObject* o) {
        std::vector<const game::DamageFollow*> out;
        for (wp::SceneObject* n : numbers->numberPool)
            if (n->ActiveSelf() && n->GetComponent<game::DamageFollow>()->followObject == o)
                out.push_back(n->GetComponent<game::DamageFollow>());
        return out;
    };
    std::vector<const game::DamageFollow*> shown = over(body);
    ASSERT_EQ(shown.size(), 2u) << "the experience is still up when the heal comes";
    const auto* rect = numbers->number->GetComponent<wp::UIRect>();
    ASSERT_NE(rect, nullptr);
    float line = rect->sizeDelta.y * numbers->number->transform.LocalScale().y;
    EXPECT_GT(line, 0.1f);
    const game::DamageFollow* first = shown[0]->offset.y < shown[1]->offset.y ? shown[0] : shown[1];
    const game::DamageFollow* second = first == shown[0] ? shown[1] : shown[0];
    EXPECT_EQ(first->followText->GetText(), "+120经验");
    EXPECT_FLOAT_EQ(first->offset.y, 1);
    EXPECT_EQ(second->followText->GetText(), "+24生命");
    EXPECT_GE(second->offset.y - first->offset.y, line - 1e-4f);
    numbers->SendNumber(other, "+30经验", 1, {0, 1, 0, 1});
    ASSERT_EQ(over(other).size(), 1u);
    EXPECT_FLOAT_EQ(over(other)[0]->offset.y, 1) << "nothing over that body to stand above";
    // Once both have gone the next text over the body is back at its own height.
    w.RunFor(2);
    ASSERT_TRUE(over(body).empty());
    numbers->SendNumber(body, "+9生命", 1, {1, 0, 0, 1});
    ASSERT_EQ(over(body).size(), 1u);
    EXPECT_FLOAT_EQ(over(body)[0]->offset.y, 1);
}

// Two creatures killed side by side in one stroke: their experience texts come
// at once and the heals half a second later, four texts over two bodies a
// step apart. Wherever two stand closer on the ground than a text is wide,
// one is at least a line above the other.
TEST(GameSceneHud, TextsOverTwoBodiesSideBySideCoverNoneOfEachOther) {
    GameWorld w;
    ASSERT_TRUE(w.Loaded()) << w.Error();
    w.Step(2);
    wp::SceneObject* player = w.scene().FindWithTag("Player");
    player->GetComponent<game::PlayerHealther>()->SetHealth(100000, 100000);
    auto* numbers = w.Get<game::DamageManager>("GameController");
    auto* deaths = w.Get<game::DeathManager>("GameController");
    ASSERT_TRUE(numbers && deaths && deaths->creatures.size() >= 2);
    wp::SceneObject* a = deaths->creatures[0]->Object();
    wp::SceneObject* b = deaths->creatures[1]->Object();
    b->transform.SetPosition(a->transform.Position() + wp::vec3(1.5f, 0, 0));
    for (wp::SceneObject* o : {a, b}) {
        auto* health = o->GetComponent<game::CreatureHealther>();
        health->GetDamage(player, health->currentHealth);
    }
    w.RunFor(3.1);
    std::vector<const wp::SceneObject*> shown;
    for (wp::SceneObject* n : numbers->numberPool) {
        const wp::SceneObject* over = n->GetComponent<game::DamageFollow>()->followObject;
        if (n->ActiveSelf() && (over == a || over == b)) shown.push_back(n);
    }
    ASSERT_EQ(shown.size(), 4u) << "both kills' experience is still up when the heals come";
    const auto* rect = numbers->number->GetComponent<wp::UIRect>();
    wp::vec3 scale = numbers->number->transform.LocalScale();
    float line = rect->sizeDelta.y * scale.y, width = rect->sizeDelta.x * scale.x;
    for (size_t i = 0; i < shown.size(); ++i) {
        for (size_t j = i + 1; j < shown.size(); ++j) {
            wp::vec3 d = shown[j]->transform.Position() - shown[i]->transform.Position();
            if (glm::length(wp::vec2(d.x, d.z)) >= width) continue;
            EXPECT_GE(std::abs(d.y), line - 1e-3f) << i << " and " << j << " cover each other";
        }
    }
}

// A creature comes within the player's reach: the fight music fades in and the
// ambient loop goes down under it within a second; the player walks off, the
// music fades out and the loop is back at its own level. The volume setting
// lowers both.
TEST(GameSceneHud, TheAmbientLoopGivesWayToTheFightMusicAndComesBack) {
    // A first run's profile, as the menu leaves it: the volume at full.
    GameWorld w("scenes/game.json", 1, [](wp::Scene& s) { game::ProfileOf(s).SeedFirstRun(); });
    ASSERT_TRUE(w.Loaded()) << w.Error();
    w.Step(2);
    wp::AudioSystem& audio = w.scene().GetSystem<wp::AudioSystem>();
    auto* ambient = w.Get<wp::AudioSource>("Ambient");
    ASSERT_NE(ambient, nullptr);
    wp::SceneObject* player = w.scene().FindWithTag("Player");
    player->GetComponent<game::PlayerHealther>()->SetHealth(100000, 100000);
    wp::AudioSource* fight = player->GetComponentInChildren<game::SliderEnabler>()->sounder;
    ASSERT_NE(fight, nullptr);
    // Somewhere on dry land with no creature for 60 units round, to be calm in, but some
    // within the distance switch's reach, so they are on.
    auto* terrain = w.scene().FindComponent<wp::Terrain>();
    const float shore = w.Object("Water")->transform.Position().y + 1;
    auto* deaths = w.Get<game::DeathManager>("GameController");
    wp::vec3 quiet{0};
    bool found = false;
    for (float x = -400; x <= 400 && !found; x += 25) {
        for (float z = -400; z <= 400 && !found; z += 25) {
            if (terrain->HeightAt(x, z) < shore) continue;
            quiet = {x, terrain->HeightAt(x, z) + 0.1f, z};
            float nearest = 1e9f;
            for (game::Creature* c : deaths->creatures)
                nearest = std::min(nearest, glm::distance(c->GetTransform().Position(), quiet));
            found = nearest > 60 && nearest < 120;
        }
    }
    ASSERT_TRUE(found);
    player->transform.SetPosition(quiet);
    w.RunFor(3);
    ASSERT_TRUE(ambient->IsPlaying());
    ASSERT_FALSE(fight->IsPlaying()) << "no creature near";
    const float calm = audio.Loudness(*ambient);
    ASSERT_GT(calm, 0.3f);

    // The nearest creature switched on (its name is in the profile's language, so not by name).
    game::Creature* near = nullptr;
    for (game::Creature* c : deaths->creatures)
        if (c->Object()->ActiveInHierarchy() && !c->dead &&
            (!near || glm::distance(c->GetTransform().Position(), quiet) < glm::distance(near->GetTransform().Position(), quiet)))
            near = c;
    ASSERT_NE(near, nullptr);
    player->transform.SetPosition(near->GetTransform().Position() + wp::vec3(2, 0.5f, 0));
    for (int i = 0; i < 50 && !fight->IsPlaying(); ++i) w.Step();
    ASSERT_TRUE(fight->IsPlaying());
    w.RunFor(0.5);
    float halfway = audio.Loudness(*ambient);
    EXPECT_LT(halfway, 0.7f * calm);
    EXPECT_GT(halfway, 0.3f * calm) << "going down with the music's fade, not cut";
    w.RunFor(0.5);
    EXPECT_LE(audio.Loudness(*ambient), 0.25f * calm) << "under the music within a second";
    EXPECT_TRUE(ambient->IsPlaying()) << "lowered, not stopped";

    w.Get<game::PrefsManager>("GameController")->SetSound(0.5f);
    EXPECT_NEAR(audio.Loudness(*fight), 0.5f * std::min(fight->volume, 1.0f), 1e-5f);
    EXPECT_LE(audio.Loudness(*ambient), 0.5f * 0.25f * calm) << "the setting lowers both";
    w.Get<game::PrefsManager>("GameController")->SetSound(1);

    player->transform.SetPosition(quiet);
    w.RunFor(1);
    float rising = audio.Loudness(*ambient);
    EXPECT_GT(rising, 0.3f * calm);
    EXPECT_LT(rising, 0.9f * calm) << "coming back with the music's fade-out";
    w.RunFor(1.5);
    EXPECT_FALSE(fight->IsPlaying());
    EXPECT_FLOAT_EQ(audio.Loudness(*ambient), calm);
}

// The shown bar that follows `o`, if any.
game::EnergyBarFollowObject* ShownBarOf(const GameWorld& w, const wp::SceneObject* o) {
    for (auto* b : w.All<game::EnergyBarFollowObject>())
        if (b->followObject == o && b->Object()->ActiveInHierarchy()) return b;
    return nullptr;
}

// A boar killed beside the player, by one blow or bitten down through the
// player's own input with the companions joining in, shows "0 / 90" until 2 s
// after its death and nothing while it lies there afterwards.
TEST(GameSceneHud, ADeadCreaturesBarGoesTwoSecondsAfterItsDeath) {
    for (bool bitten : {false, true}) {
        GameWorld w;
        ASSERT_TRUE(w.Loaded()) << w.Error();
        w.Step(2);
        wp::SceneObject* player = w.scene().FindWithTag("Player");
        player->GetComponent<game::PlayerHealther>()->SetHealth(100000, 100000);
        game::Creature* boar = w.Get<game::Creature>("Boar");
        ASSERT_NE(boar, nullptr);
        auto* health = boar->GetComponent<game::CreatureHealther>();
        player->transform.SetPosition(boar->GetTransform().Position() + wp::vec3(2, 0.5f, 0));
        for (int i = 0; i < 50 && !ShownBarOf(w, boar->Object()); ++i) w.Step();
        game::EnergyBarFollowObject* bar = ShownBarOf(w, boar->Object());
        ASSERT_NE(bar, nullptr) << "the boar beside the player has a bar";
        if (bitten) {
            PlayerDriver& driver = PlayerDriver::Attach(w.scene());
            driver.Follow(boar->Object(), 1.2f);
            for (double end = w.Time() + 60; w.Time() < end && !boar->dead;) {
                wp::vec3 d = boar->GetTransform().Position() - player->transform.Position();
                if (glm::length(wp::vec2(d.x, d.z)) < 2.6f) driver.Press("Attack");
                w.Step();
            }
            driver.Stop();
            bar = ShownBarOf(w, boar->Object());
        } else {
            health->GetDamage(player, health->currentHealth);
        }
        ASSERT_TRUE(boar->dead) << bitten;
        ASSERT_NE(bar, nullptr) << bitten;
        double died = w.Time(), lastShown = died;
        while (w.Time() < died + 7) {
            w.Step();
            if (ShownBarOf(w, boar->Object())) lastShown = w.Time();
            if (w.Time() < died + 1.5) {
                ASSERT_EQ(ShownBarOf(w, boar->Object()), bar) << "kept while it falls";
                EXPECT_EQ(bar->healthText->GetText(), "0 / " + game::FormatNumber(health->health));
            }
        }
        EXPECT_NEAR(lastShown - died, 2, 2.5 * GameWorld::kFrame) << bitten;
    }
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

// The map is centred on the lion; without a mark of its own a newcomer
// cannot tell where on it they stand.
TEST(GameSceneHud, TheLionMarksTheMiddleOfTheMapAndOnlyThere) {
    GameWorld w;
    ASSERT_TRUE(w.Loaded()) << w.Error();
    wp::SceneObject* player = w.scene().FindWithTag("Player");
    auto* map = w.Get<wp::Camera>("/Minimap Camera");
    auto* main = w.scene().FindWithTag("MainCamera")->GetComponent<wp::Camera>();
    ASSERT_TRUE(player && map && main);
    map->Object()->SetActive(true);
    w.Step(3);
    const wp::WorldSprite* mark = nullptr;
    for (wp::WorldSprite* s : player->GetComponentsInChildren<wp::WorldSprite>())
        if (s->Object()->Layer() == wp::Layers::kMinimap) mark = s;
    ASSERT_NE(mark, nullptr) << "no map mark on the lion";
    EXPECT_TRUE(mark->Object()->ActiveInHierarchy());
    EXPECT_TRUE(mark->faceUp);
    EXPECT_TRUE(map->DrawsLayer(wp::Layers::kMinimap)) << "the map camera sees it";
    EXPECT_FALSE(main->DrawsLayer(wp::Layers::kMinimap)) << "the world view does not";
    // Straight below the map camera, between its clip planes, and bigger than a creature's mark.
    wp::vec3 at = mark->GetTransform().Position(), cam = map->GetTransform().Position();
    EXPECT_NEAR(at.x, cam.x, 1e-3);
    EXPECT_NEAR(at.z, cam.z, 1e-3);
    EXPECT_GT(cam.y - at.y, map->nearClip);
    EXPECT_LT(cam.y - at.y, map->farClip);
    wp::SceneObject* rabbit = w.Object("Rabbit");
    ASSERT_NE(rabbit, nullptr);
    const wp::WorldSprite* theirs = rabbit->GetComponentInChildren<wp::WorldSprite>();
    ASSERT_NE(theirs, nullptr);
    EXPECT_GT(mark->size.x, theirs->size.x);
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
