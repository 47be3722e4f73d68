// Animal model descriptions: parse errors name file and field; the shipped
// models load; poses move the right bones; a drawn animal changing state
// moves there smoothly.

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Assets.h"
#include "platform/core/Scene.h"
#include "platform/view/AnimalModel.h"
#include "platform/view/AnimalRenderer.h"

namespace wp {
namespace {

// Feeds JSON text and model files through the parser into an AnimalDescription, then hands that to
// PoseBones with a state name, a normalized time and a speed. The matrices that come back map
// resting model space to posed model space, so the pose tests check where they carry a chosen
// point or direction. The mirror test and the pose tests share kMinimal, so its pivots, sizes and
// part order are built into their expected numbers and can't change alone.
const char* kMinimal = R"({
  "bones": { "body": [0, 1, 0], "legFL": [-0.2, 0.9, 0.5], "legBL": [-0.2, 0.9, -0.5] },
  "parts": [
    { "bone": "body", "shape": "ellipsoid", "position": [0, 1, 0], "size": [0.5, 0.5, 1.4], "color": "#806040" },
    { "bone": "legFL", "shape": "capsule", "position": [-0.2, 0.45, 0.5], "size": [0.1, 0.9, 0.1], "color": [1, 1, 1], "mirror": true },
    { "bone": "legBL", "shape": "capsule", "position": [-0.2, 0.45, -0.5], "size": [0.1, 0.9, 0.1], "color": "coat", "mirror": true }
  ],
  "colors": { "coat": "#ffffff" }
})";

TEST(AnimalDescription, BadInputNamesFileAndField) {
    struct Case {
        std::string json;
        const char* expected;
    };
    const std::string part = R"({"bone": "body", "shape": "box", "position": [0,0,0], "size": [1,1,1], )";
    const Case cases[] = {
        {"{", "zoo.json: parse error at line 1, column 2: syntax error while parsing object key - unexpected end of "
              "input; expected string literal"},
        {R"({"parts": []})", "zoo.json: expected a member \"bones\""},
        {R"({"bones": {"body": [0,1,0], "wing": [0,0,0]}, "parts": []})",
         "zoo.json: /bones/wing: unknown bone (expected root, body, neck, head, tail, legFL, legFR, legBL, legBR, earL, "
         "earR, jaw, trunk or trunkTip)"},
        {R"({"bones": {"body": [0,1]}, "parts": []})",
         "zoo.json: /bones/body: expected an array of 3 numbers [x, y, z], got an array of 2"},
        {R"({"bones": {"neck": [0,1,0]}, "parts": []})", "zoo.json: /bones: expected a member \"body\""},
        {R"({"bones": {"body": [0,1,0]}, "parts": []})", "zoo.json: /parts: expected at least one part, got an array of 0"},
        {R"({"bones": {"body": [0,1,0]}, "parts": [{"bone": "body", "shape": "torus", "position": [0,0,0], "size": [1,1,1], "color": "#000000"}]})",
         "zoo.json: /parts/0/shape: expected one of box, ellipsoid, capsule, cylinder or cone, got \"torus\""},
        {R"({"bones": {"body": [0,1,0]}, "parts": [{"bone": "body", "shape": "box", "position": [0,0,0], "size": [1,0,1], "color": "#000000"}]})",
         "zoo.json: /parts/0/size: expected every extent above 0, got an array of 3"},
        {R"({"bones": {"body": [0,1,0]}, "parts": [)" + part + R"("color": "#12345"}]})",
         "zoo.json: /parts/0/color: expected a colour [r, g, b, a] or \"#RRGGBBAA\", got \"#12345\""},
        {R"({"bones": {"body": [0,1,0]}, "parts": [)" + part + R"("color": "fur"}]})",
         "zoo.json: /parts/0/color: unknown colour \"fur\""},
        {R"({"bones": {"body": [0,1,0]}, "parts": [)" + part + R"("color": "#000000", "repeat": 3}]})",
         "zoo.json: /parts/0: expected a member \"step\""},
        {R"({"bones": {"body": [0,1,0]}, "parts": [)" + part + R"("color": "#000000", "colour": "#000000"}]})",
         "zoo.json: /parts/0/colour: unknown member (expected bone, shape, position, size, rotation, color, repeat, "
         "step or mirror)"},
        {R"({"stride": 0, "bones": {"body": [0,1,0]}, "parts": []})", "zoo.json: /stride: expected a stride above 0, got 0"},
        {R"({"rear": 90, "bones": {"body": [0,1,0]}, "parts": []})", "zoo.json: /rear: expected 0-60 degrees, got 90"},
        {R"({"sway": -1, "bones": {"body": [0,1,0]}, "parts": []})", "zoo.json: /sway: expected 0-30 degrees, got -1"},
        {R"({"bones": {"body": [0,1,0]}, "parts": [)" + std::string(250, '[') + std::string(250, ']') + "]}",
         "zoo.json: nested deeper than 200 levels at line 1, column 238"},
    };
    for (const Case& c : cases) {
        AnimalDescription d;
        std::string error;
        EXPECT_FALSE(ParseAnimalDescription(c.json, "zoo.json", d, error)) << c.json;
        EXPECT_EQ(error, c.expected);
    }
    std::string error;
    AnimalDescription d;
    EXPECT_FALSE(LoadAnimalDescription("content/models/no-such-animal.json", d, error));
    EXPECT_EQ(error, "content/models/no-such-animal.json: no such file");
}

TEST(AnimalDescription, MirrorAddsRightSideOnTheMirroredBone) {
    AnimalDescription d;
    std::string error;
    ASSERT_TRUE(ParseAnimalDescription(kMinimal, "m.json", d, error)) << error;
    ASSERT_EQ(d.parts.size(), 5u);
    EXPECT_EQ(d.parts[2].bone, AnimalBone::LegFR);
    EXPECT_FLOAT_EQ(d.parts[2].position.x, 0.2f);
    // The right leg's pivot mirrors the left one's.
    EXPECT_FLOAT_EQ(d.pivots[int(AnimalBone::LegFR)].x, 0.2f);
    EXPECT_FLOAT_EQ(d.pivots[int(AnimalBone::LegFR)].z, 0.5f);
    EXPECT_FLOAT_EQ(d.parts[0].color.x, float(0x80) / 255);
    // Missing bones pivot at the body, a missing jaw and trunk at the head.
    EXPECT_EQ(d.pivots[int(AnimalBone::Head)], d.pivots[int(AnimalBone::Body)]);
    EXPECT_EQ(d.pivots[int(AnimalBone::Jaw)], d.pivots[int(AnimalBone::Head)]);
    EXPECT_EQ(d.pivots[int(AnimalBone::TrunkTip)], d.pivots[int(AnimalBone::Head)]);
    AnimalDescription headed;
    ASSERT_TRUE(ParseAnimalDescription(
        R"({"bones": {"body": [0,1,0], "head": [0,1.5,1], "trunk": [0,1.3,1.4]},
            "parts": [{"bone": "trunk", "shape": "capsule", "position": [0,0.9,1.4], "size": [0.2,0.8,0.2], "color": "#808080"}]})",
        "t.json", headed, error))
        << error;
    EXPECT_EQ(headed.pivots[int(AnimalBone::Jaw)], vec3(0, 1.5f, 1));
    EXPECT_EQ(headed.pivots[int(AnimalBone::TrunkTip)], vec3(0, 1.3f, 1.4f));
}

TEST(AnimalDescription, ShippedModelsLoadWithDistinctSizes) {
    const char* kinds[] = {"rabbit", "deer", "zebra", "boar", "hyena", "wolf", "crocodile", "elephant", "lion", "player"};
    float rabbit = 0, elephant = 0, crocodileHeight = 0, crocodileLength = 0;
    for (const char* k : kinds) {
        AnimalDescription d;
        std::string error;
        ASSERT_TRUE(LoadAnimalDescription(std::string("content/models/") + k + ".json", d, error)) << error;
        EXPECT_GT(d.parts.size(), 10u) << k;
        if (std::string(k) == "rabbit") rabbit = d.Height();
        if (std::string(k) == "elephant") elephant = d.Height();
        if (std::string(k) == "crocodile") crocodileHeight = d.Height(), crocodileLength = d.Length();
    }
    EXPECT_GT(elephant, 5 * rabbit);
    EXPECT_GT(crocodileLength, 4 * crocodileHeight);  // long and flat
}

// A tuft, a ridge or any other extra part of a tail sits on the tail itself
// (along it, or on its free end), so it swings with it instead of floating beside it.
TEST(AnimalDescription, TailPartsSitOnTheTail) {
    const char* kinds[] = {"rabbit", "deer", "zebra", "boar", "hyena", "wolf", "crocodile", "elephant", "lion", "player"};
    std::array<mat4, kAnimalBoneCount> rest;
    rest.fill(mat4(1));
    for (const char* k : kinds) {
        AnimalDescription d;
        std::string error;
        ASSERT_TRUE(LoadAnimalDescription(std::string("content/models/") + k + ".json", d, error)) << error;
        std::vector<mat4> m;
        PosePartMatrices(d, rest, m);
        int main = -1;
        for (size_t i = 0; i < d.parts.size(); ++i) {
            if (d.parts[i].bone != AnimalBone::Tail) continue;
            if (main < 0) {
                main = int(i);
                continue;
            }
            // The main part's axis, its long (y) side from end to end.
            vec3 a = vec3(m[main] * vec4(0, 0.5f, 0, 1)), b = vec3(m[main] * vec4(0, -0.5f, 0, 1));
            vec3 centre = vec3(m[i] * vec4(0, 0, 0, 1));
            float along = std::clamp(glm::dot(centre - a, b - a) / glm::dot(b - a, b - a), 0.0f, 1.0f);
            const AnimalPart& tail = d.parts[main];
            const AnimalPart& extra = d.parts[i];
            float reach = 0.5f * std::max({tail.size.x, tail.size.z}) + 0.5f * std::max({extra.size.x, extra.size.y, extra.size.z});
            EXPECT_LT(glm::distance(centre, a + along * (b - a)), reach) << k << " part " << i;
        }
    }
}

// Lowest point of all leg parts' feet in model space for a pose.
float FootZ(const AnimalDescription& d, const AnimalPose& pose, AnimalBone leg) {
    auto bones = PoseBones(d, pose);
    // The foot is taken as the ground point straight below the hip: (-0.2, 0, 0.5) for the left
    // front leg of kMinimal. A w of 1 lets the matrix's translation count as well as its rotation.
    vec3 foot = vec3(bones[int(leg)] * vec4(d.pivots[int(leg)].x, 0, d.pivots[int(leg)].z, 1));
    return foot.z;
}

TEST(AnimalPose, GaitsSwingLegsInOppositePhaseAndScaleWithSpeed) {
    AnimalDescription d;
    std::string error;
    ASSERT_TRUE(ParseAnimalDescription(kMinimal, "m.json", d, error)) << error;
    // Using the description's own walk speed keeps the test independent of that number.
    AnimalPose walk{"Walk", 0.25f, d.walkSpeed};
    // Hip and foot share the same z at rest, 0.5 here, so any difference below comes from the
    // pose.
    float restZ = d.pivots[int(AnimalBone::LegFL)].z;
    float fl = FootZ(d, walk, AnimalBone::LegFL), fr = FootZ(d, walk, AnimalBone::LegFR);
    EXPECT_GT(fl, restZ + 0.1f);  // a quarter cycle in, the left front foot reaches forward
    EXPECT_LT(fr, restZ - 0.1f);  // and the right one back
    // Half speed swings less; loops repeat every whole cycle.
    AnimalPose slow = walk;
    // The time stays at 0.25, so the two poses differ in speed alone.
    slow.speed = d.walkSpeed * 0.5f;
    EXPECT_LT(FootZ(d, slow, AnimalBone::LegFL), fl);
    AnimalPose later = walk;
    // 0.25 + 3 = 3.25, which is the same phase three cycles on; the tolerance covers float
    // rounding.
    later.normalizedTime += 3;
    EXPECT_NEAR(FootZ(d, later, AnimalBone::LegFL), fl, 1e-4f);
    // Standing still the feet stay under the hips.
    EXPECT_NEAR(FootZ(d, {"Idle", 0.25f, 0}, AnimalBone::LegFL), restZ, 1e-4f);
}

TEST(AnimalPose, DeathsFallToOppositeSidesAndHold) {
    AnimalDescription d;
    std::string error;
    ASSERT_TRUE(ParseAnimalDescription(kMinimal, "m.json", d, error)) << error;
    // Carries the root's up direction through the pose. A w of 0 leaves translation out, so only
    // the fall's rotation shows: standing gives (0, 1, 0), lying on a side gives an x of -1 or 1.
    auto up = [&](const char* state, float t) {
        return vec3(PoseBones(d, {state, t, 0})[int(AnimalBone::Root)] * vec4(0, 1, 0, 0));
    };
    EXPECT_NEAR(up("Death1", 1).x, -1, 1e-3f);  // its back faces left: it lies on its left side
    EXPECT_NEAR(up("Death2", 1).x, 1, 1e-3f);
    // One-shots hold their last pose past the end.
    EXPECT_NEAR(glm::distance(up("Death1", 5), up("Death1", 1)), 0, 1e-5f);
    // The body rests on its side at ground level, not below it.
    vec3 body = vec3(PoseBones(d, {"Death1", 1, 0})[int(AnimalBone::Body)] * vec4(d.pivots[int(AnimalBone::Body)], 1));
    // In kMinimal the body reaches 0.5 / 2 = 0.25 from the middle and the legs 0.2 + 0.1 / 2 =
    // 0.25. A roll about the origin alone would leave the body pivot at height 0, half sunk in the
    // ground, so the fall has to lift it as well.
    EXPECT_NEAR(body.y, d.HalfWidth(), 1e-3f);
}

TEST(AnimalPose, PounceCrouchesSpringsForwardAndLands) {
    AnimalDescription d;
    std::string error;
    ASSERT_TRUE(ParseAnimalDescription(kMinimal, "m.json", d, error)) << error;
    // Follows the body's pivot as a point, with a w of 1, because crouch and leap are shifts that
    // a direction would not show.
    auto body = [&](const char* state, float t) {
        return vec3(PoseBones(d, {state, t, 0})[int(AnimalBone::Body)] * vec4(d.pivots[int(AnimalBone::Body)], 1));
    };
    vec3 rest = d.pivots[int(AnimalBone::Body)];
    EXPECT_LT(body("Attack3", 0.25f).y, rest.y - 0.05f) << "crouches before the spring";
    // One sample serves both checks: above 1.1 in height, as the pivot rests at (0, 1, 0), and
    // more than 0.3 ahead.
    vec3 top = body("Attack3", 0.48f);
    EXPECT_GT(top.y, rest.y + 0.1f) << "in the air at the bite";
    EXPECT_GT(top.z, rest.z + 0.3f) << "and well forward";
    // The end pose equals the rest pose, so the pounce leaves no lasting offset in the model.
    EXPECT_NEAR(glm::distance(body("Attack3", 1), rest), 0, 1e-4f) << "lands where it stood";
    // Between strikes the body stays low; it never leaves the crouch while the stance loops.
    for (float t : {0.0f, 0.3f, 0.7f, 1.6f}) EXPECT_LT(body("Ready", t).y, body("Idle", t).y - 0.04f) << t;
}

TEST(AnimalPose, SpinTurnsTheWholeModelAboutItsOriginAndBobs) {
    AnimalDescription d;
    std::string error;
    ASSERT_TRUE(ParseAnimalDescription(kMinimal, "m.json", d, error)) << error;
    // Returns the whole matrix, so the checks can read its rotation and, from column 3, its
    // translation.
    auto root = [&](float t) { return PoseBones(d, {"Spin", t, 0})[int(AnimalBone::Root)]; };
    vec3 forward = vec3(root(0.25f) * vec4(0, 0, 1, 0));
    // Forward is +z, and a quarter turn brings it to +x, which fixes the direction of the spin as
    // well as its rate.
    EXPECT_NEAR(forward.x, 1, 1e-4f) << "a quarter turn at a quarter cycle";
    EXPECT_GT(vec3(root(0.125f)[3]).y, 0) << "rises";
    EXPECT_LT(vec3(root(0.375f)[3]).y, 0) << "and sinks";
    EXPECT_NEAR(vec3(root(0.25f)[3]).x, 0, 1e-6f) << "in place";
    EXPECT_LT(glm::distance(vec3(root(1.0f) * vec4(0, 0, 1, 0)), vec3(0, 0, 1)), 1e-4f) << "a whole turn a cycle";
}

// Where a point on a bone ends up in a pose, in model space.
vec3 OnBone(const AnimalDescription& d, const AnimalPose& pose, AnimalBone bone, vec3 point) {
    return vec3(PoseBones(d, pose)[int(bone)] * vec4(point, 1));
}

// The elephant's trunk, a jaw, a crocodile's sprawl and a trot each move where the pose says.
TEST(AnimalPose, JawTrunkAndSprawlFollowTheMotion) {
    AnimalDescription elephant, wolf, crocodile;
    std::string error;
    ASSERT_TRUE(LoadAnimalDescription("content/models/elephant.json", elephant, error)) << error;
    ASSERT_TRUE(LoadAnimalDescription("content/models/wolf.json", wolf, error)) << error;
    ASSERT_TRUE(LoadAnimalDescription("content/models/crocodile.json", crocodile, error)) << error;

    // The trunk's tip, a little below its own pivot: lifted forward at the lunge's peak, down at rest.
    vec3 tip = elephant.pivots[int(AnimalBone::TrunkTip)] - vec3(0, 0.6f, 0);
    vec3 resting = OnBone(elephant, {"Idle", 0, 0}, AnimalBone::TrunkTip, tip);
    vec3 raised = OnBone(elephant, {"Attack1", 0.35f, 0}, AnimalBone::TrunkTip, tip);
    EXPECT_GT(raised.y, resting.y + 1.0f) << "the trunk goes up in the charge";
    EXPECT_NEAR(OnBone(elephant, {"Attack1", 1, 0}, AnimalBone::TrunkTip, tip).y, resting.y, 0.2f) << "and down after";

    // The jaw: wide open on the way in, shut at the strike.
    vec3 chin = wolf.pivots[int(AnimalBone::Jaw)] + vec3(0, 0, 0.2f);
    auto drop = [&](float t) {
        vec3 head = OnBone(wolf, {"Attack1", t, 0}, AnimalBone::Head, chin);
        return head.y - OnBone(wolf, {"Attack1", t, 0}, AnimalBone::Jaw, chin).y;
    };
    EXPECT_GT(drop(0.28f), 0.08f);
    EXPECT_LT(drop(0.45f), 0.01f);

    // A sprawling walker swings its body from side to side; the wolf walks straight.
    auto nose = [](const AnimalDescription& d, float t) {
        return OnBone(d, {"Walk", t, d.walkSpeed}, AnimalBone::Body, d.pivots[int(AnimalBone::Body)] + vec3(0, 0, 1)).x;
    };
    EXPECT_GT(std::abs(nose(crocodile, 0.25f) - nose(crocodile, 0.75f)), 0.3f);
    EXPECT_NEAR(nose(wolf, 0.25f), nose(wolf, 0.75f), 1e-4f);
    // One that cannot rear swipes with its head, keeping its chest down.
    vec3 chest = crocodile.pivots[int(AnimalBone::Body)] + vec3(0, 0, 0.8f);
    EXPECT_NEAR(OnBone(crocodile, {"Attack2", 0.4f, 0}, AnimalBone::Body, chest).y, chest.y, 1e-3f);
    vec3 snout = crocodile.pivots[int(AnimalBone::Head)] + vec3(0, 0, 0.8f);
    EXPECT_GT(std::abs(OnBone(crocodile, {"Attack2", 0.3f, 0}, AnimalBone::Head, snout).x), 0.3f);
    vec3 wolfChest = wolf.pivots[int(AnimalBone::Body)] + vec3(0, 0, 0.4f);
    EXPECT_GT(OnBone(wolf, {"Attack2", 0.4f, 0}, AnimalBone::Body, wolfChest).y, wolfChest.y + 0.15f);
    // The wolf gallops with its front feet together; the elephant trots, its front feet apart.
    auto frontApart = [](const AnimalDescription& d) {
        AnimalPose run{"Run", 0.25f, d.runSpeed};
        return std::abs(FootZ(d, run, AnimalBone::LegFL) - FootZ(d, run, AnimalBone::LegFR));
    };
    EXPECT_LT(frontApart(wolf), 0.1f);
    EXPECT_GT(frontApart(elephant), 1.0f);
}

// Whatever the motion, no kind's tail dips into the ground: not the
// crocodile's long low one, nor one behind a body rearing up to swipe.
TEST(AnimalPose, TailsStayAboveTheGround) {
    const char* kinds[] = {"rabbit", "deer", "zebra", "boar", "hyena", "wolf", "crocodile", "elephant", "lion", "player"};
    const char* states[] = {"Idle", "Idle2", "Ready", "Walk", "Run", "Attack1", "Attack2", "Attack3", "Death1", "Death2", "Jump"};
    for (const char* k : kinds) {
        AnimalDescription d;
        std::string error;
        ASSERT_TRUE(LoadAnimalDescription(std::string("content/models/") + k + ".json", d, error)) << error;
        for (const char* state : states)
            for (float t : {0.1f, 0.35f, 0.45f, 0.6f, 0.9f}) {
                std::vector<mat4> parts;
                PosePartMatrices(d, PoseBones(d, {state, t, d.runSpeed}), parts);
                for (size_t i = 0; i < parts.size(); ++i) {
                    if (d.parts[i].bone != AnimalBone::Tail) continue;
                    for (float end : {-0.5f, 0.5f})
                        EXPECT_GT((parts[i] * vec4(0, end, 0, 1)).y, 0.0f) << k << " " << state << " at " << t << ", part " << i;
                }
            }
    }
}

TEST(AnimalPose, StateNamesMapToMotions) {
    struct Case {
        const char* state;
        AnimalMotion motion;
        // False for one-shots, which stay on their last pose past time 1 instead of wrapping, as
        // the death test checks for Death1.
        bool loops;
    };
    // "Somersault" has no motion of its own here: it falls back to Idle and therefore loops.
    const Case cases[] = {
        {"Idle", AnimalMotion::Idle, true},         {"Idle2", AnimalMotion::IdleVariant, true},
        {"Walk", AnimalMotion::Walk, true},         {"Run", AnimalMotion::Run, true},
        {"Attack1", AnimalMotion::Lunge, false},    {"Attack2", AnimalMotion::Swipe, false},
        {"Death1", AnimalMotion::FallLeft, false},  {"Death2", AnimalMotion::FallRight, false},
        {"Jump", AnimalMotion::Jump, false},        {"Somersault", AnimalMotion::Idle, true},
        {"Attack3", AnimalMotion::Pounce, false},   {"Ready", AnimalMotion::Stance, true},
        {"Spin", AnimalMotion::Spin, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MotionForState(c.state), c.motion) << c.state;
        // Looping is a property of the motion and not of the name, so the state is mapped first.
        EXPECT_EQ(MotionLoops(MotionForState(c.state)), c.loops) << c.state;
    }
}

}  // namespace
}  // namespace wp

namespace wp {
namespace {

// The largest distance any part's centre moves between two drawn frames.
float LargestStep(const std::vector<mat4>& a, const std::vector<mat4>& b) {
    float worst = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) worst = std::max(worst, glm::distance(vec3(a[i][3]), vec3(b[i][3])));
    return worst;
}

TEST(AnimalRenderer, ChangesOfStateBlendWithoutAJump) {
    // The elephant's trunk and the crocodile's jaws and sprawl blend like the rest.
    const struct {
        const char* model;
        const char* from;
        const char* to;
    } changes[] = {{"wolf", "Run", "Death1"},     {"wolf", "Idle", "Attack2"},         {"wolf", "Walk", "Run"},
                   {"wolf", "Attack1", "Idle2"},  {"elephant", "Idle2", "Attack1"},    {"elephant", "Walk", "Death2"},
                   {"crocodile", "Walk", "Attack1"}, {"crocodile", "Ready", "Attack2"}};
    RegisterModelLoader();
    for (const auto& c : changes) {
        SCOPED_TRACE(std::string(c.model) + " from " + c.from + " to " + c.to);
        Scene scene;
        AnimalRenderer* r = scene.CreateObject("Animal")->AddComponent<AnimalRenderer>();
        std::string error;
        r->model = Assets::Get<AnimalDescription>(std::string("models/") + c.model + ".json", error);
        ASSERT_TRUE(r->model) << error;
        const float dt = 1.0f / 60;
        r->SetPose({c.from, 0.4f, 6});
        for (int i = 0; i < 30; ++i) scene.Step(dt);  // the first state fully shown
        std::vector<mat4> before = r->PartMatrices();
        r->SetPose({c.to, 0.5f, 6});
        scene.Step(dt);
        std::vector<mat4> first = r->PartMatrices();
        // The unblended pose of the new state, for the size of the jump a cut would make.
        std::vector<mat4> cut;
        PosePartMatrices(*r->Description(), PoseBones(*r->Description(), {c.to, 0.5f, 6}), cut);
        for (mat4& m : cut) m = r->ModelToWorld() * m;
        float jump = LargestStep(before, cut);
        ASSERT_GT(jump, 0.05f) << "the two poses hardly differ";
        EXPECT_LT(LargestStep(before, first), 0.25f * jump) << "the first frame after the change jumps";
        for (int i = 0; i < 20; ++i) scene.Step(dt);  // past the blend
        EXPECT_LT(LargestStep(r->PartMatrices(), cut), 1e-4f) << "the blend does not end in the new pose";
    }
}

}  // namespace
}  // namespace wp
