#pragma once
// PauseMenu: the game scene's pause, our own beside the panels (which never
// stop time). The "Pause" input (Escape, a controller's Start) opens its
// overlay, stops game time and asks the host for its pause advertisement;
// it opens by itself, without the advertisement, when the window loses the
// player's attention (focus gone or minimised). The overlay offers Resume,
// Settings, Menu and Quit: the scene wires what Settings and Menu do after
// Resume; Quit asks the front end to close the window.
//
// With the overlay up, "Menu Up" and "Menu Down" (W/S, arrows, the D-pad)
// or a push of "Vertical" (the left stick) move the selection, "Confirm" presses it and "Pause" or "Back" resumes; the mouse
// clicks the buttons as usual. While one of `blockers` is shown (the sliding
// panel, the death panel) Escape is theirs, so the key does not pause; the
// components in `quietWhilePaused` (the player's keys, the panels' keys, the
// camera) are switched off until it resumes.
//
// While a panel of the host's own covers the game (the desktop's stand-in for
// a rewarded video), time is held and the keys are quiet as in a pause, but
// with no overlay, and the game goes on by itself when the panel goes: a phone
// shows its video over a paused app in the same way.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace wp {
class Button;
class Image;
}  // namespace wp

namespace game {

class PauseMenu : public wp::Component {
    WP_COMPONENT(PauseMenu)

public:
    static void Describe(wp::TypeBuilder<PauseMenu>& t);

    std::string pauseButton = "Pause";
    std::string backButton = "Back";
    std::string confirmButton = "Confirm";
    std::string upButton = "Menu Up";
    std::string downButton = "Menu Down";
    std::string selectAxis = "Vertical";
    wp::SceneObject* overlay = nullptr;           // shown while paused
    std::vector<wp::Button*> buttons;             // top to bottom
    std::vector<wp::SceneObject*> blockers;       // while shown, Escape is theirs
    std::vector<wp::Component*> quietWhilePaused;
    wp::Color selectedTint{1, 0.85f, 0.35f, 1};
    bool paused = false;
    bool requestAd = true;     // the key's pause asks for the host's advertisement
    float heldTimeScale = 1;   // the time scale before the pause, given back on resume
    int selected = 0;

    bool Paused() const { return paused; }
    void Pause();
    void Resume();
    void Quit();
    void Select(int index);

protected:
    void OnFrame() override;
    void OnLateFrame() override;

private:
    void Stop(bool withAd, bool showOverlay = true);
    bool HoldForHost();
    bool Blocked() const;
    void Navigate();
    void Quieten(bool quiet);

    bool blockedLastFrame_ = false;  // a blocker was shown at the end of the last frame
    int stickHeld_ = 0;              // -1 / +1 while the select axis stays pushed
    bool heldForHost_ = false;       // paused, overlay hidden, while the host's panel covers the game
};

}  // namespace game
