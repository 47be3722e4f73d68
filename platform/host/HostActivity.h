#pragma once
// The host activity: what lives outside the game and shows advertisements and
// the publisher's service pages (the Android activity on phones, a desktop
// stand-in here, a script in tests). The game reaches it only through the
// HostBridge: it calls a method by name with no argument or with three
// strings and never waits; the host answers, whenever it likes, by sending a
// message (object name, operation name, one string) through the bridge.
//
// A host may throw from Invoke or say it has no such method; the bridge
// swallows both. It never calls into scene objects itself: messages go
// through the bridge, which delivers them on the main thread at a frame start.

#include <span>
#include <string>
#include <string_view>

namespace wp {

class HostBridge;
class Scene;

// A host's answer: the operation `method` of the scene object named `object`, called with `value`.
struct HostMessage {
    std::string object;
    std::string method;
    std::string value;
    bool operator==(const HostMessage&) const = default;
};

// What a host that draws its own panels (the desktop's stand-ins) writes on
// them. The game hands them in through the bridge, in the player's language;
// the engine knows only these English ones.
struct HostTexts {
    std::string videoTitle = "Rewarded video";
    std::string videoCountdown = "{0} s";  // {0}: whole seconds left
    std::string close = "Close";
    std::string sceneAdTitle = "Advertisement";
    std::string sceneAdMessage = "Nothing to show here.";
    bool operator==(const HostTexts&) const = default;
};

class HostActivity {
public:
    virtual ~HostActivity() = default;

    // The bridge took this host; `bridge` outlives every other call.
    virtual void Attached(HostBridge& bridge, Scene& scene) {
        (void)bridge;
        (void)scene;
    }
    // Runs `method` with `args` (none, or three strings). Returns false when the
    // host has no method of that name. May throw; the bridge drops the failure.
    virtual bool Invoke(std::string_view method, std::span<const std::string> args) = 0;
    // Each frame start, on the main thread, before the bridge hands out messages.
    virtual void Update() {}
    // A scene load replaced the scene's objects.
    virtual void SceneLoaded(int buildIndex) { (void)buildIndex; }
    // A panel of the host's own covers the game (a video playing), as a phone's
    // advertisement covers the whole app: the game holds its time meanwhile.
    virtual bool Covering() const { return false; }
};

}  // namespace wp
