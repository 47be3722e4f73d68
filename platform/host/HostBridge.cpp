/*
 * Carries named calls from the scene to the host and queued messages back. A call runs at once on
 * the caller's thread, and its failures end in a counter. A message is only appended under a lock;
 * the frame start then takes the whole queue and turns each message into operation calls on one
 * object's components. While replaying, fed messages take the place of the queued ones.
 */
#include "platform/host/HostBridge.h"

#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace wp {
namespace {

// Built on first use, so a default set during static initialisation does not depend on the order
// of source files.
HostBridge::HostFactory& DefaultFactory() {
    static HostBridge::HostFactory factory;
    return factory;
}

}  // namespace

void HostBridge::SetDefaultHost(HostFactory factory) { DefaultFactory() = std::move(factory); }

HostBridge::HostBridge(Scene& scene) : scene_(scene) {
    if (DefaultFactory()) SetHost(DefaultFactory()(scene));
}

HostBridge::~HostBridge() = default;

void HostBridge::SetHost(std::unique_ptr<HostActivity> host) {
    host_ = std::move(host);
    if (host_) host_->Attached(*this, scene_);
}

void HostBridge::Call(std::string_view method) noexcept { Invoke(method, {}); }

void HostBridge::Call(std::string_view method, std::string_view a, std::string_view b, std::string_view c) noexcept {
    // Copying the arguments can run out of memory, and an exception leaving a noexcept function
    // would end the program.
    try {
        const std::string args[3] = {std::string(a), std::string(b), std::string(c)};
        Invoke(method, args);
    } catch (...) {
        ++dropped_;  // not even the arguments could be made
    }
}

void HostBridge::Invoke(std::string_view method, std::span<const std::string> args) noexcept {
    // Whatever goes wrong on the host's side stays there: no log line, play goes on.
    bool ran = false;
    try {
        ran = host_ && host_->Invoke(method, args);
    } catch (...) {
        ran = false;
    }
    if (!ran) ++dropped_;
}

void HostBridge::Send(HostMessage message) {
    std::lock_guard lock(queueMutex_);
    queue_.push_back(std::move(message));
}

size_t HostBridge::PendingMessages() const {
    std::lock_guard lock(queueMutex_);
    return queue_.size();
}

void HostBridge::OnFrameStart(Scene&) {
    // The host goes first, so what it sends from Update is delivered in this same frame start.
    if (host_) host_->Update();
    DeliverMessages();
}

void HostBridge::OnSceneLoaded(Scene&, int buildIndex) {
    if (host_) host_->SceneLoaded(buildIndex);
}

void HostBridge::DeliverMessages() {
    std::vector<HostMessage> batch;
    {
        std::lock_guard lock(queueMutex_);
        // Swapping frees the lock before any operation runs. An operation that calls Send would
        // otherwise lock the same mutex twice; now its message waits in the emptied queue.
        batch.swap(queue_);
    }
    // The host's batch is discarded here. The exchange empties the fed list, so a frame without a
    // new Feed delivers nothing.
    if (replaying_) batch = std::exchange(fed_, {});
    for (const HostMessage& m : batch) {
        if (tap_) tap_(m);
        Deliver(m);
    }
}

void HostBridge::Deliver(const HostMessage& m) {
    // Looked up anew for each message, so changes made by an earlier one in the batch count.
    SceneObject* object = scene_.Find(m.object);
    if (!object) {
        Log::Debug("host message " + m.method + ": no active object '" + m.object + "'");
        return;
    }
    int called = 0;
    // By index: an operation may add components to its object.
    for (size_t i = 0; i < object->Components().size(); ++i) {
        Component* c = object->Components()[i].get();
        const Operation* op = c->Type().FindOp(m.method);
        // Operations taking any other kind of argument are passed over, and do not count as having
        // received the message.
        if (!op || (op->arg != OpArgKind::String && op->arg != OpArgKind::None)) continue;
        ++called;
        c->Call(m.method, op->arg == OpArgKind::String ? OpArg(m.value) : OpArg());
    }
    if (called == 0) Log::Debug("host message " + m.method + ": nothing on '" + m.object + "' takes it");
}

}  // namespace wp
