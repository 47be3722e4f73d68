/*
 * A pick resolves the saved language to a list, removes the name on display, draws one of the
 * rest, then updates the field and runs the bindings with it.
 */
#include "game/frontend/RandomName.h"

#include "game/frontend/Languages.h"
#include "game/state/Profile.h"
#include "platform/core/Scene.h"
#include "platform/ui/InputField.h"

namespace game {

void RandomName::Describe(wp::TypeBuilder<RandomName>& t) {
    t.Field("field", &RandomName::field).Field("choices", &RandomName::choices).Field("onPicked", &RandomName::onPicked);
    t.Op("Pick", &RandomName::Pick);
    t.NoState();  // it draws from the scene's random source
}

std::string RandomName::Pick() {
    const size_t language = size_t(TableIndex(ProfileOf(GetScene()).Get(keys::Language)));
    const std::vector<std::string>* list = language < choices.size() ? &choices[language].names : nullptr;
    if ((!list || list->empty()) && !choices.empty()) list = &choices[0].names;
    if (!list || list->empty()) return {};
    // Another name than the one shown, so every press changes something.
    const std::string shown = field ? field->GetText() : std::string();
    // Pointers into the list avoid copying the names; the list is not changed while they are in
    // use.
    std::vector<const std::string*> candidates;
    for (const std::string& n : *list)
        if (n != shown) candidates.push_back(&n);
    // Reached when every entry equals the shown name, as in a list of one; it also keeps the draw
    // from being given a count of 0.
    if (candidates.empty()) candidates.push_back(&list->front());
    std::string name = *candidates[GetScene().random.Index(candidates.size())];
    if (field) {
        field->SetTextWithoutNotify(name);
        field->UpdateVisuals();
    }
    wp::InvokeBindings(onPicked, name, *this, "onPicked");
    return name;
}

}  // namespace game
