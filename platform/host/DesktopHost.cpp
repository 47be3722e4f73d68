/*
 * Answers the game's host calls on the desktop by matching the method name against fixed lists and
 * single names. Invoke's result says whether the name is known, not whether anything was shown,
 * sent or opened. The video and the scene message share one weakly held panel, so a request made
 * while one is still running is ignored. Panels and registration answers need Attached to have run
 * first.
 */
#include "platform/host/DesktopHost.h"

#include <array>
#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/host/HostBridge.h"
#include "platform/host/VideoStandIn.h"

namespace wp {
namespace {

// Placements with nothing to show on the desktop.
constexpr std::array<std::string_view, 5> kPlacements = {"ShowStartAD", "ShowButtonClickAD", "ShowWinLoseAD",
                                                         "ShowPauseAD", "Show30AD"};
constexpr std::array<std::string_view, 4> kRegistrations = {"SetEmail", "SetMoreGame", "SetPolicy", "SetZhuxiao"};

bool IsOneOf(std::string_view method, std::span<const std::string_view> list) {
    return std::find(list.begin(), list.end(), method) != list.end();
}

}  // namespace

DesktopHost::DesktopHost(HostSettings settings, UrlOpener openUrl)
    : settings_(std::move(settings)), openUrl_(std::move(openUrl)) {}

void DesktopHost::Attached(HostBridge& bridge, Scene& scene) {
    bridge_ = &bridge;
    scene_ = &scene;
}

VideoStandIn* DesktopHost::StandIn() const { return shown_.Get(); }

bool DesktopHost::Invoke(std::string_view method, std::span<const std::string> args) {
    if (IsOneOf(method, kPlacements)) return true;
    if (method == "ShowVideoAD") {
        ShowVideo();
        return true;
    }
    if (method == "ShowSceneAD") {
        ShowSceneAnswer();
        return true;
    }
    // With another number of arguments no answer is sent, yet the method still counts as known.
    if (IsOneOf(method, kRegistrations)) {
        // (object name, answer method, test value); the desktop has no use for the test value.
        if (args.size() == 3 && bridge_) bridge_->Send(args[0], args[1], AnswerFor(method));
        return true;
    }
    if (method == "MoreGame") {
        Open(settings_.moreGames);
        return true;
    }
    if (method == "Policy") {
        Open(settings_.policy);
        return true;
    }
    // Known but with nothing to do; any other name returns false, which the bridge counts as a
    // dropped call.
    return method == "Zhuxiao";
}

// "SetZhuxiao" matches no case and falls through to the final "-1".
std::string DesktopHost::AnswerFor(std::string_view registration) const {
    if (registration == "SetEmail") return settings_.mail.empty() ? "-1" : settings_.mail;
    if (registration == "SetMoreGame") return settings_.moreGames.empty() ? "-1" : "1";
    if (registration == "SetPolicy") return settings_.policy.empty() ? "-1" : "1";
    return "-1";
}

// A finished panel may still exist for a while; it no longer covers the game or blocks the next
// one.
bool DesktopHost::Showing() const {
    VideoStandIn* shown = StandIn();
    return shown && !shown->Finished();
}

void DesktopHost::ShowVideo() {
    if (!scene_ || Showing()) return;  // one panel at a time
    shown_ = VideoStandIn::Show(*scene_, settings_.videoSeconds, HostMessage{kRewardObject, kRewardMethod, ""}, Texts());
}

void DesktopHost::ShowSceneAnswer() {
    if (!scene_ || Showing()) return;
    const HostTexts& texts = Texts();
    shown_ = VideoStandIn::ShowMessage(*scene_, kMessageSeconds, texts.sceneAdTitle, texts.sceneAdMessage, texts);
}

const HostTexts& DesktopHost::Texts() const {
    // Static because a reference to it is returned; it serves until a bridge is attached.
    static const HostTexts kEnglish;
    return bridge_ ? bridge_->Texts() : kEnglish;
}

void DesktopHost::Open(const std::string& link) {
    if (link.empty() || !openUrl_) return;
    if (!openUrl_(link)) Log::Debug("desktop host: could not open " + link);
}

}  // namespace wp
