#include "game/player/TouchKit.h"

#include "platform/core/Scene.h"
#include "platform/view/Screen.h"

namespace game {

bool PlaysByTouch(const wp::Scene& scene) {
    const wp::Screen* screen = scene.FindSystem<wp::Screen>();
    return screen && screen->TouchScreen();
}

void TouchKit::Describe(wp::TypeBuilder<TouchKit>& t) {
    t.Field("touchOnly", &TouchKit::touchOnly).Field("keyHints", &TouchKit::keyHints);
    t.Field("touch", &TouchKit::touch);
    t.Op("Show", &TouchKit::Show);
    t.NoState();
}

void TouchKit::Show(bool forTouch) {
    touch = forTouch;
    for (wp::SceneObject* o : touchOnly)
        if (o) o->SetActive(forTouch);
    if (keyHints) keyHints->SetActive(!forTouch);
}

void TouchKit::OnFirstFrame() { Show(PlaysByTouch(GetScene())); }

void TouchKit::OnFrame() {
    if (PlaysByTouch(GetScene()) != touch) Show(!touch);
}

}  // namespace game
