// Where a world sprite's corners lie: upright in its object's plane, or flat
// facing the sky with its top towards the object's heading.

#include <gtest/gtest.h>

#include "platform/core/Scene.h"
#include "platform/view/RenderWorld.h"
#include "platform/view/WorldSprite.h"

namespace wp {
namespace {

// Places a sprite through its object's position, rotation and scale and compares the corners it
// computes with worked-out points, then checks that RenderWorld's list follows the sprite's state.
// Corners come from size, faceUp and followYaw together with the transform, so these are set
// before Corners is called. ExpectNear does the comparing.
void ExpectNear(vec3 a, vec3 b, const char* what) {
    // Prints both points, since a failed comparison would otherwise show only the distance.
    EXPECT_LT(glm::distance(a, b), 1e-4f) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") against ("
                                          << b.x << ", " << b.y << ", " << b.z << ")";
}

TEST(WorldSprite, CornersUprightAndFaceUp) {
    struct Case {
        const char* name;
        bool faceUp, followYaw;
        vec3 euler;  // the object's rotation
        vec3 scale;
        vec3 bottomLeft, topRight;  // for a 4 x 2 sprite at (10, 1, 5)
    };
    // Upright, the corners lie 2 across and 1 up from the centre: (10 - 2, 1 - 1, 5) gives (8, 0,
    // 5). Face-up, the height runs along the heading, so east gives x from 10 - 1 to 10 + 1 and z
    // from 5 + 2 to 5 - 2. Pitch and roll must not change a face-up result, and the y scale
    // stretches it along the heading.
    const Case cases[] = {
        {"upright", false, true, {0, 0, 0}, {1, 1, 1}, {8, 0, 5}, {12, 2, 5}},
        {"upright, scaled", false, true, {0, 0, 0}, {2, 0.5f, 1}, {6, 0.5f, 5}, {14, 1.5f, 5}},
        {"upright, turned to the east", false, true, {0, 90, 0}, {1, 1, 1}, {10, 0, 7}, {10, 2, 3}},
        {"face-up, heading north", true, true, {0, 0, 0}, {1, 1, 1}, {8, 1, 4}, {12, 1, 6}},
        {"face-up, heading east", true, true, {0, 90, 0}, {1, 1, 1}, {9, 1, 7}, {11, 1, 3}},
        {"face-up, tilted but heading north", true, true, {30, 0, 10}, {1, 1, 1}, {8, 1, 4}, {12, 1, 6}},
        {"face-up, turned down by its object", true, true, {90, 90, 0}, {1, 1, 1}, {9, 1, 7}, {11, 1, 3}},
        {"face-up, north whatever the heading", true, false, {0, 90, 0}, {1, 1, 1}, {8, 1, 4}, {12, 1, 6}},
        {"face-up, scaled", true, true, {0, 0, 0}, {0.5f, 2, 1}, {9, 1, 3}, {11, 1, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        SceneObject* o = scene.CreateObject("Icon");
        o->transform.SetPositionAndRotation({10, 1, 5}, Euler(c.euler.x, c.euler.y, c.euler.z));
        o->transform.SetLocalScale(c.scale);
        WorldSprite* s = o->AddComponent<WorldSprite>();
        s->size = {4, 2};
        s->faceUp = c.faceUp;
        s->followYaw = c.followYaw;
        auto corners = s->Corners();
        // Corners 0 and 2 are one diagonal; 1 and 3 are the other.
        ExpectNear(corners[0], c.bottomLeft, "bottom-left");
        ExpectNear(corners[2], c.topRight, "top-right");
        // A rectangle: opposite corners share their centre.
        ExpectNear((corners[0] + corners[2]) * 0.5f, (corners[1] + corners[3]) * 0.5f, "centres");
    }
}

TEST(WorldSprite, DrawnListFollowsEnabling) {
    Scene scene;
    SceneObject* o = scene.CreateObject("Marker");
    WorldSprite* s = o->AddComponent<WorldSprite>();
    RenderWorld& world = scene.GetSystem<RenderWorld>();
    // The scene is never stepped here, so the list has to be right without a frame in between.
    EXPECT_EQ(world.Sprites().size(), 1u);
    o->SetActive(false);
    EXPECT_TRUE(world.Sprites().empty());
    // Active again, so that the empty list below is due to the disabled component alone.
    o->SetActive(true);
    s->SetEnabled(false);
    EXPECT_TRUE(world.Sprites().empty());
}

}  // namespace
}  // namespace wp
