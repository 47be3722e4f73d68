#pragma once
// A scripted host for tests: it records every call with its arguments and
// answers as the test sets it up. A method with no rule is taken and never
// answered (the host drops it).
//
//     auto& host = scene.GetSystem<wp::HostBridge>().UseHost<wp::ScriptedHost>();
//     host.Reply("ShowVideoAD", {"AD", "CallBack", ""}, 2);   // two frame starts later
//     host.Answer("SetEmail", "support");                      // to the object and method it names
//     host.Throw("ShowPauseAD");
//
// Frames count frame starts after the call: an answer with `frames` 0 is
// delivered at the next frame start, with 1 at the one after, and so on.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/host/HostActivity.h"

namespace wp {

class ScriptedHost : public HostActivity {
public:
    struct Call {
        std::string method;
        std::vector<std::string> args;
        uint64_t frame = 0;  // frame starts the host had seen when called
    };

    // `method` throws when called.
    ScriptedHost& Throw(std::string method);
    // The host has no method of that name.
    ScriptedHost& Missing(std::string method);
    // Each call of `method` sends `message` `copies` times, `frames` frame starts later.
    ScriptedHost& Reply(std::string method, HostMessage message, int frames = 0, int copies = 1);
    // Each call of `method` sends `message` once the next scene load is done.
    ScriptedHost& ReplyAfterSceneLoad(std::string method, HostMessage message);
    // A registration (object name, answer method, test value) is answered with `value`
    // on the object and method it names.
    ScriptedHost& Answer(std::string method, std::string value, int frames = 0);
    // Sends a message of the host's own accord, `frames` frame starts from now.
    void Send(HostMessage message, int frames = 0);
    // Sends a message at the first frame start at or after `gameTime` seconds of the scene's time.
    void SendAt(HostMessage message, double gameTime);
    // Each call received becomes a debug line with the game time:
    // host call SetEmail("Email", "setEmail", "") at 0.00 s
    bool logCalls = false;

    const std::vector<Call>& Calls() const { return calls_; }
    int CountOf(std::string_view method) const;
    std::vector<std::string> Methods() const;  // in call order
    void ClearCalls() { calls_.clear(); }

    void Attached(HostBridge& bridge, Scene& scene) override;
    bool Invoke(std::string_view method, std::span<const std::string> args) override;
    void Update() override;
    void SceneLoaded(int buildIndex) override;

private:
    enum class Kind { Throw, Missing, Reply, AfterLoad, Answer };
    struct Rule {
        Kind kind = Kind::Reply;
        HostMessage message;
        std::string value;
        int frames = 0;
        int copies = 1;
    };
    struct Pending {
        HostMessage message;
        int frames;
        double at = -1;  // game time instead of frames, when 0 or more
    };
    ScriptedHost& AddRule(std::string method, Rule rule);
    void LogCall(std::string_view method, std::span<const std::string> args) const;

    HostBridge* bridge_ = nullptr;
    Scene* scene_ = nullptr;
    std::unordered_map<std::string, std::vector<Rule>> rules_;
    std::vector<Call> calls_;
    std::vector<Pending> pending_;
    std::vector<HostMessage> afterLoad_;
    uint64_t frame_ = 0;
};

}  // namespace wp
