// Scheduled calls and timed sequences.

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Scheduler.h"
#include "tests/platform/core/Recorder.h"

using namespace wptest;
using wp::Scene;

namespace {

// Steps `frames` frames of `dt` and returns the journal entries made at each frame.
std::vector<Journal> StepFrames(Scene& scene, Journal& j, int frames, float dt) {
    std::vector<Journal> perFrame;
    for (int i = 0; i < frames; ++i) {
        // Each frame starts from an empty journal, so entries made before the call are lost, and
        // afterwards the journal holds just the last frame.
        j.clear();
        scene.Step(dt);
        Journal keep;
        // Lifecycle entries such as "r.OnFrame" come every frame and are left out, so an empty
        // result means that no scheduled call or sequence logged anything.
        for (auto& e : j)
            if (e.find(".On") == std::string::npos) keep.push_back(e);
        perFrame.push_back(keep);
    }
    return perFrame;
}

// Frames count from 1, so an entry at index 4 gives 5. The first match wins, and -1 means the
// entry never came.
int FrameOf(const std::vector<Journal>& frames, const std::string& entry) {
    for (size_t i = 0; i < frames.size(); ++i)
        for (auto& e : frames[i])
            if (e == entry) return static_cast<int>(i) + 1;
    return -1;
}

struct Fixture : ::testing::Test {
    Journal j;  // outlives the scene, whose teardown still logs
    Scene scene;
    // The initialisers run in the order of declaration: the object needs the scene, and the
    // recorder needs both the object and the journal. Do not reorder these members.
    wp::SceneObject* obj = scene.CreateObject("obj");
    Recorder* rec = AddRecorder(obj, j, "r");
};

}  // namespace

TEST_F(Fixture, ScheduledCallFiresOnTheFrameItIsDue) {
    rec->Schedule("Ping", 0.1f);
    auto frames = StepFrames(scene, j, 10, 0.02f);
    // 0.1 / 0.02 = 5 frames. In exact arithmetic five times 0.02f falls just short of 0.1f, so
    // this also pins down that rounding must not push the call to frame 6.
    EXPECT_EQ(FrameOf(frames, "r.Ping"), 5);
    int pings = 0;
    for (auto& f : frames) pings += static_cast<int>(f.size());
    EXPECT_EQ(pings, 1);
}

TEST_F(Fixture, RepeatingCallFiresEveryPeriodUntilCancelled) {
    // A delay of 0 fires in the next step, not inside Schedule. Later calls are timed from the
    // moment of scheduling: due at 0, 0.1 and 0.2 they land on frames 1, 5 and 10, not on 1, 6 and
    // 11.
    rec->Schedule("Ping", 0, 0.1f);
    auto frames = StepFrames(scene, j, 25, 0.02f);
    std::vector<int> at;
    for (size_t i = 0; i < frames.size(); ++i)
        if (!frames[i].empty()) at.push_back(static_cast<int>(i) + 1);
    EXPECT_EQ(at, (std::vector<int>{1, 5, 10, 15, 20, 25}));
    rec->CancelScheduled("Ping");
    EXPECT_FALSE(rec->IsScheduled("Ping"));
    frames = StepFrames(scene, j, 10, 0.02f);
    for (auto& f : frames) EXPECT_TRUE(f.empty());
}

TEST_F(Fixture, RepeatingCallFasterThanTheFrameFiresOncePerFrame) {
    // Twenty periods pass in each frame, yet the missed ones are not made up.
    rec->Schedule("Ping", 0, 0.001f);
    auto frames = StepFrames(scene, j, 3, 0.02f);
    for (auto& f : frames) EXPECT_EQ(f.size(), 1u);
}

TEST_F(Fixture, ScheduledCallsGoOnWhileTheObjectIsInactive) {
    // Revival: schedule, switch the object off, and the call still comes.
    rec->Schedule("Ping", 0.1f);
    obj->SetActive(false);
    auto frames = StepFrames(scene, j, 3, 0.02f);
    obj->SetActive(true);  // switching back on does not cancel it either
    obj->SetActive(false);
    frames = StepFrames(scene, j, 3, 0.02f);
    // The count restarts with each StepFrames call, so frame 2 here is the fifth in all, which is
    // 0.1 seconds after scheduling.
    EXPECT_EQ(FrameOf(frames, "r.Ping"), 2);
}

TEST_F(Fixture, ScheduledCallsGoOnWhileTheComponentIsDisabled) {
    rec->Schedule("Ping", 0.02f);
    rec->SetEnabled(false);
    auto frames = StepFrames(scene, j, 2, 0.02f);
    EXPECT_EQ(FrameOf(frames, "r.Ping"), 1);
}

TEST_F(Fixture, DestroyingTheObjectEndsItsScheduledCalls) {
    rec->Schedule("Ping", 0.05f);
    // Both obj and rec dangle from here on, so the checks go through the scene and the journal
    // alone.
    scene.DestroyImmediate(obj);
    Journal after;
    // One step goes well past the due time of 0.05, so a call that had survived would fire.
    scene.Step(0.1f);
    EXPECT_EQ(scene.GetCounts().scheduledCalls, 0u);
    EXPECT_TRUE(Only(j, "r.Ping").empty());
}

TEST(Schedule, CallsDueInOneFrameRunInDueOrderThenScheduleOrder) {
    Journal j;  // outlives the scene, whose teardown still logs
    Scene scene;
    auto* a = AddRecorder(scene.CreateObject("a"), j, "a");
    auto* b = AddRecorder(scene.CreateObject("b"), j, "b");
    auto* c = AddRecorder(scene.CreateObject("c"), j, "c");
    // Scheduled as c, b, a, the reverse of creation. The earlier due time of 0.01 puts b and a
    // ahead of c, and their tie is settled by who was scheduled first, so b leads.
    c->Schedule("Ping", 0.015f);
    b->Schedule("Ping", 0.01f);
    a->Schedule("Ping", 0.01f);
    j.clear();
    scene.Step(0.02f);
    EXPECT_EQ(Only(j, "a.P").size() + Only(j, "b.P").size() + Only(j, "c.P").size(), 3u);
    Journal pings;
    for (auto& e : j)
        if (e.find("Ping") != std::string::npos) pings.push_back(e);
    EXPECT_EQ(pings, (Journal{"b.Ping", "a.Ping", "c.Ping"}));
}

TEST(Schedule, UnknownOperationIsAnErrorLineNotASilentNoOp) {
    // An unknown operation would otherwise trip an assert. The switch is not tied to a scene, so
    // it is set back at the end for the tests that follow.
    wp::SetAssertOnUnknownOperation(false);
    Journal j;  // outlives the scene, whose teardown still logs
    Scene scene;
    auto* r = AddRecorder(scene.CreateObject("thing"), j, "r");
    wp::LogCapture log;
    // No frame is stepped in this test, so the error has to be logged when the call is scheduled
    // and not when it falls due.
    r->Schedule("Pong", 1);
    EXPECT_FALSE(r->Call("Nope"));
    // On an object, Call returns how many components took the operation, while on a component it
    // returns whether that one did.
    EXPECT_EQ(scene.CreateObject("empty")->Call("Nothing"), 0);
    ASSERT_EQ(log.Errors().size(), 3u);
    EXPECT_EQ(log.Errors()[0], "Recorder on 'thing' has no operation 'Pong'");
    EXPECT_EQ(log.Errors()[2], "object 'empty' has no operation 'Nothing'");
    wp::SetAssertOnUnknownOperation(true);
}

TEST(Schedule, CallByNameConvertsItsArgument) {
    Journal j;  // outlives the scene, whose teardown still logs
    Scene scene;
    auto* o = scene.CreateObject("o");
    auto* r = AddRecorder(o, j, "r");
    EXPECT_TRUE(r->Call("Add", 3));
    // The object passes the call on to its single recorder, which brings the count to 3 + 4 = 7.
    EXPECT_EQ(o->Call("Add", 4), 1);
    EXPECT_EQ(r->count, 7);
    EXPECT_TRUE(r->Call("Say", std::string("hi")));
    EXPECT_EQ(j.back(), "r.Say:hi");
}

// ---- timed sequences ----

TEST_F(Fixture, SequenceRunsAtOnceThenResumesAfterItsWaits) {
    // Clears the creation entries so that the next check can compare the whole journal.
    j.clear();
    ASSERT_TRUE(rec->StartSequence("Blink"));
    // The body runs inside StartSequence as far as its first wait; no frame is needed for this
    // entry.
    EXPECT_EQ(j, (Journal{"r.Blink0"}));
    auto frames = StepFrames(scene, j, 12, 0.02f);
    EXPECT_EQ(FrameOf(frames, "r.Blink1"), 5);
    // The second wait starts when the first one ends, so it takes five more frames.
    EXPECT_EQ(FrameOf(frames, "r.Blink2"), 10);
    EXPECT_EQ(rec->RunningSequences("Blink"), 0);
}

TEST_F(Fixture, SequenceStartedWithAnArgument) {
    j.clear();
    ASSERT_TRUE(rec->StartSequence("Count", 3));
    EXPECT_EQ(j, (Journal{"r.Count0"}));
    // Count1 and Count2 take a frame each, and the third frame resumes the loop only to leave it,
    // so the sequence is over within four.
    auto frames = StepFrames(scene, j, 4, 0.02f);
    EXPECT_EQ(rec->RunningSequences("Count"), 0);
    EXPECT_EQ(FrameOf(frames, "r.Count1"), 1);
    EXPECT_EQ(FrameOf(frames, "r.Count2"), 2);
}

TEST_F(Fixture, SequencesOfOneNameOverlapAndStopTogether) {
    rec->StartSequence("Blink");
    StepFrames(scene, j, 2, 0.02f);
    rec->StartSequence("Blink");
    EXPECT_EQ(rec->RunningSequences("Blink"), 2);
    // With two frames already gone, the first sequence resumes on the third of these four. The
    // second would need five and is still waiting when both are stopped.
    auto frames = StepFrames(scene, j, 4, 0.02f);
    EXPECT_EQ(FrameOf(frames, "r.Blink1"), 3) << "the first one is not restarted by the second";
    rec->StopSequence("Blink");
    EXPECT_EQ(rec->RunningSequences("Blink"), 0);
    frames = StepFrames(scene, j, 10, 0.02f);
    for (auto& f : frames) EXPECT_TRUE(f.empty());
}

TEST_F(Fixture, StopAllLeavesOtherComponentsAlone) {
    auto* other = AddRecorder(scene.CreateObject("o2"), j, "o");
    rec->StartSequence("Blink");
    // Long enough to log in every frame below if it were not stopped.
    rec->StartSequence("Count", 100);
    other->StartSequence("Blink");
    rec->StopAllSequences();
    auto frames = StepFrames(scene, j, 6, 0.02f);
    EXPECT_EQ(FrameOf(frames, "r.Blink1"), -1);
    EXPECT_EQ(FrameOf(frames, "o.Blink1"), 5);
}

TEST_F(Fixture, SequenceEndsWhenItsObjectIsMadeInactive) {
    rec->StartSequence("Blink");
    obj->SetActive(false);
    // Switched off and on again with no frame between: the sequence ended at the switch-off and
    // does not come back. Scheduled calls differ, as they survive the same treatment.
    obj->SetActive(true);
    auto frames = StepFrames(scene, j, 12, 0.02f);
    EXPECT_EQ(FrameOf(frames, "r.Blink1"), -1);
    EXPECT_EQ(rec->RunningSequences("Blink"), 0);
}

TEST_F(Fixture, SequenceEndsWhenAnAncestorIsMadeInactive) {
    auto* child = scene.CreateObject("child", obj);
    auto* r2 = AddRecorder(child, j, "c");
    r2->StartSequence("Blink");
    // The child's own flag is untouched; being inactive through its parent is enough to end the
    // sequence.
    obj->SetActive(false);
    EXPECT_EQ(r2->RunningSequences("Blink"), 0);
}

TEST_F(Fixture, SequenceCannotStartOnAnInactiveObject) {
    obj->SetActive(false);
    wp::LogCapture log;
    EXPECT_FALSE(rec->StartSequence("Blink"));
    EXPECT_TRUE(log.Contains("while the object is inactive"));
}

// A sequence that stops every sequence of its own component midway.
class SelfStopper : public wp::Component {
    WP_COMPONENT(SelfStopper)
    int steps = 0;
    wp::Sequence Run() {
        ++steps;
        co_await wp::NextFrame{};
        ++steps;
        // The call returns into a body that is still running, so the coroutine's memory must stay
        // valid until the next wait suspends it. Freeing it during the stop would pull it away
        // from under this code.
        StopAllSequences();
        co_await wp::NextFrame{};
        ++steps;  // never reached
    }
};

TEST(Sequence, ASequenceMayStopItself) {
    Scene scene;
    auto* s = scene.CreateObject("s")->AddComponent<SelfStopper>();
    // Hands over a sequence that is already made, under a name chosen here, so the component needs
    // no Describe entry for it.
    s->StartSequence("run", s->Run());
    for (int i = 0; i < 4; ++i) scene.Step(0.02f);
    EXPECT_EQ(s->steps, 2);
    EXPECT_EQ(s->RunningSequences("run"), 0);
}

TEST(Sequence, WaitsFollowTheTimeScale) {
    Journal j;  // outlives the scene, whose teardown still logs
    Scene scene;
    auto* r = AddRecorder(scene.CreateObject("o"), j, "r");
    scene.time.timeScale = 0.2f;
    r->StartSequence("Blink");
    int frame = 0;
    while (Only(j, "r.Blink1").empty() && frame < 100) {
        scene.Step(0.02f);
        ++frame;
    }
    // Each step of 0.02 moves the game clock by 0.004, and 0.1 / 0.004 = 25.
    EXPECT_EQ(frame, 25) << "0.1 game seconds at a fifth of real time";
}
