// What a newcomer meets on the desktop: the first frame shows the whole
// animal at a middle zoom, the wheel zooms out past 10, and a bite turns
// toward the nearest creature in reach and in front (not on a touch screen).

#include <gtest/gtest.h>

#include <cmath>

#include "game/creatures/Creature.h"
#include "game/creatures/DeathManager.h"
#include "game/player/AimHelp.h"
#include "game/player/CustomCharacterController.h"
#include "game/player/RpgCamera.h"
#include "platform/core/Scene.h"
#include "platform/view/AnimalModel.h"
#include "platform/view/AnimalRenderer.h"
#include "platform/view/Camera.h"
#include "platform/view/Screen.h"
#include "tests/game/player/PlayerKit.h"
#include "tests/game/support/GameWorld.h"
#include "tests/game/support/PlayerDriver.h"

using gametest::GameWorld;
using gametest::PlayerDriver;

namespace {

// Where a world point lands on a 16:9 screen, -1 to 1 each way; z < 0 behind the camera.
wp::vec3 OnScreen(const wp::Camera& camera, wp::vec3 p) {
    // The point gets w = 1 so the camera's position counts as well as its turn. The result is in
    // clip space, and dividing by its w below gives the -1 to 1 screen range.
    wp::vec4 clip = camera.Projection(16.0f / 9.0f) * camera.View() * wp::vec4(p, 1);
    // A point level with the camera or behind it has no place on the screen: dividing by zero
    // fails, and a negative w would mirror the point into view. The caller must therefore check z
    // before it trusts x and y.
    if (clip.w <= 0) return {0, 0, -1};
    return {clip.x / clip.w, clip.y / clip.w, 1};
}

TEST(NewcomerCamera, TheFirstFrameShowsTheWholeAnimalAtAMiddleZoomAndTheWheelGoesOutPast10) {
    GameWorld w;
    ASSERT_TRUE(w.Loaded()) << w.Error();
    PlayerDriver& hand = PlayerDriver::Attach(w.scene());
    w.Step(2);
    auto* rpg = w.Get<game::RpgCamera>("Main Camera");
    auto* camera = w.Get<wp::Camera>("Main Camera");
    ASSERT_NE(rpg, nullptr);
    // A margin of 2 from either limit is what counts as a middle zoom, so the wheel has room both
    // ways.
    EXPECT_GT(rpg->distance, rpg->minDistance + 2);
    EXPECT_LT(rpg->distance, rpg->maxDistance - 2);

    wp::SceneObject* player = w.scene().FindWithTag("Player");
    auto* model = player->GetComponentInChildren<wp::AnimalRenderer>();
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->Description(), nullptr);
    // The world scale is read on y alone and also used for the length below, so this holds for an
    // animal scaled evenly on its axes.
    const float scale = model->modelScale * model->GetTransform().LossyScale().y;
    const float height = model->Description()->Height() * scale, half = 0.5f * model->Description()->Length() * scale;
    const wp::vec3 at = player->transform.Position(), ahead = player->transform.Forward();
    // Six points in the animal's upright middle plane: ground and top height at its centre, front
    // and rear. The player's position is taken as the middle of the body, hence half a length each
    // way. Width is not measured.
    const wp::vec3 corners[] = {at, at + wp::vec3(0, height, 0), at + ahead * half, at - ahead * half,
                                at + ahead * half + wp::vec3(0, height, 0), at - ahead * half + wp::vec3(0, height, 0)};
    for (const wp::vec3& c : corners) {
        wp::vec3 s = OnScreen(*camera, c);
        EXPECT_GT(s.z, 0) << "in front of the camera";
        // 0.9 rather than 1 leaves a border of 5% of the screen at each side, so an animal that
        // just touches the edge fails.
        EXPECT_LT(std::abs(s.x), 0.9f);
        EXPECT_LT(std::abs(s.y), 0.9f) << "head and paws inside the screen, not cut off at its bottom edge";
    }

    // The wheel is set again before each step, so the loop doesn't rely on the driver holding it.
    // 150 notches are meant to be more than the range needs, and the exact match with maxDistance
    // afterwards shows that zooming stops at the limit instead of running past it.
    for (int i = 0; i < 150; ++i) {
        hand.extra.wheel = -1;  // a notch toward the player a frame: out
        w.Step();
    }
    EXPECT_GT(rpg->distance, 10);
    EXPECT_FLOAT_EQ(rpg->distance, rpg->maxDistance);
}

// One creature of the test: where it stands from the animal at the origin facing +z.
struct Placed {
    // 0 degrees is straight ahead and positive angles go toward +x. {40, 3} ends up at about
    // (1.93, 0, 2.30).
    float degrees, distance;
    const char* tag = "Predator";
    enum game::Creature::Type type = game::Creature::Type::Hostile;
    bool dead = false;
};

TEST(AimHelp, TheBiteGoesToTheNearestLivingCreatureInReachAndInFront) {
    struct Case {
        const char* name;
        std::vector<Placed> creatures;
        // Counts in the order of `creatures`, which is also the order in which the loop below
        // fills `objects`.
        int expected;  // index, -1 for none
    };
    using T = enum game::Creature::Type;
    // The cases are set around a reach of 5 and an angle of 60. The creature at -50 wins, so the
    // angle counts to each side of straight ahead; it also shows that distance decides among those
    // in front, since 2 at -50 beats 4 at 20. The distance of 6 is the one that fails on reach
    // alone.
    const Case cases[] = {
        {"one aside in reach", {{40, 3}}, 0},
        {"a prey animal too", {{-40, 3, "Herbivore", T::Cowardly}}, 0},
        {"the nearer of two", {{20, 4}, {-50, 2}}, 1},
        {"a near one behind, a far one in front", {{170, 1}, {0, 4.5f}}, 1},
        {"only behind", {{150, 2}}, -1},
        {"out of reach", {{0, 6}}, -1},
        {"a companion", {{0, 2, "Companion", T::Companion}}, -1},
        {"a dead one, then a living one", {{0, 1, "Predator", T::Hostile, true}, {10, 3}}, 1},
        {"an untagged object", {{0, 2, "Untagged"}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        playertest::RegisterForTests();
        // A new scene for each case, so creatures of an earlier case can't be picked.
        wp::Scene scene;
        std::vector<wp::SceneObject*> objects;
        for (const Placed& p : c.creatures) {
            wp::SceneObject* o = scene.CreateObject("Creature");
            o->SetTag(p.tag);
            float a = glm::radians(p.degrees);
            o->transform.SetPosition(wp::vec3(std::sin(a), 0, std::cos(a)) * p.distance);
            auto* creature = o->AddComponent<game::Creature>();
            creature->type = p.type;
            creature->dead = p.dead;
            objects.push_back(o);
        }
        // Only the two tags listed here make an object a candidate, which rules out the companion
        // and the untagged object although both stand 2 straight ahead.
        wp::SceneObject* got = game::AimTarget(scene, {0, 0, 0}, {0, 0, 1}, {5, 60}, {"Predator", "Herbivore"});
        EXPECT_EQ(got, c.expected < 0 ? nullptr : objects[size_t(c.expected)]);
    }
}

TEST(AimHelp, OnTheGameSceneABiteTurnsTheLionOnTheDesktopOnly) {
    for (bool touch : {false, true}) {
        SCOPED_TRACE(touch ? "touch screen" : "desktop");
        GameWorld w("scenes/game.json", 1, [touch](wp::Scene& s) { s.GetSystem<wp::Screen>().SetTouchScreen(touch); });
        ASSERT_TRUE(w.Loaded()) << w.Error();
        PlayerDriver& hand = PlayerDriver::Attach(w.scene());
        w.Step(10);
        wp::SceneObject* player = w.scene().FindWithTag("Player");
        // Checked in both runs: the help is switched on for the touch screen too, so a bite that
        // doesn't turn there is due to the screen kind and not to this setting.
        ASSERT_TRUE(player->GetComponent<game::CustomCharacterController>()->aimHelp);
        game::Creature* prey = nullptr;
        // The last match is kept. Which one it is makes no difference, because it is moved to a
        // fixed place beside the lion.
        for (game::Creature* c : w.Get<game::DeathManager>("GameController")->creatures)
            if (c->type == game::Creature::Type::Hostile && c->Object()->ActiveInHierarchy() && c->alive) prey = c;
        ASSERT_NE(prey, nullptr);
        // Held where it stands: 3 to the lion's right front.
        prey->SetEnabled(false);
        const wp::vec3 at = player->transform.Position();
        // Up crossed with forward gives right in this coordinate system: (0, 1, 0) x (0, 0, 1) =
        // (1, 0, 0).
        const wp::vec3 ahead = player->transform.Forward(), right = glm::cross(wp::kUp, ahead);
        // The sum of two perpendicular unit vectors is sqrt(2) long, so this factor puts the prey
        // exactly 3 away at 45 degrees, about 2.12 along each direction.
        prey->Object()->transform.SetPosition(at + (ahead + right) * (3 / std::sqrt(2.0f)));
        const wp::vec3 before = ahead;
        hand.Press("Attack");
        // One step only, so the turn has to be complete in the frame of the press.
        w.Step();
        // Measured from where the player stands after the step, as the bite may have moved it.
        // Height is dropped from both vectors so that sloping ground adds nothing to the angle.
        wp::vec3 to = prey->Object()->transform.Position() - player->transform.Position();
        to.y = 0;
        wp::vec3 facing = player->transform.Forward();
        facing.y = 0;
        // Without a turn this would stay near 45 degrees, far above the limit of 2.
        const float toPrey = glm::degrees(std::acos(glm::dot(glm::normalize(to), glm::normalize(facing))));
        // A dot product of 0.999 allows about 2.6 degrees of drift from the old direction.
        if (touch) EXPECT_GT(glm::dot(player->transform.Forward(), before), 0.999f) << "the plain bite, dead ahead";
        else EXPECT_LT(toPrey, 2) << "turned to the prey";
    }
}

}  // namespace
