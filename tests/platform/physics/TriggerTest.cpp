#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>

#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CollisionMatrix.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainCollider.h"
#include "PhysicsTestKit.h"

namespace wp {
namespace {

using test::StepFrames;
using test::TriggerLog;
using Log = std::vector<std::string>;

constexpr int kSensor = test::kSensorLayer;
constexpr int kCreature = test::kCreatureLayer;

// A sensing sphere (radius 2, trigger, at the origin) and a creature body
// (kinematic capsule) starting far away.
struct World {
    Scene scene;
    // Both objects write to this one list, so it also records the order of delivery.
    Log log;
    SceneObject* sensor;
    SphereCollider* sphere;
    SceneObject* body;
    CapsuleCollider* capsule;

    World() {
        sensor = scene.CreateObject("Sensor");
        sensor->SetLayer(kSensor);
        sphere = sensor->AddComponent<SphereCollider>();
        sphere->radius = 2;
        sphere->isTrigger = true;
        sensor->AddComponent<TriggerLog>()->log = &log;

        body = scene.CreateObject("Body");
        body->SetLayer(kCreature);
        // Far outside the sphere's radius of 2, so a first step forms no pair.
        body->transform.SetPosition({50, 0, 0});
        capsule = body->AddComponent<CapsuleCollider>();
        body->AddComponent<RigidBody>()->isKinematic = true;
        body->AddComponent<TriggerLog>()->log = &log;
    }
    // Sets the position only; events follow in the next Step. With the sphere's radius 2 and the
    // capsule's 0.5, the two touch when x is within 2.5 of the origin.
    void Place(float x) { body->transform.SetPosition({x, 0, 0}); }
    void Step(int frames = 1) { StepFrames(scene, frames); }
};

// One rule: what to do to a settled world, and the whole log it must leave behind.
struct RuleCase {
    const char* name;
    std::function<void(World&)> act;
    Log expected;
};
// ctest lists cases by name; the default printer would dump the bytes.
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class TriggerRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(TriggerRules, EventsMatch) {
    World w;
    // One step with the two apart comes first, so the action starts from colliders that are
    // already known and not from their creation.
    w.Step();
    GetParam().act(w);
    EXPECT_EQ(w.log, GetParam().expected);
}

// A change is reported to both sides, the sensor first. The comparison is exact, so a missing,
// extra or reordered line fails.
const Log kEnter{"Sensor+Body", "Body+Sensor"};
const Log kEnterLeave{"Sensor+Body", "Body+Sensor", "Sensor-Body", "Body-Sensor"};
// There are no leave lines between the two entries, because switching a collider off or
// deactivating its object ends the overlap silently.
const Log kEnterTwice{"Sensor+Body", "Body+Sensor", "Sensor+Body", "Body+Sensor"};

// The limit is 2 + 0.5, so 2.5 counts as touching and 2.51 does not. Moving apart or changing to a
// layer that does not touch sends leave events, while switching off, deactivating, destroying or
// removing sends none. Sensors do not touch sensors, and the collect layer touches just the player
// layer; that is why those two layer cases end up without a pair.
INSTANTIATE_TEST_SUITE_P(
    Physics, TriggerRules,
    ::testing::Values(
        RuleCase{"EnterOnce", [](World& w) { w.Place(1); w.Step(5); }, kEnter},
        RuleCase{"LeaveByMovingApart", [](World& w) { w.Place(1); w.Step(); w.Place(10); w.Step(3); }, kEnterLeave},
        RuleCase{"TouchingCounts", [](World& w) { w.Place(2.5f); w.Step(); }, kEnter},
        RuleCase{"JustApart", [](World& w) { w.Place(2.51f); w.Step(); }, {}},
        RuleCase{"SwitchOffInsideSendsNothing",
                 [](World& w) { w.Place(1); w.Step(); w.capsule->SetEnabled(false); w.Step(); w.Place(10); w.Step(); },
                 kEnter},
        RuleCase{"SwitchOnInsideEntersAgain",
                 [](World& w) {
                     w.Place(1); w.Step();
                     w.capsule->SetEnabled(false); w.Step();
                     // The pair was forgotten while the collider was off, so this is a new entry.
                     // The second of the two steps must add nothing more.
                     w.capsule->SetEnabled(true); w.Step(2);
                 },
                 kEnterTwice},
        RuleCase{"TriggerSwitchedOffAndOn",
                 [](World& w) {
                     w.Place(1); w.Step();
                     w.sphere->SetEnabled(false); w.Step();
                     // The same rule seen from the trigger's side: switching the sphere back on
                     // enters again for both objects.
                     w.sphere->SetEnabled(true); w.Step();
                 },
                 kEnterTwice},
        RuleCase{"DeactivateInsideSendsNothingThenEntersAgain",
                 [](World& w) {
                     w.Place(1); w.Step();
                     w.body->SetActive(false); w.Step();
                     // Deactivating the whole object behaves like switching off its collider, here
                     // followed by a fresh entry.
                     w.body->SetActive(true); w.Step();
                 },
                 kEnterTwice},
        RuleCase{"DestroyInsideSendsNothing",
                 [](World& w) { w.Place(1); w.Step(); w.scene.Destroy(w.body); w.Step(2); },
                 kEnter},
        RuleCase{"RemovingTheColliderInsideSendsNothing",
                 [](World& w) { w.Place(1); w.Step(); w.scene.Destroy(w.capsule); w.Step(2); w.Place(10); w.Step(); },
                 kEnter},
        RuleCase{"LayersThatDoNotTouch", [](World& w) { w.body->SetLayer(kSensor); w.Place(1); w.Step(); }, {}},
        RuleCase{"LayerChangedWhileInsideEndsTheOverlap",
                 [](World& w) { w.Place(1); w.Step(); w.body->SetLayer(test::kCollectLayer); w.Step(); },
                 kEnterLeave},
        RuleCase{"TwoSolidsNeverPair",
                 [](World& w) { w.sphere->isTrigger = false; w.Place(1); w.Step(2); }, {}},
        RuleCase{"ExactShapeNotBounds",
                 // Bounds overlap at the diagonal, the shapes (2 + 0.5 < 2.69) do not.
                 [](World& w) { w.body->transform.SetPosition({1.9f, 0, 1.9f}); w.Step(); }, {}},
        RuleCase{"InsideMovingWithinSendsNothingMore",
                 [](World& w) { w.Place(1); w.Step(); w.Place(-1); w.Step(); w.Place(0); w.Step(); }, kEnter}),
    [](const auto& info) { return std::string(info.param.name); });

// Odd tuning (no cells, no margin, NaN, huge) may cost speed, never answers.
TEST(Triggers, AnyTuningKeepsTheAnswers) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float cell, margin;
    } tunings[] = {{0, 0}, {-5, -1}, {nan, nan}, {1e9f, 1e9f}, {0.5f, 40}};
    for (auto [cell, margin] : tunings) {
        World w;
        w.scene.GetSystem<PhysicsWorld>().Sensing().cellSize = cell;
        w.scene.GetSystem<PhysicsWorld>().Sensing().margin = margin;
        w.Step();
        w.Place(1);
        w.Step();
        w.Place(2.4f);
        w.Step();
        w.Place(10);
        w.Step();
        EXPECT_EQ(w.log, kEnterLeave) << "cell " << cell << ", margin " << margin;
    }
}

TEST(Triggers, ChildColliderReportsToItsOwnObjectOnly) {
    World w;
    SceneObject* root = w.scene.CreateObject("Root");
    // The parent writes to the same log, so an event passed up to it would show as an extra Root
    // line.
    root->AddComponent<TriggerLog>()->log = &w.log;
    // Both stand at the origin when they are joined, so the child has no offset. With the root at
    // x 20 the sphere is there too, 1 away from the body at 21.
    w.sensor->SetParent(root);
    root->transform.SetPosition({20, 0, 0});  // the child follows its parent
    w.Place(21);
    w.Step();
    EXPECT_EQ(w.log, kEnter);
}

TEST(Triggers, CollidersOnOneObjectNeverPair) {
    World w;
    // The solid capsule sits inside the trigger sphere of its own object, so the shapes overlap
    // fully and still no event may come.
    w.sensor->AddComponent<CapsuleCollider>();
    w.Step(2);
    EXPECT_TRUE(w.log.empty());
}

TEST(Triggers, TerrainStaysOutOfTriggerPairs) {
    World w;
    SceneObject* ground = w.scene.CreateObject("Ground");
    ground->SetLayer(Layers::kGround);
    ground->transform.SetPosition({-64, -1, -64});
    // Height 0 on an object at y -1 puts the surface 1 below the sphere's centre, within its
    // radius of 2.
    ground->AddComponent<Terrain>()->Generate(9, [](float, float) { return 0.0f; });
    ground->AddComponent<TerrainCollider>();
    w.Step(2);
    EXPECT_TRUE(w.log.empty());
    // The two proxies are the rig's sphere and capsule. Terrain must not be entered in the sensing
    // at all, which an empty log alone would not show.
    EXPECT_EQ(w.scene.GetSystem<PhysicsWorld>().Sensing().ProxyCount(), 2u);
}

TEST(Triggers, DeliveredInCreationOrderAndHandlersMaySwitchColliders) {
    World w;
    std::vector<CapsuleCollider*> bodies;
    for (const char* name : {"B1", "B2", "B3"}) {
        SceneObject* o = w.scene.CreateObject(name);
        o->SetLayer(kCreature);
        o->transform.SetPosition({50, 0, 0});
        bodies.push_back(o->AddComponent<CapsuleCollider>());
        o->AddComponent<TriggerLog>()->log = &w.log;
    }
    // The new bodies take part in one step far away before they move, so their entries all fall in
    // the later step.
    w.Step();
    // Entering B1 makes the sensor switch B2 off; B2's events are dropped, B3's go on.
    w.sensor->GetComponent<TriggerLog>()->onEvent = [&](Component& other, bool entered) {
        if (entered && other.Object()->Name() == "B1") bodies[1]->SetEnabled(false);
    };
    // All three arrive in the same step at the same place, so neither time nor distance can decide
    // the order of events.
    for (auto* c : bodies) c->Object()->transform.SetPosition({0, 0, 1});
    w.Step();
    // The parentheses keep the commas of the list from splitting the macro's arguments.
    EXPECT_EQ(w.log, (Log{"Sensor+B1", "B1+Sensor", "Sensor+B3", "B3+Sensor"}));
}

TEST(Triggers, DeactivatingOwnObjectDuringDeliveryStopsItsEvents) {
    World w;
    SceneObject* other = w.scene.CreateObject("Other");
    other->SetLayer(kCreature);
    // Placed at the origin, it is inside the sphere from the start, so two bodies enter in the
    // same step.
    other->AddComponent<CapsuleCollider>();
    // The log line is written before this handler runs, so the first entry is kept. After it the
    // sensor is inactive, and neither Body+Sensor nor Sensor+Other may follow.
    w.sensor->GetComponent<TriggerLog>()->onEvent = [&](Component&, bool) { w.sensor->SetActive(false); };
    w.Place(0.5f);
    w.Step();
    EXPECT_EQ(w.log, (Log{"Sensor+Body"}));
}

struct ShapeCase {
    const char* name;
    ColliderWorldShape a, b;
    bool overlap;
};
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

// A sphere is described as a capsule whose segment has no length, so both segment ends are set to
// the centre.
ColliderWorldShape Sphere(vec3 c, float r) {
    ColliderWorldShape s;
    s.kind = ColliderShape::Sphere;
    s.center = s.segmentA = s.segmentB = c;
    s.radius = r;
    return s;
}

// The points a and b are the ends of the inner segment, not the tips: the full length is their
// distance plus twice the radius.
ColliderWorldShape Capsule(vec3 a, vec3 b, float r) {
    ColliderWorldShape s;
    s.kind = ColliderShape::Capsule;
    s.center = (a + b) * 0.5f;
    s.segmentA = a;
    s.segmentB = b;
    s.radius = r;
    return s;
}

// Takes half-extents, so {1, 1, 1} is a box with sides of 2. The yaw turns it about the vertical
// axis.
ColliderWorldShape Box(vec3 c, vec3 half, float yawDegrees = 0) {
    ColliderWorldShape s;
    s.kind = ColliderShape::Box;
    s.center = c;
    s.halfExtents = half;
    s.rotation = Euler(0, yawDegrees, 0);
    return s;
}

class ExactOverlap : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ExactOverlap, MatchesGeometry) {
    const ShapeCase& c = GetParam();
    EXPECT_EQ(TriggerSensing::Overlap(c.a, c.b), c.overlap);
    // Overlap has to give the same answer with its arguments swapped, which runs each mixed pair
    // of shapes in both orders.
    EXPECT_EQ(TriggerSensing::Overlap(c.b, c.a), c.overlap);
}

// The cases lie just either side of the limit. A sphere of 0.8 misses the box corner because 0.6 x
// sqrt(2) = 0.85. A box turned by 45 degrees reaches sqrt(2) = 1.41 along x, so a sphere whose
// edge is at 1.7 - 0.3 = 1.4 touches it, and two boxes meet at 1 + 1.41 = 2.41, between the tested
// 2.35 and 2.45. Crossing capsules of radius 0.2 meet at 0.4, between 0.35 and 0.45.
INSTANTIATE_TEST_SUITE_P(
    Physics, ExactOverlap,
    ::testing::Values(
        ShapeCase{"SpheresApart", Sphere({0, 0, 0}, 1), Sphere({2.01f, 0, 0}, 1), false},
        ShapeCase{"SpheresIn", Sphere({0, 0, 0}, 1), Sphere({1.99f, 0, 0}, 1), true},
        ShapeCase{"SphereBesideCapsuleEnd", Sphere({0, 2.4f, 0}, 1), Capsule({0, -1, 0}, {0, 1, 0}, 0.5f), true},
        ShapeCase{"SphereAboveCapsuleEnd", Sphere({0, 2.6f, 0}, 1), Capsule({0, -1, 0}, {0, 1, 0}, 0.5f), false},
        ShapeCase{"CapsulesCrossing", Capsule({-3, 0, 0}, {3, 0, 0}, 0.2f), Capsule({0, 0.35f, -3}, {0, 0.35f, 3}, 0.2f), true},
        ShapeCase{"CapsulesCrossingApart", Capsule({-3, 0, 0}, {3, 0, 0}, 0.2f), Capsule({0, 0.45f, -3}, {0, 0.45f, 3}, 0.2f), false},
        ShapeCase{"CapsulesParallel", Capsule({0, 0, 0}, {0, 5, 0}, 0.5f), Capsule({0.9f, 2, 0}, {0.9f, 9, 0}, 0.5f), true},
        ShapeCase{"SphereNearBoxCorner", Sphere({1.6f, 0, 1.6f}, 0.8f), Box({0, 0, 0}, {1, 1, 1}), false},
        ShapeCase{"SphereOnBoxFace", Sphere({1.7f, 0, 0}, 0.8f), Box({0, 0, 0}, {1, 1, 1}), true},
        ShapeCase{"SphereByTurnedBox", Sphere({1.7f, 0, 0}, 0.3f), Box({0, 0, 0}, {1, 1, 1}, 45), true},
        ShapeCase{"CapsuleIntoBox", Capsule({0, 0, 1.2f}, {0, 0, 3}, 0.3f), Box({0, 0, 0}, {1, 1, 1}), true},
        ShapeCase{"CapsuleBesideBox", Capsule({0, 0, 1.4f}, {0, 0, 3}, 0.3f), Box({0, 0, 0}, {1, 1, 1}), false},
        ShapeCase{"BoxesTurnedApart", Box({0, 0, 0}, {1, 1, 1}, 45), Box({2.45f, 0, 0}, {1, 1, 1}), false},
        ShapeCase{"BoxesTurnedIn", Box({0, 0, 0}, {1, 1, 1}, 45), Box({2.35f, 0, 0}, {1, 1, 1}), true}),
    [](const auto& info) { return std::string(info.param.name); });

// Many creatures wandering: the grid's pairs must agree with testing every pair.
TEST(Triggers, GridAgreesWithBruteForce) {
    Scene scene;
    PhysicsWorld& world = scene.GetSystem<PhysicsWorld>();
    world.Sensing().cellSize = 8;  // small cells so spheres straddle many
    std::vector<SceneObject*> creatures;
    for (int i = 0; i < 120; ++i) {
        SceneObject* o = scene.CreateObject("C" + std::to_string(i));
        o->SetLayer(kCreature);
        o->transform.SetPosition({scene.random.Range(-40.0f, 40.0f), 0, scene.random.Range(-40.0f, 40.0f)});
        o->AddComponent<CapsuleCollider>();
        // The eye is a child object, so moving the creature carries its sensing sphere along.
        SceneObject* eye = scene.CreateObject("Eye", o);
        eye->SetLayer(kSensor);
        auto* s = eye->AddComponent<SphereCollider>();
        s->isTrigger = true;
        // With cells of 8, these radii range from spheres smaller than a cell to spheres 24 across
        // that cover several.
        s->radius = scene.random.Range(2.0f, 12.0f);
        creatures.push_back(o);
    }
    for (int step = 0; step < 20; ++step) {
        for (SceneObject* o : creatures)
            o->transform.SetPosition(o->transform.Position() +
                                     vec3(scene.random.Range(-1.0f, 1.0f), 0, scene.random.Range(-1.0f, 1.0f)));
        // The step brings the grid up to date with the moves above; the count below then reads the
        // same positions.
        scene.Step(0.02f);
        size_t expected = 0;
        // Counting eyes against capsules is enough, since eyes do not touch eyes and solids do not
        // pair. A creature is also counted with its own eye, because the two are separate objects.
        for (SceneObject* a : creatures)
            for (SceneObject* b : creatures)
                if (TriggerSensing::Overlap(a->FindChild("Eye")->GetComponent<SphereCollider>()->WorldShape(),
                                                      b->GetComponent<CapsuleCollider>()->WorldShape()))
                    ++expected;
        ASSERT_EQ(world.Sensing().PairCount(), expected) << "step " << step;
    }
}

}  // namespace
}  // namespace wp

namespace wp {
namespace {

// Each object's current trigger partners, kept from its enter and leave events.
struct Partners : Component {
    WP_COMPONENT(Partners)
    std::set<Component*> now;
    int doubled = 0;  // an enter while already in, or a leave while not
    // insert gives false in second if the partner was already present, and erase returns 0 if it
    // was absent, so each event out of turn adds one.
    void OnTriggerEnter(Component& other) override { doubled += !now.insert(&other).second; }
    void OnTriggerExit(Component& other) override { doubled += now.erase(&other) == 0; }
};

// Triggers that sense each other, solids, colliders wider than the grid's cells
// and boxes, all moving: the events must follow testing every pair exactly.
TEST(Triggers, EventsFollowBruteForceWhileEverythingMoves) {
    Scene scene;
    PhysicsWorld& world = scene.GetSystem<PhysicsWorld>();
    world.Sensing().cellSize = 4;
    const int layers[] = {Layers::kDefault, kCreature, kSensor, test::kAttackLayer};
    std::vector<Collider*> colliders;
    for (int i = 0; i < 90; ++i) {
        SceneObject* o = scene.CreateObject("O" + std::to_string(i));
        // Layers go round by i % 4 and triggers are the even i, so triggers land on the default
        // and sensor layers and solids on the creature and attack layers.
        o->SetLayer(layers[i % 4]);
        o->transform.SetPosition({scene.random.Range(-30.0f, 30.0f), scene.random.Range(-2.0f, 2.0f),
                                  scene.random.Range(-30.0f, 30.0f)});
        Collider* c = nullptr;
        // Multiples of 7 become boxes, the remaining multiples of 3 capsules and the rest spheres,
        // so the shapes mix across layers and trigger flags.
        if (i % 7 == 0) {
            auto* box = o->AddComponent<BoxCollider>();
            box->size = vec3(scene.random.Range(1.0f, 20.0f), 2, scene.random.Range(1.0f, 3.0f));
            o->transform.SetRotation(Euler(0, scene.random.Range(0.0f, 90.0f), 0));
            c = box;
        } else if (i % 3 == 0) {
            auto* capsule = o->AddComponent<CapsuleCollider>();
            capsule->direction = i % 2 ? 1 : 0;
            c = capsule;
        } else {
            auto* sphere = o->AddComponent<SphereCollider>();
            sphere->radius = i % 5 == 0 ? 14.0f : scene.random.Range(0.5f, 6.0f);  // 14: wider than two cells
            c = sphere;
        }
        c->isTrigger = i % 2 == 0;
        o->AddComponent<Partners>();
        colliders.push_back(c);
    }
    size_t triggerPairs = 0, wideTriggerPairs = 0;  // so the cases the grid treats apart are seen
    for (int step = 0; step < 30; ++step) {
        for (Collider* c : colliders) {
            Transform& t = c->GetTransform();
            t.SetPosition(t.Position() + vec3(scene.random.Range(-1.5f, 1.5f), 0, scene.random.Range(-1.5f, 1.5f)));
        }
        // Changes a layer in the middle of the run. The expected sets read the layers afresh in
        // each step, so they follow the change.
        if (step == 10) colliders[3]->Object()->SetLayer(kSensor);  // sensors never sense sensors
        scene.Step(0.02f);
        for (Collider* a : colliders) {
            // Worked out anew from the rules alone: two different colliders, at least one a
            // trigger, on layers that touch and with shapes that overlap. Nothing is carried over
            // from the step before.
            std::set<Component*> expected;
            for (Collider* b : colliders)
                if (a != b && (a->isTrigger || b->isTrigger) &&
                    CollisionMatrix::Touch(a->Object()->Layer(), b->Object()->Layer()) &&
                    TriggerSensing::Overlap(a->WorldShape(), b->WorldShape())) {
                    // Events hand over the other side's collider as a Component, so these pointers
                    // can be compared with the ones Partners keeps.
                    expected.insert(b);
                    // Both loops run over all colliders, so a pair is counted once from each side;
                    // the totals just need to be above zero.
                    triggerPairs += a->isTrigger && b->isTrigger;
                    wideTriggerPairs += a->isTrigger && b->isTrigger && a->WorldShape().radius > 10;
                }
            auto* partners = a->Object()->GetComponent<Partners>();
            // The partner set is built up from events since the first step, so one lost event
            // fails here as soon as the sets differ.
            ASSERT_EQ(partners->now, expected) << a->Object()->Name() << " step " << step;
            // A repeated enter leaves the set unchanged and would pass the comparison above; this
            // count catches it.
            ASSERT_EQ(partners->doubled, 0) << a->Object()->Name();
        }
    }
    EXPECT_GT(triggerPairs, 0u);
    EXPECT_GT(wideTriggerPairs, 0u);
}

}  // namespace
}  // namespace wp

namespace wp {
namespace {

// How the colliders of a randomised world move between steps.
struct Motion {
    const char* name;
    float step;         // largest move along x and z per step, world units
    float movingShare;  // share of the colliders that move in a step
    int changeEvery;    // every this many steps one collider jumps, switches off or on, changes layer or size
    // Every this many steps one collider goes and a switched-off one comes back
    // in the same step, so the newcomer takes the slot of one that may be overlapping.
    int swapEvery = 0;
    int recellAt = -1;  // the step at which the grid's cells change size
};
void PrintTo(const Motion& m, std::ostream* os) { *os << m.name; }

class SensingFollowsBruteForce : public ::testing::TestWithParam<Motion> {};

// Mostly small moves (well inside the search margin), colliders at rest,
// children under moving parents and the odd jump, switch or change: entered
// and left must follow testing every pair on every step, with the own-root
// rule on for sensors.
TEST_P(SensingFollowsBruteForce, EveryStep) {
    const Motion& m = GetParam();
    CollisionMatrix::SetApartFromOwnRoot(kSensor, true);
    struct Restore {
        ~Restore() { CollisionMatrix::SetApartFromOwnRoot(kSensor, false); }
    } restore;
    Scene scene(7);
    PhysicsWorld& world = scene.GetSystem<PhysicsWorld>();
    world.Sensing().cellSize = 4;
    const int layers[] = {Layers::kDefault, kCreature, kSensor, test::kAttackLayer};
    std::vector<Collider*> colliders;
    std::vector<SceneObject*> roots;
    for (int i = 0; i < 100; ++i) {
        // Every third object is a sensor hung under the one before it.
        const bool child = i % 3 == 2;
        SceneObject* o = scene.CreateObject("O" + std::to_string(i), child ? colliders.back()->Object() : nullptr);
        o->SetLayer(child ? kSensor : layers[i % 4]);
        const vec3 at{scene.random.Range(-25.0f, 25.0f), scene.random.Range(-2.0f, 2.0f), scene.random.Range(-25.0f, 25.0f)};
        if (child) o->transform.SetLocalPosition({scene.random.Range(-1.0f, 1.0f), 0, 0});
        else o->transform.SetPosition(at);
        Collider* c = nullptr;
        if (i % 7 == 0) {
            auto* box = o->AddComponent<BoxCollider>();
            box->size = vec3(scene.random.Range(1.0f, 12.0f), 2, scene.random.Range(1.0f, 3.0f));
            c = box;
        } else if (i % 5 == 0) {
            c = o->AddComponent<CapsuleCollider>();
        } else {
            auto* sphere = o->AddComponent<SphereCollider>();
            sphere->radius = i % 11 == 0 ? 10.0f : scene.random.Range(0.5f, 4.0f);  // 10: wider than two cells
            c = sphere;
        }
        c->isTrigger = child || i % 2 == 0;
        // Most parents are kinematic bodies: their sensors share their root.
        if (!child && i % 4 != 0) o->AddComponent<RigidBody>()->isKinematic = true;
        o->AddComponent<Partners>();
        colliders.push_back(c);
        if (!child) roots.push_back(o);
    }
    // The own-root rule's root: the object of the body a collider is attached to, else its own.
    auto rootOf = [](const Collider* c) {
        const RigidBody* body = c->AttachedRigidBody();
        return body ? body->Object() : c->Object();
    };
    // A switched-off collider leaves without events, so its pairs are forgotten on both sides.
    auto forget = [&](Collider* off) {
        for (Collider* c : colliders) c->Object()->GetComponent<Partners>()->now.erase(off);
        off->Object()->GetComponent<Partners>()->now.clear();
    };
    size_t entered = 0, apart = 0, swapped = 0;
    for (int step = 0; step < 120; ++step) {
        for (SceneObject* o : roots)
            if (scene.random.Range(0.0f, 1.0f) < m.movingShare)
                o->transform.SetPosition(o->transform.Position() +
                                         vec3(scene.random.Range(-m.step, m.step), 0, scene.random.Range(-m.step, m.step)));
        if (step == m.recellAt) world.Sensing().cellSize = 7;
        if (m.swapEvery > 0 && step % m.swapEvery == 0) {
            Collider* on = colliders[size_t(scene.random.Range(0, int(colliders.size())))];
            auto off = std::find_if(colliders.begin(), colliders.end(), [](Collider* c) { return !c->Enabled(); });
            if (on->Enabled() && off != colliders.end()) {
                forget(on);
                on->SetEnabled(false);
                (*off)->SetEnabled(true);
                ++swapped;
            }
        }
        if (m.changeEvery > 0 && step % m.changeEvery == 0) {
            Collider* c = colliders[size_t(scene.random.Range(0, int(colliders.size())))];
            switch (step / m.changeEvery % 5) {
            case 0: {
                Transform* top = &c->GetTransform();
                while (top->Parent()) top = top->Parent();
                top->SetPosition({scene.random.Range(-25.0f, 25.0f), 0, 0});
                break;
            }
            case 1:
                if (c->Enabled()) forget(c);
                c->SetEnabled(!c->Enabled());
                break;
            case 2: c->Object()->SetLayer(c->Object()->Layer() == kCreature ? Layers::kDefault : kCreature); break;
            case 3:
                if (auto* s = dynamic_cast<SphereCollider*>(c)) s->radius = scene.random.Range(0.5f, 9.0f);
                break;
            default: c->isTrigger = !c->isTrigger; break;
            }
        }
        scene.Step(0.02f);
        for (Collider* a : colliders) {
            std::set<Component*> expected;
            if (a->InWorld())
                for (Collider* b : colliders) {
                    if (a == b || !b->InWorld() || a->Object() == b->Object() || !(a->isTrigger || b->isTrigger) ||
                        !CollisionMatrix::Touch(a->Object()->Layer(), b->Object()->Layer()) ||
                        !TriggerSensing::Overlap(a->WorldShape(), b->WorldShape()))
                        continue;
                    if (rootOf(a) == rootOf(b) &&
                        CollisionMatrix::ApartFromOwnRoot(a->Object()->Layer(), b->Object()->Layer())) {
                        ++apart;
                        continue;
                    }
                    expected.insert(b);
                }
            auto* partners = a->Object()->GetComponent<Partners>();
            ASSERT_EQ(partners->now, expected) << a->Object()->Name() << " step " << step;
            ASSERT_EQ(partners->doubled, 0) << a->Object()->Name();
            entered += expected.size();
        }
    }
    EXPECT_GT(entered, 0u);
    EXPECT_GT(apart, 0u);  // the own-root rule was put to the test
    if (m.swapEvery > 0) EXPECT_GT(swapped, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Triggers, SensingFollowsBruteForce,
    ::testing::Values(Motion{"CreepingWithinTheMargin", 0.05f, 0.5f, 0}, Motion{"WalkingPastTheMargin", 0.4f, 0.8f, 0},
                      Motion{"MostlyRestingWithChanges", 0.1f, 0.1f, 3}, Motion{"EverythingAtOnce", 1.5f, 1.0f, 1},
                      // Budgets shared out over many tiny moves, most colliders still.
                      Motion{"InchingTowardsEdges", 0.01f, 0.3f, 0},
                      Motion{"SlotsChangeHandsWhileOverlapping", 0.3f, 0.5f, 4, 2, 60}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace wp

namespace wp {
namespace {

// The sensing's work follows what changed: a world at rest costs no search and
// no test; a body creeping deep inside a sphere is not tested again until it
// may have reached the edge; props on a layer the sensors do not touch are
// never candidates. The answers stay exact meanwhile.
TEST(Triggers, WorkFollowsWhatChanged) {
    Scene scene;
    TriggerSensing& sensing = scene.GetSystem<PhysicsWorld>().Sensing();
    auto add = [&](const char* name, int layer, vec3 at, float radius, bool trigger) {
        SceneObject* o = scene.CreateObject(name);
        o->SetLayer(layer);
        o->transform.SetPosition(at);
        auto* s = o->AddComponent<SphereCollider>();
        s->radius = radius;
        s->isTrigger = trigger;
        return o;
    };
    for (int i = 0; i < 40; ++i) {
        const float x = float(i % 8) * 30, z = float(i / 8) * 30;
        add("Sensor", kSensor, {x, 0, z}, 10, true);
        add("Prop", test::kObstacleLayer, {x + 3, 0, z}, 1, false);  // inside, but never sensed
    }
    SceneObject* creeper = add("Creeper", kCreature, {0, 0, 0}, 0.5f, false);  // 9.5 deep in the first sensor
    StepFrames(scene, 3);
    EXPECT_EQ(sensing.PairCount(), 1u);
    EXPECT_EQ(sensing.CandidateCount(), 1u);  // the props never pair

    // At rest: nothing searched, walked or tested.
    scene.Step(0.02f);
    EXPECT_EQ(sensing.LastWork().searched, 0u);
    EXPECT_EQ(sensing.LastWork().walked, 0u);
    EXPECT_EQ(sensing.LastWork().tested, 0u);

    // Creeping 0.05 a step towards the edge 9.5 away: searched again as it
    // leaves its fat box (every 2 units), tested only as it nears the edge,
    // and out on the step it crosses it.
    uint32_t tested = 0, searched = 0;
    int leftAt = -1;
    for (int step = 1; step <= 220 && leftAt < 0; ++step) {
        creeper->transform.SetPosition({0.05f * float(step), 0, 0});
        scene.Step(0.02f);
        tested += sensing.LastWork().tested;
        searched += sensing.LastWork().searched;
        if (sensing.PairCount() == 0) leftAt = step;
    }
    EXPECT_EQ(leftAt, 211);  // 10.55 > 10 + 0.5; 10.5 still touches
    EXPECT_LE(searched, 6u);
    EXPECT_LE(tested, 10u);  // not once a step (211)
}

}  // namespace
}  // namespace wp
