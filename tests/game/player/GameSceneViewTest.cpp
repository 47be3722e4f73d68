// What the player sees of its animal on the shipped game scene: the camera
// keeps a clear view past the trunks, and a pick-up says what it gave.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/hud/DamageFollow.h"
#include "game/player/RpgCamera.h"
#include "game/state/Profile.h"
#include "platform/core/Layers.h"
#include "platform/core/Scene.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Terrain.h"
#include "platform/ui/Text.h"
#include "tests/game/support/GameWorld.h"

namespace {

using gametest::GameWorld;

// The tree nearest `from` with no other obstacle within `clear` of it, on ground flat enough
// that the camera looks along it rather than into a slope.
wp::SceneObject* LoneTree(GameWorld& w, wp::vec3 from, float clear) {
    std::vector<wp::SceneObject*> obstacles;
    int layer = wp::Layers::Index("Obstacle");
    for (wp::SceneObject* o : w.scene().AllObjects())
        if (o->Layer() == layer && o->GetComponent<wp::Collider>()) obstacles.push_back(o);
    auto* terrain = w.scene().FindComponent<wp::Terrain>();
    wp::SceneObject* best = nullptr;
    float bestDistance = 1e9f;
    for (wp::SceneObject* t : obstacles) {
        if (t->Name() != "tree" || !t->GetComponent<wp::CapsuleCollider>()) continue;
        wp::vec3 p = t->transform.Position();
        bool alone = true;
        for (wp::SceneObject* o : obstacles)
            alone = alone && (o == t || glm::distance(o->transform.Position(), p) > clear);
        float slope = std::abs(terrain->HeightAt(p.x + 6, p.z) - terrain->HeightAt(p.x - 6, p.z)) +
                      std::abs(terrain->HeightAt(p.x, p.z + 6) - terrain->HeightAt(p.x, p.z - 6));
        float d = glm::distance(p, from);
        if (alone && slope < 1 && d < bestDistance) best = t, bestDistance = d;
    }
    return best;
}

// A trunk 2.5 behind the animal, on the camera's line or just beside it: the
// camera comes in front of it, and the lines from the camera to the focal
// point and to either side of it stay clear of every
// obstacle, so the trunk neither hides the animal nor fills the view.
TEST(GameSceneView, TheCameraKeepsTheAnimalInViewPastATrunk) {
    const float sideways[] = {0, 0.4f, 0.8f};
    for (float side : sideways) {
        GameWorld w;
        ASSERT_TRUE(w.Loaded()) << w.Error();
        w.Step(3);
        wp::SceneObject* player = w.scene().FindWithTag("Player");
        auto* camera = w.Get<game::RpgCamera>("Main Camera");
        ASSERT_NE(camera, nullptr);
        wp::SceneObject* tree = LoneTree(w, player->transform.Position(), 12);
        ASSERT_NE(tree, nullptr);
        wp::vec3 forward = camera->GetTransform().Forward();
        forward = glm::normalize(wp::vec3(forward.x, 0, forward.z));
        wp::vec3 right = glm::normalize(glm::cross(wp::kUp, forward));
        auto* terrain = w.scene().FindComponent<wp::Terrain>();
        wp::vec3 at = tree->transform.Position() + forward * 2.5f - right * side;
        at.y = terrain->HeightAt(at.x, at.z) + 0.1f;
        player->transform.SetPosition(at);
        w.RunFor(2);

        wp::PhysicsWorld& physics = w.scene().GetSystem<wp::PhysicsWorld>();
        physics.SyncTransforms();
        wp::LayerMask obstacles = wp::Layers::Bit(wp::Layers::Index("Obstacle"));
        wp::vec3 eye = camera->GetTransform().Position();
        wp::vec3 focal = camera->_focalPoint->transform.Position();
        wp::vec3 aside = camera->GetTransform().Right() * 0.5f;
        int line = 0;
        for (wp::vec3 seen : {focal, focal + aside, focal - aside}) {
            wp::RaycastHit hit;
            EXPECT_FALSE(physics.SegmentCast(eye, seen, obstacles, &hit))
                << "trunk " << side << " beside the line; line " << line << " hit " << hit.collider->Object()->Name()
                << " " << glm::distance(eye, hit.point) << " from the camera, " << glm::distance(eye, focal) << " from the focal point";
            ++line;
        }
        EXPECT_GT(glm::distance(eye, focal), 0.5f) << "still behind the animal, not inside its head";
    }
}

// Touching a quest item floats "+" and the item's name, in the chosen
// language, over the animal for a moment.
TEST(GameSceneView, APickUpSaysWhatItGaveInTheChosenLanguage) {
    struct Case {
        int language;
        const char* shown;
    } cases[] = {{0, "+Diamond"}, {2, "+Алмаз"}, {5, "+钻石"}};
    for (const Case& c : cases) {
        GameWorld w("scenes/game.json", 1,
                    [&](wp::Scene& s) { game::ProfileOf(s).Set(game::keys::Language, c.language); });
        ASSERT_TRUE(w.Loaded()) << w.Error();
        w.Step(3);
        wp::SceneObject* player = w.scene().FindWithTag("Player");
        // Items carry their names in the chosen language.
        wp::SceneObject* item = nullptr;
        for (wp::SceneObject* o : w.scene().AllObjects())
            if (!item && o->CompareTag("Collect") && o->ActiveInHierarchy() && "+" + o->Name() == c.shown) item = o;
        ASSERT_NE(item, nullptr) << c.shown;
        player->transform.SetPosition(item->transform.Position() + wp::vec3(0, 0.05f, 0));
        for (int i = 0; i < 50 && item->ActiveSelf(); ++i) w.Step();
        ASSERT_FALSE(item->ActiveSelf()) << c.language;
        const game::DamageFollow* said = nullptr;
        for (auto* f : w.All<game::DamageFollow>())
            if (f->Object()->ActiveInHierarchy() && f->followObject == player) said = f;
        ASSERT_NE(said, nullptr) << c.language;
        EXPECT_EQ(said->followText->GetText(), c.shown);
        w.RunFor(3);
        EXPECT_FALSE(said->Object()->ActiveInHierarchy()) << "only for a moment";
    }
}

}  // namespace
