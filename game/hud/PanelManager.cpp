/*
 * Switches between tabbed pages and keeps the minimap display in step with the page shown.
 * OpenPanel hides the old page, records the new index and shows its page; activePanel is the state
 * that EnableMap later consults.
 */
#include "game/hud/PanelManager.h"

#include "game/host/AD.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/UIRect.h"

namespace game {

void PanelManager::Describe(wp::TypeBuilder<PanelManager>& t) {
    t.Field("panels", &PanelManager::panels).Field("tabs", &PanelManager::tabs);
    t.Field("activePanel", &PanelManager::activePanel, wp::Between(0, 1000, "page index"));
    t.Field("sounder", &PanelManager::sounder).Field("tabSound", &PanelManager::tabSound);
    t.Field("minimap", &PanelManager::minimap);
    t.Op("OpenPanel", &PanelManager::OpenPanel);
    t.Op("EnableMap", &PanelManager::EnableMap);
    t.Op("DisableMap", &PanelManager::DisableMap);
    t.NoState();
}

void PanelManager::OnFirstFrame() { sounder = GetComponent<wp::AudioSource>(); }

void PanelManager::OpenPanel(int i) {
    AD::ins().ButtonClickAD();
    // A click on the tab already selected is still reported to the host, but plays no sound and
    // changes nothing.
    if (i == activePanel) return;
    // A tab bound to a page that does not exist would leave no page shown.
    if (i < 0 || static_cast<size_t>(i) >= panels.size()) return;
    if (sounder && tabSound) sounder->PlayOneShot(tabSound);
    // The old page is hidden while activePanel still holds its index.
    SetPage(activePanel, false);
    activePanel = i;
    SetPage(i, true);
    ShowMap(i == kMapPage);
}

// Pages and tabs are bounds-checked separately, so a page without a tab, or an empty slot in
// either list, is simply skipped.
void PanelManager::SetPage(int i, bool shown) {
    if (i < 0) return;
    auto at = static_cast<size_t>(i);
    if (at < panels.size() && panels[at]) panels[at]->SetActive(shown);
    if (at < tabs.size() && tabs[at]) tabs[at]->GetTransform().SetLocalScale(shown ? wp::vec3(1) : wp::vec3(0.9f, 1, 1));
}

// With another page selected this hides the display rather than showing it.
void PanelManager::EnableMap() { ShowMap(activePanel == kMapPage); }

void PanelManager::DisableMap() { ShowMap(false); }

void PanelManager::ShowMap(bool shown) {
    if (minimap) minimap->SetActive(shown);
}

}  // namespace game
