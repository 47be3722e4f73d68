/*
 * Turns what happens to a component into text, so tests can compare order and timing as plain
 * lists of strings. AddRecorder attaches a recorder and points it at a journal that the test owns.
 * Log then appends to that journal from the callbacks, from most operations and from the
 * sequences. Several recorders may share one journal, told apart by label, and Only picks out the
 * entries of one.
 */
#pragma once
// Test components that write what happens to them into a shared journal.

#include <string>
#include <vector>

#include "platform/core/Dispatch.h"
#include "platform/core/Scene.h"

namespace wptest {

using Journal = std::vector<std::string>;

// Records every lifecycle callback as "<name>.<Callback>".
class Recorder : public wp::Component {
    WP_COMPONENT(Recorder)
    static void Describe(wp::TypeBuilder<Recorder>& t) {
        t.Field("label", &Recorder::label).Field("count", &Recorder::count).Field("target", &Recorder::target);
        t.Field("peer", &Recorder::peer).Field("list", &Recorder::list);
        t.Op("Ping", &Recorder::Ping).Op("Add", &Recorder::Add).Op("Say", &Recorder::Say);
        // "Count" starts CountTo: callers use the string given here, not the method's name.
        t.Sequence("Blink", &Recorder::Blink).Sequence("Count", &Recorder::CountTo);
    }

    std::string label = "r";
    int count = 0;
    wp::SceneObject* target = nullptr;
    Recorder* peer = nullptr;
    std::vector<int> list;
    Journal* journal = nullptr;  // not serialised: set by the test

    void Log(const std::string& what) {
        // Callbacks that run before AddRecorder sets the journal are dropped here.
        if (journal) journal->push_back(label + "." + what);
    }
    void Ping() { Log("Ping"); }
    void Add(int n) { count += n; }
    void Say(std::string text) { Log("Say:" + text); }
    wp::Sequence Blink() {
        Log("Blink0");
        co_await wp::Wait(0.1f);
        Log("Blink1");
        co_await wp::Wait(0.1f);
        Log("Blink2");
    }
    wp::Sequence CountTo(int n) {
        // The entry comes before the wait, so n = 3 logs Count0 at the start and needs a third
        // resume to leave the loop.
        for (int i = 0; i < n; ++i) {
            Log("Count" + std::to_string(i));
            co_await wp::NextFrame{};
        }
    }

protected:
    void OnCreate() override { Log("OnCreate"); }
    void OnEnable() override { Log("OnEnable"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnFirstFrame() override { Log("OnFirstFrame"); }
    void OnFrame() override { Log("OnFrame"); }
    void OnLateFrame() override { Log("OnLateFrame"); }
    void OnPhysicsStep() override { Log("OnPhysicsStep"); }
    void OnDestroy() override { Log("OnDestroy"); }
};

// A component with no callbacks of its own.
class Plain : public wp::Component {
    WP_COMPONENT(Plain)
};

inline Recorder* AddRecorder(wp::SceneObject* o, Journal& j, std::string label) {
    auto* r = o->AddComponent<Recorder>();
    r->journal = &j;
    r->label = std::move(label);
    return r;
}

// Journal entries that start with `prefix`.
inline Journal Only(const Journal& j, const std::string& prefix) {
    Journal out;
    for (auto& e : j)
        if (e.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
}

}  // namespace wptest
