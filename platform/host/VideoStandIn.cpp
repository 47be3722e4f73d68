/*
 * Builds a panel over the whole screen out of UI objects and runs its timer. Show and ShowMessage
 * both go through Build and then set the time, which OnFrame lowers by unscaled frame time. The
 * two ways out, time running down and Close, meet in End, which sends the reward just for a
 * countdown that ran to its end and then destroys the root object. The done flag set there stops
 * later frames and clicks from ending the panel twice.
 */
#include "platform/host/VideoStandIn.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Scene.h"
#include "platform/host/HostBridge.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"

namespace wp {
namespace {

UIRect* Place(SceneObject* o, vec2 anchorMin, vec2 anchorMax, vec2 position, vec2 size) {
    auto* r = o->AddComponent<UIRect>();
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    r->anchoredPosition = position;
    r->sizeDelta = size;
    return r;
}

Text* AddLabel(Scene& scene, SceneObject* parent, const char* name, std::string text, vec2 position, vec2 size,
               int fontSize) {
    SceneObject* o = scene.CreateObject(name, parent);
    Place(o, vec2(0.5f), vec2(0.5f), position, size);
    auto* t = o->AddComponent<Text>();
    t->text = std::move(text);
    t->fontSize = fontSize;
    t->alignment = TextAnchor::MiddleCenter;
    // Labels take no pointer hits. The one on the close button is as large as the button and would
    // otherwise lie in front of it.
    t->raycastTarget = false;
    return t;
}

}  // namespace

void VideoStandIn::Describe(TypeBuilder<VideoStandIn>& t) {
    t.Field("seconds", &VideoStandIn::seconds, Between(0, 3600, "seconds"));
    t.Field("remaining", &VideoStandIn::remaining, Between(0, 3600, "seconds"));
    t.Field("message", &VideoStandIn::message);
    t.Op("Close", &VideoStandIn::Close);
    t.State("done", &VideoStandIn::done_).State("countdownFormat", &VideoStandIn::countdownFormat_);
    // The reward is shown as one string: object "AD", method "CallBack" and an empty value read
    // "AD.CallBack()".
    t.State("reward", [](const VideoStandIn& v) { return v.reward.object + "." + v.reward.method + "(" + v.reward.value + ")"; });
}

VideoStandIn* VideoStandIn::Build(Scene& scene, const std::string& title, const char* middleName,
                                  const std::string& middle, int middleSize, const HostTexts& texts) {
    SceneObject* root = scene.CreateObject("Video Stand-In");
    scene.KeepAcrossLoads(root);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortOrder = 1000;  // over every game canvas, and first to get the pointer
    root->AddComponent<UIRect>();

    // A full-screen backdrop that swallows clicks meant for the game beneath.
    SceneObject* backdrop = scene.CreateObject("Backdrop", root);
    // Anchors in opposite corners with no extra size stretch the backdrop over the whole root.
    Place(backdrop, vec2(0), vec2(1), vec2(0), vec2(0));
    backdrop->AddComponent<Image>()->color = Color{0, 0, 0, 0.7f};

    // Wide enough for the longest title and message of every language on two lines.
    SceneObject* panel = scene.CreateObject("Panel", root);
    Place(panel, vec2(0.5f), vec2(0.5f), vec2(0), vec2(520, 240));
    panel->AddComponent<Image>()->color = Color{0.16f, 0.18f, 0.22f, 1};
    AddLabel(scene, panel, "Title", title, vec2(0, 78), vec2(500, 40), 22);
    Text* count = AddLabel(scene, panel, middleName, middle, vec2(0, 12), vec2(500, 80), middleSize);
    count->wrap = true;

    SceneObject* close = scene.CreateObject("Close", panel);
    Place(close, vec2(0.5f), vec2(0.5f), vec2(0, -70), vec2(200, 44));
    close->AddComponent<Image>()->color = Color{0.85f, 0.85f, 0.85f, 1};
    auto* button = close->AddComponent<Button>();
    Text* label = AddLabel(scene, close, "Label", texts.close, vec2(0), vec2(200, 44), 20);
    label->color = Color{0.1f, 0.1f, 0.1f, 1};

    // The component sits on the root, so the object End destroys is the top of the whole panel,
    // backdrop and button included.
    auto* standIn = root->AddComponent<VideoStandIn>();
    standIn->countdown_ = count;
    standIn->countdownFormat_ = texts.videoCountdown;
    button->AddListener([standIn] { standIn->Close(); });
    return standIn;
}

VideoStandIn* VideoStandIn::Show(Scene& scene, float seconds, HostMessage reward, const HostTexts& texts) {
    VideoStandIn* standIn = Build(scene, texts.videoTitle, "Countdown", "", 40, texts);
    standIn->seconds = standIn->remaining = seconds;
    standIn->reward = std::move(reward);
    // Fills the countdown now, since Build was given an empty text and the next refresh comes with
    // the next frame.
    standIn->Refresh();
    return standIn;
}

VideoStandIn* VideoStandIn::ShowMessage(Scene& scene, float seconds, const std::string& title, const std::string& line,
                                        const HostTexts& texts) {
    VideoStandIn* standIn = Build(scene, title, "Line", line, 20, texts);
    // countdown_ points at the message line here. Without this flag Refresh would overwrite the
    // line with a number, and End would send the empty reward.
    standIn->message = true;
    standIn->seconds = standIn->remaining = seconds;
    return standIn;
}

void VideoStandIn::Refresh() {
    if (!countdown_ || message) return;
    // Rounded up, so 4.2 seconds left show as 5 and 0 appears when the time is really over. The
    // last frame can take remaining below zero, which the clamp hides.
    int left = static_cast<int>(std::ceil(std::max(remaining, 0.0f)));
    std::string shown = countdownFormat_;
    // The first "{0}" is replaced by the number: with 5 left, "{0} s" becomes "5 s".
    if (size_t at = shown.find("{0}"); at != std::string::npos) shown.replace(at, 3, std::to_string(left));
    else shown = std::to_string(left) + " " + shown;  // a format without its place: the number first
    countdown_->SetText(shown);
}

void VideoStandIn::OnFrame() {
    if (done_) return;
    // Message panels count down here as well, which is how they close by themselves.
    remaining -= GetScene().time.unscaledFrameTime;
    Refresh();
    if (remaining <= 0) End(true);
}

void VideoStandIn::Close() {
    if (!done_) End(false);
}

void VideoStandIn::End(bool watched) {
    // Set before the reward is sent, so a Close reached from that send would find the panel
    // already ended.
    done_ = true;
    if (watched && !message) GetScene().GetSystem<HostBridge>().Send(reward);
    GetScene().Destroy(Object());
}

}  // namespace wp
