/*
 * Calls the registration function of each engine part, then the game's. The engine half runs once
 * per process however often it is asked for.
 */
#include "app/RegisterEngine.h"

#include "app/GameContent.h"
#include "app/demo/RegisterDemo.h"
#include "platform/anim/RegisterAnim.h"
#include "platform/audio/RegisterAudio.h"
#include "platform/host/RegisterHost.h"
#include "platform/input/RegisterInput.h"
#include "platform/nav/RegisterNav.h"
#include "platform/physics/RegisterPhysics.h"
#include "platform/prefs/RegisterPrefs.h"
#include "platform/scene/RegisterScene.h"
#include "platform/ui/RegisterUI.h"
#include "platform/view/RegisterView.h"

namespace app {

void RegisterEngine() {
    // Set before the calls below, so a second call, even one made from within them, returns at
    // once.
    static bool done = false;
    if (done) return;
    done = true;
    wp::RegisterPhysicsComponents();
    wp::RegisterNavComponents();
    wp::RegisterAnimComponents();
    wp::RegisterAudioComponents();
    wp::RegisterInputComponents();
    wp::RegisterPrefsComponents();
    wp::RegisterUIComponents();
    wp::RegisterViewComponents();
    wp::RegisterSceneComponents();
    wp::RegisterHostComponents();
    RegisterDemoComponents();
}

// Only the engine's half is guarded here; RegisterGame is called again on each call.
void RegisterAll() {
    RegisterEngine();
    RegisterGame();
}

}  // namespace app
