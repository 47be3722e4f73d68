#pragma once
// The host bridge: the scene's one way to the host activity (HostActivity.h)
// and the host's one way back (scene.GetSystem<HostBridge>()).
//
// Calls into the host never wait and never fail as far as the caller can
// tell: with no host attached (the null host), a method the host does not
// have, or a host that throws, the call is dropped without a log line and
// play goes on. Only DroppedCalls() counts them, for tests.
//
// Messages from the host may be sent from any thread. They queue and are
// delivered on the main thread at the next frame start (after input, before
// anything of the frame runs): each one calls the named operation on every
// component of the active scene object of that name that has it, passing the
// string to an operation that takes one and nothing to one that takes none.
// A message for a missing object or an operation nobody has is dropped with a
// debug line. Messages sent while the queue is being delivered wait for the
// next frame; a scene load keeps the queue.
//
// The back end is chosen at start-up with SetDefaultHost (the desktop host in
// `wildpaw`); a bridge made without one has no host. Tests attach theirs with
// SetHost or UseHost.
//
// The game also hands the bridge the words of the host's own panels
// (HostTexts), so a stand-in host speaks the player's language.
//
// Recording and replaying: a delivery tap sees every message as it is handed
// out, at the frame start it is handed out at. A replaying bridge drops what
// its host sends and hands out, at each frame start, the messages fed to it
// for that frame instead, so the game sees the recorded messages at their
// recorded frames whatever the host does.

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/SceneSystem.h"
#include "platform/host/HostActivity.h"

namespace wp {

class Scene;

class HostBridge : public SceneSystem {
public:
    using HostFactory = std::function<std::unique_ptr<HostActivity>(Scene&)>;
    // The host every bridge made from now on starts with; an empty factory (the
    // default) or one returning nullptr gives the null host.
    static void SetDefaultHost(HostFactory factory);

    explicit HostBridge(Scene& scene);
    ~HostBridge() override;
    HostBridge(const HostBridge&) = delete;
    HostBridge& operator=(const HostBridge&) = delete;

    // After input reads its sources, before the interface and the game.
    int Order() const override { return -900; }

    // Replaces the host; nullptr is the null host.
    void SetHost(std::unique_ptr<HostActivity> host);
    template <class H, class... A>
    H& UseHost(A&&... args) {
        auto host = std::make_unique<H>(std::forward<A>(args)...);
        H& ref = *host;
        SetHost(std::move(host));
        return ref;
    }
    HostActivity* Host() const { return host_.get(); }
    bool HostCovering() const { return host_ && host_->Covering(); }

    // The words of a host's own panels; kept across scene loads and host changes.
    void SetTexts(HostTexts texts) { texts_ = std::move(texts); }
    const HostTexts& Texts() const { return texts_; }

    // Game to host: the method without arguments, or with three strings.
    void Call(std::string_view method) noexcept;
    void Call(std::string_view method, std::string_view a, std::string_view b, std::string_view c) noexcept;
    // Calls that went nowhere (no host, no such method, the host threw).
    size_t DroppedCalls() const { return dropped_; }

    // Host to game; safe from any thread.
    void Send(HostMessage message);
    void Send(std::string object, std::string method, std::string value) {
        Send(HostMessage{std::move(object), std::move(method), std::move(value)});
    }
    size_t PendingMessages() const;
    // Delivers what is queued now (the frame start does this).
    void DeliverMessages();

    using DeliveryTap = std::function<void(const HostMessage&)>;
    // Called with each message before it is delivered; an empty tap removes it.
    void SetDeliveryTap(DeliveryTap tap) { tap_ = std::move(tap); }
    // From now on the host's own messages are dropped; Feed gives what is delivered.
    void StartReplaying() { replaying_ = true; }
    bool Replaying() const { return replaying_; }
    // The messages of the next frame start (a replaying bridge only).
    void Feed(std::vector<HostMessage> messages) { fed_ = std::move(messages); }

    void OnFrameStart(Scene& scene) override;
    void OnSceneLoaded(Scene& scene, int buildIndex) override;

private:
    void Invoke(std::string_view method, std::span<const std::string> args) noexcept;
    void Deliver(const HostMessage& message);

    Scene& scene_;
    std::unique_ptr<HostActivity> host_;
    size_t dropped_ = 0;
    mutable std::mutex queueMutex_;
    std::vector<HostMessage> queue_;
    DeliveryTap tap_;
    bool replaying_ = false;
    std::vector<HostMessage> fed_;
    HostTexts texts_;
};

}  // namespace wp
