#include "game/frontend/StrtGameBtn.h"

#include "game/frontend/MainMenu.h"
#include "game/host/AD.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"

namespace game {

void StrtGameBtn::Describe(wp::TypeBuilder<StrtGameBtn>& t) {
    t.Field("btn", &StrtGameBtn::btn);
    // Its click handler is the button's listener; the load it starts is the scene's.
    t.NoState();
}

void StrtGameBtn::OnFirstFrame() {
    btn = GetComponent<wp::Button>();
    if (!btn) {
        wp::Log::Error(Object()->Name() + ": StrtGameBtn: no Button on this object");
        return;
    }
    btn->AddListener([this] {
        AD::ins().StartAD();
        GetScene().LoadSceneAsync(MainMenu::kGameScene);
    });
}

}  // namespace game
