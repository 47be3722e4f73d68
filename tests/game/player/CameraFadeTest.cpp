// Props in the way of the view: which ones cross the lines from the eye to
// the animal or sit right before the lens, and how a prop's drawn share
// goes down and back.

#include <gtest/gtest.h>

#include "game/player/CameraFade.h"
#include "platform/core/Layers.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/view/RenderWorld.h"
#include "tests/game/player/PlayerKit.h"

using namespace wp;
using game::CameraFade;
using game::PropsInTheWay;
using game::ViewLines;

namespace {

enum class Shape { Trunk, Ball, Wall, NoCollider, TriggerOnly };

struct PropScene {
    // The project's layers first: "Obstacle" is the game's.
    int obstacle = (playertest::RegisterForTests(), Layers::Index("Obstacle"));
    Scene scene;

    PropRenderer* Prop(Shape shape, vec3 at, int layer = -1, float scale = 1) {
        SceneObject* o = scene.CreateObject("prop");
        o->SetLayer(layer < 0 ? obstacle : layer);
        o->transform.SetPosition(at);
        o->transform.SetLocalScale(vec3(scale));
        auto* p = o->AddComponent<PropRenderer>();
        switch (shape) {
            case Shape::Trunk: {
                auto* c = o->AddComponent<CapsuleCollider>();
                c->center = {0, 1.5f, 0};
                c->radius = 0.3f;
                c->height = 3;
                break;
            }
            case Shape::Ball: o->AddComponent<SphereCollider>()->radius = 1; break;
            case Shape::Wall: o->AddComponent<BoxCollider>()->size = {4, 4, 0.2f}; break;
            case Shape::NoCollider: break;
            case Shape::TriggerOnly: {
                auto* c = o->AddComponent<SphereCollider>();
                c->radius = 5;
                c->isTrigger = true;
                break;
            }
        }
        return p;
    }
    std::vector<PropRenderer*> Find(const ViewLines& view) {
        return finder.Find(scene.GetSystem<RenderWorld>(), view);
    }
    PropsInTheWay finder;
};

// The eye 10 behind and 3 above the animal's middle at the origin.
ViewLines Looking(LayerMask layers) {
    return {{0, 3, -10}, {{0, 0.5f, 0}, {0, 2, 1}}, 1.5f, layers};
}

TEST(PropsInTheWay, FindsWhatCrossesALineToTheBodyOrStandsBeforeTheLens) {
    struct Case {
        const char* name;
        Shape shape;
        vec3 at;
        bool inTheWay;
        bool otherLayer = false;
        float scale = 1;
    } cases[] = {
        // A trunk 2 in front of the animal: under the line to the focal point (which clears
        // its top), across the line to the body.
        {"a trunk between the lens and the body", Shape::Trunk, {0, -1.5f, -2}, true},
        {"a trunk a little aside of every line", Shape::Trunk, {1.2f, -1.5f, -5}, false},
        {"a trunk behind the animal", Shape::Trunk, {0, -1.5f, 2}, false},
        {"a ball on the line", Shape::Ball, {0, 1.5f, -5}, true},
        {"a ball beside the line", Shape::Ball, {2.5f, 1.5f, -5}, false},
        {"a wall across the view, turned by nothing", Shape::Wall, {0, 1, -4}, true},
        {"a wall to one side", Shape::Wall, {4, 1, -4}, false},
        // A bush carries no collider: a ball of its own size on its origin stands in.
        {"a bush on the line", Shape::NoCollider, {0, 0, -1}, true},
        {"a bush beside the line", Shape::NoCollider, {2, 0, -1}, false},
        {"a big bush reaching the line", Shape::NoCollider, {2, 0, -1}, true, false, 4},
        // Triggers are not solid: the prop counts as its own ball (too far to matter here).
        {"a prop with only a trigger", Shape::TriggerOnly, {3, 0, -5}, false},
        {"a trunk on another layer", Shape::Trunk, {0, -1.5f, -2}, false, true},
        {"a ball just before the lens", Shape::Ball, {2.2f, 3, -10}, true},
        {"a ball beyond the near distance", Shape::Ball, {3, 3, -11}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PropScene s;
        PropRenderer* p = s.Prop(c.shape, c.at, c.otherLayer ? Layers::kDefault : -1, c.scale);
        std::vector<PropRenderer*> found = s.Find(Looking(Layers::Bit(s.obstacle)));
        EXPECT_EQ(found.size(), c.inTheWay ? 1u : 0u);
        if (c.inTheWay && !found.empty()) {
            EXPECT_EQ(found[0], p);
        }
    }
}

TEST(PropsInTheWay, FollowsAPropThatMovesAndAListThatChanges) {
    PropScene s;
    ViewLines view = Looking(Layers::Bit(s.obstacle));
    PropRenderer* trunk = s.Prop(Shape::Trunk, {5, -1.5f, -2});
    EXPECT_TRUE(s.Find(view).empty());
    trunk->GetTransform().SetPosition({0, -1.5f, -2});
    ASSERT_EQ(s.Find(view).size(), 1u) << "the reach kept from the last call is worked out again";
    PropRenderer* ball = s.Prop(Shape::Ball, {0, 1.5f, -5});
    EXPECT_EQ(s.Find(view), (std::vector<PropRenderer*>{trunk, ball}));
    trunk->Object()->SetActive(false);
    EXPECT_EQ(s.Find(view), std::vector<PropRenderer*>{ball});
}

TEST(CameraFade, GoesDownOverTheFadeTimeHoldsAndComesBack) {
    PropScene s;
    PropRenderer* p = s.Prop(Shape::Ball, {0, 0, 0});
    CameraFade fade;
    const float dt = 0.05f;
    for (int i = 0; i < 2; ++i) fade.Step({p}, 0.3f, 0.25f, dt);
    EXPECT_NEAR(p->shown, 1 - 0.7f * 0.4f, 1e-5f) << "two fifths of the way down after 0.1 s";
    for (int i = 0; i < 3; ++i) fade.Step({p}, 0.3f, 0.25f, dt);
    EXPECT_NEAR(p->shown, 0.3f, 1e-5f) << "all the way at 0.25 s";
    for (int i = 0; i < 10; ++i) fade.Step({p}, 0.3f, 0.25f, dt);
    EXPECT_FLOAT_EQ(p->shown, 0.3f) << "held while it blocks";
    ASSERT_EQ(fade.Fading().size(), 1u);

    fade.Step({}, 0.3f, 0.25f, dt);
    EXPECT_NEAR(p->shown, 0.3f + 0.7f * 0.2f, 1e-5f) << "clear: back up at the same rate";
    fade.Step({p}, 0.3f, 0.25f, dt);
    EXPECT_NEAR(p->shown, 0.3f, 1e-5f) << "blocking again turns it round where it is";
    for (int i = 0; i < 4; ++i) fade.Step({}, 0.3f, 0.25f, dt);
    EXPECT_LT(p->shown, 1);
    EXPECT_EQ(fade.Fading().size(), 1u);
    fade.Step({}, 0.3f, 0.25f, dt);
    EXPECT_FLOAT_EQ(p->shown, 1);
    EXPECT_TRUE(fade.Fading().empty()) << "whole again: no longer listed";
}

TEST(CameraFade, ForgetsADestroyedPropAndClearsAtOnce) {
    PropScene s;
    PropRenderer* kept = s.Prop(Shape::Ball, {0, 0, 0});
    PropRenderer* gone = s.Prop(Shape::Ball, {5, 0, 0});
    CameraFade fade;
    fade.Step({kept, gone}, 0.3f, 0.25f, 0.1f);
    s.scene.Destroy(gone->Object());
    s.scene.Step(0.02f);  // destruction happens at the frame's end
    fade.Step({kept}, 0.3f, 0.25f, 0.1f);
    ASSERT_EQ(fade.Fading().size(), 1u);
    EXPECT_EQ(fade.Fading()[0].prop.Get(), kept);
    fade.Clear();
    EXPECT_FLOAT_EQ(kept->shown, 1);
    EXPECT_TRUE(fade.Fading().empty());
    // A fade time of 0 jumps straight to the level.
    fade.Step({kept}, 0.3f, 0, 0.02f);
    EXPECT_FLOAT_EQ(kept->shown, 0.3f);
}

}  // namespace
