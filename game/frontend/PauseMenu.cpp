/*
 * A single paused flag guards stopping and resuming, which swap the scene's time scale, the
 * overlay and the enabled state of other components as one set. Each frame first settles whether
 * the host's panel holds the game, then either handles menu input while paused or looks for a
 * reason to pause. The late frame records whether a blocker is up, for the next frame's test of
 * the pause key.
 */
#include "game/frontend/PauseMenu.h"

#include <algorithm>

#include "game/frontend/StickPush.h"
#include "game/host/AD.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/view/Screen.h"

namespace game {

void PauseMenu::Describe(wp::TypeBuilder<PauseMenu>& t) {
    t.Field("pauseButton", &PauseMenu::pauseButton).Field("backButton", &PauseMenu::backButton);
    t.Field("confirmButton", &PauseMenu::confirmButton).Field("selectAxis", &PauseMenu::selectAxis);
    t.Field("upButton", &PauseMenu::upButton).Field("downButton", &PauseMenu::downButton);
    t.Field("overlay", &PauseMenu::overlay);
    t.Field("buttons", &PauseMenu::buttons);
    t.Field("blockers", &PauseMenu::blockers);
    t.Field("quietWhilePaused", &PauseMenu::quietWhilePaused);
    t.Field("selectedTint", &PauseMenu::selectedTint, wp::Between(0, 1, "colour"));
    t.Field("paused", &PauseMenu::paused);
    t.Field("requestAd", &PauseMenu::requestAd);
    t.Field("heldTimeScale", &PauseMenu::heldTimeScale, wp::Between(0, 100, "game seconds per second"));
    t.Field("selected", &PauseMenu::selected, wp::Between(0, 100, "button index"));
    t.Op("Pause", &PauseMenu::Pause);
    t.Op("Resume", &PauseMenu::Resume);
    t.Op("Quit", &PauseMenu::Quit);
    t.Op("Select", &PauseMenu::Select);
    t.State("blockedLastFrame", &PauseMenu::blockedLastFrame_);
    t.State("stickHeld", &PauseMenu::stickHeld_);
    t.State("heldForHost", &PauseMenu::heldForHost_);
}

void PauseMenu::Pause() { Stop(requestAd); }

void PauseMenu::Stop(bool withAd, bool showOverlay) {
    // A second stop would read the time scale already set to 0 and lose the one to give back.
    if (paused) return;
    paused = true;
    wp::Time& time = GetScene().time;
    // A scale of 0 or less is replaced by 1, so resuming always sets time running: 0.5 comes back
    // as 0.5, but 0 comes back as 1.
    heldTimeScale = time.timeScale > 0 ? time.timeScale : 1;
    time.timeScale = 0;
    if (overlay && showOverlay) overlay->SetActive(true);
    Quieten(true);
    Select(0);
    if (withAd) AD::ins().PauseAD();
}

void PauseMenu::Resume() {
    // Without this, a call while running would overwrite the current time scale with an old
    // heldTimeScale.
    if (!paused) return;
    paused = false;
    GetScene().time.timeScale = heldTimeScale;
    if (overlay) overlay->SetActive(false);
    Quieten(false);
}

void PauseMenu::Quit() {
    // Resuming first restores the time scale and the quieted components before the close is
    // requested.
    Resume();
    GetScene().GetSystem<wp::Screen>().RequestQuit();
}

void PauseMenu::Select(int index) {
    if (buttons.empty()) return;
    // The ends do not wrap: with four buttons, index 4 stays at 3 and -1 stays at 0.
    selected = std::clamp(index, 0, int(buttons.size()) - 1);
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (!buttons[i]) continue;
        wp::Image* image = buttons[i]->GetComponent<wp::Image>();
        if (image) image->color = int(i) == selected ? selectedTint : wp::Color{1, 1, 1, 1};
    }
}

void PauseMenu::Quieten(bool quiet) {
    for (wp::Component* c : quietWhilePaused)
        if (c) c->SetEnabled(!quiet);
}

bool PauseMenu::Blocked() const {
    return std::any_of(blockers.begin(), blockers.end(),
                       [](const wp::SceneObject* o) { return o && o->ActiveInHierarchy(); });
}

void PauseMenu::Navigate() {
    const wp::Input& input = GetScene().GetSystem<wp::Input>();
    int push = StickPush(input.GetAxis(selectAxis));
    // Up on the stick is the button above: one step per push.
    if (push != 0 && push != stickHeld_) Select(selected - push);
    else if (input.GetButtonDown(upButton)) Select(selected - 1);
    else if (input.GetButtonDown(downButton)) Select(selected + 1);
    stickHeld_ = push;
    if (input.GetButtonDown(confirmButton) && selected < int(buttons.size()) && buttons[size_t(selected)])
        buttons[size_t(selected)]->Click();
}

// True while the host's panel holds the game; starts and ends that hold.
bool PauseMenu::HoldForHost() {
    bool covers = AD::HostCovers(GetScene());
    // The hold ends by itself here, and returning false lets OnFrame go on to its ordinary checks
    // in the same frame.
    if (heldForHost_ && !covers) {
        heldForHost_ = false;
        Resume();
        return false;
    }
    // A pause that is already on is not taken over: heldForHost_ stays false, so that pause
    // outlasts the panel and its menu goes on taking input.
    if (!heldForHost_ && covers && !paused) {
        Stop(false, false);
        heldForHost_ = true;
    }
    return heldForHost_;
}

void PauseMenu::OnFrame() {
    if (HoldForHost()) return;
    const wp::Input& input = GetScene().GetSystem<wp::Input>();
    if (paused) {
        if (input.GetButtonDown(pauseButton) || input.GetButtonDown(backButton)) Resume();
        else Navigate();
        return;
    }
    const wp::Screen* screen = GetScene().FindSystem<wp::Screen>();
    // Away from the window: stop the world, but show no advertisement nobody asked for.
    if (screen && !screen->Focused()) Stop(false);
    // The panel that Escape just closed counts too: one press does one thing.
    else if (input.GetButtonDown(pauseButton) && !Blocked() && !blockedLastFrame_) Pause();
}

// If a panel closes before OnFrame runs, Blocked is already false there, and this value from the
// previous frame still holds the key back.
void PauseMenu::OnLateFrame() { blockedLastFrame_ = Blocked(); }

}  // namespace game
