// What the player sees of its animal on the shipped game scene: the camera
// keeps a clear view past the trunks, a trunk it cannot move in front of
// fades while it hides the animal, and a pick-up says what it gave.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/creatures/Creature.h"
#include "game/hud/DamageFollow.h"
#include "game/player/RpgCamera.h"
#include "game/state/Profile.h"
#include "platform/core/Layers.h"
#include "platform/core/Scene.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Terrain.h"
#include "platform/ui/Text.h"
#include "platform/view/Camera.h"
#include "platform/view/PropRenderer.h"
#include "platform/view/RenderWorld.h"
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

// The game scene with the player set down `ahead` in front of the lone tree
// nearest its start, as seen from the camera, and `side` to the left.
struct BeforeATree {
    GameWorld w;
    wp::SceneObject* player = nullptr;
    game::RpgCamera* camera = nullptr;
    wp::SceneObject* tree = nullptr;
    wp::vec3 forward{0}, right{0};  // the camera's, along the ground

    bool Place(float ahead, float side) {
        if (!w.Loaded()) return false;
        w.Step(3);
        player = w.scene().FindWithTag("Player");
        camera = w.Get<game::RpgCamera>("Main Camera");
        tree = player ? LoneTree(w, player->transform.Position(), 12) : nullptr;
        if (!camera || !tree) return false;
        forward = camera->GetTransform().Forward();
        forward = glm::normalize(wp::vec3(forward.x, 0, forward.z));
        right = glm::normalize(glm::cross(wp::kUp, forward));
        auto* terrain = w.scene().FindComponent<wp::Terrain>();
        wp::vec3 at = tree->transform.Position() + forward * ahead - right * side;
        at.y = terrain->HeightAt(at.x, at.z) + 0.1f;
        player->transform.SetPosition(at);
        return true;
    }
};

// A trunk 2.5 behind the animal, on the camera's line or just beside it: the
// camera comes in front of it, and the lines from the camera to the focal
// point and to either side of it stay clear of every
// obstacle, so the trunk neither hides the animal nor fills the view.
TEST(GameSceneView, TheCameraKeepsTheAnimalInViewPastATrunk) {
    const float sideways[] = {0, 0.4f, 0.8f};
    for (float side : sideways) {
        BeforeATree s;
        ASSERT_TRUE(s.Place(2.5f, side)) << s.w.Error();
        GameWorld& w = s.w;
        game::RpgCamera* camera = s.camera;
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

// The animal 2.5 in front of a lone trunk and turned to the camera's right,
// so the focal point (1 ahead of it) sits to the right and the line from the
// camera to it passes the trunk: the camera has nothing to come in front of,
// yet the trunk stands across the lines to the animal's middle and
// hindquarters. It fades to the see-through level within the fade time, and
// only it; when the camera has swung round to the other side it is whole again.
TEST(GameSceneView, ATrunkHidingTheAnimalsBodyFadesWhileItHidesIt) {
    BeforeATree s;
    ASSERT_TRUE(s.Place(2.5f, 0)) << s.w.Error();
    GameWorld& w = s.w;
    game::RpgCamera* camera = s.camera;
    wp::SceneObject* player = s.player;
    wp::SceneObject* tree = s.tree;
    auto* trunk = tree->GetComponent<wp::PropRenderer>();
    ASSERT_NE(trunk, nullptr);
    float yaw = glm::degrees(std::atan2(s.forward.x, s.forward.z));
    player->transform.SetRotation(wp::Euler(0, yaw + 90, 0));
    // Looking level, settled at once: the line to the focal point runs under the crown.
    camera->_angle = {yaw, 0};
    camera->_oldRotation = wp::Euler(0, yaw, 0);
    camera->_oldDistance = camera->distance;
    camera->_currentOffset = player->transform.Rotation() * camera->targetOffset;

    // Frame by frame until it is at the level: how long it took from the first frame it began to fade.
    double began = -1, reached = -1;
    for (int i = 0; i < 100 && reached < 0; ++i) {
        w.Step();
        if (began < 0 && trunk->shown < 1) began = w.Time() - GameWorld::kFrame;
        if (trunk->shown <= camera->fadeShown) reached = w.Time();
    }
    ASSERT_GE(reached, 0) << "the trunk never faded";
    EXPECT_NEAR(reached - began, camera->fadeTime, 0.03);
    w.RunFor(1);
    EXPECT_FLOAT_EQ(trunk->shown, camera->fadeShown) << "held while it hides the animal";

    wp::PhysicsWorld& physics = w.scene().GetSystem<wp::PhysicsWorld>();
    physics.SyncTransforms();
    wp::vec3 eye = camera->GetTransform().Position();
    wp::vec3 focal = camera->_focalPoint->transform.Position();
    EXPECT_FALSE(physics.SegmentCast(eye, focal, wp::Layers::Bit(wp::Layers::Index("Obstacle"))))
        << "the line to the focal point is clear, so the camera had nothing to come in front of";
    EXPECT_NEAR(glm::distance(eye, focal), camera->distance, 0.01f) << "not pulled in";
    EXPECT_GT(glm::distance(eye, tree->transform.Position()), camera->fadeNear + 1) << "faded for hiding, not nearness";
    for (wp::PropRenderer* p : w.scene().GetSystem<wp::RenderWorld>().Props())
        if (p != trunk) {
            EXPECT_FLOAT_EQ(p->shown, 1) << p->Object()->Name() << " is not in the way";
        }

    camera->_angle.x += 180;
    game::RpgCamera::ClampAngle(camera->_angle);
    w.RunFor(3);
    EXPECT_FLOAT_EQ(trunk->shown, 1) << "whole again once the camera looks from the other side";
}

// A trunk right behind the animal, too close for the camera to fit in front
// of it and still show more than the back of the animal's head: the camera
// stays out at its distance behind the trunk, which fades while it is in the
// way.
TEST(GameSceneView, ATrunkRightBehindTheAnimalIsStayedBehindAndFades) {
    BeforeATree s;
    ASSERT_TRUE(s.Place(1.0f, 0)) << s.w.Error();
    float yaw = glm::degrees(std::atan2(s.forward.x, s.forward.z));
    s.player->transform.SetRotation(wp::Euler(0, yaw, 0));
    s.camera->_angle = {yaw, s.camera->originRotation.y};
    s.w.RunFor(2);
    wp::vec3 eye = s.camera->GetTransform().Position();
    float d = glm::distance(eye, s.camera->_focalPoint->transform.Position());
    EXPECT_GT(d, s.camera->distance - 0.5f) << "not pulled in to the back of the head";
    auto* trunk = s.tree->GetComponent<wp::PropRenderer>();
    ASSERT_NE(trunk, nullptr);
    EXPECT_FLOAT_EQ(trunk->shown, s.camera->fadeShown);
}

// A trunk a step beside the lens, off every line to the animal: it would fill
// much of the view, so it fades too, and is whole again once the animal has
// walked on and the camera with it.
TEST(GameSceneView, ATrunkRightBesideTheLensFadesUntilTheCameraMovesOn) {
    BeforeATree s;
    ASSERT_TRUE(s.Place(7, 1)) << s.w.Error();
    float yaw = glm::degrees(std::atan2(s.forward.x, s.forward.z));
    s.player->transform.SetRotation(wp::Euler(0, yaw, 0));
    s.camera->_angle = {yaw, 0};
    s.camera->_oldRotation = wp::Euler(0, yaw, 0);
    s.camera->_oldDistance = s.camera->distance;
    s.camera->_currentOffset = s.player->transform.Rotation() * s.camera->targetOffset;
    auto* trunk = s.tree->GetComponent<wp::PropRenderer>();
    ASSERT_NE(trunk, nullptr);
    s.w.RunFor(1);
    wp::vec3 eye = s.camera->GetTransform().Position();
    EXPECT_NEAR(glm::distance(eye, s.camera->_focalPoint->transform.Position()), s.camera->distance, 0.01f)
        << "nothing on the camera's line: it stays out at its distance";
    EXPECT_LT(glm::distance(wp::vec2(eye.x, eye.z), wp::vec2(s.tree->transform.Position().x, s.tree->transform.Position().z)),
              s.camera->fadeNear + 0.5f);
    EXPECT_FLOAT_EQ(trunk->shown, s.camera->fadeShown);

    s.player->transform.SetPosition(s.player->transform.Position() + s.forward * 6.0f);
    s.w.RunFor(2);
    EXPECT_FLOAT_EQ(trunk->shown, 1);
}

// The steepest rise on dry land in front of a spot the lion can stand on, as
// seen from the camera's default place behind it: the spot, the heading (yaw,
// degrees) and how high the land ahead reaches above the camera's level, in
// degrees. Only rises a look less steep can show over: lower than
// `highest`.
struct Rise {
    wp::vec3 at{0};
    float yaw = 0;
    float skyline = -90;
};
Rise SteepestRise(GameWorld& w, float highest) {
    auto* terrain = w.scene().FindComponent<wp::Terrain>();
    auto* water = w.scene().FindComponent<wp::WaterPlane>();
    wp::PhysicsWorld& physics = w.scene().GetSystem<wp::PhysicsWorld>();
    wp::LayerMask solid = wp::Layers::Bit(wp::Layers::Index("Obstacle")) | wp::Layers::Bit(wp::Layers::Index("Fence"));
    Rise best;
    for (float x = -560; x <= 560; x += 10)
        for (float z = -560; z <= 560; z += 10) {
            float h = terrain->HeightAt(x, z);
            if (water && h < water->GetTransform().Position().y + 1) continue;
            for (int k = 0; k < 8; ++k) {
                float yaw = 45.0f * float(k);
                wp::vec3 f(std::sin(glm::radians(yaw)), 0, std::cos(glm::radians(yaw)));
                // Where the default camera sits: 9 back, 2 + 9 sin 15 above the feet.
                float eyeY = h + 2 + 9 * std::sin(glm::radians(15.0f)), back = 9 * std::cos(glm::radians(15.0f));
                if (std::abs(terrain->HeightAt(x + f.x * 2, z + f.z * 2) - h) > 0.7f) continue;  // a climbable foot
                float skyline = -90;
                for (float s = 1; s <= 60; s += 2)
                    skyline = std::max(skyline, glm::degrees(std::atan2(terrain->HeightAt(x + f.x * s, z + f.z * s) - eyeY,
                                                                        back + s)));
                if (skyline <= best.skyline || skyline >= highest) continue;
                wp::vec3 at(x, h + 0.1f, z);
                if (physics.SphereCast(at - f * 12.0f + wp::vec3(0, 1, 0), at + wp::vec3(0, 1, 0), 1.5f, solid)) continue;
                best = {at, yaw, skyline};
            }
        }
    return best;
}

// The lion at the foot of a rise, the camera behind it at its usual pitch:
// the hillside would fill the view up to its top edge, horizon gone. The
// camera looks less steeply until the land's skyline is under the top edge,
// and the lion is still in view; with the easing off the same spot hides
// the skyline (so the spot is a real rise).
TEST(GameSceneView, FacingARiseTheSkylineStaysInViewAndTheAnimalToo) {
    Rise rise;
    for (float lift : {0.0f, 15.0f}) {
        GameWorld w;
        ASSERT_TRUE(w.Loaded()) << w.Error();
        w.Step(3);
        wp::SceneObject* player = w.scene().FindWithTag("Player");
        auto* camera = w.Get<game::RpgCamera>("Main Camera");
        auto* lens = w.Get<wp::Camera>("Main Camera");
        auto* terrain = w.scene().FindComponent<wp::Terrain>();
        ASSERT_TRUE(player && camera && lens && terrain);
        // A rise up to 5 degrees over the usual top edge: one a look up to 15 degrees less steep shows.
        if (lift == 0) rise = SteepestRise(w, lens->fieldOfView / 2 - camera->originRotation.y + 5);
        ASSERT_GT(rise.skyline, lens->fieldOfView / 2 - camera->originRotation.y) << "no rise found";
        camera->skylineLift = lift;
        player->transform.SetPosition(rise.at);
        player->transform.SetRotation(wp::Euler(0, rise.yaw, 0));
        camera->_angle.x = rise.yaw;
        w.RunFor(2);

        wp::Transform& eye = camera->GetTransform();
        float top = glm::degrees(std::asin(eye.Forward().y)) + lens->fieldOfView / 2;
        wp::vec3 f(std::sin(glm::radians(rise.yaw)), 0, std::cos(glm::radians(rise.yaw)));
        // The land from the focal point to the camera's reach ahead of it.
        wp::vec3 p = eye.Position();
        wp::vec3 focal = camera->_focalPoint->transform.Position();
        float back = glm::length(wp::vec2(focal.x - p.x, focal.z - p.z)), skyline = -90;
        for (float s = 0; s <= camera->skylineReach; s += 0.5f) {
            wp::vec3 q = focal + f * s;
            skyline = std::max(skyline, glm::degrees(std::atan2(terrain->HeightAt(q.x, q.z) - p.y, back + s)));
        }
        if (lift == 0) {
            EXPECT_GT(skyline, top) << "without the easing the hillside covers the view's top edge";
            continue;
        }
        EXPECT_LT(skyline, top - 2) << "the skyline at " << skyline << " degrees, the top edge at " << top;
        EXPECT_GE(camera->_angle.y, camera->originRotation.y) << "the player's chosen pitch is kept";
        // The lion's feet and back within the view's height.
        for (float up : {0.0f, 1.5f}) {
            wp::vec3 to = glm::normalize(player->transform.Position() + wp::vec3(0, up, 0) - p);
            float below = glm::degrees(std::asin(eye.Forward().y)) - glm::degrees(std::asin(to.y));
            EXPECT_LT(std::abs(below), lens->fieldOfView / 2 - 2) << up << " above the feet";
        }
    }
}

// A wild lion pressing against the lens, beside a trunk behind the animal: a
// creature is no blocker, so the camera keeps its distance and its pitch
// rather than being pulled in or tipped down over the animal.
TEST(GameSceneView, ACreatureAtTheLensNeitherPullsTheCameraInNorTipsIt) {
    BeforeATree s;
    ASSERT_TRUE(s.Place(12, 2)) << s.w.Error();
    float yaw = glm::degrees(std::atan2(s.forward.x, s.forward.z));
    s.player->transform.SetRotation(wp::Euler(0, yaw, 0));
    s.w.RunFor(1);
    wp::Transform& eye = s.camera->GetTransform();
    const float distance = glm::distance(eye.Position(), s.camera->_focalPoint->transform.Position());
    const float pitch = eye.Forward().y;
    // A wild creature (names are in the profile's language).
    wp::SceneObject* lion = nullptr;
    for (game::Creature* c : s.w.All<game::Creature>())
        if (!lion && c->type != game::Creature::Type::Companion && c->Object()->ActiveInHierarchy()) lion = c->Object();
    ASSERT_NE(lion, nullptr);
    for (int i = 0; i < 50; ++i) {
        wp::vec3 at = eye.Position() - eye.Forward() * 0.3f;
        lion->transform.SetPosition({at.x, s.player->transform.Position().y, at.z});
        s.w.Step();
    }
    EXPECT_NEAR(glm::distance(eye.Position(), s.camera->_focalPoint->transform.Position()), distance, 0.05f);
    EXPECT_NEAR(eye.Forward().y, pitch, 0.01f);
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
