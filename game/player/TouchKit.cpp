/*
 * Switches the on-screen controls between touch, keyboard and pad. The first frame applies both
 * states unconditionally. Later frames poll the screen and the last used input, and act only when
 * one differs from `touch` or `pad`, which hold what was last applied.
 */
#include "game/player/TouchKit.h"

#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/view/Screen.h"

namespace game {

bool PlaysByTouch(const wp::Scene& scene) {
    const wp::Screen* screen = scene.FindSystem<wp::Screen>();
    return screen && screen->TouchScreen();
}

void TouchKit::Describe(wp::TypeBuilder<TouchKit>& t) {
    t.Field("touchOnly", &TouchKit::touchOnly).Field("keyHints", &TouchKit::keyHints);
    t.Field("padHints", &TouchKit::padHints);
    t.Field("touch", &TouchKit::touch).Field("pad", &TouchKit::pad);
    t.Op("Show", &TouchKit::Show).Op("ShowPad", &TouchKit::ShowPad);
    t.NoState();
}

namespace {
bool PadInHand(const wp::Scene& scene) {
    const wp::Input* input = scene.FindSystem<wp::Input>();
    return input && input->PadLastUsed();
}
}  // namespace

void TouchKit::Show(bool forTouch) {
    touch = forTouch;
    for (wp::SceneObject* o : touchOnly)
        if (o) o->SetActive(forTouch);
    // The hints depend on both flags, so a touch change works them out again with the pad state
    // unchanged.
    ShowPad(pad);
}

void TouchKit::ShowPad(bool forPad) {
    pad = forPad;
    // Without pad hints the keys stay up for the pad too, as before.
    bool padShown = pad && padHints && !touch;
    if (keyHints) keyHints->SetActive(!touch && !padShown);
    if (padHints) padHints->SetActive(padShown);
}

void TouchKit::OnFirstFrame() {
    // Set before Show, which passes `pad` on to ShowPad, so one call applies both states.
    pad = PadInHand(GetScene());
    Show(PlaysByTouch(GetScene()));
}

void TouchKit::OnFrame() {
    if (PlaysByTouch(GetScene()) != touch) Show(!touch);
    if (PadInHand(GetScene()) != pad) ShowPad(!pad);
}

}  // namespace game
