// The death manager's bar pool is ready for whoever asks first: a creature
// or a component of the GameController that comes up before the death
// manager still gets the scene's own bar, and the pool holds it once.

#include <gtest/gtest.h>

#include "game/creatures/DeathManager.h"
#include "game/hud/EnergyBarFollowObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"

namespace {

TEST(DeathManager, TheBarPoolIsReadyBeforeTheManagerComesUp) {
    for (bool askBeforeCreate : {true, false}) {
        wp::Scene scene;
        scene.BeginBatch();
        wp::SceneObject* canvas = scene.CreateObject("World Canvas");
        canvas->AddComponent<wp::Canvas>();
        wp::SceneObject* bar = scene.CreateObject("Health Bar", canvas);
        bar->AddComponent<game::EnergyBarFollowObject>();
        bar->SetActive(false);
        auto* deaths = scene.CreateObject("GameController")->AddComponent<game::DeathManager>();
        deaths->pooledSlider = bar;
        game::HealthBar* first = askBeforeCreate ? deaths->AddSlider() : nullptr;
        scene.EndBatch();
        if (!askBeforeCreate) first = deaths->AddSlider();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->Object(), bar) << askBeforeCreate;
        EXPECT_EQ(deaths->pool, std::vector<wp::SceneObject*>{bar}) << askBeforeCreate;
        game::HealthBar* second = deaths->AddSlider();
        EXPECT_NE(second->Object(), bar);
        EXPECT_EQ(second->Object()->Parent(), canvas);
        EXPECT_EQ(deaths->pool.size(), 2u);
    }
}

}  // namespace
