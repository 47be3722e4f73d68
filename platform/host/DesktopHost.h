#pragma once
// The desktop host: what stands in for the phone's host activity on the
// desktop. There is no advertisement network here, so the placements show
// nothing; "ShowVideoAD" puts up a short countdown panel (VideoStandIn.h)
// and answers "CallBack" to the "AD" object only when it ran to the end.
// "ShowSceneAD", which a player asks for by a button, gets the same panel
// with a line saying there is nothing to show, so the press is answered;
// it goes after a few seconds or at its close button, and pays nothing.
// The panels' words are the bridge's (HostBridge::Texts), set by the game.
// The publisher services are answered from the settings file (HostSettings.h):
// a configured mail name, or "1" for a configured link, and "-1" for the
// rest, so unconfigured elements hide. "MoreGame" and "Policy" open their link
// in the desktop's browser; account cancellation has no desktop meaning and
// is always hidden.
//
// Answers go through the bridge like any host's, so they arrive at the next
// frame start. Methods outside the game's list are not known to it.

#include <functional>
#include <string>

#include "platform/host/HostActivity.h"
#include "platform/core/WeakRef.h"
#include "platform/host/HostSettings.h"

namespace wp {

class VideoStandIn;

// Opens a link in the desktop's browser (SDL's URL opener); false when it could not.
bool OpenUrlInBrowser(const std::string& url);

class DesktopHost : public HostActivity {
public:
    using UrlOpener = std::function<bool(const std::string&)>;
    // The object and operation a watched rewarded video answers to.
    static constexpr const char* kRewardObject = "AD";
    static constexpr const char* kRewardMethod = "CallBack";
    // How long the answer to a scene advert stays up unless closed sooner.
    static constexpr float kMessageSeconds = 4;

    explicit DesktopHost(HostSettings settings, UrlOpener openUrl = OpenUrlInBrowser);

    const HostSettings& Settings() const { return settings_; }
    // The stand-in panel on screen, if any.
    VideoStandIn* StandIn() const;
    bool Covering() const override { return Showing(); }

    void Attached(HostBridge& bridge, Scene& scene) override;
    bool Invoke(std::string_view method, std::span<const std::string> args) override;

private:
    std::string AnswerFor(std::string_view registration) const;
    bool Showing() const;
    void ShowVideo();
    void ShowSceneAnswer();
    const HostTexts& Texts() const;
    void Open(const std::string& link);

    HostSettings settings_;
    UrlOpener openUrl_;
    HostBridge* bridge_ = nullptr;
    Scene* scene_ = nullptr;
    WeakRef<VideoStandIn> shown_;  // the panel put up last; asked each frame, so never searched for
};

}  // namespace wp
