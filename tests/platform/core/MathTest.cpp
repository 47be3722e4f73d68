// Transforms, rotations and the random source.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "platform/core/Random.h"
#include "platform/core/Scene.h"

using namespace wp;

namespace {
// Compares by component with an absolute tolerance. A failure is reported at these lines, not at
// the caller's, and the test goes on.
void ExpectNear(vec3 a, vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

// The rotations are compared, not the angles, because different triples can name one rotation: a
// pitch of 350 is the same turn as -10.
TEST(Rotation, EulerAnglesRoundTrip) {
    const vec3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 90, 0}, {0, 0, 45}, {20, 200, 10}, {350, 45, 300}, {10, 359, 0}};
    for (vec3 e : cases) {
        quat q = Euler(e);
        quat back = Euler(EulerAngles(q));
        EXPECT_LT(Angle(q, back), 1e-2f) << e.x << "," << e.y << "," << e.z;
    }
}

// Fixes the sign conventions: positive yaw turns forward to the right, positive pitch turns it
// down. At 30 degrees of pitch, y is -sin 30 = -0.5 and z is cos 30 = sqrt(3)/2.
TEST(Rotation, YawTurnsForwardTowardsRightAndPitchLooksDown) {
    ExpectNear(Euler(0, 90, 0) * kForward, kRight);
    ExpectNear(Euler(90, 0, 0) * kForward, -kUp);
    ExpectNear(Euler(30, 0, 0) * kForward, vec3(0, -0.5f, std::sqrt(3.0f) / 2));
}

// Straight up and straight down are the hard directions, since they are parallel to the usual up
// vector and leave no sideways axis to build from. A zero direction has to give the unturned
// forward. Roll is not checked here.
TEST(Rotation, LookRotationLooksAlongItsForward) {
    const vec3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {0, 1, 0}, {0, -1, 0}};
    for (vec3 d : dirs) ExpectNear(LookRotation(d) * kForward, glm::normalize(d));
    ExpectNear(LookRotation(vec3(0)) * kForward, kForward);
}

TEST(Rotation, YawLookRotationTurnsAboutTheVerticalOnly) {
    struct Case {
        vec3 forward;
        float yaw;  // expected heading in degrees
    };
    const Case cases[] = {
        {{0, 0, 1}, 0}, {{1, 0, 0}, 90}, {{0, 0, -1}, 180}, {{-1, 0, 0}, 270},
        {{3, 10, 3}, 45},   // a target above and ahead: the pitch is dropped
        {{0, 5, 0}, 0},     // straight up: no heading, the identity
        {{0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        quat q = YawLookRotation(c.forward);
        EXPECT_LT(Angle(q, Euler(0, c.yaw, 0)), 1e-3f) << c.forward.x << "," << c.forward.y << "," << c.forward.z;
        // The up vector keeps y = 1 only when the rotation has no pitch or roll, which the angle
        // check alone allows to drift slightly.
        EXPECT_NEAR((q * kUp).y, 1.0f, 1e-6f);
    }
}

TEST(Rotation, AngleBetweenRotationsIsZeroToHalfATurn) {
    EXPECT_NEAR(Angle(Euler(0, 10, 0), Euler(0, 50, 0)), 40, 1e-3f);
    // The headings 350 and 10 are 20 degrees apart across the wrap, not 340.
    EXPECT_NEAR(Angle(Euler(0, 350, 0), Euler(0, 10, 0)), 20, 1e-3f);
    EXPECT_NEAR(Angle(Euler(0, 0, 0), Euler(0, 180, 0)), 180, 1e-3f);
    quat q = Euler(20, 30, 40);
    EXPECT_NEAR(Angle(q, -q), 0, 1e-3f) << "q and -q are one rotation";
    EXPECT_NEAR(Angle(q, q), 0, 1e-6f);
}

// A normalised straight blend bends the pace: a quarter of the way through a 170 degree turn it
// has covered about 35.8 degrees, where Slerp has covered 42.5. The last check relies on that gap,
// while at the half-way point symmetry makes the two agree.
TEST(Rotation, NormalisedLerpStaysUnitTakesTheShortWayAndClamps) {
    const quat a = Euler(0, 0, 0), b = Euler(0, 90, 0);
    for (float t : {-1.0f, 0.0f, 0.25f, 0.5f, 1.0f, 2.0f}) EXPECT_NEAR(glm::length(Lerp(a, b, t)), 1.0f, 1e-6f);
    EXPECT_LT(Angle(Lerp(a, b, -1), a), 1e-3f);
    EXPECT_LT(Angle(Lerp(a, b, 2), b), 1e-3f);
    EXPECT_NEAR(Angle(Lerp(a, b, 0.5f), Euler(0, 45, 0)), 0, 1e-3f) << "half way is symmetric";
    // -b is the same rotation as b: the blend must not swing the long way round.
    EXPECT_NEAR(Angle(Lerp(a, -b, 0.5f), Euler(0, 45, 0)), 0, 1e-3f);
    // Unlike Slerp its pace is uneven: slow at the ends, a quarter of the way is less than a quarter of the angle.
    EXPECT_LT(Angle(a, Lerp(a, Euler(0, 170, 0), 0.25f)), Angle(a, Slerp(a, Euler(0, 170, 0), 0.25f)));
}

TEST(Vectors, MoveTowardsStepsAndNeverOvershoots) {
    // The distance is 5, so a step of 1 covers a fifth of (3, 4). A step of exactly 5, or more,
    // must land on the target itself, hence the exact comparisons.
    EXPECT_EQ(MoveTowards(vec2(0, 0), vec2(3, 4), 1), vec2(0.6f, 0.8f));
    EXPECT_EQ(MoveTowards(vec2(0, 0), vec2(3, 4), 5), vec2(3, 4));
    EXPECT_EQ(MoveTowards(vec2(0, 0), vec2(3, 4), 100), vec2(3, 4));
    // Start and target coincide, so there is no direction to normalise; dividing by the zero
    // distance would give NaN.
    EXPECT_EQ(MoveTowards(vec2(1, 1), vec2(1, 1), 1), vec2(1, 1));
    ExpectNear(MoveTowards(vec3(0, 0, 0), vec3(0, 0, 10), 2.5f), vec3(0, 0, 2.5f));
    EXPECT_EQ(MoveTowards(vec3(1, 2, 3), vec3(1, 2, 4), 2), vec3(1, 2, 4));
    EXPECT_EQ(Lerp(vec2(0, 0), vec2(2, 4), 0.5f), vec2(1, 2));
    EXPECT_EQ(Lerp(vec3(0), vec3(2), 3.0f), vec3(2)) << "t is clamped";
    EXPECT_EQ(Lerp(1.0f, 3.0f, -1.0f), 1.0f);
}

TEST(Transform, ParentingKeepsWorldOrLocalPlacement) {
    Scene scene;
    auto* parent = scene.CreateObject("parent");
    parent->transform.SetPosition(vec3(10, 0, 0));
    parent->transform.SetRotation(Euler(0, 90, 0));
    parent->transform.SetLocalScale(vec3(2));
    auto* child = scene.CreateObject("child");
    child->transform.SetPosition(vec3(10, 0, 4));

    // Keeping the world place means working out a new local one. The offset from the parent is (0,
    // 0, 4); undoing the 90 degree yaw gives (-4, 0, 0), and dividing by the scale of 2 gives (-2,
    // 0, 0).
    child->SetParent(parent, true);
    ExpectNear(child->transform.Position(), vec3(10, 0, 4));
    ExpectNear(child->transform.LocalPosition(), vec3(-2, 0, 0));

    // With false the local numbers stay and the world place follows from them, so without a parent
    // (-2, 0, 0) is the world position, and under the parent again it is (10, 0, 4).
    child->SetParent(nullptr, false);
    ExpectNear(child->transform.Position(), vec3(-2, 0, 0));
    child->SetParent(parent, false);
    ExpectNear(child->transform.Position(), parent->transform.TransformPoint(vec3(-2, 0, 0)));

    // The stamp is read before the parent moves and compared only for being different; its size
    // means nothing here.
    uint64_t before = child->transform.ChangeStamp();
    parent->transform.Translate(vec3(0, 1, 0), false);
    EXPECT_NE(child->transform.ChangeStamp(), before) << "moving a parent moves the child";
    ExpectNear(child->transform.Position(), vec3(10, 1, 4));
}

TEST(Transform, ParentingNeverMakesACycle) {
    Scene scene;
    auto* a = scene.CreateObject("a");
    auto* b = scene.CreateObject("b", a);
    // b already hangs under a, so this request would close a loop. It must be refused with both
    // existing links left as they were.
    a->SetParent(b);
    EXPECT_EQ(a->Parent(), nullptr);
    EXPECT_EQ(b->Parent(), a);
}

TEST(Transform, AReusedRecordStartsFreshAndADeadParentLetsGo) {
    // Records are reused as soon as their transform goes: nothing of the old
    // one may show through, and a child must not keep reading a record that
    // now belongs to someone else.
    Scene scene;
    auto* gone = scene.CreateObject("gone");
    gone->transform.SetPosition(vec3(5, 6, 7));
    gone->transform.SetRotation(Euler(0, 90, 0));
    gone->transform.SetLocalScale(vec3(3));
    scene.DestroyImmediate(gone);
    auto* fresh = scene.CreateObject("fresh");
    EXPECT_EQ(fresh->transform.Position(), vec3(0));
    EXPECT_EQ(fresh->transform.LocalScale(), vec3(1));
    // The glm quaternion constructor takes w first, so this is the identity.
    EXPECT_LT(Angle(fresh->transform.Rotation(), quat(1, 0, 0, 0)), 1e-4f);
    // Goes through the full transform as well as the getters above, so a leftover scale of 3 or a
    // yaw of 90 would show.
    ExpectNear(fresh->transform.TransformPoint(vec3(1, 0, 0)), vec3(1, 0, 0));

    Transform child(nullptr);
    {
        // The inner scope ends the parent's life while the child is still in use.
        Transform parent(nullptr);
        parent.SetPosition(vec3(10, 0, 0));
        child.SetParent(&parent, false);
        child.SetLocalPosition(vec3(1, 0, 0));
        ExpectNear(child.Position(), vec3(11, 0, 0));
    }
    EXPECT_EQ(child.Parent(), nullptr);
    Transform taker(nullptr);  // likely in the parent's old slot
    taker.SetPosition(vec3(100, 0, 0));
    // With no parent, local and world agree at (2, 0, 0). A link still reading the old slot, if
    // taker had it, would give (102, 0, 0).
    child.SetLocalPosition(vec3(2, 0, 0));
    ExpectNear(child.Position(), vec3(2, 0, 0));
    ExpectNear(child.TransformPoint(vec3(0)), vec3(2, 0, 0));
}

TEST(TransformChanges, ListsEachChangeOnceWithItsTagAndForgetsWhatLeft) {
    // Declared before the transforms, so it is destroyed after them.
    TransformChanges changes;
    std::vector<TransformChanges::Change> taken;
    Transform a(nullptr), c(nullptr);
    auto b = std::make_unique<Transform>(nullptr);
    ASSERT_TRUE(changes.Follow(a, 10));
    ASSERT_TRUE(changes.Follow(*b, 11));
    ASSERT_TRUE(changes.Follow(c, 12));
    // Each call takes the pending list and so empties it; two calls in a row are not the same
    // question twice.
    auto tags = [&] {
        changes.Take(taken);
        std::vector<uint32_t> out;
        for (const auto& t : taken) out.push_back(t.tag);
        return out;
    };
    EXPECT_EQ(tags(), (std::vector<uint32_t>{10, 11, 12})) << "listed when followed";
    EXPECT_TRUE(tags().empty());

    c.SetPosition(vec3(1));
    a.SetPosition(vec3(1));
    a.SetPosition(vec3(2));
    b->SetPosition(vec3(1));
    // All three transforms have changed by now, a twice. Unfollowing a and destroying b must drop
    // their entries, which leaves tag 12 alone.
    changes.Unfollow(a);
    b.reset();  // a listed transform that dies
    EXPECT_EQ(tags(), (std::vector<uint32_t>{12}));

    c.SetPosition(vec3(3));
    changes.Take(taken);
    // Take has just removed c from the list; Keep puts it back although it has not changed again.
    changes.Keep(c);
    EXPECT_EQ(tags(), (std::vector<uint32_t>{12})) << "kept for the next look";
    TransformChanges second;
    EXPECT_FALSE(second.Follow(c)) << "one list per transform";
    changes.Unfollow(c);
}

TEST(Random, SameSeedSameSequence) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        uint32_t x = a.NextU32();
        EXPECT_EQ(x, b.NextU32());
        // Single draws of two seeds may coincide, so one difference in the hundred is enough.
        differs |= x != c.NextU32();
    }
    EXPECT_TRUE(differs);
}

TEST(Random, IntegerRangeExcludesItsUpperEnd) {
    Random r(7);
    std::set<int> seen;
    // With 2000 draws over three values, missing one is practically impossible, and the fixed seed
    // makes the outcome repeat.
    for (int i = 0; i < 2000; ++i) seen.insert(r.Range(1, 4));
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
    // An empty range gives back its lower end.
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(1, 2), 1);
}

TEST(Random, FloatRangeStaysInsideBothEnds) {
    Random r(9);
    float lo = 1, hi = 0;
    // A band of 0.0001 at either end is 1/2000 of the width 0.2, so about 100 of these draws
    // should fall in each, enough for the two checks after the loop.
    for (int i = 0; i < 200000; ++i) {
        float v = r.Range(0.9f, 1.1f);
        ASSERT_GE(v, 0.9f);
        ASSERT_LE(v, 1.1f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, 0.9001f);
    EXPECT_GT(hi, 1.0999f);
}

TEST(Random, PointsInsideTheUnitCircleFillIt) {
    Random r(3);
    int outerRing = 0;
    for (int i = 0; i < 10000; ++i) {
        vec2 p = r.InsideUnitCircle();
        ASSERT_LE(glm::length(p), 1.0001f);
        // Drawing the radius evenly would crowd the centre and put only about 29% of the points
        // out here, well outside the tolerance.
        if (glm::length(p) > std::sqrt(0.5f)) ++outerRing;
    }
    // The ring outside radius sqrt(1/2) holds half the area.
    EXPECT_NEAR(outerRing / 10000.0, 0.5, 0.03);
}
