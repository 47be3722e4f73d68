/*
 * Loads the stored name on the first frame and passes it to the widgets and health bars. After
 * that, SetName is the one route for a change: it compares with `isim`, stores a difference, then
 * refreshes the label and the bars.
 */
#include "game/progression/CustomizeManager.h"

#include "game/creatures/Creature.h"
#include "game/creatures/CreatureHealther.h"
#include "game/shared/Companions.h"
#include "game/state/Profile.h"
#include "platform/core/Scene.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace game {

void CustomizeManager::Describe(wp::TypeBuilder<CustomizeManager>& t) {
    t.Field("isim", &CustomizeManager::isim).Field("nameText", &CustomizeManager::nameText);
    t.Field("healther", &CustomizeManager::healther).Field("field", &CustomizeManager::field);
    t.Op("SetName", &CustomizeManager::SetName);
    t.NoState();  // everything it holds is in its fields
}

void CustomizeManager::OnFirstFrame() {
    std::array<Creature*, 2> companions = FindCompanions<Creature>(GetScene());
    for (size_t k = 0; k < companions.size(); ++k)
        healther[k] = companions[k] ? companions[k]->GetComponent<CreatureHealther>() : nullptr;
    isim = ProfileOf(GetScene()).Get(keys::Name);
    // Without notifying: the field's edit event would only call SetName twice.
    if (field) field->SetTextWithoutNotify(isim);
    // `isim` already equals the stored name here, so SetName skips the write and only refreshes
    // what is shown. The health bars must have been looked up by now to receive it.
    SetName(isim);
}

void CustomizeManager::SetName(const std::string& s) {
    if (s != isim) {
        isim = s;
        ProfileOf(GetScene()).Set(keys::Name, s);
    }
    if (nameText) nameText->SetText(s);
    for (CreatureHealther* h : healther)
        if (h) h->SetCompanionName(s);
}

}  // namespace game
