// Creature behaviour: the reactions to sensing and deaths as one table, then
// the update's rows (walking, idling, running off, chasing, aiming and
// striking, the companion's leash) in the small test world.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "game/creatures/Creature.h"
#include "game/creatures/CreatureDamager.h"
#include "game/creatures/CreatureHealther.h"
#include "game/creatures/RandomNumber.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/nav/NavAgent.h"
#include "tests/game/support/CreatureKit.h"

namespace gametest {
namespace {

using game::Creature;
using State = Creature::State;
using Type = enum Creature::Type;

// Stops a creature where it stands: no behaviour of its own, no walking.
void Freeze(Creature* c) {
    // The object itself stays active, so a frozen creature can still be sensed, listed as a target
    // and bitten; just its own update and its steering stop.
    c->SetEnabled(false);
    c->agent->SetEnabled(false);
}

// The creature's target list as the objects it holds.
std::vector<wp::SceneObject*> Listed(const Creature* c) {
    // Order and duplicates are kept as they stand in the list, so comparisons against the result
    // are sensitive to both.
    std::vector<wp::SceneObject*> out;
    for (const wp::WeakRef<wp::SceneObject>& t : c->targets) out.push_back(t.Get());
    return out;
}

// ---- the reactions ---------------------------------------------------------

struct ReactionCase {
    const char* name;
    Type type;
    State state;
    std::vector<const char*> targets;  // "A", "B", "Player" or "Tree"
    // Null means the subject starts with no target.
    const char* target;
    // Picks which of TargetEnter, TargetExit and TargetDead is called with the object named by
    // who.
    enum Event { Enter, Exit, Dead } event;
    const char* who;
    State expectState;
    // Compared in order: what is newly sensed is expected at the end of the list.
    std::vector<const char*> expectTargets;
    // Can name an object that is no longer in expectTargets, since the subject keeps its last
    // target when the list runs empty.
    const char* expectTarget;
};

// Holds one subject whose fields the tests overwrite before calling its reactions by hand. No test
// here steps the kit after the set-up, so a state seen after a call comes from that call and not
// from an update in between.
class Reactions : public ::testing::Test {
protected:
    void SetUp() override {
        // A and B stand about 70 units from the subject and the detection radius is 0.5, so nobody
        // senses anybody and the lists hold just what a test puts there.
        CreatureRecipe a{.name = "A", .tag = "Herbivore", .type = Type::Cowardly, .position = {50, 0, 50},
                       .detection = 0.5f, .targets = {}};
        CreatureRecipe b = a;
        b.name = "B";
        b.position = {-50, 0, 50};
        CreatureRecipe s{.name = "Subject", .position = {0, 0, 0}, .detection = 0.5f};
        subject_ = kit_.Add(s);
        others_["A"] = kit_.Add(a)->Object();
        others_["B"] = kit_.Add(b)->Object();
        others_["Player"] = kit_.player;
        // A plain object without a Creature; it serves as the stranger that was never in the list.
        others_["Tree"] = kit_.scene.CreateObject("Tree");
        kit_.Start();
        Freeze(others_["A"]->GetComponent<Creature>());
        Freeze(others_["B"]->GetComponent<Creature>());
        // Cases turn this same subject into a companion long after it was created, so the
        // reference has to be filled in by hand here.
        subject_->player = kit_.player;  // what a companion finds when created
    }

    // Sets the type, state, dead flag, list and target straight into the fields, fires one event
    // and compares. Since each of these is overwritten first, a row does not depend on the row
    // before it.
    void Run(const ReactionCase& c) {
        subject_->type = c.type;
        subject_->state = c.state;
        subject_->dead = false;
        subject_->targets.clear();
        // The lookup is a map's operator[], which would quietly insert null for an unknown name,
        // so each name in a row must be one that SetUp registered.
        for (const char* t : c.targets) subject_->targets.push_back(others_[t]);
        subject_->target = c.target ? others_[c.target] : nullptr;
        wp::SceneObject* who = others_[c.who];
        switch (c.event) {
        case ReactionCase::Enter: subject_->TargetEnter(who); break;
        case ReactionCase::Exit: subject_->TargetExit(who); break;
        case ReactionCase::Dead: subject_->TargetDead(who); break;
        }
        std::vector<wp::SceneObject*> expected;
        for (const char* t : c.expectTargets) expected.push_back(others_[t]);
        // These are EXPECT and carry the row's name, so one failing row is reported by name and
        // the rest of the table still runs.
        EXPECT_EQ(subject_->state, c.expectState) << c.name;
        EXPECT_EQ(Listed(subject_), expected) << c.name;
        EXPECT_EQ(subject_->target, c.expectTarget ? others_[c.expectTarget] : nullptr) << c.name;
    }

    CreatureKit kit_;
    Creature* subject_ = nullptr;
    std::map<std::string, wp::SceneObject*> others_;
};

// Read a row as type, state, list and target before, then the event and who it is about, then the
// state, list and target after. For example, a hostile attacking A with A and B listed, told that
// A leaves, ends up attacking B with just B listed.
TEST_F(Reactions, Table) {
    using E = ReactionCase;
    // The same event differs by type: when the last target leaves, a hostile goes to Walk while a
    // companion stays in Attack, and both keep A as target. The case of a last creature target
    // dying is left out because its result is random; it has a test of its own below.
    const ReactionCase cases[] = {
        {"coward senses: runs", Type::Cowardly, State::Walk, {}, nullptr, E::Enter, "A", State::Run, {"A"}, nullptr},
        {"coward already running: only remembers", Type::Cowardly, State::Run, {"A"}, nullptr, E::Enter, "B",
         State::Run, {"A", "B"}, nullptr},
        {"coward, one leaves: runs on", Type::Cowardly, State::Run, {"A", "B"}, nullptr, E::Exit, "A", State::Run,
         {"B"}, nullptr},
        {"hostile senses its first: attacks it", Type::Hostile, State::Walk, {}, nullptr, E::Enter, "A",
         State::Attack, {"A"}, "A"},
        {"hostile keeps its target when a second comes", Type::Hostile, State::Attack, {"A"}, "A", E::Enter, "B",
         State::Attack, {"A", "B"}, "A"},
        {"hostile's target leaves: the one left", Type::Hostile, State::Attack, {"A", "B"}, "A", E::Exit, "A",
         State::Attack, {"B"}, "B"},
        {"hostile, a stranger leaves: re-chooses", Type::Hostile, State::Chase, {"A"}, "A", E::Exit, "Tree",
         State::Attack, {"A"}, "A"},
        {"hostile, none left: walks", Type::Hostile, State::Attack, {"A"}, "A", E::Exit, "A", State::Walk, {}, "A"},
        {"hostile senses the player", Type::Hostile, State::Walk, {}, nullptr, E::Enter, "Player", State::Attack,
         {"Player"}, "Player"},
        {"companion ignores the player coming", Type::Companion, State::Walk, {}, nullptr, E::Enter, "Player",
         State::Walk, {}, nullptr},
        {"companion ignores the player leaving", Type::Companion, State::Attack, {"A"}, "A", E::Exit, "Player",
         State::Attack, {"A"}, "A"},
        {"companion idle senses: attacks", Type::Companion, State::Idle, {}, nullptr, E::Enter, "A", State::Attack,
         {"A"}, "A"},
        {"companion chasing only remembers", Type::Companion, State::Chase, {"A"}, "A", E::Enter, "B", State::Chase,
         {"A", "B"}, "A"},
        {"companion running back: only forgets", Type::Companion, State::Run, {"A"}, "A", E::Exit, "A", State::Run,
         {}, "A"},
        {"companion's target leaves: another", Type::Companion, State::Attack, {"A", "B"}, "A", E::Exit, "A",
         State::Attack, {"B"}, "B"},
        {"companion, none left: stays", Type::Companion, State::Attack, {"A"}, "A", E::Exit, "A", State::Attack, {},
         "A"},
        {"target dies: the next", Type::Hostile, State::Attack, {"A", "B"}, "A", E::Dead, "A", State::Attack, {"B"},
         "B"},
        {"another dies: forgotten only", Type::Hostile, State::Attack, {"A", "B"}, "A", E::Dead, "B", State::Attack,
         {"A"}, "A"},
        {"unknown dies: nothing", Type::Hostile, State::Chase, {"A"}, "A", E::Dead, "B", State::Chase, {"A"}, "A"},
        {"player dies: walks, keeps it listed", Type::Hostile, State::Attack, {"Player"}, "Player", E::Dead, "Player",
         State::Walk, {"Player"}, "Player"},
        {"companion hears the player died", Type::Companion, State::Chase, {"A"}, "A", E::Dead, "Player", State::Walk,
         {"A"}, "A"},
    };
    for (const ReactionCase& c : cases) Run(c);
}

// Alive, the subject would react to both calls: losing its one target A empties the list and ends
// the attack, and the player's death makes it walk. With dead set, the state and the list must
// stay as they were.
TEST_F(Reactions, TheDeadHearNothing) {
    subject_->type = Type::Hostile;
    subject_->state = State::Attack;
    subject_->targets = {others_["A"]};
    subject_->target = others_["A"];
    subject_->dead = true;
    subject_->TargetDead(others_["A"]);
    subject_->TargetDead(kit_.player);
    EXPECT_EQ(subject_->state, State::Attack);
    EXPECT_EQ(subject_->targets.size(), 1u);
}

TEST_F(Reactions, EnteringAnEmptyListPlaysAChaseSoundOnlyThen) {
    // A chase clip is drawn (one random draw) only when the list was empty.
    subject_->type = Type::Cowardly;
    // Already running, so the reaction has nothing to change but the list, and the random draw can
    // be watched on its own.
    subject_->state = State::Run;
    subject_->chaseSounds.resize(1);  // an empty slot: drawn, plays nothing
    subject_->targets = {others_["A"]};
    // A copy of the generator, not a reference. If TargetEnter draws nothing, the copy and the
    // scene's generator give the same next number; one draw in between puts them out of step.
    wp::Random before = kit_.scene.random;
    subject_->TargetEnter(others_["B"]);
    EXPECT_EQ(kit_.scene.random.NextU32(), before.NextU32()) << "a second target drew a clip";

    subject_->targets.clear();
    // Copied afresh, because the comparison above advanced both generators.
    before = kit_.scene.random;
    subject_->TargetEnter(others_["B"]);
    EXPECT_NE(kit_.scene.random.NextU32(), before.NextU32()) << "the first target drew no clip";
}

// With 2000 tries about 1200 walks are expected, and the tolerance of 0.04 accepts roughly 1120 to
// 1280. That is more than three standard deviations (about 0.011 each) to either side.
TEST_F(Reactions, LastTargetDyingWalksSixInTenAndIdlesFourInTen) {
    int walks = 0, idles = 0;
    for (int i = 0; i < 2000; ++i) {
        subject_->type = Type::Hostile;
        subject_->state = State::Attack;
        subject_->targets = {others_["A"]};
        subject_->target = others_["A"];
        // Set beforehand so that the check after the call proves the strike was broken off, not
        // that it had never begun.
        subject_->attacking = true;
        subject_->TargetDead(others_["A"]);
        EXPECT_FALSE(subject_->attacking);
        walks += subject_->state == State::Walk;
        idles += subject_->state == State::Idle;
    }
    // Rules out a third outcome: each try must end in one of the two states.
    EXPECT_EQ(walks + idles, 2000);
    EXPECT_NEAR(walks / 2000.0, 0.6, 0.04);
}

// Counts the log line of SetNewTarget rather than changes of target, so the result does not depend
// on which of the two listed creatures gets picked. About 1000 of the 2000 bites should produce
// one.
TEST_F(Reactions, BittenWhileChasingSwitchesToARandomTargetHalfTheTime) {
    wp::LogCapture log;
    int trials = 2000;
    for (int i = 0; i < trials; ++i) {
        subject_->type = Type::Hostile;
        subject_->state = State::Chase;
        subject_->targets = {others_["A"], others_["B"]};
        subject_->target = others_["A"];
        subject_->AttackedBy(others_["B"]);
    }
    EXPECT_NEAR(log.Count("SetNewTarget") / double(trials), 0.5, 0.04);
    // The checks below expect a count of zero, so the lines logged by the first part have to go.
    log.Clear();
    // Not while attacking, not by its own target, not with nobody listed.
    struct Case {
        State state;
        // The current target is A in each case, so attacker "A" is the case of being bitten by the
        // creature it already hunts.
        const char* attacker;
        bool listed;
    } quiet[] = {{State::Attack, "B", true}, {State::Chase, "A", true}, {State::Chase, "B", false}};
    for (const Case& c : quiet) {
        for (int i = 0; i < 50; ++i) {
            subject_->state = c.state;
            subject_->targets.clear();
            if (c.listed) subject_->targets = {others_["A"], others_["B"]};
            subject_->target = others_["A"];
            subject_->AttackedBy(others_[c.attacker]);
        }
        // The count runs on over all three cases, so a single switch in one of them also fails the
        // cases after it.
        EXPECT_EQ(log.Count("SetNewTarget"), 0);
    }
}

// A is listed twice to show that both entries go: the list A, B, A becomes just B.
TEST_F(Reactions, SwitchedOffTargetsAreDroppedAtTheNextLook) {
    subject_->targets = {others_["A"], others_["B"], others_["A"]};
    others_["A"]->SetActive(false);
    // HasTarget does the dropping as well as the asking, so it has to run before the list is
    // compared.
    EXPECT_TRUE(subject_->HasTarget());
    EXPECT_EQ(Listed(subject_), std::vector<wp::SceneObject*>{others_["B"]});
    others_["B"]->SetActive(false);
    EXPECT_FALSE(subject_->HasTarget());
}

// SetNewTarget must keep the damager in step with the target, because a bite goes to the health
// held in cTarget and not to the creature's own target field.
TEST_F(Reactions, ArmsTheDamagerWithTheTargetsHealth) {
    game::CreatureDamager* d = CreatureKit::Damager(subject_);
    subject_->SetNewTarget(others_["A"]);
    EXPECT_FALSE(d->targetPlayer);
    EXPECT_EQ(d->cTarget, others_["A"]->GetComponent<game::CreatureHealther>());
    // The stand-in player has no health of its own: nothing is armed, a bite lands on no one.
    subject_->SetNewTarget(kit_.player);
    // The subject attacks the player all the same; having nothing to arm does not stop the choice.
    EXPECT_EQ(subject_->state, State::Attack);
    EXPECT_FALSE(d->targetPlayer);
    // The earlier entry for A must be cleared, not left in place, or the bite below would still
    // hurt A.
    EXPECT_EQ(d->cTarget, nullptr);
    game::CreatureHealther* a = others_["A"]->GetComponent<game::CreatureHealther>();
    float before = a->currentHealth;
    d->NewEvent();
    EXPECT_EQ(a->currentHealth, before) << "an unarmed bite still reached the last creature target";
}

// ---- sensing -----------------------------------------------------------------

TEST(Sensing, ReportsThePlayerAndTargetTagsButNeverItsOwnKindOrBody) {
    CreatureKit kit;
    // Three of the others stand 3 units away, well inside the radius of 6, so it is their name or
    // tag that decides; the last, at 20, is left out by distance alone. The player is reported
    // although its tag is not in the list.
    Creature* wolf = kit.Add({.name = "Wolf", .position = {0, 0, 0}, .detection = 6, .targets = {"Herbivore"}});
    struct Other {
        const char* name;
        const char* tag;
        wp::vec3 at;
        bool reported;
    } others[] = {{"Rabbit", "Herbivore", {3, 0, 0}, true},
                  {"Wolf", "Herbivore", {-3, 0, 0}, false},   // its own name
                  {"Bear", "Predator", {0, 0, 3}, false},     // not a target tag
                  {"Far Rabbit", "Herbivore", {0, 0, 20}, false}};
    std::vector<Creature*> made;
    for (const Other& o : others)
        made.push_back(kit.Add({.name = o.name, .tag = o.tag, .type = Type::Cowardly, .position = o.at,
                                .detection = 0.5f, .targets = {}}));
    kit.Start();
    // Otherwise they would walk off and the distances laid out above would no longer hold.
    for (Creature* c : made) Freeze(c);
    kit.PlacePlayer({0, 0, -3});
    kit.Step(3);
    std::vector<std::string> sensed;
    for (wp::SceneObject* t : Listed(wolf)) sensed.push_back(t->Name());
    // The order of sensing is not what is tested, so both sides are compared sorted by name.
    std::sort(sensed.begin(), sensed.end());
    EXPECT_EQ(sensed, (std::vector<std::string>{"Player", "Rabbit"}));

    // Leaving is reported for anyone; the rabbit leaving makes the wolf take the player.
    made[0]->GetTransform().SetPosition({40, 0, 0});
    kit.Step(3);
    // An ASSERT, because the next line reads the first entry.
    ASSERT_EQ(wolf->targets.size(), 1u);
    EXPECT_EQ(wolf->targets[0], kit.player);
    // Whichever of the two the wolf had picked first, the player is the one left.
    EXPECT_EQ(wolf->target, kit.player);
}

// Each wolf carries the very tag the other hunts and they stand 2 apart, so the shared name is the
// one thing that keeps them off each other's lists.
TEST(Sensing, TwoOfOneKindNeverTargetEachOther) {
    CreatureKit kit;
    Creature* a = kit.Add({.name = "Wolf", .tag = "Predator", .position = {0, 0, 0}, .targets = {"Predator"}});
    Creature* b = kit.Add({.name = "Wolf", .tag = "Predator", .position = {2, 0, 0}, .targets = {"Predator"}});
    kit.Start();
    kit.RunFor(2);
    EXPECT_TRUE(a->targets.empty());
    EXPECT_TRUE(b->targets.empty());
}

// ---- the update ------------------------------------------------------------

TEST(Update, RandomPathLandsWhereTheLeaningSegmentMeetsTheGround) {
    // Flat ground at 0, home at 0: the segment from 25 below to 25 above leans
    // 25 along x, so it meets the ground 12.5 along x from the drawn point.
    CreatureKit kit;
    // A walk range of 0 makes the drawn point the home itself, which removes the randomness: x is
    // 10 plus the lean of 12.5, so 22.5, and z stays at -5.
    Creature* c = kit.Add({.name = "Rabbit", .type = Type::Cowardly, .position = {10, 0, -5}, .walkRange = 0});
    kit.Start();
    c->SetRandomPath();
    wp::vec3 d = c->agent->Destination();
    EXPECT_NEAR(d.x, 22.5f, 1e-3f);
    EXPECT_NEAR(d.y, 0.0f, 1e-3f);
    EXPECT_NEAR(d.z, -5.0f, 1e-3f);
    // Off the ground (past the edge) the segment meets nothing and the destination stays.
    c->firstPos = {500, 0, 500};
    c->SetRandomPath();
    // Exact equality is meant: the destination must be untouched, not set again to something
    // close.
    EXPECT_EQ(c->agent->Destination(), d);
}

TEST(Update, WalksToItsPointIdlesSixToFifteenSecondsAndWalksAgain) {
    CreatureKit kit;
    Creature* c = kit.Add({.name = "Rabbit", .type = Type::Cowardly, .position = {0, 0, 0}, .walkSpeed = 3,
                           .walkRange = 4});
    kit.Start();
    // Off the mesh the agent could not walk, and the waits below would merely run out their time.
    ASSERT_TRUE(c->agent->IsOnNavMesh());
    // The drawn point lies within 4 of home and the lean adds 12.5 along x, so the walk is at
    // least about 8.5 long. The check for more than 5 therefore proves a real walk.
    wp::vec3 from = c->GetTransform().Position();
    EXPECT_EQ(c->state, State::Walk);
    // The animator's State number as these tests see it: 0 idle, 1 walk, 2 run or chase, 3 or 4
    // death, 5 strike.
    EXPECT_EQ(c->anim->GetInteger("State"), 1);
    EXPECT_FLOAT_EQ(c->agent->speed, 3);
    // The wait is capped at 20 seconds so that a creature that never arrives fails the ASSERT
    // below instead of hanging the test.
    double start = kit.Time();
    while (c->state == State::Walk && kit.Time() - start < 20) kit.Step();
    ASSERT_EQ(c->state, State::Idle);
    // It got there: about 12.5 along x from home (the leaning ground query), within its range.
    EXPECT_GT(glm::distance(c->GetTransform().Position(), from), 5.0f);
    EXPECT_LT(glm::distance(c->GetTransform().Position(), c->agent->Destination()), 0.6f);
    EXPECT_EQ(c->anim->GetInteger("State"), 0);
    // Read after the step that switched to idle, so part of a frame may already be gone from it;
    // hence the small allowance under 6.
    float idle = c->idleTimer;
    EXPECT_GE(idle, 6.0f - 0.05f);
    EXPECT_LE(idle, 15.0f);
    double idleStart = kit.Time();
    while (c->state == State::Idle && kit.Time() - idleStart < 20) kit.Step();
    EXPECT_EQ(c->state, State::Walk);
    EXPECT_NEAR(kit.Time() - idleStart, idle, 0.05);
}

TEST(Update, CowardRunsWhileAnyTargetStaysThenWalksAndNeverStrikes) {
    CreatureKit kit;
    Creature* c = kit.Add({.name = "Rabbit", .type = Type::Cowardly, .position = {0, 0, 0}, .runSpeed = 7,
                           .walkRange = 10, .detection = 30, .targets = {}});
    kit.Start();
    // The points it can run to lie within 10 of (12.5, 0, 0), so it gets at most about 19 from the
    // player. That is well inside the detection radius of 30, and it has no reason to stop.
    kit.PlacePlayer({5, 0, 5});
    kit.Step(2);
    ASSERT_EQ(c->state, State::Run);
    bool struck = false;
    for (int i = 0; i < 20 * 50; ++i) {
        kit.Step();
        // Gathered over all frames, so even a strike lasting a single frame is caught.
        struck |= c->attacking;
        ASSERT_EQ(c->state, State::Run);
        ASSERT_FLOAT_EQ(c->agent->speed, 7);
        EXPECT_EQ(c->anim->GetInteger("State"), 2);
        // Its points stay in its home area (shifted 12.5 along x by the leaning ground query).
        wp::vec3 d = c->agent->Destination() - c->firstPos;
        ASSERT_LE(std::hypot(d.x - 12.5f, d.z), 10.01f);
    }
    EXPECT_FALSE(struck);
    // Switching the player off takes away the one target. The run need not end in the same frame,
    // so the wait below allows it some time.
    kit.player->SetActive(false);
    double t0 = kit.Time();
    while (c->state == State::Run && kit.Time() - t0 < 20) kit.Step();
    EXPECT_EQ(c->state, State::Walk);
}

// Ten plant-eaters with the player in their senses for a minute: each one
// reaches every point it runs to and picks the next there, slow or fast.
class Fleeing : public ::testing::TestWithParam<float> {};

TEST_P(Fleeing, EveryRunnerReachesItsPointAndPicksTheNext) {
    const float speed = GetParam();
    CreatureKit kit;
    std::vector<Creature*> herd;
    for (int i = 0; i < 10; ++i) {
        // Steps of 0.628 radians, about 36 degrees, spread the ten evenly on a circle of radius 12
        // around the spot where the player will stand.
        float a = float(i) * 0.628f;
        herd.push_back(kit.Add({.name = "Rabbit", .tag = "Herbivore", .type = Type::Cowardly,
                                .position = {12 * std::cos(a) - 10, 0, 12 * std::sin(a)}, .runSpeed = speed,
                                .walkRange = 12, .detection = 60, .targets = {}}));
    }
    kit.Start();
    kit.PlacePlayer({-10, 0, 0});
    auto allRun = [&] {
        return std::all_of(herd.begin(), herd.end(), [](Creature* c) { return c->state == State::Run; });
    };
    // The clocks below start once all are running, so the time before the first flight does not
    // count against a runner.
    ASSERT_TRUE(kit.StepUntil(allRun, 1));
    std::vector<wp::vec3> point(herd.size());
    std::vector<double> since(herd.size(), kit.Time()), longest(herd.size(), 0);
    std::vector<int> points(herd.size(), 0);
    for (size_t i = 0; i < herd.size(); ++i) point[i] = herd[i]->agent->Destination();
    const double end = kit.Time() + 60;
    while (kit.Time() < end) {
        kit.Step();
        for (size_t i = 0; i < herd.size(); ++i) {
            ASSERT_EQ(herd[i]->state, State::Run) << i;
            wp::vec3 d = herd[i]->agent->Destination();
            // A changed destination is taken as the sign that the runner picked a new point; its
            // clock then starts again.
            if (d != point[i]) {
                point[i] = d;
                since[i] = kit.Time();
                ++points[i];
            }
            // Updated on each step and not just on a change, so a runner stuck on its last point
            // until the end is counted too.
            longest[i] = std::max(longest[i], kit.Time() - since[i]);
        }
    }
    // The farthest point of a home area of radius 12 is 24 away (and the lean).
    const double most = 40.0 / speed + 2;
    // The limit allows 40 units of path plus 2 seconds. At speed 2 that is 22 seconds a point and
    // at least 2 points in the minute; at speed 6 about 8.7 seconds and 6 points; at speed 9 about
    // 6.4 seconds and 9 points.
    for (size_t i = 0; i < herd.size(); ++i) {
        EXPECT_LE(longest[i], most) << "rabbit " << i << " at speed " << speed << " kept one point";
        EXPECT_GE(points[i], int(60 / most)) << "rabbit " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Update, Fleeing, ::testing::Values(2.0f, 6.0f, 9.0f));

// One wolf at the origin and one motionless rabbit straight ahead along z, with the target already
// given. The wolf's first update after the hand-over is the test's own first step, so a test can
// tell what that one update decides.
struct StrikeWorld {
    CreatureKit kit;
    Creature* wolf;
    Creature* prey;
    // The prey lies along z, where a yaw of 0 points, so yaw is directly the aiming error in
    // degrees.
    explicit StrikeWorld(float preyDistance, float yaw = 0, float attackSpeed = 1) {
        // The tiny detection radius keeps sensing out of it; the target is handed over at the end
        // of the constructor.
        wolf = kit.Add({.name = "Wolf", .position = {0, 0, 0}, .attackRange = 2, .attackSpeed = attackSpeed,
                        .detection = 0.5f});
        prey = kit.Add({.name = "Rabbit", .tag = "Herbivore", .type = Type::Cowardly, .position = {0, 0, preyDistance},
                        .health = 100000, .detection = 0.5f, .targets = {}});
        kit.Start();
        Freeze(prey);
        prey->GetTransform().SetPosition({0, 0, preyDistance});  // back where it was before its first step
        // Creation varies the reach by up to five percent, which would blur the distances the
        // tests rely on, so it is set back after Start.
        wolf->attackRange = 2;  // without the creation draw
        wolf->agent->Warp({0, 0, 0});  // stands still, no walk left in it
        wolf->GetTransform().SetRotation(wp::Euler(0, yaw, 0));
        wolf->targets = {prey->Object()};
        // Comes last, once place, facing and reach are settled; it also puts the wolf into Attack
        // and arms its damager.
        wolf->SetNewTarget(prey->Object());
    }
};

TEST(Update, ATargetHalfAUnitBeyondReachIsStruckWithoutAChase) {
    StrikeWorld w(2.5f);
    // One step must be enough: a reach of 2 and a distance of 2.5 leave exactly the half unit of
    // slack.
    w.kit.Step();
    EXPECT_TRUE(w.wolf->attacking);
    EXPECT_EQ(w.wolf->state, State::Attack);
    EXPECT_EQ(w.wolf->anim->GetInteger("State"), 5);
    EXPECT_TRUE(w.wolf->anim->CurrentState() == "Attack1" || w.wolf->anim->CurrentState() == "Attack2");
}

TEST(Update, AFarTargetIsChasedUntilWithinReach) {
    StrikeWorld w(8);
    // SetNewTarget left the wolf in Attack; at 8 units the first update has to turn that into a
    // chase.
    w.kit.Step();
    EXPECT_EQ(w.wolf->state, State::Chase);
    EXPECT_EQ(w.wolf->anim->GetInteger("State"), 2);
    EXPECT_FLOAT_EQ(w.wolf->agent->speed, w.wolf->runSpeed);
    double t0 = w.kit.Time();
    while (w.wolf->state == State::Chase && w.kit.Time() - t0 < 10) w.kit.Step();
    ASSERT_EQ(w.wolf->state, State::Attack);
    EXPECT_LE(glm::distance(w.wolf->GetTransform().Position(), w.prey->GetTransform().Position()), 2.0f + 0.5f);
}

// The cases bracket the tolerance from both sides: 2.9 degrees off to either side strikes at once,
// 3.2 has to turn first.
TEST(Update, StrikesWithinTheAimToleranceAndTurnsOutsideIt) {
    struct Case {
        float yaw;
        bool strikesAtOnce;
    } cases[] = {{2.9f, true}, {-2.9f, true}, {3.2f, false}, {40, false}};
    for (const Case& c : cases) {
        // At 1.5 the prey is within the reach of 2, so nothing but the aim can hold the strike
        // back.
        StrikeWorld w(1.5f, c.yaw);
        // The identity rotation faces the prey, so this angle is the aiming error that is left.
        float before = wp::Angle(w.wolf->GetTransform().Rotation(), wp::quat(1, 0, 0, 0));
        w.kit.Step();
        EXPECT_EQ(w.wolf->attacking, c.strikesAtOnce) << c.yaw;
        if (!c.strikesAtOnce) {
            float after = wp::Angle(w.wolf->GetTransform().Rotation(), wp::quat(1, 0, 0, 0));
            EXPECT_LT(after, before) << c.yaw;
            double t0 = w.kit.Time();
            while (!w.wolf->attacking && w.kit.Time() - t0 < 3) w.kit.Step();
            EXPECT_TRUE(w.wolf->attacking) << c.yaw << ": never came round to strike";
        }
    }
}

TEST(Update, StrikesArePacedAndEachWaitsForTheLastAnimationToEnd) {
    // With a pace of 1 both the timer and the animation hold strikes back; with 0 the animation
    // alone has to keep them apart.
    for (float attackSpeed : {1.0f, 0.0f}) {
        StrikeWorld w(1.5f, 0, attackSpeed);
        std::vector<double> starts;
        std::vector<float> due;  // nextAttack right after each strike
        bool was = false;
        float health = w.prey->GetComponent<game::CreatureHealther>()->currentHealth;
        int bites = 0;
        for (int i = 0; i < 15 * 50; ++i) {
            w.kit.Step();
            // Notes just the step where attacking turns on, so a strike that lasts many steps is
            // counted once.
            if (w.wolf->attacking && !was) starts.push_back(w.kit.Time()), due.push_back(w.wolf->nextAttack);
            was = w.wolf->attacking;
            float h = w.prey->GetComponent<game::CreatureHealther>()->currentHealth;
            // A drop in health since the last step counts as one bite, whatever its size.
            bites += h < health;
            health = h;
        }
        ASSERT_GE(starts.size(), 4u) << attackSpeed;
        for (size_t i = 1; i < starts.size(); ++i) {
            double gap = starts[i] - starts[i - 1];
            EXPECT_GE(gap, attackSpeed) << attackSpeed;
            EXPECT_GT(starts[i] + 1e-6, due[i - 1]) << attackSpeed;
            // The allowance below 0.6 covers a strike being noticed one step early or late.
            EXPECT_GE(gap, 0.6 - 0.021) << "struck before the last attack animation ended";
        }
        // Each strike's animation bit once.
        EXPECT_NEAR(bites, int(starts.size()), 1) << attackSpeed;
    }
}

TEST(Update, CompanionFollowsFartherThanItsRangeAtAThirdOfTheDistanceEachSecond) {
    CreatureKit kit;
    Creature* c = kit.Add({.name = "Companion", .tag = "Companion", .type = Type::Companion, .position = {0, 0, 0},
                           .walkSpeed = 2, .walkRange = 30, .detection = 0.5f, .targets = {}});
    kit.PlacePlayer({5, 0, 0});
    kit.Start();
    ASSERT_EQ(c->player, kit.player);
    kit.Step(5);
    // The leash has two lengths: the companion runs once it is farther than 30 and then does not
    // stop until it is within 15. Without the gap it would switch between running and walking at
    // the edge.
    EXPECT_FLOAT_EQ(c->followRange, 30);  // once within reach the leash is the whole range
    EXPECT_NE(c->state, State::Run);
    kit.PlacePlayer({31, 0, 0});
    kit.Step();
    ASSERT_EQ(c->state, State::Run);
    EXPECT_FLOAT_EQ(c->followRange, 15);
    EXPECT_EQ(c->anim->GetInteger("State"), 2);
    int frames = 0;
    while (c->state == State::Run && frames++ < 30 * 50) {
        // Measured before the step, as the speed set in that step comes from the distance at its
        // start: 30 units away gives a speed of about 10.
        float d = glm::distance(c->GetTransform().Position(), kit.player->transform.Position());
        kit.Step();
        // The step may have ended the run, and then neither the speed rule nor the lower limit on
        // the distance applies.
        if (c->state == State::Run) {
            EXPECT_NEAR(c->agent->speed, d / 3, 0.3f);
            EXPECT_GT(d, 15 - 0.5f);
        }
    }
    EXPECT_EQ(c->state, State::Walk);
    EXPECT_LE(glm::distance(c->GetTransform().Position(), kit.player->transform.Position()), 15.5f);
}

// What is sensed on the leash is just listed, so the return to the player must choose from the
// list itself; no new sensing event will come to do it.
TEST(Update, CompanionBackInReachStrikesWhatItSensedOnTheWay) {
    CreatureKit kit;
    Creature* c = kit.Add({.name = "Companion", .tag = "Companion", .type = Type::Companion, .position = {0, 0, 0},
                           .walkRange = 30, .attackRange = 2, .detection = 0.5f, .targets = {}});
    // About 4 units from where the player will stand, so it lies near the end of the companion's
    // run.
    Creature* prey = kit.Add({.name = "Rabbit", .tag = "Herbivore", .type = Type::Cowardly, .position = {30, 0, 4},
                              .health = 100000, .detection = 0.5f, .targets = {}});
    kit.PlacePlayer({5, 0, 0});
    kit.Start();
    Freeze(prey);
    kit.Step(5);
    kit.PlacePlayer({31, 0, 0});
    kit.Step();
    ASSERT_EQ(c->state, State::Run);
    // Sensed while it runs: a companion on the leash only notes it.
    c->TargetEnter(prey->Object());
    EXPECT_EQ(c->state, State::Run);
    ASSERT_TRUE(kit.StepUntil([&] { return c->state != State::Run; }, 30));
    // Chosen at once; the same frame's update chases it when it is not yet within reach.
    EXPECT_TRUE(c->state == State::Attack || c->state == State::Chase) << int(c->state);
    EXPECT_EQ(c->target, prey->Object());
    // The damager must be armed as well as the target chosen, or the strike would land on nothing.
    EXPECT_EQ(CreatureKit::Damager(c)->cTarget, CreatureKit::Health(prey));
    ASSERT_TRUE(kit.StepUntil([&] { return c->attacking; }, 10)) << "never struck";
    EXPECT_EQ(c->anim->GetInteger("State"), 5);
}

// The draws the update and the hooks make with equal chance, over a few hundred tries each.
TEST(Update, EqualChanceDraws) {
    CreatureKit kit;
    Creature* c = kit.Add({.name = "Wolf", .position = {0, 0, 0}, .attackRange = 2, .detection = 0.5f});
    Creature* prey = kit.Add({.name = "Rabbit", .tag = "Herbivore", .type = Type::Cowardly, .position = {0, 0, 1.5f},
                              .health = 100000, .detection = 0.5f, .targets = {}});
    kit.Start();
    Freeze(prey);
    c->agent->Warp({0, 0, 0});
    c->GetTransform().SetRotation(wp::quat(1, 0, 0, 0));
    // The share of each outcome may be 0.08 off one half, so 168 to 232 of the 400 draws pass. One
    // standard deviation is 10 draws.
    constexpr int kDraws = 400;
    // A draw makes its choice once and returns what came out as text; outcomes lists the two
    // results that should come up equally often.
    struct Draw {
        const char* what;
        std::function<std::string()> once;
        std::vector<std::string> outcomes;
    } draws[] = {
        {"attack state",
         [&]() -> std::string {
             // Clears what the last strike left behind; without resetting attacking and nextAttack
             // the pacing would hold back the next one.
             c->dead = false, c->attacking = false, c->nextAttack = 0;
             c->targets = {prey->Object()};
             c->SetNewTarget(prey->Object());
             kit.Step();
             // Counts as an outcome of its own, so a missed strike fails the check for exactly two
             // outcomes.
             if (!c->attacking) return "no strike";
             return std::string(c->anim->CurrentState());
         },
         {"Attack1", "Attack2"}},
        {"idle variant",
         [&] {
             game::RandomNumber hook;
             // The hook is called directly, without waiting for the animator to enter the state.
             hook.OnStateEnter(*c->anim);
             return std::to_string(c->anim->GetInteger("RandomIdle"));
         },
         {"0", "1"}},
        // Last: each death schedules the body's sinking.
        {"death animation",
         [&] {
             c->Death();
             return std::to_string(c->anim->GetInteger("State"));
         },
         {"3", "4"}},
    };
    for (const Draw& d : draws) {
        std::map<std::string, int> seen;
        for (int i = 0; i < kDraws; ++i) ++seen[d.once()];
        // Checked before the shares, since looking up a missing outcome in the map below would add
        // it with a count of 0.
        ASSERT_EQ(seen.size(), 2u) << d.what << ": " << seen.begin()->first;
        for (const std::string& o : d.outcomes) EXPECT_NEAR(seen[o] / double(kDraws), 0.5, 0.08) << d.what << " " << o;
    }
}

TEST(Creation, ReachIsDrawnOnceWithinFivePercentAndKeptThroughRevival) {
    CreatureKit kit;
    std::vector<Creature*> made;
    for (int i = 0; i < 20; ++i)
        made.push_back(kit.Add({.name = "Wolf", .position = {float(i * 3 - 30), 0, 10}, .attackRange = 3,
                                .detection = 0.5f}));
    kit.Start();
    std::vector<float> reach;
    for (Creature* c : made) {
        // Five percent of 3 is 0.15, hence 2.85 to 3.15; the tiny extra is for rounding.
        EXPECT_GE(c->attackRange, 2.85f - 1e-5f);
        EXPECT_LE(c->attackRange, 3.15f + 1e-5f);
        reach.push_back(c->attackRange);
    }
    // Lowest and highest must differ, which shows that the wolves do not all share one draw.
    EXPECT_NE(*std::min_element(reach.begin(), reach.end()), *std::max_element(reach.begin(), reach.end()));
    // About 32 units from the wolf that is killed, near enough for it to be switched on again.
    kit.PlacePlayer({0, 0, 0});
    CreatureKit::Health(made[0])->GetDamage(kit.player, 1000);
    // A dead creature may return at 100 seconds and the distance check after that brings it back,
    // so 102 leaves room for both.
    kit.RunFor(102);
    ASSERT_TRUE(made[0]->Object()->ActiveSelf());
    EXPECT_FALSE(made[0]->dead);
    // Compared exactly: a second draw on revival would almost surely give another number.
    EXPECT_EQ(made[0]->attackRange, reach[0]);
}

}  // namespace
}  // namespace gametest
