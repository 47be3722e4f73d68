/*
 * Plays a host from rules: an incoming call is recorded, then the rules for its method run in the
 * order they were added. Replies are not delivered inside the call. They wait in a pending list
 * that Update goes through at each frame start, or in a second list that SceneLoaded empties. Both
 * deliver through the bridge received in Attached, and a message that falls due without a bridge
 * is dropped.
 */
#include "platform/host/ScriptedHost.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/host/HostBridge.h"

namespace wp {

ScriptedHost& ScriptedHost::AddRule(std::string method, Rule rule) {
    // A further rule for the same method joins the earlier ones and does not replace them: two
    // Reply rules both send on one call.
    rules_[std::move(method)].push_back(std::move(rule));
    return *this;
}

ScriptedHost& ScriptedHost::Throw(std::string method) {
    Rule r;
    r.kind = Kind::Throw;
    return AddRule(std::move(method), std::move(r));
}

ScriptedHost& ScriptedHost::Missing(std::string method) {
    Rule r;
    r.kind = Kind::Missing;
    return AddRule(std::move(method), std::move(r));
}

ScriptedHost& ScriptedHost::Reply(std::string method, HostMessage message, int frames, int copies) {
    Rule r;
    r.kind = Kind::Reply;
    r.message = std::move(message);
    r.frames = frames;
    r.copies = copies;
    return AddRule(std::move(method), std::move(r));
}

ScriptedHost& ScriptedHost::ReplyAfterSceneLoad(std::string method, HostMessage message) {
    Rule r;
    r.kind = Kind::AfterLoad;
    r.message = std::move(message);
    return AddRule(std::move(method), std::move(r));
}

ScriptedHost& ScriptedHost::Answer(std::string method, std::string value, int frames) {
    Rule r;
    r.kind = Kind::Answer;
    r.value = std::move(value);
    r.frames = frames;
    return AddRule(std::move(method), std::move(r));
}

void ScriptedHost::Send(HostMessage message, int frames) { pending_.push_back({std::move(message), frames}); }

void ScriptedHost::SendAt(HostMessage message, double gameTime) {
    // A negative time in a pending entry means "count frames instead", so the clamp to 0 keeps a
    // negative gameTime on the clock, due at the next Update.
    pending_.push_back({std::move(message), 0, std::max(gameTime, 0.0)});
}

int ScriptedHost::CountOf(std::string_view method) const {
    int n = 0;
    for (const Call& c : calls_) n += c.method == method;
    return n;
}

std::vector<std::string> ScriptedHost::Methods() const {
    std::vector<std::string> out;
    for (const Call& c : calls_) out.push_back(c.method);
    return out;
}

void ScriptedHost::Attached(HostBridge& bridge, Scene& scene) {
    bridge_ = &bridge;
    scene_ = &scene;
}

void ScriptedHost::LogCall(std::string_view method, std::span<const std::string> args) const {
    std::string line = "host call " + std::string(method) + "(";
    for (size_t i = 0; i < args.size(); ++i) line += (i ? ", \"" : "\"") + args[i] + "\"";
    char at[48];
    std::snprintf(at, sizeof at, ") at %.2f s", scene_ ? scene_->time.gameTime : 0.0);
    Log::Debug(line + at);
}

bool ScriptedHost::Invoke(std::string_view method, std::span<const std::string> args) {
    // Recorded before the rules run, so calls that throw or are reported missing also show up in
    // Calls() and CountOf().
    calls_.push_back({std::string(method), {args.begin(), args.end()}, frame_});
    if (logCalls) LogCall(method, args);
    auto it = rules_.find(std::string(method));
    if (it == rules_.end()) return true;
    // Throw and Missing leave the loop at once, so rules behind them do not run, while replies
    // queued by rules before them stay queued.
    for (const Rule& r : it->second) {
        switch (r.kind) {
            case Kind::Throw: throw std::runtime_error("scripted host: " + std::string(method) + " fails");
            case Kind::Missing: return false;
            case Kind::Reply:
                for (int i = 0; i < r.copies; ++i) Send(r.message, r.frames);
                break;
            case Kind::AfterLoad: afterLoad_.push_back(r.message); break;
            case Kind::Answer:
                // A registration names the answer's object and method; a call without them gets nothing.
                if (args.size() >= 2) Send({args[0], args[1], r.value}, r.frames);
                break;
        }
    }
    return true;
}

void ScriptedHost::Update() {
    ++frame_;
    std::vector<Pending> waiting;
    const double now = scene_ ? scene_->time.gameTime : 0;
    for (Pending& p : pending_) {
        // The small tolerance counts a time as reached when rounding left the clock just short of
        // it. Frames are tested before they are lowered: 0 is due at the first Update, and 2 reads
        // 2, 1, 0 and is due at the third.
        bool due = p.at >= 0 ? now + 1e-9 >= p.at : p.frames-- <= 0;
        if (!due) waiting.push_back(std::move(p));
        else if (bridge_) bridge_->Send(std::move(p.message));
    }
    // Messages not yet due keep their relative order for the next frame.
    pending_.swap(waiting);
}

void ScriptedHost::SceneLoaded(int) {
    // Any scene load triggers these, whatever its index. The list is cleared afterwards, so a
    // message goes out for one load and not again at the next.
    for (HostMessage& m : afterLoad_)
        if (bridge_) bridge_->Send(std::move(m));
    afterLoad_.clear();
}

}  // namespace wp
