#pragma once
// PanelManager: the tabbed panel of the game scene, on the object tagged
// "GameController". One page shows at a time; the selected tab is drawn at
// full size and the others narrowed to 0.9 wide. Page 1 holds the minimap
// display, which is shown only while that page is selected (and the
// sliding panel is open: HudTween calls EnableMap / DisableMap). Every tab
// click is reported to the host as a button click first.

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace wp {
class AudioSource;
class UIRect;
}  // namespace wp

namespace game {

class PanelManager : public wp::Component {
    WP_COMPONENT(PanelManager)

public:
    static void Describe(wp::TypeBuilder<PanelManager>& t);

    static constexpr int kMapPage = 1;

    std::vector<wp::SceneObject*> panels;  // the pages, by index
    std::vector<wp::UIRect*> tabs;         // the tab buttons, same indices
    int activePanel = 0;
    wp::AudioSource* sounder = nullptr;  // on this object, taken on the first frame
    wp::Asset<wp::AudioClip> tabSound;
    wp::SceneObject* minimap = nullptr;  // the minimap display

    void OpenPanel(int i);
    void EnableMap();
    void DisableMap();

protected:
    void OnFirstFrame() override;

private:
    void SetPage(int i, bool shown);
    void ShowMap(bool shown);
};

}  // namespace game
